// Tovan called in as his side's partner: where he enters by the call's variant, and his four
// partner attacks (a strike, the wave, the rising special and the dragon), each of which leaves
// by itself once it is over.
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/tovan/tovan_moves.h"
#include "game/characters/tovan/tovan_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

bool tovanLeaveAtMotionEnd(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

} // namespace

// Variants 1 to 3 drop him in from 3.4 behind the spot, at height 2: just behind the caller,
// before the caller's opponent (on the caller without one), or further behind the caller.
// Offsets are toward the caller's facing.
void tovanPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const std::uint8_t variant = p.partnerVariant;
    if (variant < 1 || variant > 3) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (!caller)
        return;
    p.motionId = TOVAN_PARTNER_ENTER_MOTION;
    float spotX = caller->position.x;
    float offset = TOVAN_PARTNER_ENTER_OFFSETS[variant];
    if (variant == 2) {
        if (const LCharacter* target = liveFighterOf(p.partnerTarget))
            spotX = target->position.x;
        else
            offset = 0.0f;
    }
    const bool callerLeft = facesLeft(*caller);
    const float target = spotX + (callerLeft ? -offset : offset);
    p.position =
        Vec3{callerLeft ? target + TOVAN_PARTNER_ENTER_BACK : target - TOVAN_PARTNER_ENTER_BACK,
             TOVAN_PARTNER_ENTER_HEIGHT, 0.0f};
    p.velocity = Vec3{(target - p.position.x) / TOVAN_PARTNER_ENTER_FRAMES,
                      -TOVAN_PARTNER_ENTER_HEIGHT / TOVAN_PARTNER_ENTER_FRAMES, 0.0f};
    p.setFacingAll(callerLeft);
}

bool tovanPartnerAttack1Update(LCharacter* partner) {
    return partner && tovanLeaveAtMotionEnd(*partner);
}

bool tovanPartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    setCpuThreat(*partner, false);
    partner->motionId = TOVAN_PARTNER_2_MOTION;
    partner->velocity = Vec3{};
    setUnitWordFloat(*partner, TOVAN_WORD_3, TOVAN_PARTNER_2_SPEED);
    return true;
}

bool tovanPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (p.frameEvents.frame == TOVAN_PARTNER_2_FIRE_FRAME)
        tovanFireWave(p, TOVAN_SHOT_WAVE, TOVAN_PARTNER_WAVE_RECORD, TOVAN_PARTNER_WAVE_OFFSET,
                      unitWordFloat(p, TOVAN_WORD_3), 1);
    return tovanLeaveAtMotionEnd(p);
}

bool tovanPartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    p.motionId = TOVAN_PARTNER_3_MOTION;
    p.velocity =
        Vec3{towardFacing(p, TOVAN_PARTNER_3_VELOCITY.x), TOVAN_PARTNER_3_VELOCITY.y, 0.0f};
    p.unitScratch(TOVAN_WORD_5) = TOVAN_PARTNER_3_MOVE_FRAME;
    p.unitScratch(TOVAN_WORD_6) = TOVAN_PARTNER_3_RISE_FRAME;
    setUnitWordFloat(p, TOVAN_WORD_4, -TOVAN_PARTNER_3_VELOCITY.y / TOVAN_PARTNER_3_DY);
    setUnitWordFloat(p, TOVAN_WORD_3, -(p.velocity.x / TOVAN_PARTNER_3_DX));
    setBodyPushes(p, true);
    return true;
}

// The rising special without the EX glow; the landing leaves instead of standing. Its landing
// motion is the EX one when strengthVariant holds 3 from what he last did as a main fighter.
bool tovanPartnerAttack3Update(LCharacter* partner) {
    if (!partner || !tovanRisingFrame(*partner))
        return false;
    partner->enterPartnerLeave();
    return true;
}

bool tovanPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    p.motionId = TOVAN_PARTNER_4_MOTION;
    p.velocity = Vec3{};
    spawnUnitSuperEffects(p);
    playCharacterVoiceByRow(p.characterId(), TOVAN_VOICE_SUPER, p.handle);
    playCharacterVoiceByRow(p.characterId(), TOVAN_VOICE_DRAGON, p.handle);
    return true;
}

bool tovanPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    unitTrailOn(p, UNIT_SUPER_TRAIL_COLOUR);
    if (p.actionFrame == TOVAN_PARTNER_4_DRAGON_FRAME) {
        EffectSpawnRequest tail;
        tail.effectId = TOVAN_EFFECT_DRAGON_TAIL;
        tail.position = Vec3{p.position.x - unitForward(p, TOVAN_PARTNER_4_TAIL_BEHIND),
                             p.position.y, p.position.z};
        tail.facingLeft = facesLeft(p) ? 1 : 0;
        tail.attachHandle = p.handle;
        spawnEffect(tail);
        tovanSpawnDragon(p);
    }
    return tovanLeaveAtMotionEnd(p);
}
