/*
 * Takes the camera's observer slot and turns each callback into a record stamped with the step
 * current at that moment. The records are kept in call order. The queries return filtered copies,
 * so their results remain valid after clear().
 */
#include "tests/support/battle/camera_recorder.h"

#include "game/battle/battle_app_access.h"
#include "game/battle/object_manager.h"

CameraRecorder::CameraRecorder() : m_previous(cameraObserver()) {
    setCameraObserver(this);
}

CameraRecorder::~CameraRecorder() {
    // The earlier observer returns only if this recorder still holds the slot; one installed since
    // then stays in place.
    if (cameraObserver() == this)
        setCameraObserver(m_previous);
}

std::vector<RecordedCameraCall> CameraRecorder::callsIn(std::int32_t step) const {
    std::vector<RecordedCameraCall> found;
    for (const RecordedCameraCall& call : m_calls)
        if (call.step == step)
            found.push_back(call);
    return found;
}

std::vector<RecordedCameraCall> CameraRecorder::raisedShakes() const {
    std::vector<RecordedCameraCall> found;
    for (const RecordedCameraCall& call : m_calls)
        if (call.kind == RecordedCameraCall::Kind::SHAKE && call.raised)
            found.push_back(call);
    return found;
}

std::int32_t CameraRecorder::currentStep() const {
    // A step source takes precedence even when an object manager exists. With neither, the step is
    // -1, so callsIn(-1) finds those calls.
    if (stepSource)
        return stepSource();
    const RRef<ObjectManager> manager = battleObjectManager();
    return manager ? manager->frameCounter : -1;
}

void CameraRecorder::eventStarted(std::uint32_t object, const Vec3& offset, std::uint16_t zoomSteps,
                                  std::uint16_t frames, float zoom) {
    RecordedCameraCall call;
    call.kind = RecordedCameraCall::Kind::EVENT;
    call.step = currentStep();
    call.object = object;
    call.offset = offset;
    call.zoomSteps = zoomSteps;
    call.frames = frames;
    call.zoom = zoom;
    m_calls.push_back(call);
}

void CameraRecorder::shakeRequested(float amplitude, float decay, bool raised) {
    RecordedCameraCall call;
    call.kind = RecordedCameraCall::Kind::SHAKE;
    call.step = currentStep();
    call.amplitude = amplitude;
    call.decay = decay;
    call.raised = raised;
    m_calls.push_back(call);
}
