// The hook the battle camera calls with every camera event a move starts and every shake it is
// asked for, so that tests and tools can see them by step. With no observer installed a call
// costs one pointer test; the observer only watches (the camera's state is written as before).
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class CameraObserver {
public:
    virtual ~CameraObserver() = default;
    // EventCamera::startEvent's values, after the camera stored them.
    virtual void eventStarted(std::uint32_t object, const Vec3& offset, std::uint16_t zoomSteps,
                              std::uint16_t frames, float zoom) = 0;
    // EventCamera::raiseShake's values; raised is false when the camera already shook as hard or
    // harder and kept its shake.
    virtual void shakeRequested(float amplitude, float decay, bool raised) = 0;
};

// Installs the observer (null removes it); the caller keeps it alive while installed. Main
// thread only.
void setCameraObserver(CameraObserver* observer);
CameraObserver* cameraObserver();
