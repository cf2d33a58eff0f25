// The computer opponent's follow-up inputs, run by every decision step after the mode: the
// buttons and commands that continue the move the fighter is in (the branches and chains of its
// specials), the character-specific extensions of certain actions, character 15's jumps over its
// own set shots and the finishing press of action 271. Everything is added on top of what the
// mode wrote this step; every chance is one game draw, taken only where its rule is reached.
#include <cstdint>

#include "game/battle/character.h"
#include "game/fighter/cpu_attack_rules.h"
#include "game/fighter/cpu_decision_terms.h"
#include "game/fighter/cpu_opponent.h"

namespace {

constexpr std::uint32_t FOLLOW_B1 = CommandInput::BUTTON_1;
constexpr std::uint32_t FOLLOW_B2 = CommandInput::BUTTON_2;
constexpr std::uint32_t FOLLOW_B3 = CommandInput::BUTTON_3;
constexpr std::uint32_t FOLLOW_B23 = FOLLOW_B2 | FOLLOW_B3;
constexpr std::uint32_t FOLLOW_B12 = FOLLOW_B1 | FOLLOW_B2;
constexpr std::uint32_t FOLLOW_B123 = FOLLOW_B1 | FOLLOW_B2 | FOLLOW_B3;
constexpr std::uint32_t FOLLOW_UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t FOLLOW_DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t FOLLOW_LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t FOLLOW_RIGHT = CommandInput::DIRECTION_RIGHT;
constexpr std::uint32_t FOLLOW_SIT_HALF_GAUGE = 0x8000000;
constexpr std::uint32_t FOLLOW_SIT_FULL_GAUGE = 0x10000000;
constexpr int FOLLOW_MATCH_DASH_L = 0;
constexpr int FOLLOW_MATCH_DASH_R = 1;
constexpr int FOLLOW_MATCH_HIGH_JUMP = 4;
// Character 16's third follow-up block also answers a command of its state 3 marked this step.
constexpr std::uint8_t FOLLOW_LIRAE_MARKED_STATE = 3;
constexpr std::uint16_t FOLLOW_FINISH_ACTION = 271;
constexpr float FOLLOW_FINISH_GAP = 3.0f;

// What one follow-up step reads once: the attack choice's terms (R, G, D, M, K, A, |gap|, the
// own height and the chances) and the measures only the follow-ups use.
struct FollowStep {
    CpuAttackTerms terms;
    LCharacter& fighter;
    CommandInput& input;
    std::uint16_t action;
    float gapRatio;
    bool halfGauge;
    bool fullGauge;
    // The gap the finishing press of action 271 tests: |gap|, or the distance to the set shot
    // character 15 jumps over.
    float finishGap;

    bool react(std::int32_t percent) const { return terms.react(percent); }
    bool chance(std::int32_t percent) const { return cpuChance(percent); }
    bool both(std::int32_t percent) const { return terms.both(percent); }
};

bool inRange(std::uint16_t action, std::uint16_t low, std::uint16_t high) {
    return action >= low && action <= high;
}

// Nothing pressed yet this step: no delayed button in the pressed word (which counts only while
// the input lock is clear) and no command marked.
bool nothingPressed(const FollowStep& s) {
    const bool buttons =
        (s.input.pressed & CommandInput::DELAYED_BUTTON_MASK) != 0 && !s.input.isLocked();
    return !buttons && s.fighter.cpuState.commandIssued == 0;
}

// Press the word and hold it: pressed = held = word, only held = 0 under the input lock.
void pressAndHold(CommandInput& input, std::uint32_t word) {
    input.pressed = word;
    input.held = input.isLocked() ? 0 : word;
}

// Add to held: the pressed word ORed into held, nothing under the input lock.
void addToHeld(CommandInput& input) {
    if (!input.isLocked())
        input.held |= input.pressed;
}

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

// --- Character 15's jumps over its own set shot ---

// sx and sy of the set shot relative to the fighter (sy from its middle); both bounds open.
struct SetShotJumpWindow {
    float sxLow;
    float sxHigh;
    float syLow;
    float syHigh;
    std::int32_t chance; // cpuChanceReactionLevel
    std::uint32_t jump;  // screen directions
};
constexpr SetShotJumpWindow SET_SHOT_JUMP_WINDOWS[] = {
    {0.1f, 0.5f, 0.9f, 2.6f, 30, FOLLOW_UP},
    {-2.0f, -0.1f, 0.9f, 2.6f, 30, FOLLOW_UP | FOLLOW_LEFT},
    {0.8f, 2.2f, 0.9f, 2.6f, 30, FOLLOW_UP | FOLLOW_RIGHT},
    {-2.5f, -1.1f, 0.6f, 1.6f, 5, FOLLOW_UP | FOLLOW_LEFT},
    {1.8f, 2.8f, 0.6f, 1.6f, 5, FOLLOW_UP | FOLLOW_RIGHT},
};

void mavikSetShotJump(FollowStep& s) {
    if (!nothingPressed(s))
        return;
    const CpuAiState& cpu = s.fighter.cpuState;
    const float sx = cpu.setShotDx;
    const float sy = cpu.setShotDy - cpu.height / 2.0f;
    for (const SetShotJumpWindow& w : SET_SHOT_JUMP_WINDOWS) {
        if (sx > w.sxLow && sx < w.sxHigh && sy > w.syLow && sy < w.syHigh && s.both(w.chance)) {
            s.input.held = (s.input.held & ~FOLLOW_DOWN) | w.jump;
            s.fighter.commonMatchState(FOLLOW_MATCH_HIGH_JUMP).matched = 1;
            s.finishGap = sx - cpu.halfWidth;
            return;
        }
    }
}

// --- The character rules; each answers true when it ends the step (on to the finishing
// press) ---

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

// --- Every character's follow-ups inside a running special move ---

void genericFollowUps(FollowStep& s) {
    if (!inRange(s.action, 70, 253) || s.fighter.frameEvents.endPassed || !s.chance(75))
        return;
    const std::int32_t p = s.terms.height > 0.5f ? 5 : 10;
    if (s.chance(p))
        s.input.pressed = FOLLOW_B1;
    else if (s.chance(p))
        s.input.pressed = FOLLOW_B2;
    else if (s.chance(p))
        s.input.pressed = FOLLOW_B3;
    else if (s.halfGauge && s.chance(5))
        s.input.pressed = FOLLOW_B23;
    addToHeld(s.input);
    // The branches of commands 8 and 16 in every button variant, each on its own.
    for (const std::int32_t command : {8, 16}) {
        for (std::int32_t base = 0; base < 3; ++base)
            if (s.chance(20))
                cpuPressCommand(s.fighter, command, base);
        if (s.halfGauge && s.chance(10))
            cpuPressCommand(s.fighter, command, 3);
    }
}

} // namespace

void cpuCommonStep(LCharacter& fighter) {
    const LCharacter* target = cpuLiveTarget(fighter);
    if (!target)
        return;
    const std::uint32_t sit = fighter.cpuState.situation;
    FollowStep s{cpuAttackTermsOf(fighter, *target, 0),
                 fighter,
                 fighter.commandInput,
                 fighter.actionId,
                 cpuGapRatio(fighter),
                 (sit & FOLLOW_SIT_HALF_GAUGE) != 0,
                 (sit & FOLLOW_SIT_FULL_GAUGE) != 0,
                 0.0f};
    s.finishGap = s.terms.gap;
    const std::int32_t id = fighter.characterId();
    if (id == 15)
        mavikSetShotJump(s);
    if (!characterFollowUps(s) && id != 7)
        genericFollowUps(s);
    if (s.action == FOLLOW_FINISH_ACTION && s.finishGap < FOLLOW_FINISH_GAP && s.chance(98)) {
        s.input.pressed |= FOLLOW_B23;
        s.input.held |= FOLLOW_B23;
    }
}
