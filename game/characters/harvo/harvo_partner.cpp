// Harvo called in as his side's partner: where he enters by the call's arrival mode, and his
// four partner attacks (the second and the third sharing one pair of hooks), each of which
// leaves by itself when it is over.
#include "game/battle/character.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/harvo/harvo_moves.h"
#include "game/characters/harvo/harvo_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr int HARVO_PARTNER_WORD_BRAKE = 0;     // float
constexpr int HARVO_PARTNER_WORD_SLIDE_END = 1; // count; in the launch the slowing (float)
constexpr int HARVO_PARTNER_WORD_SPARE = 2;     // count, written and never read
constexpr std::uint16_t HARVO_ACTION_PARTNER_ATTACK_3 = 309;
constexpr std::uint16_t HARVO_ACTION_PARTNER_ATTACK_3_RESCUE = 310;

std::int32_t harvoPartnerFrame(const LCharacter& partner) {
    return static_cast<std::int32_t>(partner.frameEvents.frame) + 1;
}

// The attack's end: the exit jump once its motion has ended. True when it left.
bool harvoPartnerLeaveAtMotionEnd(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

// A slide of speed toward the facing braked over frames, which is also its last frame.
void harvoPartnerSlide(LCharacter& partner, float speed, std::int16_t frames) {
    partner.velocity = Vec3{};
    partner.velocity.x = towardFacing(partner, speed);
    setUnitWordCount(partner, HARVO_PARTNER_WORD_SLIDE_END, frames);
    setUnitWordFloat(partner, HARVO_PARTNER_WORD_BRAKE,
                     -partner.velocity.x / static_cast<float>(frames));
}

bool harvoPartnerInSlide(const LCharacter& partner) {
    return harvoPartnerFrame(partner) <= unitWordCount(partner, HARVO_PARTNER_WORD_SLIDE_END);
}

// The third attack's launch once one of its hits has landed from frame 7: 0.06 forward and 0.08
// up, braked over 28 frames and slowing by 1/300 a frame.
void harvoPartnerStartLaunch(LCharacter& partner) {
    partner.motionId = HARVO_MOTION_PARTNER_3_LAUNCH;
    partner.actionStep = HARVO_PARTNER_STEP_LAUNCH;
    partner.velocity = Vec3{towardFacing(partner, HARVO_LAUNCHER_RISE_SPEED.x),
                            HARVO_LAUNCHER_RISE_SPEED.y, HARVO_LAUNCHER_RISE_SPEED.z};
    setUnitWordFloat(partner, HARVO_PARTNER_WORD_BRAKE,
                     -partner.velocity.x / HARVO_LAUNCHER_RISE_BRAKE_FRAMES);
    setUnitWordFloat(partner, HARVO_PARTNER_WORD_SLIDE_END, HARVO_LAUNCHER_RISE_SLOWING);
}

} // namespace

// Modes 1 to 3 drop him in from 3.4 behind the spot, at height 2.0: mode 1 just behind the
// caller, modes 2 and 3 before the caller's opponent (on the caller without one). Offsets are
// toward the caller's facing.
void harvoPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (!caller)
        return;
    const std::uint8_t mode = p.partnerMode;
    if (mode < 1 || mode > 3) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    p.motionId = HARVO_MOTION_PARTNER_ENTER;
    float spotX = caller->position.x;
    float offset = HARVO_PARTNER_ENTER_OFFSETS[mode];
    if (mode != 1) {
        if (const LCharacter* target = liveFighterOf(p.partnerTarget))
            spotX = target->position.x;
        else
            offset = 0.0f;
    }
    const bool callerLeft = facesLeft(*caller);
    const float spot = spotX + (callerLeft ? -offset : offset);
    p.position =
        Vec3{callerLeft ? spot + HARVO_PARTNER_ENTER_BACK : spot - HARVO_PARTNER_ENTER_BACK,
             HARVO_PARTNER_ENTER_HEIGHT, 0.0f};
    p.velocity =
        Vec3{(spot - p.position.x) * HARVO_PARTNER_ENTER_STEP, HARVO_PARTNER_ENTER_FALL, 0.0f};
    p.setFacingAll(callerLeft);
}

bool harvoPartnerAttack1Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = HARVO_MOTION_PARTNER_1;
    harvoPartnerSlide(*partner, HARVO_PARTNER_1_SPEED, HARVO_PARTNER_1_SLIDE_FRAMES);
    return true;
}

bool harvoPartnerAttack1Update(LCharacter* partner) {
    if (!partner)
        return false;
    const std::int32_t frame = harvoPartnerFrame(*partner);
    if (frame >= 1 && frame <= HARVO_PARTNER_1_SLIDE_FRAMES)
        unitSlideAndBrake(*partner);
    return harvoPartnerLeaveAtMotionEnd(*partner);
}

bool harvoPartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->throwHoldFlags |= LCharacter::PUSHABLE;
    partner->motionId = HARVO_MOTION_PARTNER_RUSH;
    harvoPartnerSlide(*partner, HARVO_PARTNER_RUSH_SPEED, HARVO_PARTNER_RUSH_FRAMES);
    setUnitWordCount(*partner, HARVO_PARTNER_WORD_SPARE, HARVO_PARTNER_RUSH_FRAMES);
    return true;
}

// The rush; attack 2 (308) ends in 7220, attack 3 (309, 310) goes on to 7320 and, when a hit
// has landed once it reached frame 7, launches, falls and lands.
bool harvoPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (p.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(p);
    const std::uint8_t step = p.actionStep;
    if ((step == HARVO_PARTNER_STEP_RUSH || step == HARVO_PARTNER_STEP_2_END ||
         step == HARVO_PARTNER_STEP_3) &&
        harvoPartnerInSlide(p))
        unitSlideAndBrake(p);
    switch (step) {
    case HARVO_PARTNER_STEP_RUSH:
        if (!motionEnded(p))
            return false;
        if (p.actionId == HARVO_ACTION_PARTNER_ATTACK_3 ||
            p.actionId == HARVO_ACTION_PARTNER_ATTACK_3_RESCUE) {
            p.motionId = HARVO_MOTION_PARTNER_3;
            harvoPartnerSlide(p, HARVO_PARTNER_3_SPEED, HARVO_PARTNER_3_SLIDE_FRAMES);
            setUnitWordCount(p, HARVO_PARTNER_WORD_SPARE, HARVO_PARTNER_RUSH_FRAMES);
            p.actionStep = HARVO_PARTNER_STEP_3;
        } else {
            p.motionId = HARVO_MOTION_PARTNER_2_END;
            p.actionStep = HARVO_PARTNER_STEP_2_END;
        }
        return false;
    case HARVO_PARTNER_STEP_3:
        if (p.damagedTarget != 0 && harvoPartnerFrame(p) >= HARVO_PARTNER_3_LAUNCH_FRAME) {
            harvoPartnerStartLaunch(p);
            return false;
        }
        return harvoPartnerLeaveAtMotionEnd(p);
    case HARVO_PARTNER_STEP_LAUNCH:
        unitSlideAndBrake(p);
        harvoRiseFromFrame4(p);
        if (motionEnded(p)) {
            p.motionId = HARVO_MOTION_PARTNER_3_FALL;
            setUnitWordFloat(p, HARVO_PARTNER_WORD_BRAKE, 0.0f);
            setUnitWordFloat(p, HARVO_PARTNER_WORD_SLIDE_END, 0.0f);
            p.actionStep = HARVO_PARTNER_STEP_FALL;
            p.actionFrame = 0;
        }
        return false;
    case HARVO_PARTNER_STEP_FALL:
        if (harvoFallLands(p)) {
            p.motionId = HARVO_MOTION_PARTNER_3_LANDING;
            p.actionStep = HARVO_PARTNER_STEP_LANDED;
        }
        return false;
    case HARVO_PARTNER_STEP_LANDED:
        p.counterFlags |= LCharacter::COUNTER_KIND_2;
        return harvoPartnerLeaveAtMotionEnd(p);
    default: // attack 2's end
        return harvoPartnerLeaveAtMotionEnd(p);
    }
}

bool harvoPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->throwHoldFlags =
        static_cast<std::uint8_t>(partner->throwHoldFlags & ~LCharacter::MELEE_THREAT);
    partner->motionId = HARVO_MOTION_PISTOL_SUPER;
    partner->velocity = Vec3{};
    return true;
}

// The pistol super as a partner attack: its effects on actionFrame 1, the roulette shot at the
// first motion's end (moveTimer untouched), the gun twirl on frame 44.
bool harvoPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    unitTrailOn(p, UNIT_SUPER_TRAIL_COLOUR);
    if (p.actionStep == HARVO_PARTNER_4_STEP_FIRED) {
        if (unitOnMotionFrame(p, HARVO_PISTOL_SUPER_TWIRL_FRAME))
            harvoTwirlGun(p);
        if (unitOnMotionFrame(p, HARVO_PISTOL_SUPER_RELEASE_FRAME))
            p.counterFlags =
                static_cast<std::uint8_t>(p.counterFlags & ~LCharacter::COUNTER_KIND_1);
        return harvoPartnerLeaveAtMotionEnd(p);
    }
    if (p.actionFrame == 1)
        spawnUnitSuperEffects(p);
    if (motionEnded(p)) {
        p.actionStep = HARVO_PARTNER_4_STEP_FIRED;
        p.motionId = HARVO_MOTION_PISTOL_SUPER_FIRE;
        p.actionFrame = -1;
        harvoFireRoulette(p);
    }
    return false;
}
