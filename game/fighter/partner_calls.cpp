// The partner call a main fighter makes with button 4, paid from gauge 2, and the default
// partner hooks that carry the called partner through its entry, landing, attack and leave.
#include <algorithm>

#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::uint32_t CALL_BUTTON = CommandInput::BUTTON_4;
constexpr std::uint32_t CALL_WITH_BUTTON_2 = CommandInput::BUTTON_2 | CommandInput::BUTTON_4;
constexpr std::uint32_t CALL_WITH_BUTTON_3 = CommandInput::BUTTON_3 | CommandInput::BUTTON_4;

// An opponent in the throw of a grab, or with its attack chain open, cannot be answered with a
// call.
constexpr std::uint16_t CALL_BLOCKING_MOTION = 1520;
constexpr std::uint8_t CALL_BLOCKING_COUNTER_BIT = 0x40;

// What each kind of call costs of gauge 2 (at most 4000).
constexpr std::int32_t CALL_COST_FOLLOW_UP = 4000;
constexpr std::int32_t CALL_COST_RESCUE = 3000;
constexpr std::int32_t CALL_COST_VARIANT_0 = 1000;
constexpr std::int32_t CALL_COST_VARIANT_1 = 2000;
constexpr std::int32_t CALL_COST_VARIANT_2 = 3000;
constexpr std::uint8_t CALL_VARIANT_0 = 0;
constexpr std::uint8_t CALL_VARIANT_1 = 1;
constexpr std::uint8_t CALL_VARIANT_2 = 2;
constexpr std::uint8_t CALL_VARIANT_FOLLOW_UP = 3;

constexpr std::int16_t CALL_RESCUE_SLOW_FRAMES = 30;
constexpr float CALL_RESCUE_SLOW_SCALE = 0.5f;

constexpr std::uint16_t CALL_ACTION_LANDING = 13;
constexpr std::uint16_t CALL_ACTION_GUARD_STUN = 269;

// The partner's entry: it drops in from 3.4 behind the caller and 2 above the ground, reaching
// the caller's x (0.4 further forward in mode 0) in 16 steps, and never lands within 1.2 of a
// wall.
constexpr std::uint16_t CALL_MOTION_FALL = 740;
constexpr std::uint16_t CALL_MOTION_LANDING = 750;
constexpr std::uint16_t CALL_MOTION_LEAVE_START = 710;
constexpr std::uint16_t CALL_MOTION_LEAVE_RISE = 720;
constexpr float CALL_ENTRY_FORWARD_STEP = 0.4f;
constexpr float CALL_ENTRY_BEHIND = 3.4f;
constexpr float CALL_ENTRY_HEIGHT = 2.0f;
constexpr float CALL_ENTRY_STEPS = 16.0f;
constexpr float CALL_ENTRY_FALL_SPEED = -0.125f;
constexpr float CALL_ENTRY_WALL_GAP = 0.20000005f;
constexpr float CALL_ENTRY_WALL_MARGIN = 1.0f;

// The partner leaves rising backwards and is parked off the stage once above 4.
constexpr float CALL_LEAVE_BACK_SPEED = 0.1f;
constexpr float CALL_LEAVE_RISE_SPEED = 0.08f;
constexpr float CALL_LEAVE_PARK_HEIGHT = 4.0f;
constexpr float CALL_LEAVE_PARK_X = 30.0f;

bool callInRange(std::uint16_t value, std::uint16_t first, std::uint16_t last) {
    return value >= first && value <= last;
}

LCharacter* callFighterOf(std::uint32_t handle) {
    return LObject::asCharacter(objectFromHandle(handle));
}

// Free for a call: not in a partner action, a hit reaction or the landing.
bool callPartnerFree(const LCharacter& partner) {
    const std::uint16_t action = partner.actionId;
    return !callInRange(action, 305, 314) && !callInRange(action, 272, 304) &&
           action != CALL_ACTION_LANDING;
}

// The call's look at the side's partner: it learns its caller (and for every call but the
// follow-up the caller's opponent) whether or not it is free.
bool callPartnerReady(LCharacter* partner, const LCharacter& caller, bool noteTarget) {
    if (!partner)
        return false;
    partner->mainFighter = caller.handle;
    if (noteTarget)
        partner->partnerTarget = caller.opponentHandle;
    return callPartnerFree(*partner);
}

bool callBlocked(const LCharacter& caller) {
    const LCharacter* opponent = callFighterOf(caller.opponentHandle);
    if (!opponent)
        return false;
    return opponent->motionId == CALL_BLOCKING_MOTION ||
           (opponent->counterFlags & CALL_BLOCKING_COUNTER_BIT) ||
           (caller.hitStateFlags & LCharacter::HIT_STATE_TOOK_FINISHER);
}

// A special move that has landed and still runs: the follow-up call of variant 3.
bool callFollowUp(LCharacter& caller, LCharacter* partner) {
    if (!(caller.hitStateFlags & LCharacter::HIT_STATE_SPECIAL_LANDED) || caller.moveTimer == 0 ||
        !caller.commandInput.anyPressedRecently(CALL_BUTTON) ||
        !callPartnerReady(partner, caller, false) || caller.gauge2 < CALL_COST_FOLLOW_UP)
        return false;
    partner->enterPartnerArrive(caller, CALL_VARIANT_FOLLOW_UP, CALL_VARIANT_FOLLOW_UP);
    LCharacter::addGauge2(caller, -CALL_COST_FOLLOW_UP);
    caller.superPauseFrames = 0;
    caller.superFrames = -1;
    return true;
}

// Out of a hit or guard stun: the partner comes in untouchable and the match slows down.
bool callRescue(LCharacter& caller, LCharacter* partner) {
    if (!caller.commandInput.anyPressedRecently(CALL_BUTTON) ||
        !callPartnerReady(partner, caller, true) || caller.gauge2 < CALL_COST_RESCUE)
        return false;
    partner->enterPartnerArriveAssist(caller);
    LCharacter::addGauge2(caller, -CALL_COST_RESCUE);
    caller.hitLandedFlags[1] = 0;
    caller.rescueCallFlag = 1;
    if (RunningBattleMode* mode = battleModeLink())
        mode->requestSlowMotion(&caller, CALL_RESCUE_SLOW_FRAMES, CALL_RESCUE_SLOW_SCALE);
    return true;
}

bool callVariant(LCharacter& caller, LCharacter* partner, bool pressed, std::int32_t cost,
                 std::uint8_t variant) {
    if (!pressed || !callPartnerReady(partner, caller, true) || caller.gauge2 < cost)
        return false;
    partner->enterPartnerArrive(caller, variant, variant);
    LCharacter::addGauge2(caller, -cost);
    caller.hitLandedFlags[1] = 0;
    return true;
}

// The ordinary calls: a button pair picks its variant from any action; button 4 alone picks
// the variant of the caller's action.
bool callByAction(LCharacter& caller, LCharacter* partner) {
    const CommandInput& input = caller.commandInput;
    if (callVariant(caller, partner, input.wasPressedRecently(CALL_WITH_BUTTON_2),
                    CALL_COST_VARIANT_1, CALL_VARIANT_1))
        return true;
    if (callVariant(caller, partner, input.wasPressedRecently(CALL_WITH_BUTTON_3),
                    CALL_COST_VARIANT_2, CALL_VARIANT_2))
        return true;
    const bool pressed = input.anyPressedRecently(CALL_BUTTON);
    const std::uint16_t action = caller.actionId;
    if (callInRange(action, 1, 13) || callInRange(action, 256, 270))
        return callVariant(caller, partner, pressed, CALL_COST_VARIANT_0, CALL_VARIANT_0);
    if (callInRange(action, 30, 68) && action != 34)
        return callVariant(caller, partner, pressed, CALL_COST_VARIANT_1, CALL_VARIANT_1);
    if (callInRange(action, 69, 196))
        return callVariant(caller, partner, pressed, CALL_COST_VARIANT_2, CALL_VARIANT_2);
    return false;
}

} // namespace

bool LCharacter::tryPartnerCall(LCharacter* fighter) {
    if (!fighter || callBlocked(*fighter))
        return false;
    LCharacter* partner = callFighterOf(fighterPartnerOfSide(fighter->side));
    const std::uint16_t action = fighter->actionId;
    if (callInRange(action, 197, 253))
        return callFollowUp(*fighter, partner);
    if (callInRange(action, 272, 301) || action == CALL_ACTION_GUARD_STUN)
        return callRescue(*fighter, partner);
    return callByAction(*fighter, partner);
}

void LCharacter::defaultPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    const LCharacter* main = callFighterOf(partner->mainFighter);
    if (!main)
        return;
    partner->motionId = CALL_MOTION_FALL;
    float forward = partner->partnerMode == 0 ? CALL_ENTRY_FORWARD_STEP : 0.0f;
    float offset = -CALL_ENTRY_BEHIND;
    const bool left = facesLeft(*main);
    if (left) {
        offset = CALL_ENTRY_BEHIND;
        forward = -forward;
    }
    float x = main->position.x + forward;
    x = std::min(x, stageBounds.rightWall - CALL_ENTRY_WALL_GAP - CALL_ENTRY_WALL_MARGIN);
    x = std::max(x, stageBounds.leftWall + CALL_ENTRY_WALL_GAP + CALL_ENTRY_WALL_MARGIN);
    partner->position = Vec3{x + offset, CALL_ENTRY_HEIGHT, 0.0f};
    partner->velocity = Vec3{-offset / CALL_ENTRY_STEPS, CALL_ENTRY_FALL_SPEED, 0.0f};
    partner->setFacingAll(left);
}

bool LCharacter::defaultPartnerArrive(LCharacter* partner) {
    if (!partner)
        return false;
    moveByVelocity3(*partner);
    if (partner->motionId == CALL_MOTION_LANDING)
        return motionEnded(*partner);
    applyStageCollision(partner);
    if (isGrounded(*partner)) {
        partner->velocity = Vec3{};
        partner->motionId = CALL_MOTION_LANDING;
    }
    return false;
}

void LCharacter::defaultPartnerFallbackStart(LCharacter* partner) {
    if (partner)
        partner->motionId = CALL_MOTION_LEAVE_START;
}

bool LCharacter::defaultPartnerLeave(LCharacter* partner) {
    if (!partner)
        return false;
    if (partner->motionId == CALL_MOTION_LEAVE_START) {
        if (motionEnded(*partner)) {
            const float back = facesLeft(*partner) ? CALL_LEAVE_BACK_SPEED : -CALL_LEAVE_BACK_SPEED;
            partner->velocity = Vec3{back, CALL_LEAVE_RISE_SPEED, 0.0f};
            partner->motionId = CALL_MOTION_LEAVE_RISE;
        }
        return false;
    }
    moveByVelocity3(*partner);
    if (partner->position.y <= CALL_LEAVE_PARK_HEIGHT)
        return false;
    if (partner->side == 0 || partner->side == 1)
        partner->position =
            Vec3{partner->side == 0 ? -CALL_LEAVE_PARK_X : CALL_LEAVE_PARK_X, 0.0f, 0.0f};
    partner->velocity = Vec3{};
    return true;
}

bool LCharacter::defaultPartnerAttack(LCharacter* partner) {
    if (!partner)
        return false;
    partner->enterPartnerLeave();
    return true;
}
