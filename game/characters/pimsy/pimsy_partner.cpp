// Pimsy called in as her side's partner: where she drops in by the call's variant, her landing
// and her leave, each like the common ones and carrying her companion with her whenever she is
// placed outside her normal movement; and her four partner attacks.
#include <algorithm>

#include "game/battle/character.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/pimsy/pimsy.h"
#include "game/characters/pimsy/pimsy_moves.h"
#include "game/characters/pimsy/pimsy_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint16_t PIMSY_MOTION_PARTNER_1 = 7110;
constexpr std::uint16_t PIMSY_MOTION_PARTNER_2 = 7210;
constexpr std::uint16_t PIMSY_MOTION_PARTNER_3 = 7310;
constexpr std::uint16_t PIMSY_MOTION_PARTNER_4 = 3010;
constexpr float PIMSY_PARTNER_1_SPEED = 0.08f;
constexpr float PIMSY_PARTNER_1_BRAKE_SHARE = 0.125f;
constexpr std::int32_t PIMSY_PARTNER_1_FIRST_SLIDE_FRAME = 8;
constexpr std::int32_t PIMSY_PARTNER_1_LAST_SLIDE_FRAME = 14;
constexpr std::int32_t PIMSY_PARTNER_3_FIRE_FRAME = 9;
constexpr float PIMSY_PARTNER_3_AHEAD = 2.2f;
constexpr std::uint16_t PIMSY_PARTNER_3_STRONG_ACTION = 310;
constexpr float PIMSY_PARTNER_2_SPEED = 0.12f;
constexpr std::int32_t PIMSY_PARTNER_2_FIRST_SLIDE_FRAME = 24;
constexpr std::int32_t PIMSY_PARTNER_2_LAST_SLIDE_FRAME = 43;
constexpr std::int32_t PIMSY_PARTNER_2_LEVEL_FRAME = 28;
constexpr float PIMSY_PARTNER_2_SHOT_SPEED = 0.2f;
constexpr std::int32_t PIMSY_PARTNER_2_ENTRY = 13;
constexpr float PIMSY_PARTNER_2_CLIMB = 30.0f;
constexpr std::uint8_t PIMSY_PARTNER_4_STEP_POSE = 0;
constexpr std::uint8_t PIMSY_PARTNER_4_STEP_DROP = 10;
constexpr std::uint8_t PIMSY_PARTNER_4_STEP_RECOVER = 20;
constexpr std::int16_t PIMSY_PARTNER_4_WAIT_FRAMES = 50;

bool pimsyLeaveAtMotionEnd(LCharacter* partner) {
    if (!partner || !motionEnded(*partner))
        return false;
    partner->enterPartnerLeave();
    return true;
}

} // namespace

// Variants 1 to 3 drop her in from 3.4 behind her landing point at height 2.0: variant 1 just
// behind the caller, 2 further behind, 3 before the caller's opponent (on the caller without
// one); the landing points of 2 and 3 stay 0.2 inside the stage.
void pimsyPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (!caller)
        return;
    const std::uint8_t variant = p.partnerVariant;
    if (variant == 0 || variant > 3) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    p.motionId = PIMSY_MOTION_PARTNER_ENTER;
    float anchor = caller->position.x;
    float offset = PIMSY_PARTNER_OFFSETS[variant];
    if (variant == 3) {
        if (const LCharacter* target = liveFighterOf(p.partnerTarget))
            anchor = target->position.x;
        else
            offset = 0.0f;
    }
    const bool callerLeft = facesLeft(*caller);
    float landing = anchor + (callerLeft ? -offset : offset);
    if (variant != 1) {
        landing = std::min(landing, stageBounds.rightWall - PIMSY_PARTNER_WALL_GAP);
        landing = std::max(landing, stageBounds.leftWall + PIMSY_PARTNER_WALL_GAP);
    }
    const float side = callerLeft ? PIMSY_PARTNER_SIDE : -PIMSY_PARTNER_SIDE;
    p.position = Vec3{landing + side, PIMSY_PARTNER_HEIGHT, 0.0f};
    pimsyBringCompanion(p);
    p.velocity = Vec3{(landing - p.position.x) * PIMSY_PARTNER_STEP,
                      (0.0f - PIMSY_PARTNER_HEIGHT) * PIMSY_PARTNER_STEP, 0.0f};
    p.setFacingAll(callerLeft);
}

// The common landing; the companion joins her once it is over.
bool pimsyPartnerArrive(LCharacter* partner) {
    if (!LCharacter::defaultPartnerArrive(partner))
        return false;
    pimsyBringCompanion(*partner);
    return true;
}

// The common backward jump and parking; the companion is parked with her.
bool pimsyPartnerLeave(LCharacter* partner) {
    if (!LCharacter::defaultPartnerLeave(partner))
        return false;
    pimsyBringCompanion(*partner);
    return true;
}

// Attack 1: a forward slide braked by an eighth on frames 8 to 14.
bool pimsyPartnerAttack1Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, PIMSY_MOTION_PARTNER_1))
        return false;
    partner->velocity.x = unitForward(*partner, PIMSY_PARTNER_1_SPEED);
    setUnitWordFloat(*partner, 0, partner->velocity.x * PIMSY_PARTNER_1_BRAKE_SHARE);
    return true;
}

bool pimsyPartnerAttack1Update(LCharacter* partner) {
    if (!partner)
        return false;
    const std::int32_t frame = static_cast<std::int32_t>(partner->frameEvents.frame);
    if (frame >= PIMSY_PARTNER_1_FIRST_SLIDE_FRAME && frame <= PIMSY_PARTNER_1_LAST_SLIDE_FRAME)
        partner->velocity.x =
            unitSlideStep(*partner, partner->velocity.x, unitWordFloat(*partner, 0));
    return pimsyLeaveAtMotionEnd(partner);
}

// Attack 2, the reflector of strength 2: a slide of 0.12 braked over 20 frames on frames 24 to 43
// that sends a taken-over shot back with entry 13, level on frames 28 and 29 and at 30 degrees
// otherwise; no camera shake.
bool pimsyPartnerAttack2Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, PIMSY_MOTION_PARTNER_2))
        return false;
    setBodyPushes(*partner, true);
    partner->strengthVariant = 2;
    partner->velocity.x = unitForward(*partner, PIMSY_PARTNER_2_SPEED);
    setUnitWordFloat(*partner, 0, partner->velocity.x / PIMSY_REFLECTOR_BRAKE_FRAMES);
    return true;
}

bool pimsyPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (pimsyFrameIn(p, PIMSY_PARTNER_2_FIRST_SLIDE_FRAME, PIMSY_PARTNER_2_LAST_SLIDE_FRAME))
        p.velocity.x = unitSlideStep(p, p.velocity.x, unitWordFloat(p, 0));
    const bool level =
        pimsyFrameIn(p, PIMSY_PARTNER_2_LEVEL_FRAME, PIMSY_PARTNER_2_LEVEL_FRAME + 1);
    pimsyAnswerReflectedShot(p, PIMSY_PARTNER_2_SHOT_SPEED, PIMSY_PARTNER_2_ENTRY,
                             level ? 0.0f : PIMSY_PARTNER_2_CLIMB);
    return pimsyLeaveAtMotionEnd(partner);
}

// Attack 3: the EX icicle corn 2.2 ahead, aimed at the caller's opponent.
bool pimsyPartnerAttack3Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, PIMSY_MOTION_PARTNER_3))
        return false;
    setCpuThreat(*partner, false);
    partner->strengthVariant = UNIT_EX_VARIANT;
    return true;
}

bool pimsyPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (static_cast<std::int32_t>(p.frameEvents.frame) == PIMSY_PARTNER_3_FIRE_FRAME) {
        p.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
        ShotSpawnRequest request;
        request.shotId = PIMSY_SHOT_ICICLE_CORN_EX;
        request.ownerHandle = p.handle;
        request.facingLeft = facingLeft(p) ? 1 : 0;
        request.position =
            unitPointAhead(p, Vec3{PIMSY_PARTNER_3_AHEAD, PIMSY_ICICLE_HEIGHT, 0.0f});
        request.shotParam = static_cast<std::int32_t>(p.opponentHandle);
        request.altTable = 1;
        request.spawnerParam = p.actionId == PIMSY_PARTNER_3_STRONG_ACTION ? 2 : 1;
        spawnShot(&request);
    }
    return pimsyLeaveAtMotionEnd(partner);
}

// Attack 4, ice on ice without its pause, price or camera: the super's glow and its two effects
// once (word 3), then after the first motion the drop (without keepOwner) on 3020's first frame,
// 3030 from its actionFrame 50, and the leave.
bool pimsyPartnerAttack4Start(LCharacter* partner) {
    if (!unitPartnerStill(partner, PIMSY_MOTION_PARTNER_4))
        return false;
    setCpuThreat(*partner, false);
    partner->actionWords[3] = 0;
    return true;
}

bool pimsyPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    unitTrailOn(p, UNIT_SUPER_TRAIL_COLOUR);
    switch (p.actionStep) {
    case PIMSY_PARTNER_4_STEP_POSE:
        // On her first update rather than on actionFrame 0 alone: called in with the cut-in, the
        // cut-in's stop ends the update of the attack's first step before this hook runs, and the
        // first update she gets already reads actionFrame 1.
        if (p.actionWords[3] == 0) {
            p.actionWords[3] = 1;
            spawnUnitSuperEffects(p);
        }
        if (motionEnded(p)) {
            p.actionStep = PIMSY_PARTNER_4_STEP_DROP;
            p.motionId = PIMSY_MOTION_197_WAIT;
            p.actionFrame = -1;
        }
        return false;
    case PIMSY_PARTNER_4_STEP_DROP:
        if (p.actionFrame == 0)
            pimsySpawnIceOnIce(p, false);
        if (p.actionFrame >= PIMSY_PARTNER_4_WAIT_FRAMES) {
            p.actionStep = PIMSY_PARTNER_4_STEP_RECOVER;
            p.motionId = PIMSY_MOTION_197_RECOVER;
            p.actionFrame = 0;
        }
        return false;
    default:
        return pimsyLeaveAtMotionEnd(partner);
    }
}
