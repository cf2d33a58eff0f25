// The common gauge attack (252): paid from gauge 1, it stops the world for a wind-up, starts as
// a super move does, then rains a volley of shots on the opponent while the camera shakes.
#include <cstdint>

#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/event_camera.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint16_t GAUGE_ATTACK_ACTION = 252;
constexpr std::uint16_t GAUGE_ATTACK_MOTION = 6410;
constexpr std::uint16_t FALL_ACTION = 15;
constexpr std::uint16_t FALL_MOTION = 740;
constexpr std::int32_t GAUGE_ATTACK_COST = 2000;
constexpr std::int16_t SPEND_REFILL_DELAY = 150;
// How long the computer waits before it thinks of a gauge attack again.
constexpr std::int16_t CPU_GAUGE_ATTACK_COOLDOWN = 3000;
constexpr std::uint8_t COUNTER_GAUGE_ATTACK = 0x40;

// The steps of the action.
constexpr std::uint8_t STEP_START = 0;
constexpr std::uint8_t STEP_WIND_UP = 1;
constexpr std::uint8_t STEP_RELEASE = 10;
constexpr std::uint8_t STEP_VOLLEY = 20;
constexpr std::uint8_t STEP_END = 30;

constexpr float TRAIL_COLOUR[4] = {1.0f, 0.0f, 55.0f / 255.0f, 1.0f};
constexpr std::int32_t SE_GAUGE_ATTACK = 105;

// The wind-up: the world stops and slows while the camera closes in on the fighter.
constexpr std::int32_t WIND_UP_FRAMES = 60;
constexpr std::int16_t WIND_UP_LAST_FRAME = 59;
constexpr float SLOW_MOTION_SCALE = 0.5f;
constexpr std::uint16_t CAMERA_EVENT_FRAMES = 60;
constexpr std::uint16_t CAMERA_EVENT_ZOOM_STEPS = 6;
constexpr Vec3 CAMERA_EVENT_OFFSET{0.0f, -0.2f, 0.0f};
constexpr float CAMERA_EVENT_ZOOM = 1.2f;
constexpr std::int32_t EFFECT_WIND_UP = 230;
constexpr float EFFECT_FORWARD = 0.2f;
constexpr float WIND_UP_EFFECT_HEIGHT = 0.7f;

// The release: a second, shorter freeze with the super move's start; the stop lasts as long as
// the pause before the volley.
constexpr std::int32_t RELEASE_FRAMES = 30;
constexpr std::int16_t RELEASE_LAST_FRAME = 29;
constexpr std::int32_t EFFECT_RELEASE_BODY = 47;
constexpr std::int32_t EFFECT_RELEASE_FEET = 48;

// The volley.
constexpr std::int16_t VOLLEY_EFFECT_FRAME = 8;
constexpr std::int32_t EFFECT_VOLLEY = 231;
constexpr std::int16_t VOLLEY_FIRST_FRAME = 10;
constexpr std::int16_t VOLLEY_LAST_FRAME = 100;
constexpr std::int16_t SHOT_EVERY = 8;
constexpr std::int16_t PLAIN_SHOT_EVERY = 16; // these shots carry no attribute
constexpr std::int16_t SHAKE_EVERY = 10;
constexpr float SHAKE_AMPLITUDE = 0.1f;
constexpr float FIRST_SHAKE_DECAY = 0.001f;
constexpr float SHAKE_DECAY = 0.01f;
constexpr std::int32_t VOLLEY_SHOT = 7;
constexpr float VOLLEY_SHOT_HALF_EXTENT = 2.0f;
constexpr float VOLLEY_SHOT_HALF_DEPTH = 0.05f;
constexpr float VOLLEY_SCATTER_CENTRE = 0.5f;
constexpr std::int16_t VOLLEY_DAMAGE = 620;
// How long each shot of the volley stands (the hidden shot's spawnerParam): until the next one
// comes. A hidden shot given no life ends in its first frame before it registers a box, and the
// volley would hurt nobody.
constexpr std::int32_t VOLLEY_SHOT_LIFE = SHOT_EVERY;

// The share of the volley's damage a difficulty deals; unknown difficulties deal the least.
float difficultyFactor(std::int32_t difficulty) {
    switch (difficulty) {
    case 1:
        return 0.5f;
    case 2:
        return 0.6f;
    case 3:
        return 0.8f;
    case 4:
        return 1.0f;
    default:
        return 0.4f;
    }
}

// A camera shake that never weakens one already running harder.
void shakeCamera(float decay) {
    if (const RRef<EventCamera> camera = battleEventCamera())
        camera->raiseShake(SHAKE_AMPLITUDE, decay);
}

void closeInCamera(const LCharacter& fighter) {
    const RRef<EventCamera> camera = battleEventCamera();
    if (!camera)
        return;
    camera->eventObject = fighter.handle;
    camera->eventFrames = CAMERA_EVENT_FRAMES;
    camera->eventZoomSteps = CAMERA_EVENT_ZOOM_STEPS;
    camera->eventOffset = CAMERA_EVENT_OFFSET;
    camera->eventZoom = CAMERA_EVENT_ZOOM;
}

std::uint32_t spawnMoveEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at) {
    return spawnEffectAt(effectId, fighter.handle, 0, at, facesLeft(fighter) ? 1 : 0, 0, 0.0f);
}

void endMoveEffect(LCharacter& fighter) {
    if (LObject* effect = objectFromHandle(fighter.moveEffect);
        effect && effect->lifeState == LObject::LIFE_RUNNING)
        effect->lifeState = LObject::LIFE_ENDING;
}

// One shot of the volley, scattered about the opponent's middle by two game-generator values.
void fireVolleyShot(const LCharacter& fighter, const LCharacter& opponent) {
    // Two draws in a fixed order: both peers must take them alike.
    const float scatterX = randomFloat();
    const float scatterY = randomFloat();
    ShotSpawnRequest request;
    request.shotId = VOLLEY_SHOT;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    request.spawnerParam = VOLLEY_SHOT_LIFE;
    request.position =
        Vec3{opponent.position.x + scatterX - VOLLEY_SCATTER_CENTRE,
             opponent.position.y + scatterY - VOLLEY_SCATTER_CENTRE +
                 movementRecord(opponent).height * 0.5f,
             opponent.position.z};
    request.boxCount = 1;
    request.boxes[0] = FrameBox{{0.0f, 0.0f, 0.0f},
                                {VOLLEY_SHOT_HALF_EXTENT, VOLLEY_SHOT_HALF_EXTENT,
                                 VOLLEY_SHOT_HALF_DEPTH}};

    const float factor = difficultyFactor(fighterBattleDifficulty());
    const auto damage = static_cast<std::int16_t>(static_cast<float>(VOLLEY_DAMAGE) * factor);
    AttackRecord& attack = request.attack;
    attack.hitKind = 0;
    attack.hitStrength = 1;
    attack.hitAttribute = fighter.actionFrame % PLAIN_SHOT_EVERY == 0 ? 0 : 3;
    attack.hitLayers = 1;
    attack.hitStop = 2;
    attack.newAttack = 1;
    attack.airReaction = 1;
    attack.groundKnockSpeed = attack.guardPushSpeed = attack.airKnockSpeed = 0.01f;
    attack.groundStun = attack.guardStun = attack.airStun = 8;
    attack.angleA = attack.angleB = 90;
    attack.damage = attack.altDamage = damage;
    attack.gaugeGain = 10;
    attack.comboStartScale = 20;
    attack.hitType = 2;
    spawnShot(&request);
}

void startWindUp(LCharacter& fighter) {
    playSe(SE_GAUGE_ATTACK, false);
    closeInCamera(fighter);
    fighter.startSuperFreeze(WIND_UP_FRAMES);
    if (RunningBattleMode* mode = battleModeLink())
        mode->requestSlowMotion(&fighter, WIND_UP_FRAMES, SLOW_MOTION_SCALE);
    const Vec3& p = fighter.position;
    fighter.moveEffect = spawnMoveEffect(
        fighter, EFFECT_WIND_UP,
        Vec3{p.x + towardFacing(fighter, EFFECT_FORWARD), p.y + WIND_UP_EFFECT_HEIGHT, p.z});
    fighter.counterFlags |= COUNTER_GAUGE_ATTACK;
    fighter.actionStep = STEP_WIND_UP;
    fighter.actionArg() = 0;
}

void release(LCharacter& fighter) {
    endMoveEffect(fighter);
    fighter.actionStep = STEP_RELEASE;
    fighter.actionFrame = 0;
    fighter.startSuperFreeze(RELEASE_FRAMES);
    fighter.startSuperMoveEffect(RELEASE_FRAMES);
    const Vec3& p = fighter.position;
    spawnMoveEffect(fighter, EFFECT_RELEASE_BODY,
                    Vec3{p.x, p.y + movementRecord(fighter).height * 0.5f, p.z});
    spawnMoveEffect(fighter, EFFECT_RELEASE_FEET, p);
}

void volley(LCharacter& fighter) {
    const std::int16_t frame = fighter.actionFrame;
    if (frame == VOLLEY_EFFECT_FRAME) {
        const Vec3& p = fighter.position;
        fighter.moveEffect = spawnMoveEffect(
            fighter, EFFECT_VOLLEY, Vec3{p.x + towardFacing(fighter, EFFECT_FORWARD), 0.0f, p.z});
    }
    if (frame >= VOLLEY_FIRST_FRAME && frame <= VOLLEY_LAST_FRAME) {
        if (frame == VOLLEY_FIRST_FRAME)
            shakeCamera(FIRST_SHAKE_DECAY);
        if (frame % SHOT_EVERY == 0)
            if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle))
                fireVolleyShot(fighter, *opponent);
    }
    if (frame % SHAKE_EVERY == 0)
        shakeCamera(SHAKE_DECAY);
    if (frame > VOLLEY_LAST_FRAME) {
        fighter.actionStep = STEP_END;
        fighter.actionFrame = 0;
    }
}

// Back on the ground the fighter stands; still in the air it falls with no further air action.
void finish(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter)) {
        fighter.enterStand();
        return;
    }
    fighter.beginAction(true, true);
    clearGrounded(fighter);
    fighter.actionId = FALL_ACTION;
    fighter.motionId = FALL_MOTION;
}

} // namespace

void LCharacter::enterGaugeAttack() {
    beginAction(true, true);
    velocity = Vec3{};
    actionId = GAUGE_ATTACK_ACTION;
    motionId = GAUGE_ATTACK_MOTION;
    if (!(eventFlags & EVENT_NO_DAMAGE)) {
        refillDelay = SPEND_REFILL_DELAY;
        const std::int32_t left = gauge1 - GAUGE_ATTACK_COST;
        gauge1 = static_cast<std::int16_t>(left < gauge1Max ? left : gauge1Max);
    }
    counterFlags |= COUNTER_KIND_1;
    hitStateFlags = static_cast<std::uint8_t>(hitStateFlags &
                                              ~(HIT_STATE_HITTABLE | HIT_STATE_THROWABLE));
    strengthVariant = 0;
    cpuState.gaugeAttackCooldown = CPU_GAUGE_ATTACK_COOLDOWN;
}

void updateGaugeAttack(LCharacter& fighter) {
    showTrail1(fighter, TRAIL_COLOUR);
    constexpr std::uint8_t superRunning = 0x08;
    constexpr std::uint8_t superStarted = 0x04;
    // The steps run in order within one update, so a step that ends hands its frame on.
    if (fighter.actionStep == STEP_START)
        startWindUp(fighter);
    if (fighter.actionStep == STEP_WIND_UP && fighter.actionFrame > WIND_UP_LAST_FRAME)
        release(fighter);
    if (fighter.actionStep == STEP_RELEASE && fighter.actionFrame > RELEASE_LAST_FRAME) {
        fighter.actionStep = STEP_VOLLEY;
        fighter.actionFrame = 0;
    }
    if (fighter.moveTimer != 0 && (fighter.eventFlags & superRunning))
        fighter.eventFlags = static_cast<std::uint8_t>(fighter.eventFlags & ~superStarted);
    if (fighter.actionStep == STEP_VOLLEY)
        volley(fighter);
    if (fighter.actionStep == STEP_END)
        finish(fighter);
}
