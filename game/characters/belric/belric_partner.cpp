// Belric called in as his side's partner: where he enters by the call's variant, and his third
// and fourth partner attacks (a kick that slows the opponent it struck, and the two dragons),
// each of which leaves by itself once it is over.
#include "game/battle/character.h"
#include "game/characters/belric/belric.h"
#include "game/characters/belric/belric_moves.h"
#include "game/characters/belric/belric_records.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

// Variants 1 and 2 drop him in 3.0 from the opponent on the caller's side of it (the opponent
// at x = z = 0 when there is none, the caller facing right when there is none); variant 3
// drops him in from 3.4 behind the caller, and needs a live caller.
void belricPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const std::uint8_t variant = p.partnerVariant;
    if (variant < 1 || variant > 3) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (variant == 3) {
        if (!caller)
            return;
        const bool callerLeft = facesLeft(*caller);
        p.motionId = BELRIC_PARTNER_ENTER_MOTION;
        p.position =
            Vec3{caller->position.x + (callerLeft ? BELRIC_PARTNER_BEHIND : -BELRIC_PARTNER_BEHIND),
                 BELRIC_PARTNER_BEHIND_HEIGHT, 0.0f};
        p.velocity = Vec3{(caller->position.x - p.position.x) / BELRIC_PARTNER_BEHIND_FRAMES,
                          -BELRIC_PARTNER_BEHIND_HEIGHT / BELRIC_PARTNER_BEHIND_FRAMES, 0.0f};
        p.setFacingAll(callerLeft);
        return;
    }
    const bool callerLeft = caller && facesLeft(*caller);
    const LCharacter* opponent = liveFighterOf(p.partnerTarget);
    const float opponentX = opponent ? opponent->position.x : 0.0f;
    const float opponentZ = opponent ? opponent->position.z : 0.0f;
    const float toward = callerLeft ? -1.0f : 1.0f;
    p.motionId = BELRIC_PARTNER_ENTER_MOTION;
    p.position =
        Vec3{opponentX - toward * BELRIC_PARTNER_BESIDE, BELRIC_PARTNER_BESIDE_HEIGHT, opponentZ};
    p.velocity = Vec3{toward * BELRIC_PARTNER_BESIDE_VELOCITY.x, BELRIC_PARTNER_BESIDE_VELOCITY.y,
                      BELRIC_PARTNER_BESIDE_VELOCITY.z};
    p.setFacingAll(callerLeft);
}

bool belricPartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = BELRIC_PARTNER_3_MOTION;
    partner->velocity = Vec3{};
    setBelricWord0(*partner, 0);
    return true;
}

// The first body contact in action 309 with a live main opponent records that opponent; at
// the end it is slowed.
bool belricPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (p.actionId == BELRIC_PARTNER_3_ACTION && belricWord0(p) == 0 && p.damagedTarget != 0) {
        const LCharacter* opponent = liveFighterOf(p.opponentHandle);
        if (opponent && opponent->isRegisteredMain()) {
            p.grabTarget = p.opponentHandle;
            setBelricWord0(p, 1);
        }
    }
    if (!motionEnded(p))
        return false;
    if (LCharacter* struck = liveFighterOf(p.grabTarget))
        if (belricWord0(p) != 0)
            struck->startOwnedEffects(BELRIC_SPEED_DOWN_MASK, BELRIC_PARTNER_SPEED_DOWN_FRAMES);
    p.enterPartnerLeave();
    return true;
}

bool belricPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = BELRIC_PARTNER_4_MOTION;
    partner->velocity = Vec3{};
    spawnUnitSuperEffects(*partner);
    return true;
}

bool belricPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    unitTrailOn(p, UNIT_SUPER_TRAIL_COLOUR);
    if (p.actionFrame == BELRIC_PARTNER_4_SINK_FRAME)
        belricSpawnDragonSink(p, true);
    if (p.actionFrame == BELRIC_PARTNER_4_DRAGON_FRAME)
        belricSpawnDragon(p);
    return tovanPartnerAttack1Update(partner);
}
