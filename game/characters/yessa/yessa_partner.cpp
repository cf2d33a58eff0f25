// Yessa called in as her side's partner: the entry behind the caller, the warp that brings her
// out beside the caller or in the air in front of the opponent, the default leave, and her four
// attacks (a slide, a dash, a straight dive and the air scattering shuriken).
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/characters/yessa/yessa.h"
#include "game/characters/yessa/yessa_moves.h"
#include "game/characters/yessa/yessa_records.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

// Places her behind a live caller, on the side away from the caller's facing, and turns her the
// same way. With the caller at x 1.0 facing right she starts at x -2.4, height 2.0. Without a live
// caller nothing is changed, and a variant outside 1 to 3 takes the common entry.
void yessaPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (!caller)
        return;
    if (p.partnerVariant < 1 || p.partnerVariant > 3) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    const bool left = facesLeft(*caller);
    p.motionId = YESSA_MOTION_PARTNER_ENTER;
    p.position = Vec3{caller->position.x + (left ? YESSA_ENTER_BEHIND : -YESSA_ENTER_BEHIND),
                      YESSA_ENTER_HEIGHT, 0.0f};
    p.velocity = Vec3{};
    p.setFacingAll(left);
}

// The warp in: at once without the caller (or, in the air, the target); then 24 action frames.
bool yessaPartnerArrive(LCharacter* partner) {
    if (!partner)
        return true;
    LCharacter& p = *partner;
    // The range check also guards the table lookup below, which indexes by variant - 1.
    const std::uint8_t variant = p.partnerVariant;
    if (variant < 1 || variant > 3)
        return LCharacter::defaultPartnerArrive(partner);
    // Step 0 is the placing call; once it has set step 1, later calls only wait out the frame
    // count and never move her again.
    if (p.actionStep != 0)
        return p.actionFrame >= YESSA_ARRIVAL_FRAMES;
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (!caller)
        return true;
    // Variant 1 takes only the motion from its row, since its place comes from the caller.
    // Variants 2 and 3 also use distance and height: facing right with the target at x 2.0,
    // variant 2 puts her at x 0.4, height 1.6.
    const YessaArrivalPoint& point = YESSA_ARRIVAL_POINTS[variant - 1];
    if (variant == 1) {
        p.position =
            Vec3{caller->position.x + towardFacing(p, YESSA_ARRIVE_AHEAD_OF_CALLER), 0.0f, 0.0f};
    } else {
        const LCharacter* target = liveFighterOf(p.partnerTarget);
        if (!target)
            return true;
        p.position = Vec3{target->position.x - towardFacing(p, point.distance), point.height, 0.0f};
    }
    // The flash is drawn at her position, so it has to follow the placing above.
    yessaWarpFlash(p);
    p.motionId = point.motion;
    p.actionStep = 1;
    return false;
}

bool yessaPartnerLeave(LCharacter* partner) {
    return LCharacter::defaultPartnerLeave(partner);
}

// Slides her through motion frames 3 to 20 and hands over to the leave when the motion ends; true
// means the attack is over.
bool yessaPartnerAttack1Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    const std::int32_t m = static_cast<std::int32_t>(p.frameEvents.frame) + 1;
    if (m >= 3 && m <= 20) {
        if (m == 3) {
            // Word 0 holds the signed speed and word 1 the loss per step. Both carry the facing's
            // sign, so the subtraction slows her either way: 0.06 loses 0.00375 a step, fading
            // over 16 steps.
            setUnitWordFloat(p, 0, towardFacing(p, YESSA_ATTACK_3_SLIDE));
            setUnitWordFloat(p, 1, unitWordFloat(p, 0) * YESSA_ATTACK_3_SLIDE_CHANGE);
        }
        const float speed = unitWordFloat(p, 0);
        const float change = unitWordFloat(p, 1);
        p.position.x += speed;
        float next = speed - change;
        // A remainder smaller than one step's loss is cut to zero.
        if (std::fabs(change) > std::fabs(next))
            next = 0.0f;
        setUnitWordFloat(p, 0, next);
    }
    if (!motionEnded(p))
        return false;
    p.enterPartnerLeave();
    return true;
}

bool yessaPartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    setBodyPushes(p, true);
    p.motionId = YESSA_MOTION_PARTNER_2;
    p.velocity = Vec3{towardFacing(p, YESSA_PARTNER_2_SPEED), 0.0f, 0.0f};
    // Word 0 keeps the braking for the update, a thirtieth of the start speed and opposite in
    // sign, about 0.0033 a step.
    setUnitWordFloat(p, 0, -(p.velocity.x / 30.0f));
    return true;
}

bool yessaPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    const std::int32_t m = static_cast<std::int32_t>(p.frameEvents.frame) + 1;
    if (m >= YESSA_PARTNER_2_WINDOW.first && m <= YESSA_PARTNER_2_WINDOW.last) {
        // She moves before braking, so the first step covers the full 0.1. The window's 24 frames
        // carry her about 1.48 and end with 0.02 of speed left, which is no longer applied.
        p.position.x += p.velocity.x;
        p.velocity.x += unitWordFloat(p, 0);
    }
    if (!motionEnded(p))
        return false;
    p.enterPartnerLeave();
    return true;
}

bool yessaPartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    p.motionId = YESSA_MOTION_PARTNER_3;
    p.velocity =
        Vec3{towardFacing(p, YESSA_PARTNER_3_VELOCITY.x), YESSA_PARTNER_3_VELOCITY.y, 0.0f};
    return true;
}

bool yessaPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    // Step 0 is the dive and 20 the landing. The start function does not set actionStep, so the
    // dive depends on it being 0 when the attack begins.
    if (p.actionStep == 0) {
        moveByVelocity3(p);
        // Collision comes after the move and before the ground test, so the landing is judged on
        // this step's position.
        LCharacter::applyStageCollision(&p);
        if (isGrounded(p)) {
            spawnFighterEffect(p, YESSA_EFFECT_DIVE_LANDING, p.position, facesLeft(p), false);
            p.actionStep = 20;
            p.motionId = YESSA_MOTION_PARTNER_3_LANDING;
        }
        // Returning here leaves the end test to the next call, when the landing motion is already
        // bound.
        return false;
    }
    if (!motionEnded(p))
        return false;
    p.enterPartnerLeave();
    return true;
}

bool yessaPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    setCpuThreat(p, false);
    p.motionId = YESSA_AIR_SHURIKEN_SUPER.motion;
    // Clears speed left from the arrival, so she has none of her own before the throw.
    p.velocity = Vec3{};
    return true;
}

// The air super without its pause: the voice and the two effects, the single-box shuriken, the
// fall; she leaves on her first grounded step, also before the throw.
bool yessaPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    yessaScatterGlow(p);
    if (p.actionFrame == 0) {
        yessaScatterVoice(p);
        spawnUnitSuperEffects(p);
    }
    const std::int32_t m = static_cast<std::int32_t>(p.frameEvents.frame) + 1;
    if (m == YESSA_THROW_FRAME)
        yessaThrowAirScatter(p, YESSA_PARTNER_SCATTER_SPEED, true);
    // The fall starts one frame after the throw, on frame 9, so the recoil the throw gives her is
    // what it carries on from.
    if (m >= YESSA_THROW_FRAME + 1)
        yessaAirScatterFall(p);
    LCharacter::applyStageCollision(&p);
    // Only the ground ends this attack; the motion's end is not tested.
    if (!isGrounded(p))
        return false;
    p.enterPartnerLeave();
    return true;
}
