#include "game/battle/event_camera.h"

#include "engine/core/call_log.h"

void EventCamera::init(int preset) {
    recordCall("EventCamera::init", preset);
}

void EventCamera::resetTracking() {
    recordCall("EventCamera::resetTracking");
}

void EventCamera::selectPreset(int preset) {
    recordCall("EventCamera::selectPreset", preset);
}

void EventCamera::update() {
    recordCall("EventCamera::update");
}

void EventCamera::clearCameraEvent() {
    recordCall("EventCamera::clearCameraEvent");
    m_event = CameraEvent{};
}
