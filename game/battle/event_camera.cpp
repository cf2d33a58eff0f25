/*
 * Moves the battle's back-world and middle-world cameras. In follow mode a step samples the main
 * fighters, and computeTracking turns the samples into a focus and zoom that are smoothed, limited
 * and shaken; in glide mode a step moves the target an equal part of the way to its goal. Both end
 * in writeCameras, which also stores the eye, target and zoom that later steps start from. Samples
 * must be pushed before computeTracking, which empties them. The shake draws from a shared game
 * generator, and hashInto covers the state, so the order of steps and draws matters.
 */
#include "game/battle/event_camera.h"

#include <algorithm>

#include "engine/core/call_log.h"
#include "engine/core/random.h"
#include "engine/scene/camera_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_trig.h"
#include "game/battle/camera_observer.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "game/battle/state_hasher.h"

namespace {

constexpr Vec3 CAMERA_START_EYE{0.0f, 1.0f, 10.49f};
constexpr Vec3 CAMERA_START_TARGET{0.0f, 1.25f, 0.0f};
// Equals the start eye height less the start target height: 1.0 - 1.25.
constexpr float CAMERA_START_EYE_LIFT = -0.25f;
// Samples farther than this from the reference x are left out of the tracking.
constexpr float CAMERA_SAMPLE_REACH = 100.0f;
// The spread zoom: full (0.12) with the fighters 1.5 or less apart, none at 3 or more.
constexpr float CAMERA_SPREAD_NEAR = 1.5f;
constexpr float CAMERA_SPREAD_FAR = 3.0f;
constexpr float CAMERA_SPREAD_ZOOM = 0.12f;
constexpr float CAMERA_ZOOM_RELAX = 0.25f;
// Each step covers an eighth of the remaining way: a gap of 1 becomes 0.875, then about 0.766.
constexpr float CAMERA_SMOOTHING = 0.125f;
constexpr float CAMERA_FLUSH = 1e-10f;
constexpr float CAMERA_MIN_ZOOM = 0.0001f;
constexpr float CAMERA_MAX_ZOOM = 1000.0f;
// Character 13 sampled at height 0 in these actions while it ignores the stage.
constexpr std::uint16_t CAMERA_GROUNDED_CHARACTER = 13;
constexpr std::uint16_t CAMERA_GROUNDED_ACTION_A = 101;
constexpr std::uint16_t CAMERA_GROUNDED_ACTION_B = 102;
constexpr std::uint8_t CAMERA_GROUNDED_KIND = 2;

// The loops bring the angle into the range from 0 up to, but not including, a full turn. One call
// makes one draw.
float cameraShakeAngle(RRandom32& generator) {
    float angle = generator.nextFloat() * BATTLE_TWO_PI;
    while (angle >= BATTLE_TWO_PI)
        angle -= BATTLE_TWO_PI;
    while (angle < 0.0f)
        angle += BATTLE_TWO_PI;
    return angle;
}

float cameraLimit(float value, float lowest, float highest) {
    return std::min(std::max(value, lowest), highest);
}

} // namespace

// Built on first use, so an allocation during static initialisation still finds a constructed
// pool.
RMemPool& eventCameraPool() {
    static RMemPool pool;
    return pool;
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so the creator must test the pointer.
void* EventCamera::operator new(std::size_t size) noexcept {
    return eventCameraPool().allocObject(size);
}

void* EventCamera::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return eventCameraPool().allocObject(size);
}

void EventCamera::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

EventCamera::EventCamera() {
    ready = 0;
    focusVelocity = Vec3{};
    eventOffset = Vec3{};
    eventZoom = 0.0f;
    glideTarget = Vec3{};
    trackedPoint = Vec3{};
    spread = 0.0f;
    std::fill(std::begin(cameraArea), std::end(cameraArea), 0.0f);
    cameraEye = Vec3{};
    cameraTarget = Vec3{};
    cameraZoom = 1.0f;
    setStartValues();
}

// Leaves the stored eye, target and zoom alone, which lets init call it after a preset has set
// them.
void EventCamera::setStartValues() {
    eyeBase = CAMERA_START_EYE;
    targetBase = CAMERA_START_TARGET;
    defaultEyeLift = CAMERA_START_EYE_LIFT;
    eyeLift = CAMERA_START_EYE_LIFT;
    focus = Vec3{};
    focusOffset = Vec3{};
    zoom = 1.0f;
    std::fill(std::begin(samples), std::end(samples), Vec3{});
    sampleCount = 0;
    presetIndex = START_PRESET;
    mode = MODE_FIXED;
    shakeAmplitude = 0.0f;
    shakeDecay = 0.0f;
    eventFrames = 0;
    eventZoomSteps = 0;
    eventObject = 0;
    glideSteps = 0;
}

void EventCamera::init() {
    recordCall("EventCamera::init", START_PRESET);
    ready = 1;
    resetTrackingState();
    presetIndex = START_PRESET;
    mode = MODE_FIXED;
    applyPreset(START_PRESET);
    updateStep();
    // Runs after the preset and also sets glideSteps to 0, so the glide target can be cleared
    // below without the test that resetTrackingState needs.
    setStartValues();
    eventOffset = Vec3{};
    eventZoom = 0.0f;
    glideTarget = Vec3{};
}

// The battle set-up's reset: a glide left running by the battle before (which a preset change
// keeps) is dropped as well, so that it cannot resume in the next battle.
void EventCamera::resetTracking() {
    recordCall("EventCamera::resetTracking");
    // Must come before the shared reset, which keeps glideTarget while steps remain.
    glideSteps = 0;
    resetTrackingState();
}

// Beyond what the tracking reset must clear, it also clears what an ended event, an ended glide
// and the last tracking step left behind (read by nothing before it is written again), so that
// a battle set up after another starts from the same camera state as one set up alone.
void EventCamera::resetTrackingState() {
    eyeLift = defaultEyeLift;
    focus = Vec3{};
    focusOffset = Vec3{};
    zoom = 1.0f;
    focusVelocity = Vec3{};
    std::fill(std::begin(samples), std::end(samples), Vec3{});
    sampleCount = 0;
    shakeAmplitude = 0.0f;
    shakeDecay = 0.0f;
    eventFrames = 0;
    eventZoomSteps = 0;
    eventObject = 0;
    eventOffset = Vec3{};
    eventZoom = 0.0f;
    // A preset change in mid-glide passes through here, and the remaining steps still need their
    // target.
    if (glideSteps <= 0)
        glideTarget = Vec3{};
    trackedPoint = Vec3{};
    spread = 0.0f;
    std::fill(std::begin(cameraArea), std::end(cameraArea), 0.0f);
}

// The tracking is reset even when the application does not know the preset; in that case mode and
// preset index stay as they were. The closing step places a follow camera at once instead of one
// step late.
void EventCamera::selectPreset(std::int32_t index) {
    recordCall("EventCamera::selectPreset", index);
    resetTrackingState();
    std::int32_t presetMode = 0;
    float distance = 0.0f;
    const BattleAppAccess& access = battleAppAccess();
    if (access.cameraPresetInfo && access.cameraPresetInfo(index, presetMode, distance)) {
        mode = presetMode;
        presetIndex = index;
        applyPreset(index);
    }
    updateStep();
}

// Runs no step itself: glide steps still left from before continue with the next update.
void EventCamera::enterGlideMode() {
    resetTrackingState();
    presetIndex = GLIDE_PRESET;
    mode = MODE_GLIDE;
    applyPreset(GLIDE_PRESET);
}

// The application sets both cameras to the preset: looking from (0, 0, distance) at the
// origin with zoom 1.
void EventCamera::applyPreset(std::int32_t index) {
    const BattleAppAccess& access = battleAppAccess();
    std::int32_t presetMode = 0;
    float distance = 0.0f;
    if (!access.cameraPresetInfo || !access.cameraPresetInfo(index, presetMode, distance))
        return;
    if (access.applyCameraPreset)
        access.applyCameraPreset(index);
    // Mirrors what the application did to the cameras, because glides, setTarget2d and the event
    // zoom start from these copies.
    cameraEye = Vec3{0.0f, 0.0f, distance};
    cameraTarget = Vec3{};
    cameraZoom = 1.0f;
}

void EventCamera::update() {
    recordCall("EventCamera::update");
    updateStep();
}

void EventCamera::updateStep() {
    if (mode == MODE_FOLLOW) {
        sampleMainFighters();
        computeTracking(0.0f);
    } else if (mode == MODE_GLIDE) {
        glideStep();
    }
}

// Samples go in by the object manager's priority order, and that order decides the sign of the
// spread.
void EventCamera::sampleMainFighters() {
    const RRef<ObjectManager> objects = battleObjectManager();
    if (!objects)
        return;
    for (const std::uint32_t handle : objects->priorityHandles()) {
        const LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        if (!fighter || fighter->fighterKind != LCharacter::KIND_MAIN)
            continue;
        // A copy, so setting the height to 0 below does not move the fighter.
        Vec3 at = fighter->position;
        if (fighter->characterId() == CAMERA_GROUNDED_CHARACTER &&
            (fighter->actionId == CAMERA_GROUNDED_ACTION_A ||
             fighter->actionId == CAMERA_GROUNDED_ACTION_B) &&
            fighter->collisionKind == CAMERA_GROUNDED_KIND)
            at.y = 0.0f;
        pushTrackingSample(at.x, at.y, at.z);
    }
}

// Dividing the remaining way by the remaining steps gives an even speed: from 0 to 4 in four steps
// the target stands at 1, 2, 3 and 4. The last step takes the goal itself, so no rounding error is
// left. The zoom is not touched.
void EventCamera::glideStep() {
    if (glideSteps <= 0)
        return;
    const float steps = static_cast<float>(glideSteps);
    Vec3 target = glideTarget;
    if (glideSteps > 1) {
        target.x = cameraTarget.x + (glideTarget.x - cameraTarget.x) / steps;
        target.y = cameraTarget.y + (glideTarget.y - cameraTarget.y) / steps;
        target.z = cameraTarget.z + (glideTarget.z - cameraTarget.z) / steps;
    }
    const Vec3 eye{target.x, eyeLift + target.y, eyeBase.z + target.z};
    writeCameras(eye, target, nullptr);
    --glideSteps;
}

void EventCamera::computeTracking(float referenceX) {
    // 1. The tracked point and the spread of the usable samples.
    const std::uint16_t stored = std::min<std::uint16_t>(sampleCount, SAMPLE_CAPACITY);
    float sumX = 0.0f, sumY = 0.0f, sumZ = 0.0f;
    std::int32_t used = 0;
    float sampleSpread = 0.0f;
    for (std::uint16_t i = 0; i < stored; ++i) {
        const Vec3& s = samples[i];
        const float offset = s.x - referenceX;
        // Written as a negated range test so that a NaN position, for which both comparisons are
        // false, is skipped too.
        if (!(offset <= CAMERA_SAMPLE_REACH && offset >= -CAMERA_SAMPLE_REACH))
            continue;
        sumX += s.x;
        sumY += s.y;
        sumZ += s.z;
        // With two samples this ends as the second x less the first: -1 and 1 give 1 - (-1) = 2.
        // The sign is dropped later, in the zoom step.
        sampleSpread = s.x - sampleSpread;
        ++used;
    }
    Vec3 tracked = targetBase;
    if (used > 0) {
        const float count = static_cast<float>(used);
        tracked.x = sumX / count;
        // The extra 1 in the divisor damps the height, as if one more sample stood at 0: heights 0
        // and 1.5 add 1.5 / 3 = 0.5 to the base height instead of 0.75.
        tracked.y = sumY / (count + 1.0f) + targetBase.y;
        tracked.z = sumZ / count;
    } else {
        sampleSpread = 0.0f;
    }

    // 2. A camera event follows its object and reaches its zoom.
    const bool eventRuns = eventFrames > 0;
    if (eventRuns) {
        // The handle is resolved anew each step, so when the object is gone or dead the event goes
        // on from the fighters' point, still with its offset.
        LObject* object = objectFromHandle(eventObject);
        const LMove* followed = LObject::asMove(object);
        if (followed && !followed->isDead()) {
            tracked.x = followed->position.x;
            tracked.y = followed->position.y + targetBase.y;
            tracked.z = followed->position.z;
        }
        tracked.x += eventOffset.x;
        tracked.y += eventOffset.y;
        tracked.z += eventOffset.z;
        zoom = cameraZoom;
        if (eventZoomSteps > 0) {
            // Reaches the event zoom in equal parts: from 1 to 2 in four steps it gives 1.25, 1.5,
            // 1.75 and 2.
            zoom += (eventZoom - zoom) / static_cast<float>(eventZoomSteps);
            --eventZoomSteps;
        } else {
            zoom = eventZoom;
            // Once the zoom has arrived, the focus jumps to the tracked x, so smoothing no longer
            // lags behind the object sideways.
            focus.x = tracked.x;
        }
        // eventRuns was read before this, so the event's last step still skips the spread zoom.
        --eventFrames;
    } else {
        eventObject = 0;
        eventZoomSteps = 0;
    }

    // 3. Without an event the camera zooms out a little as the fighters come close.
    if (!eventRuns) {
        const float s = cameraLimit(sampleSpread < 0.0f ? -sampleSpread : sampleSpread,
                                    CAMERA_SPREAD_NEAR, CAMERA_SPREAD_FAR);
        // A spread of 2.25 gives 0.75 / 1.5 * 0.12 = 0.06; 1.5 or less gives 0.12, and 3 or more
        // gives 0.
        const float k = (CAMERA_SPREAD_FAR - s) / CAMERA_SPREAD_NEAR * CAMERA_SPREAD_ZOOM;
        tracked.y -= k;
        // Moves a quarter of the way towards 1 + k. With k at 0.12 and the camera at 1, the zoom
        // becomes 1.03, then 1.0525. This also brings the zoom back after an event.
        zoom += (1.0f + k - cameraZoom) * CAMERA_ZOOM_RELAX;
    }
    trackedPoint = tracked;
    spread = sampleSpread;

    // 4. Smoothing, with denormal-sized leftovers flushed.
    const float goal[3] = {tracked.x + focusOffset.x, tracked.y + focusOffset.y,
                           tracked.z + focusOffset.z};
    float* axes[3] = {&focus.x, &focus.y, &focus.z};
    float* velocities[3] = {&focusVelocity.x, &focusVelocity.y, &focusVelocity.z};
    for (int axis = 0; axis < 3; ++axis) {
        *velocities[axis] = (goal[axis] - *axes[axis]) * CAMERA_SMOOTHING;
        *axes[axis] += *velocities[axis];
        if (*axes[axis]<CAMERA_FLUSH&& * axes[axis]> - CAMERA_FLUSH)
            *axes[axis] = 0.0f;
    }

    // 5. The focus stays in the stage's camera area, widened by a zoom above 1.
    for (int i = 0; i < 4; ++i)
        cameraArea[i] = zoom > 1.0f ? stageBounds.cameraArea[i] * zoom : stageBounds.cameraArea[i];
    // The area holds lowest x, lowest y, highest x, highest y. Widening multiplies each limit, so
    // -5 to 5 at zoom 1.1 becomes -5.5 to 5.5. Depth is not limited.
    focus.x = cameraLimit(focus.x, cameraArea[0], cameraArea[2]);
    focus.y = cameraLimit(focus.y, cameraArea[1], cameraArea[3]);

    // 6. The shake: two game-generator draws per step.
    if (shakeAmplitude > 0.0f) {
        // The two angles form a direction of length 1, so the push is as long as the amplitude.
        // The draws stay in separate statements to fix their order, and none is made without a
        // shake. The push goes into the focus itself, after the area limit, so the next step
        // smooths back from the shaken place.
        RRandomXor32& generator = secondGlobalRandom();
        const float a = cameraShakeAngle(generator);
        const float b = cameraShakeAngle(generator);
        const float cosA = battleCos(a);
        focus.x += shakeAmplitude * cosA * battleCos(b);
        focus.y += shakeAmplitude * battleSin(a);
        focus.z += shakeAmplitude * cosA * battleSin(b);
        // The amplitude falls by a fixed amount per step: 0.5 with decay 0.25 shakes for two
        // steps. With decay 0 it lasts until a reset.
        shakeAmplitude -= shakeDecay;
        if (shakeAmplitude <= 0.0f)
            shakeAmplitude = 0.0f;
    }

    // 7. The output.
    const float targetY = std::max(focus.y, 0.0f);
    // Eye and target are kept at or above height 0 separately: with a lift of -0.25 and the focus
    // at 0.1, the eye stops at 0 while the target stays at 0.1.
    const float eyeY = std::max(eyeLift + focus.y, 0.0f);
    zoom = cameraLimit(zoom, CAMERA_MIN_ZOOM, CAMERA_MAX_ZOOM);
    writeCameras(Vec3{focus.x, eyeY, eyeBase.z}, Vec3{focus.x, targetY, focus.z}, &zoom);

    // 8.
    sampleCount = 0;
}

// A null newZoom keeps the current zoom. The stored copies are updated even when a camera is
// absent, so the tracking does not depend on the cameras being there.
void EventCamera::writeCameras(const Vec3& eye, const Vec3& target, const float* newZoom) {
    for (const RRef<RCameraNode>& camera : {battleBackWorldCamera(), battleMiddleWorldCamera()}) {
        if (!camera)
            continue;
        camera->setFieldOfView(FIELD_OF_VIEW);
        camera->setPosition(eye);
        // A camera that aims at a node keeps doing so; only its position is moved.
        if (!camera->targetNode())
            camera->setTargetPoint(target);
        if (newZoom)
            camera->setZoom(*newZoom);
    }
    cameraEye = eye;
    cameraTarget = target;
    if (newZoom)
        cameraZoom = *newZoom;
}

// Puts the focus on the base target too, so a later follow step starts smoothing from there, and
// stops any glide.
void EventCamera::apply() {
    focus = targetBase;
    const float one = 1.0f;
    writeCameras(eyeBase, targetBase, &one);
    glideSteps = 0;
}

// Eye and target move by the same offset, which keeps the viewing direction.
void EventCamera::applyWithOffset(float dx, float dy, float dz) {
    const Vec3 d{dx, dy, dz};
    focus = Vec3{targetBase.x + d.x, targetBase.y + d.y, targetBase.z + d.z};
    const float one = 1.0f;
    writeCameras(Vec3{eyeBase.x + d.x, eyeBase.y + d.y, eyeBase.z + d.z}, focus, &one);
    glideSteps = 0;
}

// Once the count has reached SAMPLE_LIMIT, further samples overwrite that one slot, which lies
// past the count and so is not read by the tracking.
void EventCamera::pushTrackingSample(float x, float y, float z) {
    samples[std::min<std::uint16_t>(sampleCount, SAMPLE_LIMIT)] = Vec3{x, y, z};
    if (sampleCount < SAMPLE_LIMIT)
        ++sampleCount;
}

// Replaces any running event. With zoomSteps 0 the zoom is reached in the first step; with frames
// 0 the event has no effect, and the next tracking step clears it.
void EventCamera::startEvent(std::uint32_t object, const Vec3& offset, std::uint16_t zoomSteps,
                             std::uint16_t frames, float eventZoomValue) {
    eventObject = object;
    eventOffset = offset;
    eventZoomSteps = zoomSteps;
    eventFrames = frames;
    eventZoom = eventZoomValue;
    if (CameraObserver* observer = cameraObserver())
        observer->eventStarted(object, offset, zoomSteps, frames, eventZoomValue);
}

// Compared with the amplitude as it has decayed by now, so a weaker request can win late in a
// shake; an equal one changes nothing. The observer hears of refused requests too.
void EventCamera::raiseShake(float amplitude, float decay) {
    const bool raised = shakeAmplitude < amplitude;
    if (raised) {
        shakeAmplitude = amplitude;
        shakeDecay = decay;
    }
    if (CameraObserver* observer = cameraObserver())
        observer->shakeRequested(amplitude, decay, raised);
}

void EventCamera::clearCameraEvent() {
    recordCall("EventCamera::clearCameraEvent");
    eventFrames = 0;
    eventZoomSteps = 0;
    eventObject = 0;
}

// The eye moves by the same amount as the target in x and y, while both depths stay. y counts from
// the base target height.
void EventCamera::setTarget2d(float x, float y) {
    const Vec3 target{x, targetBase.y + y, cameraTarget.z};
    const Vec3 eye{cameraEye.x + (target.x - cameraTarget.x),
                   cameraEye.y + (target.y - cameraTarget.y), cameraEye.z};
    writeCameras(eye, target, nullptr);
}

// The step count is cut to a whole number, so a duration shorter than one step gives 0 and no
// movement at all. The mode is not changed here: the steps run only while it is MODE_GLIDE.
void EventCamera::startGlide(float durationMs, float x, float y) {
    glideSteps = static_cast<std::int32_t>(durationMs / GLIDE_STEP_MILLISECONDS);
    glideTarget = Vec3{x, targetBase.y + y, cameraTarget.z};
}

// A new field that influences a later step belongs in here as well, or two runs could differ in it
// without their hashes showing it.
void EventCamera::hashInto(StateHasher& h) const {
    h.add(eyeBase);
    h.add(targetBase);
    h.add(defaultEyeLift);
    h.add(eyeLift);
    h.add(focus);
    h.add(focusOffset);
    h.add(zoom);
    h.add(focusVelocity);
    for (const Vec3& sample : samples)
        h.add(sample);
    h.add(sampleCount);
    h.add(presetIndex);
    h.add(mode);
    h.add(ready);
    h.add(shakeAmplitude);
    h.add(shakeDecay);
    h.add(eventFrames);
    h.add(eventZoomSteps);
    h.add(eventObject);
    h.add(eventOffset);
    h.add(eventZoom);
    h.add(glideSteps);
    h.add(glideTarget);
    h.add(trackedPoint);
    h.add(spread);
    for (const float limit : cameraArea)
        h.add(limit);
    h.add(cameraEye);
    h.add(cameraTarget);
    h.add(cameraZoom);
}
