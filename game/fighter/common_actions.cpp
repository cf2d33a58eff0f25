// The common actions' entry points: the default action hook and the stand action every fighter
// begins in. The common action set fills in the per-action handlers and the full action change.
#include "game/battle/character.h"

namespace {

constexpr std::uint16_t COMMON_STAND_ACTION = 1;
constexpr std::uint16_t COMMON_STAND_MOTION = 110;
constexpr std::uint16_t COMMON_PARTNER_STAND_MOTION = 720;

// The action-change bookkeeping the stand needs: the old action remembered, the action's
// frame, step and change mark restarted.
void commonBeginStand(LCharacter& fighter, std::uint16_t motion) {
    fighter.prevActionId = fighter.actionId;
    fighter.actionFrame = 0;
    fighter.actionFrameExtra = 0;
    fighter.actionStep = 0;
    fighter.actionSubStep = 0;
    fighter.actionChanged = 1;
    fighter.actionId = COMMON_STAND_ACTION;
    fighter.motionId = motion;
}

} // namespace

void LCharacter::updateCommonAction(LCharacter* /*fighter*/) {}

void LCharacter::enterStand() {
    commonBeginStand(*this, COMMON_STAND_MOTION);
}

void LCharacter::enterStandAsPartner() {
    commonBeginStand(*this, COMMON_PARTNER_STAND_MOTION);
}
