// The called partner's actions: its arrival (305, or 306 for a rescue), the start of its
// attack (307 to 311), its exit jump (314) and its leave (313), after which it stands off the
// stage until the next call. The partner hooks decide the motions and when each phase is over.
#include <algorithm>

#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/object_manager.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint16_t PARTNER_ACTION_ARRIVE = 305;
constexpr std::uint16_t PARTNER_ACTION_ARRIVE_ASSIST = 306;
constexpr std::uint16_t PARTNER_ACTION_ATTACK_1 = 307;
constexpr std::uint16_t PARTNER_ACTION_ATTACK_2 = 308;
constexpr std::uint16_t PARTNER_ACTION_ATTACK_3 = 309;
constexpr std::uint16_t PARTNER_ACTION_ATTACK_3_ASSIST = 310;
constexpr std::uint16_t PARTNER_ACTION_ATTACK_4 = 311;
constexpr std::uint16_t PARTNER_ACTION_EXIT = 314;
constexpr std::uint16_t PARTNER_MOTION_EXIT_JUMP = 7030;
constexpr std::uint16_t PARTNER_MOTION_EXIT_LEAVE = 710;

// A partner in play cannot be knocked out.
constexpr std::int16_t PARTNER_HIT_POINTS = 32767;
// A rescue arrives in mode 2 and attacks with variant 2.
constexpr std::uint8_t PARTNER_ASSIST_VARIANT = 2;
constexpr std::uint8_t PARTNER_VARIANT_CUT_IN = 3;

// The arrival's flash at the caller; mode 2 shows it twice, after freezing the stage for 16
// steps when it is a rescue.
constexpr std::int32_t PARTNER_EFFECT_ARRIVAL = 49;
constexpr std::uint8_t PARTNER_MODE_DOUBLE_FLASH = 2;
constexpr std::int32_t PARTNER_RESCUE_FREEZE_FRAMES = 16;
// Variant 3 arrives with the pair cut-in: everything else stops for its 50 steps and the
// partner waits them out as well.
constexpr std::int32_t PARTNER_CUT_IN_FRAMES = 50;

// The exit jump counts three steps past the end of its leave motion before it asks the leave
// hook.
constexpr std::uint8_t PARTNER_EXIT_STEP_JUMP = 0;
constexpr std::uint8_t PARTNER_EXIT_STEP_WAIT = 10;
constexpr std::uint8_t PARTNER_EXIT_STEP_LEAVE = 20;
constexpr std::int32_t PARTNER_EXIT_WAIT_COUNT = 3;

constexpr std::uint8_t PARTNER_ARRIVE_CLEARED_STATE =
    LCharacter::HIT_STATE_TAKES_DAMAGE | LCharacter::HIT_STATE_THROWABLE;
constexpr std::uint8_t PARTNER_ASSIST_CLEARED_STATE = LCharacter::HIT_STATE_TAKES_DAMAGE |
                                                      LCharacter::HIT_STATE_HITTABLE |
                                                      LCharacter::HIT_STATE_THROWABLE;

// What both arrivals share; each then sets its own hit-state bits and runs the entry hook.
void beginPartnerArrival(LCharacter& partner, const LCharacter& caller, std::uint16_t action,
                         std::uint8_t variant, std::uint8_t mode) {
    partner.beginAction(true, true);
    clearGrounded(partner);
    partner.hpMax = PARTNER_HIT_POINTS;
    partner.hp = PARTNER_HIT_POINTS;
    partner.hpRecoverLimit = PARTNER_HIT_POINTS;
    partner.throwHoldFlags =
        static_cast<std::uint8_t>(partner.throwHoldFlags & ~LCharacter::PUSHABLE);
    partner.actionId = action;
    partner.mainFighter = caller.handle;
    partner.partnerTarget = caller.opponentHandle;
    partner.partnerVariant = variant;
    partner.partnerMode = mode;
}

void spawnPartnerArrivalFlash(const LCharacter& partner, const LCharacter& caller) {
    const Vec3 at{caller.position.x, caller.position.y + movementRecord(partner).height * 0.5f,
                  caller.position.z};
    spawnFighterEffect(partner, PARTNER_EFFECT_ARRIVAL, at, facesLeft(caller), false);
}

void partnerFlashAtCaller(LCharacter& partner) {
    const LCharacter* caller = liveFighterOf(partner.mainFighter);
    if (!caller)
        return;
    if (partner.partnerMode == 0 || partner.partnerMode == 1) {
        spawnPartnerArrivalFlash(partner, *caller);
    } else if (partner.partnerMode == PARTNER_MODE_DOUBLE_FLASH) {
        if (partner.actionId == PARTNER_ACTION_ARRIVE_ASSIST)
            partner.startSuperFreezeAlt(PARTNER_RESCUE_FREEZE_FRAMES);
        spawnPartnerArrivalFlash(partner, *caller);
        spawnPartnerArrivalFlash(partner, *caller);
    }
}

void startPartnerCutInAttack(LCharacter& partner) {
    if (RunningBattleMode* mode = battleModeLink())
        mode->showPairCutIn(&partner);
    partner.startSuperFreezeAlt(PARTNER_CUT_IN_FRAMES);
    partner.hitStopCount2 = static_cast<std::int16_t>(
        std::min<std::int32_t>(partner.hitStopCount2 + PARTNER_CUT_IN_FRAMES, 32767));
    noteHitStopStateChanged();
}

// Gone from the stage: on the ground again and standing, as a partner stands.
void partnerLeaveToNeutral(LCharacter& partner) {
    if (!partner.hooks.onPartnerLeave(&partner))
        return;
    partner.position.y = 0.0f;
    partner.enterNeutral();
}

} // namespace

void LCharacter::enterPartnerArrive(const LCharacter& caller, std::uint8_t variant,
                                    std::uint8_t mode) {
    beginPartnerArrival(*this, caller, PARTNER_ACTION_ARRIVE, variant, mode);
    hitStateFlags = static_cast<std::uint8_t>((hitStateFlags & ~PARTNER_ARRIVE_CLEARED_STATE) |
                                              HIT_STATE_HITTABLE);
    hooks.onPartnerEnter(this);
}

void LCharacter::enterPartnerArriveAssist(const LCharacter& caller) {
    beginPartnerArrival(*this, caller, PARTNER_ACTION_ARRIVE_ASSIST, PARTNER_ASSIST_VARIANT,
                        PARTNER_ASSIST_VARIANT);
    hitStateFlags = static_cast<std::uint8_t>(hitStateFlags & ~PARTNER_ASSIST_CLEARED_STATE);
    hooks.onPartnerEnter(this);
}

void LCharacter::startPartnerAttack() {
    beginAction(true, true);
    clearGrounded(*this);
    switch (partnerVariant) {
    case 0:
        hooks.onPartnerAttack1Start(this);
        actionId = PARTNER_ACTION_ATTACK_1;
        break;
    case 1:
        hooks.onPartnerAttack2Start(this);
        actionId = PARTNER_ACTION_ATTACK_2;
        break;
    case 2:
        hooks.onPartnerAttack3Start(this);
        actionId = actionId == PARTNER_ACTION_ARRIVE_ASSIST ? PARTNER_ACTION_ATTACK_3_ASSIST
                                                            : PARTNER_ACTION_ATTACK_3;
        break;
    case 3:
        hooks.onPartnerAttack4Start(this);
        actionId = PARTNER_ACTION_ATTACK_4;
        break;
    default:
        hooks.onPartnerFallbackStart(this);
        break;
    }
}

void LCharacter::enterPartnerLeave() {
    beginAction(true, true);
    clearGrounded(*this);
    throwHoldFlags = static_cast<std::uint8_t>(throwHoldFlags & ~PUSHABLE);
    actionId = PARTNER_ACTION_EXIT;
    actionStep = PARTNER_EXIT_STEP_JUMP;
    hitStateFlags =
        static_cast<std::uint8_t>((hitStateFlags & ~HIT_STATE_THROWABLE) | HIT_STATE_HITTABLE);
    motionId = PARTNER_MOTION_EXIT_JUMP;
}

void updatePartnerArrive(LCharacter& fighter) {
    if (fighter.actionFrame == 0)
        partnerFlashAtCaller(fighter);
    if (!fighter.hooks.onPartnerArrive(&fighter))
        return;
    fighter.startPartnerAttack();
    if (fighter.partnerVariant == PARTNER_VARIANT_CUT_IN)
        startPartnerCutInAttack(fighter);
}

void updatePartnerLeave(LCharacter& fighter) {
    partnerLeaveToNeutral(fighter);
}

void updatePartnerExit(LCharacter& fighter) {
    switch (fighter.actionStep) {
    case PARTNER_EXIT_STEP_JUMP:
        if (!motionEnded(fighter))
            return;
        fighter.hitStateFlags =
            static_cast<std::uint8_t>(fighter.hitStateFlags & ~LCharacter::HIT_STATE_HITTABLE);
        fighter.throwHoldFlags =
            static_cast<std::uint8_t>(fighter.throwHoldFlags & ~LCharacter::PUSHABLE);
        fighter.motionId = PARTNER_MOTION_EXIT_LEAVE;
        fighter.actionStep = PARTNER_EXIT_STEP_WAIT;
        fighter.actionCounter() = 0;
        return;
    case PARTNER_EXIT_STEP_WAIT:
        if (motionEnded(fighter) && ++fighter.actionCounter() >= PARTNER_EXIT_WAIT_COUNT)
            fighter.actionStep = PARTNER_EXIT_STEP_LEAVE;
        return;
    case PARTNER_EXIT_STEP_LEAVE:
        partnerLeaveToNeutral(fighter);
        return;
    default:
        return;
    }
}
