// Mavik called in as his side's partner: where he lands by the call's variant, the slide of his
// third partner attack and the bomb of his fourth (attacks 1 and 2 are the shared still starts
// of motions 7110 and 7210 with the leave at their end).
#include "game/battle/character.h"
#include "game/characters/mavik/mavik.h"
#include "game/characters/mavik/mavik_moves.h"
#include "game/characters/mavik/mavik_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

// The landing point forward of the caller by the variant (short of the caller's opponent for 1
// and 3, the caller's own x when that opponent is gone), reached in 16 frames from 3.4 behind it
// and 2 up.
void mavikPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (!caller)
        return;
    const MavikEnterRow& row = MAVIK_ENTER_ROWS[p.partnerVariant < 4 ? p.partnerVariant : 0];
    const bool left = facesLeft(*caller);
    const float forward = left ? -1.0f : 1.0f;
    float landing = caller->position.x + forward * row.offset;
    if (row.atTarget) {
        const LCharacter* target = liveFighterOf(p.partnerTarget);
        landing = target ? target->position.x + forward * row.offset : caller->position.x;
    }
    p.motionId = MAVIK_MOTION_PARTNER_ENTER;
    p.position = Vec3{landing - forward * MAVIK_ENTER_BEHIND, MAVIK_ENTER_HEIGHT, 0.0f};
    p.velocity = Vec3{(landing - p.position.x) * MAVIK_ENTER_GLIDE, MAVIK_ENTER_FALL, 0.0f};
    p.setFacingAll(left);
}

bool mavikPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    mavikSlideFrame(p, MAVIK_RUSH_SLIDE);
    if (!motionEnded(p))
        return false;
    p.enterPartnerLeave();
    return true;
}

bool mavikPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    setBodyPushes(p, true);
    p.applyFacing();
    p.motionId = MAVIK_MOTION_PARTNER_4;
    p.velocity = Vec3{};
    spawnUnitSuperEffects(p);
    return true;
}

bool mavikPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (unitOnMotionFrame(p, MAVIK_BOMB_FRAME))
        mavikBomb(p, mavikWork(p, MAVIK_WORK_FLAG) < MAVIK_BOMB_FAR_FROM ? MAVIK_BOMB_NEAR
                                                                         : MAVIK_BOMB_FAR);
    if (!motionEnded(p))
        return false;
    p.enterPartnerLeave();
    return true;
}
