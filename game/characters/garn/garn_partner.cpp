// Garn called in as his side's partner: where he lands by the call's variant, the slide of his
// second partner attack and the tornado of his fourth (attacks 1 and 3 are the shared still
// starts with the leave at their ends).
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/characters/garn/garn.h"
#include "game/characters/garn/garn_moves.h"
#include "game/characters/garn/garn_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

bool garnPartnerLeaves(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

// Variant 1: a 16-frame glide down onto 0.8 behind the caller (nothing without a caller).
void garnEnterBehindCaller(LCharacter& partner) {
    const LCharacter* caller = liveFighterOf(partner.mainFighter);
    if (!caller)
        return;
    partner.motionId = GARN_MOTION_ENTER;
    const float aimX = caller->position.x + towardFacing(*caller, -GARN_ENTER_BEHIND_CALLER);
    partner.position =
        Vec3{aimX + towardFacing(*caller, -GARN_ENTER_START_BACK), GARN_ENTER_START_HEIGHT, 0.0f};
    partner.velocity = Vec3{(aimX - partner.position.x) / GARN_ENTER_FRAMES,
                            -GARN_ENTER_START_HEIGHT / GARN_ENTER_FRAMES, 0.0f};
    partner.setFacingAll(facesLeft(*caller));
}

// Variants 2 and 3: 3.5 beside the target on the caller's near side, 1.8 up, drifting in; the
// caller's facing 0 and the target's x and z 0 when either is missing.
void garnEnterBesideTarget(LCharacter& partner) {
    const LCharacter* caller = liveFighterOf(partner.mainFighter);
    const bool left = caller && facesLeft(*caller);
    const LCharacter* target = liveFighterOf(partner.partnerTarget);
    const float targetX = target ? target->position.x : 0.0f;
    const float targetZ = target ? target->position.z : 0.0f;
    const float side = left ? 1.0f : -1.0f;
    partner.motionId = GARN_MOTION_ENTER;
    partner.position = Vec3{targetX + side * GARN_ENTER_BESIDE, GARN_ENTER_BESIDE_HEIGHT, targetZ};
    partner.velocity = Vec3{-side * GARN_ENTER_BESIDE_SPEED.x, GARN_ENTER_BESIDE_SPEED.y, 0.0f};
    partner.setFacingAll(left);
}

} // namespace

void garnPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    switch (partner->partnerVariant) {
    case 1:
        garnEnterBehindCaller(*partner);
        break;
    case 2:
    case 3:
        garnEnterBesideTarget(*partner);
        break;
    default:
        LCharacter::defaultPartnerEnter(partner);
        break;
    }
}

bool garnPartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = GARN_MOTION_PARTNER_2;
    partner->velocity = Vec3{towardFacing(*partner, GARN_SLIDE_PARTNER_2.speed), 0.0f, 0.0f};
    setUnitWordFloat(*partner, GARN_BRAKE_WORD,
                     towardFacing(*partner, -GARN_SLIDE_PARTNER_2.brake));
    return true;
}

bool garnPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    if (garnPartnerLeaves(*partner))
        return true;
    garnSlideFrame(*partner, GARN_SLIDE_PARTNER_2);
    return false;
}

// The tornado super's throw as a partner attack: the aura and circle and two voice lines at the
// start, then motions 3020 and 3030 in one action.
bool garnPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = GARN_MOTION_TORNADO;
    partner->velocity = Vec3{};
    spawnUnitSuperEffects(*partner);
    playCharacterVoiceByRow(partner->characterId(), GARN_VOICE_SUPER, partner->handle);
    playCharacterVoiceByRow(partner->characterId(), GARN_VOICE_TORNADO, partner->handle);
    return true;
}

bool garnPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    garnSuperGlow(p);
    if (p.actionFrame == GARN_TORNADO_FRAME)
        garnThrowTornado(p);
    if (p.actionFrame == GARN_TORNADO_SHAKE_FRAME)
        garnTornadoShake();
    if (!motionEnded(p))
        return false;
    if (p.motionId == GARN_MOTION_TORNADO) {
        p.motionId = GARN_MOTION_TORNADO_END;
        return false;
    }
    p.enterPartnerLeave();
    return true;
}
