// The action update with its clock, the frame applied and the boxes registered, and the defeat
// check.
#include "game/battle/character.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/motion_bind_observer.h"

namespace {

constexpr float ACTION_CLOCK_UNIT = 1.0f;
// Action changes one update may chain (each hook run that starts another action runs the new
// action's hook in the same update); a hook that starts an action on every run would otherwise
// never let the step end.
constexpr int ACTION_CHAIN_LIMIT = 32;
constexpr float TRAIL_OFF_RIM_COLOUR[4] = {0.25f, 0.25f, 0.25f, 0.0f};
constexpr std::uint8_t PARTNER_CUT_IN_MASK = 0x0c;
constexpr std::uint8_t PARTNER_CUT_IN_RUNNING = 0x08; // value 2 of bits 2-3
constexpr std::uint8_t PARTNER_CUT_IN_DONE = 0x0c;    // value 3

// Records the motion as bound, telling the observer when it is a new one.
void markMotionBound(LCharacter& fighter) {
    const bool changed = fighter.boundMotionId != fighter.motionId;
    fighter.boundMotionId = fighter.motionId;
    if (MotionBindObserver* observer = motionBindObserver(); observer && changed)
        observer->motionBound(fighter, fighter.motionId);
}

bool motionMirrored(const LCharacter& fighter) {
    return (fighter.baseFacing != 0) != ((fighter.facingFlags & LCharacter::FACING_LEFT) != 0);
}

// The motion bound again when it or the facing it is drawn for changed.
void rebindMotion(LCharacter& fighter) {
    const bool facingLeft = (fighter.facingFlags & LCharacter::FACING_LEFT) != 0;
    if (fighter.boundMotionId == fighter.motionId && fighter.motionFacing() == facingLeft)
        return;
    fighter.displayParams.setMirrorX(motionMirrored(fighter));
    fighter.frameDataPlayer.applyFrameFor(fighter);
    fighter.fighterFlags |= LCharacter::FIGHTER_MOTION_REBOUND;
    markMotionBound(fighter);
}

// What every run of the action hook starts from: no collision overrides, the first trail off
// (or the preview's trail), the rim dimmed, no tint, a held opponent let go.
void prepareActionHook(LCharacter& fighter, const float* previewTrail) {
    fighter.airborneOverride = 0;
    fighter.collisionKind = 0;
    fighter.trail1On = previewTrail ? 1 : 0;
    if (previewTrail)
        for (int i = 0; i < 4; ++i)
            fighter.trail1.colour[i] = previewTrail[i];
    for (int i = 0; i < 4; ++i)
        fighter.auraRim.colour[i] = TRAIL_OFF_RIM_COLOUR[i];
    fighter.tintKind = 0;
    if (fighter.fighterKind == LCharacter::KIND_MAIN)
        fighter.dropHeldOpponent();
    if ((fighter.eventFlags & PARTNER_CUT_IN_MASK) == PARTNER_CUT_IN_RUNNING)
        fighter.eventFlags |= PARTNER_CUT_IN_DONE;
}

} // namespace

void LCharacter::runActionClock(bool markChanged) {
    updateClockNext = updateClock + updateRate;
    if (updateClockNext < ACTION_CLOCK_UNIT)
        return;
    updateClockNext -= ACTION_CLOCK_UNIT;
    if (markChanged)
        actionChanged = 1;
    runActionUpdate();
    if (actionUpdatesThisStep < 255)
        ++actionUpdatesThisStep;
}

bool LCharacter::runActionUpdate() {
    rebindMotion(*this);
    float preview[4];
    const float* previewTrail = fighterPreviewTrail(preview) ? preview : nullptr;
    for (int chained = 0; actionChanged && chained < ACTION_CHAIN_LIMIT; ++chained) {
        prepareActionHook(*this, previewTrail);
        actionChanged = 0;
        hooks.onActionUpdate(this);
        rebindMotion(*this);
        if (pendingHitStop > 0.0f || isHitStopped())
            break;
    }
    animationSpeed *= updateRate;
    return true;
}

void LCharacter::applyFrameAndRegisterBoxes() {
    displayParams.setMirrorX(motionMirrored(*this));
    if (fighterFlags & FIGHTER_MOTION_REBOUND) {
        fighterFlags = static_cast<std::uint8_t>(fighterFlags & ~FIGHTER_MOTION_REBOUND);
    } else {
        frameDataPlayer.applyFrameFor(*this);
        markMotionBound(*this);
    }
    registerBoxes(this);
}

void LCharacter::checkDefeat() {
    if (hp <= 0 && !(actionId >= 273 && actionId <= 304))
        enterRoundEndState();
}
