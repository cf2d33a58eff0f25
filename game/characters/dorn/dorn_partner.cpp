// Dorn called in as his side's partner: where he enters by the call's variant (the third
// attack's entry waits 30 steps and appears above the target), his reflect as a partner attack,
// the dive and rise of the third, and super 197's strike as the fourth (started by Belric's
// start of the same attack).
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/dorn/dorn.h"
#include "game/characters/dorn/dorn_moves.h"
#include "game/characters/dorn/dorn_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

bool dornPartnerLeaves(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

// Variants 1 and 3: a 16-frame glide onto the target point (0.6 ahead of the caller, or the
// caller's x) from 3.4 behind it and 2.0 up; nothing without a live caller.
void dornGlideIn(LCharacter& partner, float aheadOfCaller) {
    const LCharacter* caller = liveFighterOf(partner.mainFighter);
    if (!caller)
        return;
    partner.motionId = DORN_MOTION_ENTER;
    const float targetX = caller->position.x + unitForward(*caller, aheadOfCaller);
    partner.position =
        Vec3{targetX - unitForward(*caller, DORN_ENTER_START_BACK), DORN_ENTER_START_HEIGHT, 0.0f};
    partner.velocity = Vec3{(targetX - partner.position.x) * DORN_ENTER_SPEED,
                            -DORN_ENTER_START_HEIGHT * DORN_ENTER_SPEED, 0.0f};
    partner.setFacingAll(facesLeft(*caller));
}

// The third partner attack's step change: the motion and the step's frame count from 0.
void dornPartner3Step(LCharacter& partner, std::uint8_t step, std::uint16_t motion) {
    partner.actionStep = step;
    partner.motionId = motion;
    setDornWork(partner, 0, 0);
}

} // namespace

void dornPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    switch (partner->partnerVariant) {
    case 1:
        dornGlideIn(*partner, DORN_ENTER_AHEAD_OF_CALLER);
        break;
    case 2:
        partner->motionId = DORN_MOTION_ENTER;
        setDornWork(*partner, 0, 0);
        break;
    case 3:
        dornGlideIn(*partner, 0.0f);
        break;
    default:
        LCharacter::defaultPartnerEnter(partner);
        break;
    }
}

// Variant 2 waits 30 steps, then appears 3.0 up, 3 from the target on the caller's side (the
// target at x = z = 0 when there is none, the caller facing right when there is none).
bool dornPartnerArrive(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (p.partnerVariant != 2)
        return LCharacter::defaultPartnerArrive(partner);
    const std::int16_t waited = dornWork(p, 0);
    if (waited < DORN_ENTER_WAIT) {
        setDornWork(p, 0, static_cast<std::int16_t>(waited + 1));
        return false;
    }
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    const bool callerLeft = caller && facesLeft(*caller);
    const LCharacter* target = liveFighterOf(p.partnerTarget);
    const float targetX = target ? target->position.x : 0.0f;
    const float targetZ = target ? target->position.z : 0.0f;
    p.position = Vec3{targetX + (callerLeft ? DORN_ENTER_BESIDE : -DORN_ENTER_BESIDE),
                      DORN_ENTER_ABOVE, targetZ};
    p.setFacingAll(callerLeft);
    return true;
}

bool dornPartnerAttack2Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, DORN_MOTION_PARTNER_2))
        return false;
    setDornWork(*partner, 0, 0);
    return true;
}

// The reflect as a partner attack: a slower blade from before his chest.
bool dornPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    dornAnswerReflect(p, unitPointAhead(p, DORN_PARTNER_BLADE_AT),
                      unitPointAhead(p, DORN_PARTNER_REFLECT_EFFECT), DORN_PARTNER_BLADE_SPEED);
    return dornPartnerLeaves(p);
}

bool dornPartnerAttack3Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, DORN_MOTION_PARTNER_3))
        return false;
    setDornWork(*partner, 0, 0);
    playCharacterVoiceByRow(partner->characterId(), DORN_VOICE_PARTNER_3, partner->handle);
    return true;
}

// The dive to the ground, the landing, the rise (forward only inside the stage bounds narrowed
// by 1.2) and the fall; work slot 0 counts the step's frames.
bool dornPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    const std::int16_t n = static_cast<std::int16_t>(dornWork(p, 0) + 1);
    setDornWork(p, 0, n);
    switch (p.actionStep) {
    case 0:
        p.position.x += unitForward(p, DORN_DIVE_STEP);
        p.position.y -= DORN_DIVE_STEP;
        LCharacter::applyStageCollision(&p);
        if (isGrounded(p))
            dornPartner3Step(p, 1, DORN_MOTION_PARTNER_3_LAND);
        break;
    case 1:
        if (motionEnded(p))
            dornPartner3Step(p, 2, DORN_MOTION_PARTNER_3_RISE);
        break;
    case 2: {
        const float f = static_cast<float>(n);
        const float left = stageBounds.leftWall + DORN_PARTNER_3_WALL_GAP;
        const float right = stageBounds.rightWall - DORN_PARTNER_3_WALL_GAP;
        if (p.position.x >= left && p.position.x <= right)
            p.position.x += unitForward(p, DORN_RISE_FORWARD - DORN_RISE_FORWARD_LOSS * f);
        p.position.y += DORN_RISE_UP - DORN_RISE_UP_LOSS * f;
        if (motionEnded(p))
            dornPartner3Step(p, 3, DORN_MOTION_ENTER);
        break;
    }
    default:
        applyGravity(&p, p.velocity);
        moveByVelocity3(p);
        LCharacter::applyStageCollision(&p);
        if (isGrounded(p)) {
            p.enterPartnerLeave();
            return true;
        }
        break;
    }
    return false;
}

// Super 197's strike: voice 97 on action frame 1, the steps forward on 34 to 49 and effect 172
// on 49, under the red glow.
bool dornPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    dornRedGlow(p);
    const std::int16_t f = p.actionFrame;
    if (f == DORN_PARTNER_4_VOICE_FRAME)
        playCharacterVoiceByRow(p.characterId(), DORN_VOICE_197, p.handle);
    if (f >= DORN_197_STEP_FIRST && f <= DORN_197_STEP_LAST)
        p.position.x += unitForward(p, DORN_197_STEP);
    if (f == DORN_197_STEP_LAST)
        spawnEffectAt(DORN_EFFECT_197_END, 0, 0, p.position, facesLeft(p) ? 1 : 0, 0, 0.0f);
    return dornPartnerLeaves(p);
}
