// Mavik's flying and set shots and Yessa's scattering shuriken with her EX stop's effect, on the
// common shape of a spawner and the callback families.
#include "game/characters/shots/mavik_yessa.h"

#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/frame_records.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/characters/shots/box_registrations.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/flight_moves.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/kind_support.h"
#include "game/characters/shots/spawn_frame.h"

namespace {

// Builds flying and set shots, a scattering shuriken and a fading stop effect, and steps the last
// two. A spawner first asks beginShotSpawn or beginEffectSpawn for the object and returns null if
// there is none; the callbacks it then sets drive the object from there on. The shot spawners also
// run LShot::init and store a few request values in spawnerState, which is how the shuriken's
// variant reaches its mover on later steps. The two fill functions put the spawners into the
// tables through which they are called.
std::int16_t low16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// What the six kinds of Mavik share after their callbacks: LShot::init (from the request, or the
// copy the dark sets hand in), the launch effect, the level and the launch slot.
void mavikShotFinish(LShot& shot, const ShotSpawnRequest& initFrom,
                     const ShotSpawnRequest& request) {
    LShot::init(&shot, initFrom);
    attachLaunchEffect(&shot);
    // Level and launch slot are cut to their lower 16 bits and read as signed: 70000 would be
    // stored as 4464 and 40000 as -25536, so callers have to stay within -32768 to 32767.
    shot.setSpawnerValue16(MAVIK_SHOT_LEVEL_VALUE, low16(request.spawnerParam));
    shot.setSpawnerValue16(MAVIK_SHOT_LAUNCH_SLOT_VALUE, low16(request.spawnerParam2));
}

LShot* mavikFlyingShot(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                       ShotCallback mover) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    shot->onMove = mover;
    shot->onContact = &hitCountDownRelay;
    shot->onEnd = &shotEndWithEffect;
    mavikShotFinish(*shot, request, request);
    return shot;
}

// Stops before LShot::init on purpose: the fire and dark sets hand init different requests, so the
// caller must finish a non-null shot with mavikShotFinish.
LShot* mavikSetShot(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                    ShotCallback end) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    shot->onMove = &mavikSetMove;
    shot->onRegisterBoxes = &registerBodyBoxOnly;
    shot->onContact = &hitCountDownRelay;
    shot->onEnd = end;
    return shot;
}

// Life state finished: removed in this step.
void removeEffect(LEffect& effect) {
    effect.lifeState = LObject::LIFE_FINISHED;
}

} // namespace

void mavikYessaFillShotSpawners(ShotSpawnerTable& table) {
    table.mavikFire = &spawnMavikFireShot;
    table.mavikDark = &spawnMavikDarkShot;
    table.mavikFireSet = &spawnMavikFireSetShot;
    table.mavikDarkSet = &spawnMavikDarkSetShot;
    table.yessaHappoSyuriken = &spawnYessaHappoSyurikenShot;
}

void mavikYessaFillEffectSpawners(EffectSpawnerTable& table) {
    table.yessaExStop = &yessaExStopEffectSpawn;
}

LShot* spawnMavikFireShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return mavikFlyingShot(handleOut, request, "SHOTID_MAVIK_FIRE", &mavikFireMove);
}

LShot* spawnMavikDarkShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return mavikFlyingShot(handleOut, request, "SHOTID_MAVIK_DARK", &mavikDarkMove);
}

LShot* spawnMavikFireSetShot(std::uint32_t* handleOut, ShotSpawnRequest& request,
                             const char* name) {
    LShot* shot = mavikSetShot(handleOut, request, name, &shotEndWithEffectFlat);
    if (shot)
        mavikShotFinish(*shot, request, request);
    return shot;
}

// The dark sets are hidden from the computer opponent's incoming-shot test, whatever the request
// says; the factory's copy itself is left as it came.
LShot* spawnMavikDarkSetShot(std::uint32_t* handleOut, ShotSpawnRequest& request,
                             const char* name) {
    LShot* shot = mavikSetShot(handleOut, request, name, &shotEndWithEffect);
    if (!shot)
        return nullptr;
    ShotSpawnRequest hidden;
    ShotSpawnRequest::copy(hidden, request);
    // The flag has to be in the copy before mavikShotFinish runs, since that passes the copy to
    // LShot::init. The level and the launch slot still come from the request itself.
    hidden.cpuIgnores = 1;
    mavikShotFinish(*shot, hidden, request);
    return shot;
}

LShot* spawnYessaHappoSyurikenShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_YESSA_HAPPO_SYURIKEN");
    if (!shot)
        return nullptr;
    shot->onMove = &happoSyurikenMove;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    shot->onContact = &hitCountDownKeep;
    shot->onEnd = &shotEndWithEffect;
    // Both effect ids are fixed by the kind and overwrite whatever the request carried. They go in
    // ahead of LShot::init and attachLaunchEffect, so that both work from the changed request.
    request.sceneEffectId = HAPPO_SCENE_EFFECT;
    request.launchEffectId = HAPPO_LAUNCH_EFFECT;
    LShot::init(shot, request);
    shot->setSpawnerValue32(HAPPO_VARIANT_WORD, request.spawnerParam);
    if (request.spawnerParam == HAPPO_STICKING_VARIANT)
        request.endEffectId = HAPPO_STUCK_END_EFFECT;
    attachLaunchEffect(shot);
    return shot;
}

void happoSyurikenMove(LShot* shot) {
    if (!shot)
        return;
    LShot& s = *shot;
    flightStepMove(s);
    // Tested straight after the move, so a shuriken whose range runs out in this step neither
    // sticks nor adds a body box. The end callback runs before kindRemove, while the shot still
    // stands where its flight ended.
    if (s.range <= 0.0f) {
        if (s.onEnd)
            s.onEnd(&s);
        kindRemove(s);
        return;
    }
    // The comparison is strict: at y 0.15 the shuriken is lifted back to 0.2 and sticks, at
    // exactly 0.2 it flies on. Other variants skip this and leave the ground to flightStepFinish.
    if (s.spawnerValue32(HAPPO_VARIANT_WORD) == HAPPO_STICKING_VARIANT &&
        s.position.y < HAPPO_STICK_HEIGHT) {
        s.position.y = HAPPO_STICK_HEIGHT;
        EffectSpawnRequest stuck;
        stuck.effectId = HAPPO_STUCK_GROUND_EFFECT;
        // The mark lies on the ground at height 0, below the shuriken, which is held at 0.2.
        stuck.position = Vec3{s.position.x, 0.0f, s.position.z};
        stuck.facingLeft = s.facingLeft;
        LEffect* mark = LObject::asEffect(objectFromHandle(spawnEffect(stuck)));
        // The effect may not have been made, or may already be dead; the shuriken still ends in
        // the same way, just without a fading mark.
        if (mark && !mark->isDead())
            mark->startFadeOut(HAPPO_STUCK_FADE_FRAMES);
        if (s.onEnd)
            s.onEnd(&s);
        return;
    }
    if (!flightStepFinish(s))
        return;
    const FrameBox& box = s.frameBoxes.groups[BOX_GROUP_ATTACK].boxes[0];
    BodyBoxRecord body;
    // Cleared first because just the owner, centre, half extents and flags are filled in below.
    clearBodyBox(body);
    body.owner = s.handle;
    // The body box follows the first attack box of the current frame. Its centre is added to the
    // position as it stands, without mirroring for the facing.
    body.centre = Vec3{box.centre[0] + s.position.x, box.centre[1] + s.position.y,
                       box.centre[2] + s.position.z};
    // Twice as wide as the attack box and equally high: half extents of 0.3 by 0.2 become 0.6 by
    // 0.2, with a fixed half depth of 10.
    body.halfExtents = Vec3{2.0f * box.halfExtents[0], box.halfExtents[1], HAPPO_BODY_HALF_DEPTH};
    body.flags = BODY_BOX_SHOT;
    appendHurtRecord(body);
}

LEffect* yessaExStopEffectSpawn(std::uint32_t* handleOut, EffectSpawnRequest& request,
                                const char* name) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, name);
    if (!effect)
        return nullptr;
    effect->drawCallback = &LEffect::syncNodePosition;
    effect->onMove = &exStopBehaviour;
    effect->ownerHandle = request.ownerHandle;
    // The velocity is taken once, at creation, so later changes to the owner's flight do not reach
    // the effect. If the handle leads to no shot, the velocity is left as beginEffectSpawn set it.
    if (const LShot* owner = LObject::asShot(objectFromHandle(request.ownerHandle)))
        effect->velocity = Vec3{owner->velocity.x, owner->velocity.y, 0.0f};
    // The fade starts at birth, so exStopBehaviour is already fading on its first step and the
    // fade length sets how long the effect lasts.
    if (!effect->isDead())
        effect->startFadeOut(EX_STOP_FADE_FRAMES);
    return effect;
}

void exStopBehaviour(LEffect* effect) {
    if (!effect)
        return;
    LEffect& e = *effect;
    if (e.endMode == LEffect::END_MODE_FADING) {
        // Keeps the division below from running with a zero length. The alpha is taken before the
        // count drops: with count and length both 60 it runs from 1.0 down to 1/60, and the step
        // that shows 1/60 also removes the effect.
        if (e.fadeLength > 0) {
            const float alpha = static_cast<float>(e.fadeCount) / static_cast<float>(e.fadeLength);
            if (RSceneNode* scene = e.attachedScene.get()) {
                lowerSceneAlpha(*scene, alpha);
                lowerSceneModelVertexAlpha(scene, alpha);
            }
            --e.fadeCount;
        }
        if (e.fadeLength <= 0 || e.fadeCount <= 0)
            removeEffect(e);
    }
    // Runs in the removing step as well, since the fade above does not return early.
    e.position.x += e.velocity.x;
    e.position.y += e.velocity.y;
    e.position.z += e.velocity.z;
}
