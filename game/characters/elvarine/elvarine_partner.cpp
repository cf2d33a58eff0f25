// Elvarine called in as her side's partner: where she enters by the call's variant, the wait of
// variant 2, and her partner attacks (the dive with its slide, and the defence-up super that
// grants the status to her caller).
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/characters/elvarine/elvarine.h"
#include "game/characters/elvarine/elvarine_moves.h"
#include "game/characters/elvarine/elvarine_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

// Variant 0 enters as every partner does. 2 and 3 appear before the caller's target on the
// caller's side (a caller that is gone counts as facing right, a target that is gone as standing
// at x 0, z 0); 2 hangs where it appeared, 3 flies in. Any other variant glides in over 16 steps
// from 3.4 behind the caller, and without a caller nothing happens.
void elvarinePartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const std::uint8_t variant = p.partnerVariant;
    if (variant == 0) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (variant == 2 || variant == 3) {
        const LCharacter* target = liveFighterOf(p.partnerTarget);
        const bool left = caller && facesLeft(*caller);
        const float targetX = target ? target->position.x : 0.0f;
        const float targetZ = target ? target->position.z : 0.0f;
        const float side = left ? 1.0f : -1.0f;
        p.motionId = ELVARINE_MOTION_ENTER;
        if (variant == 2) {
            p.position =
                Vec3{targetX + side * ELVARINE_ENTER_2_DISTANCE, ELVARINE_ENTER_2_HEIGHT, targetZ};
        } else {
            p.position =
                Vec3{targetX + side * ELVARINE_ENTER_3_DISTANCE, ELVARINE_ENTER_3_HEIGHT, targetZ};
            p.velocity = Vec3{-side * ELVARINE_ENTER_3_SPEED, ELVARINE_ENTER_3_FALL, 0.0f};
        }
        p.setFacingAll(left);
        p.actionWords[0] = 0;
        return;
    }
    if (!caller)
        return;
    const bool left = facesLeft(*caller);
    p.motionId = ELVARINE_MOTION_ENTER;
    p.position = Vec3{caller->position.x + (left ? ELVARINE_ENTER_1_BACK : -ELVARINE_ENTER_1_BACK),
                      ELVARINE_ENTER_1_HEIGHT, 0.0f};
    p.velocity = Vec3{(caller->position.x - p.position.x) / ELVARINE_ENTER_1_STEPS,
                      -ELVARINE_ENTER_1_HEIGHT / ELVARINE_ENTER_1_STEPS, 0.0f};
    p.setFacingAll(left);
}

// Variant 2 waits 30 steps where it appeared; the others arrive as every partner does.
bool elvarinePartnerArrive(LCharacter* partner) {
    if (!partner)
        return false;
    if (partner->partnerVariant != 2)
        return LCharacter::defaultPartnerArrive(partner);
    const std::int16_t waited = elvarineCount(*partner, 0);
    if (waited >= ELVARINE_ARRIVE_WAIT)
        return true;
    setElvarineCount(*partner, 0, static_cast<std::int16_t>(waited + 1));
    return false;
}

bool elvarinePartnerAttack2Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, ELVARINE_MOTION_PARTNER_2))
        return false;
    partner->actionStep = 0;
    return true;
}

bool elvarinePartnerAttack3Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, ELVARINE_MOTION_PARTNER_3))
        return false;
    partner->actionStep = 0;
    partner->actionWords[0] = 0;
    partner->actionWords[1] = 0;
    return true;
}

// The dive until grounded, the slide of 11 steps losing 0.002 a step, then the exit.
bool elvarinePartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    switch (p.actionStep) {
    case 0:
        p.position.x += towardFacing(p, ELVARINE_PARTNER_DIVE_STEP);
        p.position.y -= ELVARINE_PARTNER_DIVE_FALL;
        LCharacter::applyStageCollision(partner);
        if (isGrounded(p)) {
            p.actionStep = 1;
            p.motionId = ELVARINE_MOTION_PARTNER_3_SLIDE;
        }
        return false;
    case 1: {
        const std::int16_t slid = elvarineCount(p, 0);
        p.position.x +=
            towardFacing(p, ELVARINE_SLIDE_START - static_cast<float>(slid) * ELVARINE_SLIDE_LOSS);
        setElvarineCount(p, 0, static_cast<std::int16_t>(slid + 1));
        if (slid + 1 >= ELVARINE_PARTNER_SLIDE_STEPS)
            p.actionStep = 2;
        return false;
    }
    default:
        p.enterPartnerLeave();
        return true;
    }
}

bool elvarinePartnerAttack4Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, ELVARINE_MOTION_PARTNER_4))
        return false;
    partner->actionWords[0] = 0;
    spawnUnitSuperEffects(*partner);
    return true;
}

// The defence-up super as a partner attack: at its end the caller, while it is a live fighter,
// gets the defence-up status when the attack touched something.
bool elvarinePartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    elvarineSuperGlow(p);
    if (elvarineNamesHit(p.damagedTarget))
        p.actionWords[0] = 1;
    if (p.actionFrame == ELVARINE_PARTNER_4_VOICE_FRAME) {
        elvarineVoice(p, ELVARINE_VOICE_SUPER);
        elvarineVoice(p, ELVARINE_VOICE_208);
        spawnEffectAt(ELVARINE_EFFECT_VALHALLA, p.handle, p.handle, p.position,
                      facesLeft(p) ? 1 : 0, 0, 0.0f);
    }
    if (!motionEnded(p))
        return false;
    if (p.actionWords[0] != 0)
        if (LCharacter* caller = liveFighterOf(p.mainFighter))
            elvarineGrantDefenceUp(*caller);
    p.enterPartnerLeave();
    return true;
}
