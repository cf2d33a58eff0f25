// Quellin called in as her side's partner: variant 1's drop onto a point just short of the
// caller's opponent, variants 2 and 3's 16-frame glide, her landing for variant 1, and her four
// partner attacks (action 41's slide, a short advance, the kick-off and the homing strike).
#include <algorithm>

#include "game/battle/character.h"
#include "game/characters/quellin/quellin.h"
#include "game/characters/quellin/quellin_moves.h"
#include "game/characters/quellin/quellin_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint8_t QUELLIN_VARIANT_DROP = 1;
constexpr std::uint8_t QUELLIN_VARIANT_GLIDE_FIRST = 2;
constexpr std::uint8_t QUELLIN_VARIANT_GLIDE_LAST = 3;

// The drop's gravity: the fall speed lowered, held at the terminal speed with no depth speed.
void quellinDropGravity(const LCharacter& fighter, Vec3& velocity) {
    velocity.y -= fighter.gravity;
    if (velocity.y < TERMINAL_FALL_SPEED) {
        velocity.y = TERMINAL_FALL_SPEED;
        velocity.z = 0.0f;
    }
}

// The frames a fall from a height at rest takes, at most the cap (a weightless record never
// lands).
std::int32_t quellinDropFrames(const LCharacter& fighter, float height) {
    float y = height;
    Vec3 velocity;
    std::int32_t frames = 0;
    while (y > 0.0f && frames < QUELLIN_SIMULATED_FALL_CAP) {
        y += velocity.y;
        quellinDropGravity(fighter, velocity);
        ++frames;
    }
    return std::max<std::int32_t>(frames, 1);
}

bool quellinLeaveAtMotionEnd(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

// A partner attack's start: the motion, the forward speed and its deceleration in a slot.
void quellinPartnerBegin(LCharacter& partner, const QuellinStart& start, int slot) {
    partner.motionId = start.motion;
    partner.velocity = Vec3{towardFacing(partner, start.speed), 0.0f, 0.0f};
    if (start.decelerationFrames > 0.0f)
        setQuellinWorkFloat(partner, slot, partner.velocity.x / start.decelerationFrames);
}

} // namespace

// Without a live caller nothing happens; the caller's opponent may be gone. Offsets are toward
// the caller's facing.
void quellinPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (!caller)
        return;
    const LCharacter* target = liveFighterOf(p.partnerTarget);
    const std::uint8_t variant = p.partnerVariant;
    const bool left = facesLeft(*caller);
    const float back = left ? 1.0f : -1.0f;
    if (variant == QUELLIN_VARIANT_DROP) {
        setCpuThreat(p, false);
        p.motionId = QUELLIN_PARTNER_DROP_MOTION;
        if (!target)
            return;
        const float landing = target->position.x + back * QUELLIN_PARTNER_DROP_SHORT;
        p.velocity = Vec3{};
        const std::int32_t frames = quellinDropFrames(p, QUELLIN_PARTNER_ENTER_HEIGHT);
        setQuellinWork(p, QUELLIN_WORK_3, frames);
        p.position = Vec3{landing + back * QUELLIN_PARTNER_DROP_BACK, QUELLIN_PARTNER_ENTER_HEIGHT,
                          0.0f};
        p.velocity.x = (landing - p.position.x) / static_cast<float>(frames);
        p.setFacingAll(left);
        return;
    }
    if (variant >= QUELLIN_VARIANT_GLIDE_FIRST && variant <= QUELLIN_VARIANT_GLIDE_LAST) {
        p.motionId = QUELLIN_PARTNER_GLIDE_MOTION;
        const float offset =
            QUELLIN_PARTNER_GLIDE_OFFSETS[variant - QUELLIN_VARIANT_GLIDE_FIRST];
        const float landing =
            target ? target->position.x + (left ? -offset : offset) : caller->position.x;
        p.position = Vec3{landing + back * QUELLIN_PARTNER_GLIDE_BACK,
                          QUELLIN_PARTNER_ENTER_HEIGHT, 0.0f};
        p.velocity = Vec3{(landing - p.position.x) * QUELLIN_PARTNER_GLIDE_STEP,
                          -QUELLIN_PARTNER_ENTER_HEIGHT * QUELLIN_PARTNER_GLIDE_STEP, 0.0f};
        p.setFacingAll(left);
        return;
    }
    LCharacter::defaultPartnerEnter(partner);
}

// Variant 1 drops by its own velocity until it stands on the ground; the others land the
// common way.
bool quellinPartnerArrive(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (p.partnerVariant != QUELLIN_VARIANT_DROP)
        return LCharacter::defaultPartnerArrive(partner);
    moveByVelocity3(p);
    quellinDropGravity(p, p.velocity);
    LCharacter::applyStageCollision(&p);
    return isGrounded(p);
}

// Attack 1: action 41's slide.
bool quellinPartnerAttack1Start(LCharacter* partner) {
    if (!partner)
        return false;
    quellinPartnerBegin(*partner, QUELLIN_PARTNER_1, QUELLIN_WORK_0);
    return true;
}

bool quellinPartnerAttack1Update(LCharacter* partner) {
    if (!partner || !quellinSlide41Frame(*partner))
        return false;
    partner->enterPartnerLeave();
    return true;
}

// Attack 2: a short advance that pushes and counts as a close threat.
bool quellinPartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    setBodyPushes(*partner, true);
    setCpuThreat(*partner, true);
    quellinPartnerBegin(*partner, QUELLIN_PARTNER_2, QUELLIN_WORK_3);
    return true;
}

bool quellinPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    if (quellinInFrames(*partner, QUELLIN_PARTNER_2_MOVES.first, QUELLIN_PARTNER_2_MOVES.last))
        quellinMovementStep(*partner, QUELLIN_WORK_3);
    return quellinLeaveAtMotionEnd(*partner);
}

// Attack 3: the kick-off of strength 2; once it touched a main fighter (and was not started as
// the rescue's attack) its second motion gives the caller the speed-up status.
bool quellinPartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    setBodyPushes(*partner, true);
    quellinPartnerBegin(*partner, QUELLIN_PARTNER_3, QUELLIN_WORK_3);
    return true;
}

bool quellinPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (p.actionStep == QUELLIN_KICK_EX_FOLLOW_STEP) {
        if (quellinInFrames(p, QUELLIN_SPEED_UP_FRAME, QUELLIN_SPEED_UP_FRAME))
            if (LCharacter* caller = liveFighterOf(p.mainFighter))
                caller->startOwnedEffects(QUELLIN_SPEED_UP_STATUS,
                                          QUELLIN_PARTNER_SPEED_UP_FRAMES);
        return quellinLeaveAtMotionEnd(p);
    }
    if (!quellinKickFrame(p, 2))
        return false;
    const LCharacter* touched = liveFighterOf(p.damagedTarget);
    if (touched && touched->isRegisteredMain() &&
        p.actionId != QUELLIN_PARTNER_3_ASSIST_ACTION) {
        setCpuThreat(p, false);
        p.motionId = QUELLIN_PARTNER_3_FOLLOW_MOTION;
        p.actionStep = QUELLIN_KICK_EX_FOLLOW_STEP;
        return false;
    }
    p.enterPartnerLeave();
    return true;
}

// Attack 4: super 197 without its pause, camera, voice, hold, pose and partner window.
bool quellinPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    setBodyPushes(*partner, true);
    quellinPartnerBegin(*partner, QUELLIN_PARTNER_4, QUELLIN_WORK_3);
    spawnUnitSuperEffects(*partner);
    return true;
}

// Motion 3020 shows its smoke and shake on its frame 3 as in the super, though the step acts
// otherwise only once that motion has ended.
bool quellinPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    quellinSuperGlow(p);
    switch (p.actionStep) {
    case 0:
        quellinStrikeAdvance(p, QUELLIN_PARTNER_4_MOVE_FROM);
        if (motionEnded(p)) {
            p.motionId = QUELLIN_STRIKE_SECOND_MOTION;
            p.velocity = Vec3{};
            p.counterFlags |= LCharacter::COUNTER_KIND_2;
            p.damagedTarget = 0;
            p.actionStep = QUELLIN_STRIKE_STEP_MISS;
        }
        return false;
    case QUELLIN_STRIKE_STEP_MISS:
        quellinStrikeSecondFrame(p);
        if (!motionEnded(p))
            return false;
        if (p.damagedTarget != 0) {
            quellinStartStrikeLeap(p, 0);
            return false;
        }
        p.enterPartnerLeave();
        return true;
    default:
        if (!quellinStrikeLeapFrame(p, QuellinStrikeKind::PARTNER))
            return false;
        p.enterPartnerLeave();
        return true;
    }
}
