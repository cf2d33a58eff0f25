// Records every camera event and shake request the battle camera sees while it exists, with the
// step it came in, in call order. One at a time; the observer found at construction comes back
// at destruction.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/vec3.h"
#include "game/battle/camera_observer.h"

struct RecordedCameraCall {
    enum class Kind : std::uint8_t { EVENT, SHAKE } kind = Kind::EVENT;
    std::int32_t step = 0; // from the recorder's step source (-1 without one)
    // EVENT: EventCamera::startEvent's values.
    std::uint32_t object = 0;
    Vec3 offset;
    std::uint16_t zoomSteps = 0;
    std::uint16_t frames = 0;
    float zoom = 0.0f;
    // SHAKE: the amplitude and decay asked for, and whether the shake was raised by them.
    float amplitude = 0.0f;
    float decay = 0.0f;
    bool raised = false;
};

class CameraRecorder final : public CameraObserver {
public:
    CameraRecorder();
    ~CameraRecorder() override;
    CameraRecorder(const CameraRecorder&) = delete;
    CameraRecorder& operator=(const CameraRecorder&) = delete;

    // Where the step number comes from; by default the object manager's frame counter.
    std::function<std::int32_t()> stepSource;

    const std::vector<RecordedCameraCall>& calls() const { return m_calls; }
    // The calls of one step.
    std::vector<RecordedCameraCall> callsIn(std::int32_t step) const;
    // The shakes that raised the camera's shake, in order.
    std::vector<RecordedCameraCall> raisedShakes() const;
    void clear() { m_calls.clear(); }

    void eventStarted(std::uint32_t object, const Vec3& offset, std::uint16_t zoomSteps,
                      std::uint16_t frames, float zoom) override;
    void shakeRequested(float amplitude, float decay, bool raised) override;

private:
    std::int32_t currentStep() const;

    CameraObserver* m_previous = nullptr;
    std::vector<RecordedCameraCall> m_calls;
};
