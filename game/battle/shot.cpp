// The shot object: construction and release, the common set-up from a request, its boxes, the
// action it carries, its owned objects and the off-screen test.
#include "game/battle/shot.h"

#include <cstring>

#include "engine/render/vec3_ops.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_trig.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/object_table.h"

namespace {

// The logical view the off-screen test works in, whatever the window's size.
constexpr float SHOT_VIEW_WIDTH = 1280.0f;
constexpr float SHOT_VIEW_HEIGHT = 720.0f;
// Both limits are in radians, so the half angle taken from a clamped field of view stays between
// 0.00005 and about 1.5708, a quarter turn.
constexpr float SHOT_MIN_FIELD_OF_VIEW = 0.0001f;
constexpr float SHOT_MAX_FIELD_OF_VIEW = 3.14159265f;

// The unit direction of an angle in degrees: whole degrees from the table (exact at the
// quarter turns), other angles through the kernel.
Vec3 shotDirectionOf(float degrees) {
    // 2147483520 is the largest float below 2^31, so the cast that follows cannot overflow; a NaN
    // fails both comparisons and takes the kernel path.
    if (degrees >= -2147483520.0f && degrees <= 2147483520.0f) {
        const auto whole = static_cast<std::int32_t>(degrees);
        // 90.0 casts to 90, compares equal and uses the table; 22.5 truncates to 22, compares
        // unequal and goes on to the radians below.
        if (static_cast<float>(whole) == degrees)
            return Vec3{cosDegrees(whole), sinDegrees(whole), 0.0f};
    }
    const float radians = degrees * BATTLE_DEGREES_TO_RADIANS;
    return Vec3{battleCos(radians), battleSin(radians), 0.0f};
}

// Where a ray from origin along direction meets z = 0 in front of it; false when it does not.
bool shotCrossingAtZeroDepth(const Vec3& origin, const Vec3& direction, float& x) {
    // A ray parallel to the plane never meets it, and t would divide by zero.
    if (direction.z == 0.0f)
        return false;
    const float t = -origin.z / direction.z;
    // Written as a negation so that a NaN is refused along with crossings behind the origin. An
    // origin z of -10 and a direction z of 0.5 give t = 20; with the origin at z = 10, t is -20
    // and x stays unwritten.
    if (!(t >= 0.0f))
        return false;
    x = origin.x + t * direction.x;
    return true;
}

// The x where the left (side -1) or right (side +1) edge of the logical view, at half its
// height, meets z = 0, through the camera's logic state: its eye, target, up, field of view,
// zoom and projection kind, at the fixed aspect of the logical view.
bool shotViewEdgeAtZeroDepth(RCameraNode& camera, float side, float& x) {
    const Vec3 eye = camera.worldPosition();
    const Vec3 toTarget = vec3Sub(camera.targetPoint(), eye);
    const Vec3 forward = vec3Normalised(toTarget);
    const Vec3 right = vec3Normalised(vec3Cross(forward, camera.up()));
    // Without a forward or a right axis there is no edge to follow, for instance when the eye sits
    // on the target.
    if (vec3Length(forward) == 0.0f || vec3Length(right) == 0.0f)
        return false;
    float fieldOfView = camera.fieldOfView() * camera.zoom();
    fieldOfView = fieldOfView < SHOT_MIN_FIELD_OF_VIEW   ? SHOT_MIN_FIELD_OF_VIEW
                  : fieldOfView > SHOT_MAX_FIELD_OF_VIEW ? SHOT_MAX_FIELD_OF_VIEW
                                                         : fieldOfView;
    const float halfTangent = battleSin(fieldOfView * 0.5f) / battleCos(fieldOfView * 0.5f);
    const float aspect = SHOT_VIEW_WIDTH / SHOT_VIEW_HEIGHT;
    switch (camera.projectionKind()) {
    // Orthographic rays are parallel, so the edge moves the ray's origin sideways and keeps the
    // direction. The half width grows with the distance to the target: a tangent of 0.5 at
    // distance 10 gives 0.5 * 10 * 1.778, about 8.9 units.
    case RCameraNode::PROJECTION_ORTHO_BY_DISTANCE: {
        const float halfWidth = halfTangent * vec3Length(toTarget) * aspect;
        return shotCrossingAtZeroDepth(vec3Add(eye, vec3Scale(right, side * halfWidth)), forward,
                                       x);
    }
    // The half width is always 640 units here; neither the field of view nor the distance changes
    // it.
    case RCameraNode::PROJECTION_ORTHO_VIEWPORT: {
        const float halfWidth = SHOT_VIEW_WIDTH * 0.5f;
        return shotCrossingAtZeroDepth(vec3Add(eye, vec3Scale(right, side * halfWidth)), forward,
                                       x);
    }
    // In perspective both edge rays start at the eye and the edge tilts the direction instead. The
    // tilted vector needs no normalising, because t shrinks by the same factor as the vector
    // grows.
    default: {
        const Vec3 direction = vec3Add(forward, vec3Scale(right, side * halfTangent * aspect));
        return shotCrossingAtZeroDepth(eye, direction, x);
    }
    }
}

// Value index of spawnerState read or written as a T (the index counts Ts); outside the
// state it reads 0 and writes nothing. Bytes are copied, never reinterpreted.
template <class T>
T shotStateRead(const std::uint8_t (&state)[LShot::SPAWNER_STATE_BYTES], std::int32_t index) {
    T value{};
    // The 32 bytes hold 16 values of 16 bits or 8 floats or 32-bit values, so the highest valid
    // index depends on T.
    if (index >= 0 && index < LShot::SPAWNER_STATE_BYTES / static_cast<std::int32_t>(sizeof(T)))
        std::memcpy(&value, state + index * sizeof(T), sizeof value);
    return value;
}

// T is deduced from the value passed, so the argument's type alone chooses the slot width: an int
// handed over in place of an int16_t would write four bytes at a different offset.
template <class T>
void shotStateWrite(std::uint8_t (&state)[LShot::SPAWNER_STATE_BYTES], std::int32_t index,
                    T value) {
    if (index >= 0 && index < LShot::SPAWNER_STATE_BYTES / static_cast<std::int32_t>(sizeof(T)))
        std::memcpy(state + index * sizeof(T), &value, sizeof value);
}

} // namespace

void noOperation(LShot*) {}

LShot::LShot() {
    objectFlags = static_cast<std::uint8_t>(objectFlags | FLAG_SHOT);
    drawCallback = &LShot::updateNode;
    hitCallback = &LShot::onHit;
}

// Also covers a shot that is destroyed without kill having run.
LShot::~LShot() {
    releaseNodeTree(attachedScene);
}

std::int32_t LShot::typeId() const {
    return OBJTYPE_SHOT;
}

bool LShot::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_SHOT || LHit::isKindOf(id);
}

void LShot::kill() {
    LDisplay::kill();
    // A scene left under the battle root would go on drawing with nobody to remove it.
    releaseNodeTree(attachedScene);
}

void LShot::init(LShot* shot, const ShotSpawnRequest& request) {
    if (!shot)
        return;
    // The whole request is kept because later steps read it: defaultOnEnd takes its angle and
    // spawnEndEffect its scales.
    ShotSpawnRequest::copy(shot->request, request);
    shot->ownerHandle = request.ownerHandle;
    shot->shotParam = request.shotParam;
    shot->facingLeft = request.facingLeft;
    // A separate action owner wins when it is given; handle 0 means the owner itself supplies the
    // action.
    const std::uint32_t actionOwner =
        request.actionOwnerHandle != 0 ? request.actionOwnerHandle : request.ownerHandle;
    resolveOwnerAction(shot, objectFromHandle(actionOwner));

    float angle = request.angle;
    // Mirrors the angle about the vertical axis: 30 becomes 150, and 200 becomes -20 and then 340.
    // One added turn is enough for request angles up to 540. The stored request keeps the angle
    // unmirrored.
    if (shot->facingLeft == 1) {
        angle = 180.0f - angle;
        if (angle < 0.0f)
            angle += 360.0f;
    }
    shot->knockDirection = shotDirectionOf(angle);

    shot->speed = request.speed;
    shot->maxSpeed = request.maxSpeed;
    shot->acceleration = request.acceleration;
    shot->range = request.range;
    shot->attack = request.attack;
    shot->setBoxes(request.boxes, request.boxCount);
    shot->hitsLeft = request.hits;
    shot->reflectable = request.reflectable;
    shot->breaksOnClash = request.breaksOnClash;
    shot->cpuIgnores = request.cpuIgnores;
}

void LShot::initSimple(LShot* shot, float halfX, float halfY, float halfZ, std::uint8_t facingLeft,
                       float range, float speed, float acceleration, float maxSpeed, float angle) {
    // init copies this local request into the shot, so an earlier stored request and owner handle
    // are replaced. A caller that needs an owner has to set it after this call, as the factory's
    // common steps do.
    ShotSpawnRequest request;
    request.reset();
    request.facingLeft = facingLeft;
    request.range = range;
    request.speed = speed;
    request.acceleration = acceleration;
    request.maxSpeed = maxSpeed;
    request.angle = angle;
    request.boxCount = 1;
    request.boxes[0].halfExtents[0] = halfX;
    request.boxes[0].halfExtents[1] = halfY;
    request.boxes[0].halfExtents[2] = halfZ;
    init(shot, request);
}

void LShot::setBoxes(const FrameBox* boxes, std::int32_t count) {
    // A bad argument refuses the whole call and leaves both groups as they were; a count of 0 is
    // valid and empties them.
    if (!boxes || count < 0 || count > FRAME_BOX_CAPACITY)
        return;
    FrameBoxGroup& attackGroup = frameBoxes.groups[BOX_GROUP_ATTACK];
    FrameBoxGroup& bodyGroup = frameBoxes.groups[BOX_GROUP_HURT];
    attackGroup.count = static_cast<std::uint16_t>(count);
    bodyGroup.count = static_cast<std::uint16_t>(count);
    for (std::int32_t i = 0; i < count; ++i) {
        attackGroup.boxes[i] = boxes[i];
        bodyGroup.boxes[i] = boxes[i];
        // Only the body copy grows, about the same centre: a half height of 5 stays 5 for
        // attacking and becomes 10 for being hit.
        bodyGroup.boxes[i].halfExtents[1] = boxes[i].halfExtents[1] * 2.0f;
    }
}

void LShot::resolveOwnerAction(LShot* shot, LObject* object) {
    if (!shot)
        return;
    // Walks up the owner links until a shot or a fighter answers. The step limit ends the walk
    // when objects own each other in a ring.
    for (std::int32_t step = 0; object && step < OWNER_CHAIN_LIMIT; ++step) {
        // A shot ends the walk with the values it carries itself, so a child shot inherits its
        // parent's action rather than what the fighter is doing by now.
        if (const LShot* source = asShot(object)) {
            shot->ownerActionId = source->ownerActionId;
            shot->ownerAttackSerial = source->ownerAttackSerial;
            return;
        }
        if (const LCharacter* fighter = asCharacter(object)) {
            // An origin action of 321 is passed on as it is; 322 or more falls back to the
            // fighter's current action.
            shot->ownerActionId = fighter->attackOriginAction <= 321 ? fighter->attackOriginAction
                                                                     : fighter->actionId;
            shot->ownerAttackSerial = fighter->attackSerial;
            return;
        }
        object = objectFromHandle(object->ownerHandle);
    }
}

LShot* LShot::childShot(LShot* shot, std::int32_t i) {
    if (!shot || i < 0 || i >= LINK_COUNT)
        return nullptr;
    LShot* child = asShot(objectFromHandle(shot->links[i]));
    // A handle may still resolve to a shot already marked dead, so that is tested separately.
    return child && !child->isDead() ? child : nullptr;
}

void LShot::finish(LShot* shot) {
    if (!shot)
        return;
    // The links may also hold child shots; asEffect turns those away, so they run on after their
    // parent has finished.
    const std::uint32_t owned[] = {shot->linkedEffect, shot->links[0], shot->links[1],
                                   shot->links[2], shot->links[3]};
    for (const std::uint32_t handle : owned) {
        LEffect* effect = asEffect(objectFromHandle(handle));
        // An effect already fading is skipped so that its fade count is not set back to 0.
        if (!effect || effect->isDead() || effect->lifeState == LIFE_FINISHED ||
            effect->endMode == LEffect::END_MODE_FADING)
            continue;
        effect->endMode = LEffect::END_MODE_FADING;
        effect->fadeCount = 0;
        effect->fadeLength = 0;
    }
    // The next update sees this state, releases the scene and kills the object.
    shot->lifeState = LIFE_FINISHED;
}

bool LShot::isOffScreen(const LShot* shot, float margin) {
    if (!shot)
        return true;
    // With no camera, or with an edge that never meets z = 0, the answer is true, the same as for
    // a shot that has left the view.
    const RRef<RCameraNode> camera = battleMiddleWorldCamera();
    if (!camera)
        return true;
    float left = 0.0f;
    float right = 0.0f;
    if (!shotViewEdgeAtZeroDepth(*camera, -1.0f, left) ||
        !shotViewEdgeAtZeroDepth(*camera, 1.0f, right))
        return true;
    const float x = shot->position.x;
    // With edges at -100 and 100 and a margin of 20, x = -115 is still on screen (-95 >= -100) and
    // x = -125 is off. The negation makes a NaN position count as off screen.
    return !(x + margin >= left && x - margin <= right);
}

std::int16_t LShot::spawnerValue16(std::int32_t index) const {
    return shotStateRead<std::int16_t>(spawnerState, index);
}

// The three kinds of accessor share the same bytes: writing 16-bit value 2 or 3 changes what float
// 1 and 32-bit word 1 read.
void LShot::setSpawnerValue16(std::int32_t index, std::int16_t value) {
    shotStateWrite(spawnerState, index, value);
}

float LShot::spawnerFloat(std::int32_t index) const {
    return shotStateRead<float>(spawnerState, index);
}

void LShot::setSpawnerFloat(std::int32_t index, float value) {
    shotStateWrite(spawnerState, index, value);
}

std::int32_t LShot::spawnerValue32(std::int32_t word) const {
    return shotStateRead<std::int32_t>(spawnerState, word);
}

void LShot::setSpawnerValue32(std::int32_t word, std::int32_t value) {
    shotStateWrite(spawnerState, word, value);
}
