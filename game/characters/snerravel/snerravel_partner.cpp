// Snerravel called in as her side's partner: where she lands by the call's variant, and her
// four partner attacks, each of which leaves by itself when it is over (the first two through
// tovanPartnerAttack1Update).
#include "game/battle/character.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/snerravel/snerravel_moves.h"
#include "game/characters/snerravel/snerravel_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

bool snerravelPartnerLeaves(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

} // namespace

// Variants 0 and 1 land by the caller, 2 and 3 before the caller's opponent (by the caller when
// the opponent is gone); each drops from 3.4 behind the point and 2.0 up in 16 frames.
void snerravelPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    const LCharacter* caller = liveFighterOf(partner->mainFighter);
    if (!caller)
        return;
    const std::uint8_t variant = partner->partnerVariant < SNERRAVEL_VARIANT_COUNT
                                     ? partner->partnerVariant
                                     : static_cast<std::uint8_t>(0);
    float targetX = caller->position.x;
    if (variant < 2) {
        targetX += towardFacing(*caller, SNERRAVEL_ENTER_OFFSETS[variant]);
    } else if (const LCharacter* opponent = liveFighterOf(partner->partnerTarget)) {
        targetX = opponent->position.x + towardFacing(*caller, SNERRAVEL_ENTER_OFFSETS[variant]);
    }
    const float startX = targetX + towardFacing(*caller, -SNERRAVEL_ENTER_START_BACK);
    partner->motionId = SNERRAVEL_MOTION_ENTER;
    partner->position = Vec3{startX, SNERRAVEL_ENTER_START_HEIGHT, 0.0f};
    partner->velocity = Vec3{(targetX - startX) * SNERRAVEL_ENTER_SPEED_SCALE,
                             -SNERRAVEL_ENTER_START_HEIGHT * SNERRAVEL_ENTER_SPEED_SCALE, 0.0f};
    partner->setFacingAll(facesLeft(*caller));
}

bool snerravelPartnerAttack1Start(LCharacter* partner) {
    return unitPartnerStill(partner, SNERRAVEL_MOTION_PARTNER_1);
}

bool snerravelPartnerAttack2Start(LCharacter* partner) {
    return unitPartnerStill(partner, SNERRAVEL_MOTION_PARTNER_2);
}

bool snerravelPartnerAttack3Start(LCharacter* partner) {
    return unitPartnerStill(partner, SNERRAVEL_MOTION_PARTNER_3);
}

// Two glides forward, then the exit.
bool snerravelPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    for (const SnerravelStepWindow& window : SNERRAVEL_PARTNER_3_STEPS)
        if (partner->actionFrame >= window.first && partner->actionFrame <= window.last)
            partner->position.x += towardFacing(*partner, window.step);
    return snerravelPartnerLeaves(*partner);
}

// The counter attack's summoning as a partner attack: pushable, turned to the opponent, the
// aura and the circle.
bool snerravelPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->throwHoldFlags |= LCharacter::PUSHABLE;
    partner->applyFacing();
    unitPartnerStill(partner, SNERRAVEL_MOTION_COUNTER_ATTACK);
    spawnUnitSuperEffects(*partner);
    return true;
}

bool snerravelPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    if (partner->actionFrame == SNERRAVEL_PARTNER_4_DOUBLE_FRAME)
        snerravelSpawnDouble(*partner);
    return snerravelPartnerLeaves(*partner);
}
