// Tobrel called in as his side's partner: where he flies in from by the call's variant, and his
// four partner attacks; the first three leave at their motion's end, the fourth (the rising
// attack) once it has fallen back to the ground.
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/tobrel/tobrel_moves.h"
#include "game/characters/tobrel/tobrel_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

// Variant 0 enters as every partner does. The others fly in from 3.0 on the caller's side of
// the caller's opponent, 1.8 up; an opponent that is gone counts as standing at x 0, z 0, a
// caller that is gone as facing right.
void tobrelPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    if (partner->partnerVariant == 0) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    const LCharacter* caller = liveFighterOf(partner->mainFighter);
    const LCharacter* opponent = liveFighterOf(partner->partnerTarget);
    const bool callerLeft = caller && facesLeft(*caller);
    const float opponentX = opponent ? opponent->position.x : 0.0f;
    const float opponentZ = opponent ? opponent->position.z : 0.0f;
    partner->motionId = TOBREL_MOTION_FALL;
    partner->position =
        Vec3{callerLeft ? opponentX + TOBREL_ENTER_DISTANCE : opponentX - TOBREL_ENTER_DISTANCE,
             TOBREL_ENTER_HEIGHT, opponentZ};
    partner->velocity =
        Vec3{callerLeft ? -TOBREL_ENTER_SPEED : TOBREL_ENTER_SPEED, TOBREL_ENTER_FALL, 0.0f};
    partner->setFacingAll(callerLeft);
}

bool tobrelPartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->throwHoldFlags &= static_cast<std::uint8_t>(~LCharacter::PUSHABLE);
    return unitPartnerStill(partner, TOBREL_MOTION_PARTNER_3);
}

bool tobrelPartnerAttack4Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, TOBREL_MOTION_219))
        return false;
    spawnUnitSuperEffects(*partner);
    partner->actionStep = 0;
    return true;
}

// The rising attack: the pose (voices on frame 1), the climb, then the fall; the exit once
// landed.
bool tobrelPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    unitTrailOn(p, TOBREL_SUPER_TRAIL);
    switch (p.actionStep) {
    case 0:
        if (p.actionFrame == TOBREL_PARTNER_4_VOICE_FRAME) {
            playCharacterVoiceByRow(p.characterId(), TOBREL_VOICE_SUPER, p.handle);
            playCharacterVoiceByRow(p.characterId(), TOBREL_VOICE_RISE, p.handle);
        }
        if (motionEnded(p)) {
            p.motionId = TOBREL_MOTION_220;
            p.actionStep = 1;
        }
        return false;
    case 1:
        p.position.x += towardFacing(p, TOBREL_220_DRIFT);
        p.position.y += TOBREL_PARTNER_4_RISE;
        if (motionEnded(p)) {
            p.motionId = TOBREL_MOTION_221;
            p.actionStep = 2;
        }
        return false;
    default:
        if (!tobrelFallStep(p))
            return false;
        p.enterPartnerLeave();
        return true;
    }
}
