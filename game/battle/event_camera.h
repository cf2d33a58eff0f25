// The battle camera: each logic step it writes an eye point, a target point, a zoom and a fixed
// field of view into the back and middle worlds' cameras, so that the stage and the battle
// objects move together. In follow mode it tracks the main fighters with a smoothed focus kept
// inside the stage's camera area, zooms out a little as they come close, runs the camera events
// that moves raise and shakes; story scripts glide it or set it in two dimensions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/core/vec3.h"

class StateHasher;

// One camera, made by the application at start and reached through GameApp::eventCamera. Main
// thread only. Only this camera writes the two scene cameras during a battle, and it reads back
// only its own last writes (kept in cameraEye, cameraTarget and cameraZoom), so the camera is
// simulation state that both peers compute alike whatever their windows.
class EventCamera : public RObject {
public:
    static constexpr std::int32_t MODE_FIXED = 0;
    static constexpr std::int32_t MODE_FOLLOW = 1;
    static constexpr std::int32_t MODE_GLIDE = 2;
    static constexpr std::int32_t SAMPLE_CAPACITY = 16;
    static constexpr std::uint16_t SAMPLE_LIMIT = 15; // a further sample overwrites entry 15
    static constexpr std::int32_t START_PRESET = 2;
    static constexpr std::int32_t GLIDE_PRESET = 4;
    // The field of view written into both scene cameras, radians.
    static constexpr float FIELD_OF_VIEW = 0.30717796f;
    // Milliseconds per glide step of the story command.
    static constexpr float GLIDE_STEP_MILLISECONDS = 16.66f;

    EventCamera();
    ~EventCamera() override = default;

    // The camera's own pool while it is active, else heap 0; null when neither can supply.
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // ready = 1; a tracking reset; preset 2 (fixed) applied to both worlds; one update; then
    // every start value, no shake, no event and no glide.
    void init();
    // The battle set-up's reset: eyeLift back to defaultEyeLift; focus, focusOffset and the
    // samples zeroed; zoom 1; shake, event and glide cleared, with what the last tracking step
    // left (focus velocity, tracked point, spread, camera area).
    void resetTracking();
    // A tracking reset, then the preset's camera mode and index, the preset applied to both
    // worlds, and one update. An index outside 0..4 keeps the mode and applies nothing.
    void selectPreset(std::int32_t index);
    // Once per logic step: nothing when fixed; in follow mode a sample per main fighter of the
    // priority list and the tracking step; in glide mode one glide step.
    void update();
    // The tracking step over this step's samples, with the samples within 100 of referenceX.
    void computeTracking(float referenceX);

    // A fixed view: focus = targetBase; eye = eyeBase, target = targetBase, zoom 1 written; the
    // glide ends.
    void apply();
    // The same with d added to the eye, the target and the focus.
    void applyWithOffset(float dx, float dy, float dz);
    // Stores a sample at sampleCount, which grows while it is below 15.
    void pushTrackingSample(float x, float y, float z);
    // Follows object (a handle) with offset for frames steps, reaching zoom over zoomSteps.
    void startEvent(std::uint32_t object, const Vec3& offset, std::uint16_t zoomSteps,
                    std::uint16_t frames, float zoom);
    // A shake of amplitude and decay a step, unless a shake as strong or stronger is running.
    void raiseShake(float amplitude, float decay);
    // Ends the camera event (its frames, zoom steps and object zeroed); run at shutdown.
    void clearCameraEvent();
    // The story scripts' 2D placement: target (x, targetBase.y + y, the present target z); the
    // eye moves by the target's change in x and y.
    void setTarget2d(float x, float y);
    // Glide mode: a tracking reset, preset 4 with its mode (glide) applied to both worlds.
    void enterGlideMode();
    // The story command's glide: durationMs / 16.66 steps (truncated) toward (x,
    // targetBase.y + y, the present target z); each step covers the remaining distance over the
    // steps left and the last one lands exactly on it.
    void startGlide(float durationMs, float x, float y);

    // The battle state hash's share: every simulation field in order.
    void hashInto(StateHasher& hasher) const;

    // Fields, in order.
    Vec3 eyeBase;
    Vec3 targetBase;
    float defaultEyeLift;
    float eyeLift;
    Vec3 focus;
    Vec3 focusOffset;
    float zoom; // 1.0 at rest
    Vec3 focusVelocity;
    Vec3 samples[SAMPLE_CAPACITY];
    std::uint16_t sampleCount;
    std::int32_t presetIndex;
    std::int32_t mode;
    std::int32_t ready;
    float shakeAmplitude;
    float shakeDecay;
    std::uint16_t eventFrames;
    std::uint16_t eventZoomSteps;
    std::uint32_t eventObject;
    Vec3 eventOffset;
    float eventZoom;
    std::int32_t glideSteps;
    Vec3 glideTarget;
    // What the last tracking step computed: the tracked point, the spread of the samples and
    // the camera area the focus was limited to.
    Vec3 trackedPoint;
    float spread;
    float cameraArea[4];
    // What the camera last wrote into both scene cameras.
    Vec3 cameraEye;
    Vec3 cameraTarget;
    float cameraZoom;

private:
    void resetTrackingState();
    void applyPreset(std::int32_t index);
    void updateStep();
    void sampleMainFighters();
    void glideStep();
    void setStartValues();
    // Writes field of view, eye, target (only into a camera without a target node) and, when
    // given, zoom into both scene cameras and remembers them.
    void writeCameras(const Vec3& eye, const Vec3& target, const float* zoom);
};

// The camera's pool, named "EventCamera" (inactive unless the application configures it).
RMemPool& eventCameraPool();
