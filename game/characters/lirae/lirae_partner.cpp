// Lirae called in as her side's partner: where she lands by the call's variant (a 16-frame
// glide from 3.4 on the far side of the landing point, 2 up), variant 2's landing, and her four
// partner attacks, shortened copies of her moves that each end in the exit jump.
#include <algorithm>

#include "game/battle/character.h"
#include "game/characters/lirae/lirae.h"
#include "game/characters/lirae/lirae_moves.h"
#include "game/characters/lirae/lirae_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// The attack's end: the exit jump once its motion has ended. True when she left.
bool liraeLeaveAtMotionEnd(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

} // namespace

// Variants 1 to 3 land near the caller (variant 2 before the caller's opponent, or on the
// caller's own x when the opponent is gone); any other variant enters the common way. Without
// a caller nothing moves.
void liraePartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    const LCharacter* caller = liveFighterOf(partner->mainFighter);
    if (!caller)
        return;
    const std::uint8_t variant = partner->partnerVariant;
    if (variant == 0 || variant > 3) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    const LCharacter* target = liveFighterOf(partner->partnerTarget);
    partner->motionId = LIRAE_MOTION_ENTER;
    float anchor = caller->position.x;
    float offset = LIRAE_ENTER_OFFSETS[variant - 1];
    if (variant == LIRAE_PARTNER_VARIANT_TARGET) {
        if (target)
            anchor = target->position.x;
        else
            offset = 0.0f;
    }
    const bool left = facesLeft(*caller);
    if (left)
        offset = -offset;
    const float landing = anchor + offset;
    partner->position =
        Vec3{landing + (left ? LIRAE_ENTER_SIDE : -LIRAE_ENTER_SIDE), LIRAE_ENTER_HEIGHT, 0.0f};
    partner->velocity = Vec3{(landing - partner->position.x) * LIRAE_ENTER_STEP,
                             -LIRAE_ENTER_HEIGHT * LIRAE_ENTER_STEP, 0.0f};
    partner->setFacingAll(left);
}

// Variant 2 glides until it stands on the ground, then plays its landing motion; the attack
// may start once that has finished. The others land the common way.
bool liraePartnerArrive(LCharacter* partner) {
    if (!partner)
        return false;
    if (partner->partnerVariant != LIRAE_PARTNER_VARIANT_TARGET)
        return LCharacter::defaultPartnerArrive(partner);
    moveByVelocity3(*partner);
    if (partner->motionId == LIRAE_MOTION_ARRIVE)
        return motionEnded(*partner);
    if (liraeGroundedNow(*partner)) {
        partner->velocity = Vec3{};
        partner->motionId = LIRAE_MOTION_ARRIVE;
    }
    return false;
}

// Attack 1 (started in motion 7110 where she stands): action 33's step forward.
bool liraePartnerAttack1Update(LCharacter* partner) {
    if (!partner)
        return false;
    liraeStepForwardFrame(*partner);
    return liraeLeaveAtMotionEnd(*partner);
}

// Attack 2, the rush: the dash of frames 9 to 14, then from frame 26 the follow-up blow.
bool liraePartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    setBodyPushes(*partner, true);
    partner->motionId = LIRAE_MOTION_PARTNER_2;
    partner->velocity = Vec3{};
    partner->velocity.x = towardFacing(*partner, LIRAE_PARTNER_2_SPEED);
    return true;
}

bool liraePartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (p.actionStep == LIRAE_STEP_FOLLOW_UP)
        return liraeLeaveAtMotionEnd(p);
    if (liraeInFrames(p, LIRAE_PARTNER_2_DASH.first, LIRAE_PARTNER_2_DASH.last)) {
        p.position.x += p.velocity.x;
        if (unitOnMotionFrame(p, LIRAE_PARTNER_2_DASH.first))
            liraeEffect(p, LIRAE_EFFECT_DASH, p.position, LiraeEffectTie::FOLLOW);
    }
    if (liraeFrame(p) >= LIRAE_PARTNER_2_BLOW_FRAME) {
        p.motionId = LIRAE_MOTION_PARTNER_2_BLOW;
        p.actionStep = LIRAE_STEP_FOLLOW_UP;
        return false;
    }
    return liraeLeaveAtMotionEnd(p);
}

// Attack 3, the rising strike: the rising follow-up, leaving once landed.
bool liraePartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = LIRAE_MOTION_PARTNER_3;
    partner->velocity =
        Vec3{towardFacing(*partner, LIRAE_RISING_FOLLOW_UP[0].speedX), LIRAE_RISE_SPEED_Y, 0.0f};
    setLiraeWordFloat(*partner, 4, LIRAE_RISE_CHANGE_Y);
    setLiraeWordFloat(*partner, 3, -partner->velocity.x / LIRAE_RISE_SLIDE_FRAMES);
    return true;
}

bool liraePartnerAttack3Update(LCharacter* partner) {
    if (!partner || !liraeRisingFrame(*partner, false))
        return false;
    partner->enterPartnerLeave();
    return true;
}

// Attack 4: the dash super's top level without its freeze, camera, level-up or slow speed.
bool liraePartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->applyFacing();
    partner->strengthVariant = LIRAE_TOP_LEVEL;
    partner->motionId = LIRAE_DASH_SUPER.motion;
    partner->velocity = Vec3{};
    partner->actionStep = 0;
    spawnUnitSuperEffects(*partner);
    return true;
}

bool liraePartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    liraeSuperGlow(p);
    switch (p.actionStep) {
    case 0:
        if (motionEnded(p)) {
            p.motionId = LIRAE_WINDOW_MOTIONS[0];
            p.actionStep = LIRAE_STEP_WINDOW;
            p.actionWords[6] = LIRAE_PARTNER_4_WINDOW;
            p.actionWords[7] = 0;
        }
        return false;
    case LIRAE_STEP_WINDOW:
        if (--p.actionWords[6] <= 0) {
            p.motionId = LIRAE_WINDOW_END_MOTIONS[0];
            p.actionStep = LIRAE_STEP_WINDOW_END;
        }
        return false;
    case LIRAE_STEP_WINDOW_END:
        if (unitOnMotionFrame(p, LIRAE_PARTNER_4_BURST_FRAME))
            liraeBurstAndFlash(p);
        if (motionEnded(p)) {
            p.motionId = LIRAE_DASH_POSE_TOP;
            p.actionStep = LIRAE_STEP_SUPER_ENDING;
        }
        return false;
    case LIRAE_STEP_SUPER_ENDING:
        if (motionEnded(p)) {
            const std::uint8_t level = std::min<std::uint8_t>(p.strengthVariant, LIRAE_TOP_LEVEL);
            liraeStartFinalDash(p, LIRAE_DASH_FRAMES[level], LIRAE_EFFECT_DASH_SUPER[1], false);
            p.motionId = LIRAE_DASH_MOTIONS[LIRAE_TOP_LEVEL];
            p.actionStep = LIRAE_STEP_SUPER_DASH;
        }
        return false;
    case LIRAE_STEP_SUPER_DASH:
        if (liraeFinalDashFrame(p, false)) {
            p.motionId = LIRAE_DASH_RECOVERY_TOP;
            p.actionStep = LIRAE_STEP_SUPER_RECOVERY;
        }
        return false;
    default:
        if (unitOnMotionFrame(p, LIRAE_DASH_RECOVERY_FLASH))
            liraeFlash(p, LIRAE_FLASH);
        return liraeLeaveAtMotionEnd(p);
    }
}
