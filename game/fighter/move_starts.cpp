// The move starts: the summary of what the current frame allows, the priority search over the
// eleven move-start slots and the training dummy's guard setting.
#include "engine/core/random.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"

namespace {

// The cancel-mask bits of the slots: the always bit and the bit that needs contact.
struct MoveStartBits {
    std::uint16_t always;
    // For each slot this is the always bit shifted up by eight, as 0x20 and 0x2000 for specials.
    // The grab has only an always bit.
    std::uint16_t onContact;
};
constexpr MoveStartBits START_SUPER{0x40, 0x4000};
constexpr MoveStartBits START_SPECIAL{0x20, 0x2000};
constexpr MoveStartBits START_GAUGE_ACTION{0x10, 0x1000};
constexpr MoveStartBits START_ATTACK_4{0x08, 0x800};
constexpr MoveStartBits START_ATTACK_1{0x01, 0x100};
constexpr MoveStartBits START_ATTACK_2{0x02, 0x200};
constexpr MoveStartBits START_ATTACK_3{0x04, 0x400};
constexpr std::uint16_t START_GRAB_BIT = 0x80;
constexpr std::uint16_t GUARD_STUN_MASK = 0x10;
constexpr std::uint16_t GAUGE_BURST_ACTION = 69;
constexpr std::uint16_t GUARD_STUN_ACTION = 269;
constexpr float DUMMY_RANDOM_GUARD_CHANCE = 0.5f;

bool startInRange(std::uint16_t value, std::uint16_t first, std::uint16_t last) {
    return value >= first && value <= last;
}

// Either the action or the motion can qualify the fighter. The burst action counts only once its
// hit flag is set.
bool neutralMoveState(const LCharacter& fighter) {
    const std::uint16_t action = fighter.actionId;
    const std::uint16_t motion = fighter.motionId;
    return startInRange(action, 1, 3) || startInRange(action, 5, 8) || action == 12 ||
           action == 13 || startInRange(action, 256, 261) || action == 274 || action == 276 ||
           startInRange(motion, 521, 540) || motion == 640 ||
           (action == GAUGE_BURST_ACTION &&
            (fighter.hitStateFlags & LCharacter::HIT_STATE_BURST_HIT));
}

// One slot with cancel bits: tried when its always bit is set, or its contact bit with contact;
// a hook that answered false on its always bit is not asked again.
bool trySlot(LCharacter& fighter, FighterTestHook hook, const MoveStartBits& bits,
             const ControlSummary& summary) {
    // With only 0x2000 in the mask, a special is tried after contact and skipped without it.
    const bool allowed = (summary.cancelMask & bits.always) ||
                         ((summary.cancelMask & bits.onContact) && summary.contact);
    return allowed && hook(&fighter);
}

} // namespace

void LCharacter::controlSummary(const LCharacter* fighter, ControlSummary& summary) {
    // Reset first, so a null fighter yields the default summary and nothing from an earlier call
    // survives.
    summary = ControlSummary{};
    if (!fighter)
        return;
    summary.cancelMask = fighter->frameEvents.cancelMask;
    summary.movementAllowed = 1;
    summary.always = 1;
    summary.contact = (fighter->hitStateFlags & HIT_STATE_CONTACT) ? 1 : 0;
    const std::uint16_t action = fighter->actionId;
    // These overrides must follow the copy of the frame's cancel mask, which they replace.
    if (action == 14 || action == 18) {
        summary.cancelMask = 0;
        summary.movementAllowed = 0;
    } else if (action == GUARD_STUN_ACTION) {
        // This is the gauge action's always bit, so of the slots gated by the mask only that one
        // stays open in guard stun, with or without contact.
        summary.cancelMask = GUARD_STUN_MASK;
        summary.movementAllowed = 0;
    }
    summary.neutralMoveAllowed = neutralMoveState(*fighter) ? 1 : 0;
    // The burst flag replaces the ordinary contact flag for this action, so contact bits open only
    // after the burst has hit.
    if (action == GAUGE_BURST_ACTION)
        summary.contact = (fighter->hitStateFlags & HIT_STATE_BURST_HIT) ? 1 : 0;
    // Closes the mask slots and movement but leaves neutralMoveAllowed as computed above.
    if (action == 19 || action == 288) {
        summary.cancelMask = 0;
        summary.movementAllowed = 0;
    }
}

// The order of the tests is the priority: the first hook that starts something ends the search and
// later hooks are not called. The summary is taken once, before any hook runs.
bool LCharacter::tryStartMoves() {
    if (isHitStopped() || battleLockWord() == 1)
        return false;
    ControlSummary summary;
    controlSummary(this, summary);
    if (trySlot(*this, hooks.onTrySuper, START_SUPER, summary))
        return true;
    // The hook is asked before the range is tested, so it runs whatever the action is, and the
    // range then applies to the action id as the hook left it. A true answer outside 1 to 19 lets
    // the search go on.
    if (hooks.onTryPartnerCall(this) && startInRange(actionId, 1, 19))
        return true;
    // Actions 5 and 6 refuse the grab even when the frame's mask allows it.
    if ((summary.cancelMask & START_GRAB_BIT) && actionId != 5 && actionId != 6 &&
        hooks.onTryGrab(this))
        return true;
    if (trySlot(*this, hooks.onTrySpecial, START_SPECIAL, summary))
        return true;
    if (trySlot(*this, hooks.onTryGaugeAction, START_GAUGE_ACTION, summary))
        return true;
    // Gated by the fighter's state instead of the cancel mask, so it can start on a frame whose
    // mask is 0.
    if (summary.neutralMoveAllowed && hooks.onTryNeutralMove(this))
        return true;
    if (trySlot(*this, hooks.onTryAttack4, START_ATTACK_4, summary))
        return true;
    if (trySlot(*this, hooks.onTryAttack1, START_ATTACK_1, summary))
        return true;
    if (trySlot(*this, hooks.onTryAttack2, START_ATTACK_2, summary))
        return true;
    if (trySlot(*this, hooks.onTryAttack3, START_ATTACK_3, summary))
        return true;
    // Movement comes last, so any attack or special that starts on the same step wins over it.
    return summary.movementAllowed && hooks.onTryMovement(this);
}

// Mode 3 draws one value from the game generator on every ask.
bool LCharacter::isDummyGuarding(LCharacter* fighter) {
    if (!fighter)
        return false;
    switch (fighter->dummyGuardMode()) {
    case 1:
        return true;
    case 2:
        // A negative count means no guard; zero already guards.
        return fighter->guardAfterHitCount >= 0;
    case 3:
        // The result is not kept, so two asks within one step can differ, and each extra ask
        // shifts the values later users of the generator get.
        return randomFloat() < DUMMY_RANDOM_GUARD_CHANCE;
    default:
        return false;
    }
}
