// The flight moves. Every member runs the same steps: move, the end test, the acceleration, the
// trail and the ground mark; the rules say what a member leaves out or adds.
#include "game/characters/shots/flight_moves.h"

#include <algorithm>

#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/shots/box_registrations.h"

namespace {

// What a member does differently from the plain flight.
struct FlightRules {
    std::int32_t trailCopies = 1; // trail effects a trail frame; 0 none
    bool groundMark = true;       // the ground mark follows the shot
    bool markFadesOut = false;    // a high shot fades its mark out instead of lowering its alpha
    bool countsDistance = false;  // the EX wave's distance
    bool limitedLife = false;     // ends at FLIGHT_LONGEST_LIFE frames and at the ground line
};

float flightClamp(float value, float low, float high) {
    return std::min(std::max(value, low), high);
}

// Ending: the end callback when there is one, then removal.
void flightEnd(LShot& shot) {
    if (shot.onEnd)
        shot.onEnd(&shot);
    shot.lifeState = LObject::LIFE_FINISHED;
}

// The end callback, or removal for a shot without one.
void flightEndByCallback(LShot& shot) {
    if (shot.onEnd)
        shot.onEnd(&shot);
    else
        shot.lifeState = LObject::LIFE_FINISHED;
}

// Step 1: the move, the distance and the range.
void flightMoveOn(LShot& shot, const FlightRules& rules) {
    shot.velocity = Vec3{shot.knockDirection.x * shot.speed, shot.knockDirection.y * shot.speed,
                         shot.knockDirection.z * shot.speed};
    shot.position.x += shot.velocity.x;
    shot.position.y += shot.velocity.y;
    shot.position.z += shot.velocity.z;
    if (rules.countsDistance) {
        const float travelled = shot.spawnerFloat(0) + shot.speed;
        shot.setSpawnerFloat(0, travelled);
        if (travelled >= FLIGHT_EX_DISTANCE)
            shot.attack.groundReaction = 1;
    }
    shot.range -= shot.speed;
}

// Step 2: the end of the range, the stage's sides and floor.
bool flightIsOver(const LShot& shot, const FlightRules& rules) {
    const Vec3& p = shot.position;
    if (shot.range <= 0.0f || p.x < stageBounds.leftWall - FLIGHT_SIDE_MARGIN ||
        p.x - FLIGHT_SIDE_MARGIN > stageBounds.rightWall ||
        p.y + FLIGHT_FLOOR_MARGIN < stageBounds.ground)
        return true;
    return rules.limitedLife && (shot.activeFrames >= FLIGHT_LONGEST_LIFE || p.y <= 0.0f);
}

// Step 4: the trail effects on the ground under a low shot.
void flightLeaveTrail(const LShot& shot, const FlightRules& rules) {
    if (shot.trailEffectId == 0 || shot.activeFrames % FLIGHT_TRAIL_EVERY != 0 ||
        shot.position.y > FLIGHT_LOW_HEIGHT)
        return;
    EffectSpawnRequest request;
    request.effectId = shot.trailEffectId;
    request.position = Vec3{shot.position.x, FLIGHT_GROUND_MARK_Y, 0.0f};
    request.facingLeft = shot.facingLeft;
    const float scale = flightClamp(1.0f - shot.position.y / FLIGHT_LOW_HEIGHT,
                                    FLIGHT_TRAIL_MIN_SCALE, FLIGHT_TRAIL_MAX_SCALE);
    request.scaleX = scale;
    request.scaleY = scale;
    for (std::int32_t i = 0; i < rules.trailCopies; ++i)
        spawnEffect(request);
}

// Step 5: the ground mark shrinks with the shot's height and stays under it; above the low
// height it fades.
void flightKeepGroundMark(const LShot& shot, const FlightRules& rules) {
    LEffect* mark = LObject::asEffect(objectFromHandle(shot.linkedEffect));
    if (!rules.groundMark || !mark || mark->isDead())
        return;
    const float y = shot.position.y;
    const float scale =
        flightClamp(1.0f - y / FLIGHT_LOW_HEIGHT, FLIGHT_TRAIL_MIN_SCALE, FLIGHT_MARK_MAX_SCALE);
    mark->scale = Vec3{scale, scale, scale};
    mark->position.x = shot.position.x;
    mark->position.y = FLIGHT_GROUND_MARK_Y;
    if (mark->attachedScene)
        mark->attachedScene->setScale(mark->scale);
    if (y <= FLIGHT_LOW_HEIGHT)
        return;
    if (rules.markFadesOut) {
        if (!mark->isEndingOrFading())
            mark->startFadeOut(FLIGHT_MARK_FADE_FRAMES);
        return;
    }
    if (RSceneNode* scene = mark->attachedScene.get()) {
        const float alpha = flightClamp(1.0f - (y - FLIGHT_LOW_HEIGHT), 0.0f, 1.0f);
        scene->setEffectNodesUserWord();
        scene->setEffectNodesColor(1.0f, 1.0f, 1.0f, alpha);
        scene->setColor(1.0f, 1.0f, 1.0f, alpha);
    }
}

// Steps 2 to 5; false when the shot ended.
bool flightAfterMove(LShot& shot, const FlightRules& rules) {
    if (flightIsOver(shot, rules)) {
        flightEnd(shot);
        return false;
    }
    shot.speed = std::min(shot.speed + shot.acceleration, shot.maxSpeed);
    flightLeaveTrail(shot, rules);
    flightKeepGroundMark(shot, rules);
    return true;
}

void flight(LShot* shot, const FlightRules& rules) {
    if (!shot)
        return;
    flightMoveOn(*shot, rules);
    flightAfterMove(*shot, rules);
}

// The arrows' and spinning shots' ends after the flight: a missing or finished scene and the
// frame limit.
void flightSceneBoundEnd(LShot& shot) {
    if (!shot.attachedScene) {
        shot.lifeState = LObject::LIFE_FINISHED;
        return;
    }
    if (shot.attachedScene->isFinished()) {
        flightEndByCallback(shot);
        return;
    }
    if (shot.lifeFrames > 0) {
        --shot.lifeFrames;
        if (shot.lifeFrames == 0)
            flightEndByCallback(shot);
    }
}

void sceneBoundFlight(LShot* shot, bool registers) {
    if (!shot)
        return;
    shot->onRegisterBoxes = registers ? &LShot::registerBoxes : nullptr;
    FlightRules rules;
    rules.trailCopies = 2;
    flightMoveOn(*shot, rules);
    if (flightAfterMove(*shot, rules))
        flightSceneBoundEnd(*shot);
}

void limitedLifeFlight(LShot* shot, ShotCallback registration) {
    if (!shot)
        return;
    if (shot->activeFrames > FLIGHT_REGISTRATION_DELAY)
        shot->onRegisterBoxes = registration;
    FlightRules rules;
    rules.limitedLife = true;
    flight(shot, rules);
}

} // namespace

void namedShotMove(LShot* shot) {
    if (!shot)
        return;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    flight(shot, FlightRules{});
}

void kokuryuhaMove(LShot* shot) {
    flight(shot, FlightRules{});
}

void kokuryuhaExMove(LShot* shot) {
    FlightRules rules;
    rules.countsDistance = true;
    flight(shot, rules);
}

void arrowFireMove(LShot* shot) {
    if (shot)
        sceneBoundFlight(shot, shot->activeFrames <= FLIGHT_REGISTRATION_DELAY &&
                                   shot->hitsLeft > 0);
}

void spinShotMove(LShot* shot) {
    if (shot)
        sceneBoundFlight(shot, shot->hitsLeft > 0);
}

void kokugaZessoFinishMove(LShot* shot) {
    if (!shot)
        return;
    FlightRules rules;
    rules.markFadesOut = true;
    flightMoveOn(*shot, rules);
    if (shot->frameEvents.endPassed) {
        flightEnd(*shot);
        return;
    }
    flightAfterMove(*shot, rules);
}

void inazumaMove(LShot* shot) {
    FlightRules rules;
    rules.trailCopies = 0;
    rules.groundMark = false;
    flight(shot, rules);
}

void mavikDarkMove(LShot* shot) {
    limitedLifeFlight(shot, &registerBoxesLevelShift);
}

void mavikFireMove(LShot* shot) {
    limitedLifeFlight(shot, &registerBoxesLevelShiftFire);
}

void mavikSetMove(LShot* shot) {
    FlightRules rules;
    rules.limitedLife = true;
    flight(shot, rules);
}

void flightStepMove(LShot& shot) {
    flightMoveOn(shot, FlightRules{});
}

bool flightStepFinish(LShot& shot) {
    return flightAfterMove(shot, FlightRules{});
}
