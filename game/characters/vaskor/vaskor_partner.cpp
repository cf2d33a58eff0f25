// Vaskor called in as his side's partner: where he enters by the call's variant, his arrival,
// and his four partner attacks, each of which leaves by itself when it is over.
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/characters/unit_support.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/characters/vaskor/vaskor_moves.h"
#include "game/characters/vaskor/vaskor_records.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

void vaskorPartnerStepForward(LCharacter& partner, float distance) {
    partner.position.x += towardFacing(partner, distance);
}

// The attack's end: the exit jump once its motion has ended. True when it left.
bool vaskorLeaveAtMotionEnd(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

// Variant 1: a drop from high behind onto the spot just behind the caller, in 16 frames.
void vaskorEnterBehindCaller(LCharacter& partner) {
    const LCharacter* caller = liveFighterOf(partner.mainFighter);
    if (!caller)
        return;
    partner.motionId = VASKOR_MOTION_FALL;
    const float targetX = caller->position.x + towardFacing(*caller, -VASKOR_ENTER_BEHIND);
    const float startX = targetX + towardFacing(*caller, -VASKOR_ENTER_START_BACK);
    partner.position = Vec3{startX, VASKOR_ENTER_START_HEIGHT, 0.0f};
    partner.velocity = Vec3{(targetX - startX) / VASKOR_ENTER_FRAMES,
                            -VASKOR_ENTER_START_HEIGHT / VASKOR_ENTER_FRAMES, 0.0f};
    partner.setFacingAll(facesLeft(*caller));
}

// Variants 2 and 3: a low flight at the caller's opponent from the caller's side of it. An
// opponent that is gone counts as standing at x 0, z 0; a caller that is gone as facing right.
void vaskorEnterFlyingIn(LCharacter& partner) {
    partner.motionId = VASKOR_MOTION_FALL;
    const LCharacter* caller = liveFighterOf(partner.mainFighter);
    const LCharacter* opponent = liveFighterOf(partner.partnerTarget);
    const bool callerLeft = caller && facesLeft(*caller);
    const float opponentX = opponent ? opponent->position.x : 0.0f;
    const float opponentZ = opponent ? opponent->position.z : 0.0f;
    const float distance =
        partner.partnerVariant == 2 ? VASKOR_ENTER_FLY_DISTANCE_2 : VASKOR_ENTER_FLY_DISTANCE_3;
    partner.position = Vec3{callerLeft ? opponentX + distance : opponentX - distance,
                            VASKOR_ENTER_FLY_HEIGHT, opponentZ};
    partner.velocity = Vec3{callerLeft ? -VASKOR_ENTER_FLY_SPEED : VASKOR_ENTER_FLY_SPEED,
                            VASKOR_ENTER_FLY_FALL, 0.0f};
    partner.setFacingAll(callerLeft);
}

} // namespace

void vaskorPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    switch (partner->partnerVariant) {
    case 0:
        LCharacter::defaultPartnerEnter(partner);
        return;
    case 1:
        vaskorEnterBehindCaller(*partner);
        return;
    default:
        vaskorEnterFlyingIn(*partner);
        return;
    }
}

bool vaskorPartnerArrive(LCharacter* partner) {
    return LCharacter::defaultPartnerArrive(partner);
}

bool vaskorPartnerAttack1Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = VASKOR_MOTION_PARTNER_1;
    partner->velocity = Vec3{};
    partner->actionCounter() = 0;
    return true;
}

bool vaskorPartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = VASKOR_MOTION_PARTNER_2;
    partner->velocity = Vec3{};
    partner->hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_SHOT_HITTABLE);
    partner->throwHoldFlags |= LCharacter::PUSHABLE;
    partner->actionCounter() = 0;
    return true;
}

// A run that slows frame by frame for its first 26 frames, kept off the ground.
bool vaskorPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    partner->airborneOverride = 1;
    if (partner->actionCounter() < VASKOR_PARTNER_2_RUN_FRAMES)
        vaskorPartnerStepForward(*partner,
                                 VASKOR_PARTNER_2_SPEED - static_cast<float>(partner->actionFrame) *
                                                              VASKOR_PARTNER_2_SLOWING);
    ++partner->actionCounter();
    return vaskorLeaveAtMotionEnd(*partner);
}

bool vaskorPartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = VASKOR_MOTION_PARTNER_3;
    partner->velocity = Vec3{};
    partner->actionStep = 0;
    return true;
}

// The rescue's version of the third attack plays its own motion.
bool vaskorPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    if (partner->actionStep == 0) {
        if (partner->actionId == VASKOR_ACTION_PARTNER_3_ASSIST)
            partner->motionId = VASKOR_MOTION_PARTNER_3_ASSIST;
        partner->actionStep = 1;
    }
    return vaskorLeaveAtMotionEnd(*partner);
}

bool vaskorPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = VASKOR_MOTION_RUSH_SUPER;
    partner->velocity = Vec3{};
    spawnUnitSuperEffects(*partner);
    partner->actionStep = 0;
    partner->throwHoldFlags |= LCharacter::PUSHABLE;
    return true;
}

// The rush super's run as a partner attack: 0.08 forward a frame, slowing from frame 80; at the
// motion's end a fall, and the exit once on the ground.
bool vaskorPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (p.actionStep == 0) {
        if (p.actionFrame == VASKOR_PARTNER_4_VOICE_FRAME) {
            playCharacterVoiceByRow(p.characterId(), VASKOR_VOICE_SUPER, p.handle);
            playCharacterVoiceByRow(p.characterId(), VASKOR_VOICE_RUSH_SUPER, p.handle);
        }
        float speed = VASKOR_PARTNER_4_SPEED;
        if (p.actionFrame >= VASKOR_PARTNER_4_SLOW_FRAME)
            speed -= static_cast<float>(p.actionFrame - VASKOR_PARTNER_4_SLOW_FRAME) *
                     VASKOR_PARTNER_4_SLOWING;
        vaskorPartnerStepForward(p, speed);
        if (motionEnded(p))
            p.actionStep = 1;
        return false;
    }
    if (!vaskorFallStep(p))
        return false;
    p.enterPartnerLeave();
    return true;
}
