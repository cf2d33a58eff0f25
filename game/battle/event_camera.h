// The event camera: the battle camera's presets, its tracking of the fighters and the camera
// events that moves raise.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/object.h"

// Its first form records the calls and keeps only the current camera event.
class EventCamera : public RObject {
public:
    // The camera event a move has raised: two argument words and whether it is in force.
    struct CameraEvent {
        std::array<std::int32_t, 2> words{};
        bool active = false;
    };

    virtual void init(int preset);
    // Starts tracking the fighters afresh (a new round).
    virtual void resetTracking();
    virtual void selectPreset(int preset);
    // Once per logic step.
    virtual void update();
    // Zeroes the current event's words and ends it.
    virtual void clearCameraEvent();

    CameraEvent& cameraEvent() { return m_event; }
    const CameraEvent& cameraEvent() const { return m_event; }

    // The camera's zoom (1.0 at rest): the object manager draws fighters with nearest
    // filtering while it is near 1.
    float zoom() const { return m_zoom; }
    void setZoom(float zoom) { m_zoom = zoom; }

private:
    CameraEvent m_event;
    float m_zoom = 1.0f;
};
