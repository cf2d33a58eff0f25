// The computer opponent's follow-up rules of the characters whose actions branch on further
// input: character 7's, 13's, 6's, 10's, 15's and 16's, each for the actions it extends.
#include <cstdint>

#include "game/battle/character.h"
#include "game/fighter/cpu_attack_rules.h"
#include "game/fighter/cpu_follow_step_internal.h"
#include "game/fighter/cpu_opponent.h"

namespace cpu_follow {
namespace {

// Character 16's third follow-up block also answers a command of its state 3 marked this step.
constexpr std::uint8_t FOLLOW_LIRAE_MARKED_STATE = 3;

// Up is held; then, on randomBelowPercent (70), a side as well: left on a second
// randomBelowPercent (50), else right.
void holdSideOfJump(CommandInput& input) {
    if (randomBelowPercent(70))
        input.held |= randomBelowPercent(50) ? FOLLOW_LEFT : FOLLOW_RIGHT;
}

// The forward dash: the dash state toward the side the fighter faces.
void markForwardDash(LCharacter& fighter) {
    const bool facesLeft = (fighter.facingFlags & LCharacter::FACING_LEFT) != 0;
    fighter.commonMatchState(facesLeft ? FOLLOW_MATCH_DASH_L : FOLLOW_MATCH_DASH_R).matched = 1;
}

// Character 7 never takes the generic follow-ups: its rules always end the step.
bool dornFollowUps(FollowStep& s) {
    const CpuAttackTerms& t = s.terms;
    if ((s.action == 88 || s.action == 92) && t.height < 0.2f) {
        if (s.react(4))
            s.input.pressed = FOLLOW_B3;
    } else if (s.action == 90 && t.down && s.fullGauge && s.react(40)) {
        s.input.pressed |= FOLLOW_B123;
    }
    return true;
}

// The dash special: up to three button presses, the last success standing, then held.
void yessaDashFollowUp(FollowStep& s) {
    const std::int32_t p = s.terms.gap > 1.0f ? 24 : 32;
    if (s.react(p))
        s.input.pressed = FOLLOW_B1;
    if (s.react(p))
        s.input.pressed = FOLLOW_B2;
    if (s.react(p))
        s.input.pressed = FOLLOW_B3;
    pressAndHold(s.input, s.input.pressed);
}

// On the wall (actions 20 to 23): a move off the wall while nothing else was pressed, then
// the forward dash when close.
void yessaWallFollowUp(FollowStep& s) {
    CommandInput& input = s.input;
    if (nothingPressed(s)) {
        if (s.react(6))
            input.pressed = FOLLOW_B1;
        if (s.react(6))
            input.pressed = FOLLOW_B2;
        if (s.react(6))
            input.pressed = FOLLOW_B3;
        if (s.react(6) && s.halfGauge)
            input.pressed = FOLLOW_B23;
        if (s.react(6))
            input.held |= FOLLOW_DOWN;
        if (s.chance(8)) {
            input.pressed |= FOLLOW_UP;
            input.held |= FOLLOW_UP;
            holdSideOfJump(input);
        }
    }
    if (s.gapRatio < 0.7f && s.react(8))
        markForwardDash(s.fighter);
}

// In the air and the leaps (actions 12 and 95 to 100): into a wall it touches, or a jump.
void yessaAirFollowUp(FollowStep& s) {
    CommandInput& input = s.input;
    const std::uint8_t contact = s.fighter.contactFlags;
    if ((contact & LMove::CONTACT_LEFT_WALL) && s.react(24)) {
        input.held = 0;
        input.pressed = FOLLOW_LEFT;
    }
    if ((contact & LMove::CONTACT_RIGHT_WALL) && s.react(24)) {
        input.held = 0;
        input.pressed = FOLLOW_RIGHT;
    }
    if (s.react(54)) {
        pressAndHold(input, FOLLOW_UP);
        holdSideOfJump(input);
    }
    if (s.gapRatio < 0.3f && s.react(8))
        markForwardDash(s.fighter);
}

bool yessaFollowUps(FollowStep& s) {
    const std::uint16_t a = s.action;
    if (a == 70) {
        yessaDashFollowUp(s);
    } else if (inRange(a, 20, 23)) {
        yessaWallFollowUp(s);
    } else if (a == 12 || inRange(a, 95, 100)) {
        yessaAirFollowUp(s);
    } else if (inRange(a, 101, 106)) {
        // The warp: the button held picks where she comes up.
        static constexpr std::uint32_t WARP_HELD[] = {FOLLOW_B1, FOLLOW_B2, FOLLOW_B3, FOLLOW_B23};
        for (const std::uint32_t word : WARP_HELD)
            if (s.chance(50))
                s.input.held = word;
    } else {
        return false;
    }
    return true;
}

bool quellinFollowUps(FollowStep& s) {
    const CpuAttackTerms& t = s.terms;
    const std::uint16_t a = s.action;
    if (inRange(a, 125, 148) && s.fighter.velocity.y <= -0.03f && t.height <= 0.7f &&
        s.fighter.actionFrame >= 20) {
        // Falling toward the ground late in the stance: its attack buttons.
        if (s.react(24))
            s.input.pressed = FOLLOW_B1;
        if (s.react(24))
            s.input.pressed = FOLLOW_B2;
        if (s.react(26))
            s.input.pressed = FOLLOW_B3;
        if (s.react(8))
            s.input.pressed = FOLLOW_B23;
        pressAndHold(s.input, s.input.pressed);
        return true;
    }
    if (inRange(a, 101, 124)) {
        const std::int32_t p = t.guarding ? 8 : t.down ? 48 : 24;
        for (std::int32_t base = 0; base < 3; ++base)
            if (s.react(p))
                cpuPressCommand(s.fighter, 40, base);
        if (s.react(p) && s.halfGauge)
            cpuPressCommand(s.fighter, 40, 3);
        return true;
    }
    return false;
}

bool harvoFollowUps(FollowStep& s) {
    if (!inRange(s.action, 87, 229))
        return false;
    const CpuAttackTerms& t = s.terms;
    const std::int32_t outer = t.recovering ? 0 : (t.down || t.moveFlag) ? 8 : 4;
    const bool airOpening = t.targetAir && !t.recovering && !t.reacting && !t.guarding;
    if (s.react(outer))
        s.input.pressed = FOLLOW_B1;
    if (s.react(airOpening ? 8 : 0))
        s.input.pressed = FOLLOW_B2;
    if (s.react(outer))
        s.input.pressed = FOLLOW_B3;
    addToHeld(s.input);
    return true;
}

bool mavikFollowUps(FollowStep& s) {
    if (s.action != 96)
        return false;
    const CpuAttackTerms& t = s.terms;
    if (s.react(t.guarding ? 1 : t.down ? 40 : 1))
        s.input.pressed |= FOLLOW_B1;
    return true;
}

// Character 16's two reductions of a chance value (divisions truncate toward zero).
std::int32_t lirae10(const CpuAttackTerms& t, std::int32_t x) {
    if (t.recovering)
        return x / 10;
    return t.down || t.moveFlag ? x : x / 2;
}
std::int32_t lirae6(const CpuAttackTerms& t, std::int32_t x) {
    if (t.recovering)
        return x / 10;
    if (t.guarding)
        return x / 6;
    return t.down || t.moveFlag ? x : x / 8;
}

void clearButtons123(CommandInput& input) {
    input.pressed &= ~FOLLOW_B123;
    input.held &= ~FOLLOW_B123;
}

// Actions 70 to 77: one of the three buttons, the light one first.
void liraeChainFollowUp(FollowStep& s) {
    const CpuAttackTerms& t = s.terms;
    clearButtons123(s.input);
    const std::int32_t k = t.guarding ? 1 : t.down ? 24 : s.gapRatio < 1.2f ? 8 : 4;
    const std::int32_t p = lirae10(t, k);
    if (s.react(p))
        s.input.pressed = FOLLOW_B1;
    else if (s.react(p))
        s.input.pressed = FOLLOW_B2;
    else if (s.react(p))
        s.input.pressed = FOLLOW_B3;
    addToHeld(s.input);
}

// Actions 78 to 86: one of the three buttons by distance, the middle one first; none while a
// shot comes close.
void liraeRangeFollowUp(FollowStep& s) {
    const CpuAttackTerms& t = s.terms;
    const float r = s.gapRatio;
    clearButtons123(s.input);
    const std::int32_t k1 = r < 0.8f ? 48 : s.react(100) ? 1 : 8;
    const std::int32_t k2 = t.targetAir && r < 0.6f ? 56 : s.react(100) ? 0 : 4;
    const std::int32_t k3 = r < 1.2f ? 48 : s.react(100) ? 1 : 8;
    if (s.fighter.cpuState.shotDistance < 1.5f && s.react(100))
        return;
    if (s.react(lirae6(t, k2)))
        s.input.pressed = FOLLOW_B2;
    else if (s.react(lirae10(t, k1)))
        s.input.pressed = FOLLOW_B1;
    else if (s.react(lirae10(t, k3)))
        s.input.pressed = FOLLOW_B3;
    addToHeld(s.input);
}

// Her state-3 command or actions 105 to 112: all three buttons held unless chance k says no.
void liraeHoldAllFollowUp(FollowStep& s) {
    const CpuAttackTerms& t = s.terms;
    const float r = s.gapRatio;
    std::int32_t k = t.guarding ? 40 : t.down && r < 0.4f ? 90 : 8;
    if (r > 0.6f && s.react(100))
        k /= 2;
    if (s.fighter.cpuState.shotDistance < 0.8f && s.react(100))
        k /= 6;
    if (s.react(100) && !s.chance(k))
        s.input.held |= FOLLOW_B123;
}

// Actions 113 to 118: buttons 1 and 2 kept held while gauge 1 is (nearly) full or she guards.
void liraeGaugeFollowUp(FollowStep& s) {
    const LCharacter& f = s.fighter;
    std::uint16_t q = static_cast<std::uint16_t>(10 * (f.gauge1Max - f.gauge1));
    if (s.react(100) && f.cpuState.guardHold != 0)
        q = 0;
    if (!s.chance(q))
        s.input.held |= FOLLOW_B12;
}

bool liraeFollowUps(FollowStep& s) {
    const std::uint16_t a = s.action;
    if (inRange(a, 70, 77))
        liraeChainFollowUp(s);
    else if (inRange(a, 78, 86))
        liraeRangeFollowUp(s);
    else if (s.fighter.characterMatchState(FOLLOW_LIRAE_MARKED_STATE).matched ||
             inRange(a, 105, 112))
        liraeHoldAllFollowUp(s);
    else if (inRange(a, 113, 118))
        liraeGaugeFollowUp(s);
    else
        return false;
    return true;
}

} // namespace

bool characterFollowUps(FollowStep& s) {
    switch (s.fighter.characterId()) {
    case 6:
        return quellinFollowUps(s);
    case 7:
        return dornFollowUps(s);
    case 10:
        return harvoFollowUps(s);
    case 13:
        return yessaFollowUps(s);
    case 15:
        return mavikFollowUps(s);
    case 16:
        return liraeFollowUps(s);
    default:
        return false;
    }
}

} // namespace cpu_follow
