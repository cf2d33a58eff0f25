// Harvo's blasts and pistol shots, and the gun he throws away, which flies, bounces and fades.
#include <cmath>

#include "game/battle/battle_trig.h"
#include "game/battle/effect.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/characters/shots/box_registrations.h"
#include "game/characters/shots/draw_callbacks.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/kind_support.h"
#include "game/characters/shots/others.h"

namespace {

// Sets up three short-lived blasts and a thrown gun, and steps them. The blasts share one spawner
// and differ in name, scene effect and mover; their movers do no moving, but cut off hits and
// remove the shot by its age. The gun is an effect that flies under gravity, bounces at height 0
// and fades from its first landing on. Its spin is kept in a scratch float and its fade length is
// set at creation, so harvoGunBehaviour needs nothing from the request later.
constexpr std::int32_t CANNON_SCENE_EFFECT = 191;
constexpr std::int32_t PISTOL_SCENE_EFFECT = 186;
constexpr std::int16_t BLAST_LAST_HIT_AGE = 9;
constexpr std::int16_t BLAST_LAST_AGE = 59;
constexpr std::int16_t ROULETTE_LAST_AGE = 1;
constexpr std::int16_t GUN_VOICE_SET = 100;
constexpr std::uint16_t GUN_MOTION = 0;
constexpr float GUN_HALF_TURN_DEGREES = 180.0f;
constexpr float GUN_DEGREES_TO_RADIANS = 3.14159265f / 180.0f;

// The pistol kinds' common set-up; sceneEffect goes into the factory's copy, which attaches it.
LShot* spawnBlast(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                  std::int32_t sceneEffect, ShotCallback mover) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    // Written ahead of LShot::init, which is handed this same request. The roulette shot passes 0
    // here.
    request.sceneEffectId = sceneEffect;
    shot->drawCallback = &nodeFollowDraw;
    shot->onMove = mover;
    shot->onRegisterBoxes = &registerBoxesRehit;
    shot->onContact = &singleHit;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    return shot;
}

// Step 1: the fade after the landing, on the scene's colour and its model's vertices; true
// when the gun is gone.
bool gunFade(LEffect& gun) {
    if (gun.endMode != LEffect::END_MODE_FADING)
        return false;
    // A fade without a length ends at once, which also keeps the division below from a zero
    // divisor.
    if (gun.fadeLength <= 0) {
        gun.lifeState = LObject::LIFE_FINISHED;
        return true;
    }
    const float alpha = static_cast<float>(gun.fadeCount) / static_cast<float>(gun.fadeLength);
    if (RSceneNode* scene = gun.attachedScene.get())
        lowerSceneAlpha(*scene, alpha);
    lowerSceneModelVertexAlpha(gun.attachedScene.get(), alpha);
    // The count drops after the alpha is taken: from 20 of 20 the gun shows 1.0 first and 0.05
    // last, and is finished in that twentieth fading step.
    --gun.fadeCount;
    if (gun.fadeCount > 0)
        return false;
    gun.lifeState = LObject::LIFE_FINISHED;
    return true;
}

} // namespace

void othersFillShotSpawners(ShotSpawnerTable& table) {
    table.harvoCannon = &spawnHarvoCannonShot;
    table.harvoPiratePistol = &spawnHarvoPiratePistolShot;
    table.harvoRoulettePistol = &spawnHarvoRoulettePistolShot;
    table.vaskorHoukou = &spawnVaskorHoukouShot;
    table.tobrelAirLaserSide = &spawnTobrelAirLaserSideShot;
    table.tobrelAirLaser = &spawnTobrelAirLaserShot;
    table.tobrelLaserSide = &spawnTobrelLaserSideShot;
    table.iceDart = &spawnIceDartShot;
    table.iceWall = &spawnIceWallShot;
}

void othersFillEffectSpawners(EffectSpawnerTable& table) {
    table.harvoGun = &harvoGunEffectSpawn;
    table.snerravelAttackLoop = &snerravelAttackLoopEffectSpawn;
}

LShot* spawnHarvoCannonShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return spawnBlast(handleOut, request, "SHOTID_HARVO_CANNON", CANNON_SCENE_EFFECT,
                      &harvoBlastMove);
}

LShot* spawnHarvoPiratePistolShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return spawnBlast(handleOut, request, "SHOTID_HARVO_PIRATE_PISTOL", PISTOL_SCENE_EFFECT,
                      &harvoBlastMove);
}

LShot* spawnHarvoRoulettePistolShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return spawnBlast(handleOut, request, "SHOTID_HARVO_ROULETTE_PISTOL", 0, &rouletteMove);
}

void harvoBlastMove(LShot* shot) {
    if (!shot)
        return;
    // Ages 0 to 9 can register boxes. From 10 on the callback is gone for good, as nothing here
    // sets it again, and the blast just stays visible until it is removed at age 60.
    if (shot->activeFrames > BLAST_LAST_HIT_AGE)
        shot->onRegisterBoxes = nullptr;
    if (shot->activeFrames > BLAST_LAST_AGE)
        kindRemove(*shot);
}

void rouletteMove(LShot* shot) {
    // Lasts through ages 0 and 1 and goes at 2, so there is no need to drop the box callback
    // first.
    if (shot && shot->activeFrames > ROULETTE_LAST_AGE)
        kindRemove(*shot);
}

LEffect* harvoGunEffectSpawn(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* gun = beginEffectSpawn(handleOut, &request, "EFF_HARVO_GUN");
    if (!gun)
        return nullptr;
    gun->bindAnimeData(4, GUN_ANIMATION_SET, 0);
    gun->voiceSet = GUN_VOICE_SET;
    gun->motionId = GUN_MOTION;
    gun->baseFacing = 0;
    mirrorForFacing(*gun, request.facingLeft);
    // The distorting draw is set on the layer, so it is skipped when no layer could be made.
    if (gun->createEffectLayer())
        gun->setEffectLayerDistortDraw();
    gun->animationSpeed = 1.0f;
    gun->scale = Vec3{request.scaleX, request.scaleY, gun->scale.z};
    gun->drawCallback = &LEffect::drawAnimated;
    gun->onMove = &harvoGunBehaviour;
    const bool left = request.facingLeft != 0;
    gun->setScratchFloat(GUN_SPIN_WORD, left ? -GUN_SPIN : GUN_SPIN);
    // Facing left mirrors the angle about the vertical: 30 degrees becomes 150, which turns the
    // velocity from about (0.087, 0.05) into (-0.087, 0.05). The rise stays the same, and the spin
    // above changes sign to match.
    const float degrees = left ? GUN_HALF_TURN_DEGREES - request.angle : request.angle;
    const float radians = degrees * GUN_DEGREES_TO_RADIANS;
    gun->velocity = Vec3{battleCos(radians) * GUN_SPEED, battleSin(radians) * GUN_SPEED, 0.0f};
    // Filled in advance without touching endMode, so the fade waits until the landing switches it
    // on.
    gun->fadeCount = GUN_FADE_FRAMES;
    gun->fadeLength = GUN_FADE_FRAMES;
    return gun;
}

void harvoGunBehaviour(LEffect* effect) {
    // The fade goes first and ends the step once the gun is finished. A gun still fading flies and
    // bounces on below, and the landing step itself does not fade yet.
    if (!effect || gunFade(*effect))
        return;
    LEffect& gun = *effect;
    gun.position.x += gun.velocity.x;
    gun.position.y += gun.velocity.y;
    gun.position.z += gun.velocity.z;
    const float loss = gun.velocity.x * GUN_AIR_DRAG;
    // Air drag takes one hundredth of the sideways speed, 0.1 becoming 0.099. The comparison would
    // stop the gun instead of reversing it if the drag were ever set above 1.
    gun.velocity.x = std::fabs(loss) > std::fabs(gun.velocity.x) ? 0.0f : gun.velocity.x - loss;
    // Applied after the move, so the first step flies with the launch velocity unchanged.
    gun.velocity.y -= GUN_GRAVITY;
    float spin = gun.scratchFloat(GUN_SPIN_WORD);
    if (gun.position.y <= 0.0f) {
        gun.position.y = 0.0f;
        // Falling at -0.1 turns into rising at 0.04. This happens on each touch of the ground,
        // while the sideways speed and the spin are cut just once, at the first landing.
        gun.velocity.y *= GUN_BOUNCE;
        if (gun.endMode != LEffect::END_MODE_FADING) {
            // The first landing: the fade starts with the length set at creation.
            gun.endMode = LEffect::END_MODE_FADING;
            gun.velocity.x *= GUN_LANDING_DRAG;
            spin *= GUN_LANDING_DRAG;
            // Stored back so that later steps keep the slower spin: 30 degrees a step in the air,
            // 12 after landing.
            gun.setScratchFloat(GUN_SPIN_WORD, spin);
        }
    }
    gun.rotation.z += spin;
}
