// The default onCpuThink hook: the computer opponent's hesitation roll and its choice of a
// normal attack by the distance to the target in multiples of its own reaches, with the command
// normals its traits enable, the jumping attacks and the chains into stronger normals.
#include <cmath>
#include <cstdint>

#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/cpu_opponent.h"

namespace {

// Bits of cpuState.situation. The set shot, guard-or-hit, down and recovering values equal the
// MODE_SIT ones in cpu_modes.cpp, so a change must be made in both places.
constexpr std::uint32_t NORMAL_SIT_SET_SHOT_NEAR = 0x800;
constexpr std::uint32_t NORMAL_SIT_GUARD_OR_HIT = 0x4000;
constexpr std::uint32_t NORMAL_SIT_DOWN = 0x8000;
constexpr std::uint32_t NORMAL_SIT_RECOVERING = 0x40000;
constexpr std::uint32_t NORMAL_SIT_OWN_AIR = 0x800000;
constexpr std::uint32_t NORMAL_SIT_TARGET_AIR = 0x2000000;

constexpr std::uint32_t NORMAL_BUTTON_1 = CommandInput::BUTTON_1;
constexpr std::uint32_t NORMAL_BUTTON_2 = CommandInput::BUTTON_2;
constexpr std::uint32_t NORMAL_BUTTON_3 = CommandInput::BUTTON_3;
constexpr std::uint32_t NORMAL_DOWN = CommandInput::DIRECTION_DOWN;

// w saturates here after each division, so a hesitation past 100 always stays a hesitation.
constexpr std::int32_t NORMAL_HESITATION_CAP = 32767;

struct NormalActionSet {
    std::uint16_t actions[8];
    bool holds(std::uint16_t action) const {
        // Compares all eight entries. A shorter list would be padded with zeros and would then
        // hold action 0 too.
        for (const std::uint16_t a : actions)
            if (a == action)
                return true;
        return false;
    }
};
// No action stands in two of the three lists, and none falls in the 70 to 253 span of
// normalInSpecial, so at most one of light, medium, heavy and special is true.
constexpr NormalActionSet NORMAL_LIGHTS = {{31, 35, 36, 37, 44, 47, 48, 49}};
constexpr NormalActionSet NORMAL_MEDIUMS = {{32, 38, 39, 40, 45, 50, 51, 52}};
constexpr NormalActionSet NORMAL_HEAVIES = {{33, 41, 42, 43, 46, 53, 54, 55}};

bool normalInSpecial(std::uint16_t action) {
    return action >= 70 && action <= 253;
}

// The low end belongs to the range and the high end does not.
bool normalInRange(float v, float low, float high) {
    return v >= low && v < high;
}

// w / (reactionChance x factor), truncated, at most the cap.
std::int32_t normalHesitationDivide(std::int32_t w, float reactionChance, float factor) {
    // A weaker reactionChance gives a larger result: 50 with factor 2.5 becomes 20 at 1.0 and 40
    // at 0.5. The negated comparison also catches infinity and NaN, so a reactionChance of 0
    // yields the cap instead of an undefined conversion to integer.
    const float q = static_cast<float>(w) / (reactionChance * factor);
    if (!(q < static_cast<float>(NORMAL_HESITATION_CAP)))
        return NORMAL_HESITATION_CAP;
    return static_cast<std::int32_t>(q);
}

// What one call measures once and every rule reads.
struct NormalTerms {
    // The fields down to back are filled by position in normalTermsOf, so adding or moving one
    // means changing both places alike. The references tie the terms to the call that built them.
    LCharacter& fighter;
    const LCharacter& target;
    std::uint32_t situation;
    bool light, medium, heavy, special;
    bool chain7;
    std::uint8_t chainRunning; // character 7's first chain-step byte
    bool down, guardOrHit, recovering, targetAir, ownAir;
    bool setShotMode;
    // rD and rE are the gap in multiples of tuningD and tuningE; the plain crouching presses use
    // rE, the other ground rules rD. rx and ry serve the air rules, dy the height limits on the
    // ground.
    float rD, rE, rx, dy, ry;
    std::uint32_t forward, back;
    // Factors on the chances of buttons 1, 2 and 3; m1s replaces m1 for the standing press of
    // button 1.
    float m1 = 1.0f, m2 = 1.0f, m3 = 1.0f, m1s = 1.0f;

    // Reads the situation word, not the trait flags in cpuState.flags that the modes test.
    bool trait(std::uint32_t bit) const { return (situation & bit) != 0; }
};

void normalGeometry(NormalTerms& t) {
    const CpuAiState& cpu = t.fighter.cpuState;
    float dx = cpu.targetDx;
    float gap = cpu.gap;
    float dy = cpu.targetDy;
    float vertical = -cpu.targetDy - t.target.cpuState.height;
    if (t.setShotMode) {
        const bool high = cpu.predictedY + cpu.setShotDy > 0.9f;
        // The set shot replaces the target just when both are on the same level: shot high and
        // fighter airborne, or shot low and fighter grounded. Otherwise the distances to the
        // target stay. targetAir follows the shot, because the air rules choose by it.
        if (high == t.ownAir) {
            dx = cpu.setShotDx;
            // Takes the edge off the distance when the shot is beyond it. With halfWidth 0.27 the
            // edge is 0.6, so a setShotDx of 1.5 gives a gap of 0.9, while 0.5 stays 0.5.
            const float edge = cpu.halfWidth + 0.33f;
            gap = cpu.setShotDx > edge ? cpu.setShotDx - edge : cpu.setShotDx;
            dy = cpu.setShotDy - 0.6f;
            vertical = -dy - 1.2f;
            t.targetAir = high;
        }
    }
    // Both branches meet at a tuningD of 0.8, where the sum is 1.0, so the height scale does not
    // jump there and does not drop below about 1.0. The divisions below need tuningD and tuningE
    // to be other than 0.
    const float k = cpu.tuningD < 0.8f ? 1.0f : cpu.tuningD + 0.2f;
    t.rD = gap / cpu.tuningD;
    t.rE = gap / cpu.tuningE;
    t.rx = dx / cpu.tuningD;
    t.dy = dy;
    t.ry = vertical / k;
}

void normalChanceFactors(NormalTerms& t) {
    // Favours chaining upward: during a light, button 2 is tripled; during a medium, button 3 is
    // tripled and button 2 quartered; during a heavy, both are quartered. A base chance of 30 for
    // button 3 thus becomes 90 after a medium and 7 after a heavy.
    if (t.light || t.medium || t.heavy)
        t.m1 = 0.5f;
    if (t.chain7 || t.medium || t.heavy) {
        t.m2 = 0.25f;
        t.m3 = t.heavy ? 0.25f : (t.medium ? 3.0f : 1.0f);
    } else if (t.light) {
        t.m2 = 3.0f;
    }
    // Character 7's second chain-step byte overrides the factors above. Steps 0 and 1 double
    // button 1, step 2 leaves m1 as set before, and later steps double all three. When the target
    // is not down, a guarding or hit target brings button 3 to 0 at steps 1 and 2.
    if (t.chain7) {
        const std::uint8_t step = t.fighter.chainStepByte(1);
        const float lowM2 = cpuIsLowStance(&t.target) ? 1.0f : 0.25f;
        const float hitM3 = t.guardOrHit ? 0.0f : 0.25f;
        if (step <= 1) {
            t.m1 = 2.0f;
            if (t.down) {
                t.m2 = 0.5f;
                t.m3 = 3.0f;
            } else {
                t.m2 = lowM2;
                t.m3 = step == 0 ? 3.0f : hitM3;
            }
        } else if (step == 2) {
            if (t.down) {
                t.m2 = 0.5f;
                t.m3 = 3.0f;
            } else {
                t.m2 = lowM2;
                t.m3 = hitM3;
            }
        } else {
            t.m1 = t.m2 = t.m3 = 2.0f;
        }
    }
    // Must come last, since it copies the final m1. Against a target in a low stance it drops to
    // 0.1 whatever the chain says, so base chances of 30 and 5 become 3 and 0.
    t.m1s = cpuIsLowStance(&t.target) ? 0.1f : t.m1;
}

// Returns the limit cpuDecide compares its draw with: the higher it is, the more often the call
// ends without a press. The divisions act on each other's results, while fixed values such as 70
// replace what came before, so the order of the steps matters.
std::int32_t normalHesitation(const NormalTerms& t) {
    const LCharacter& fighter = t.fighter;
    const float rc = fighter.cpuState.reactionChance;
    std::int32_t w = 50;
    if (!t.chain7 && t.special) {
        // Here a better reactionChance means more waiting: 0.5 gives 74 and 1.0 gives 98.
        w = 50 + static_cast<std::int32_t>(48.0f * rc);
    } else {
        // With reactionChance 1.0 a down target lowers 50 to 20, and to 10 during a light or
        // medium. An airborne fighter divides further, so 20 becomes 5 at factor 4.
        if (t.down) {
            w = normalHesitationDivide(w, rc, 2.5f);
            if (t.light || t.medium)
                w = normalHesitationDivide(w, rc, 2.0f);
        }
        if (t.ownAir) {
            const bool rising = fighter.velocity.y < -0.01f && fighter.position.y < 1.0f;
            w = normalHesitationDivide(w, rc, rising ? 8.0f : 4.0f);
        } else if (t.chain7) {
            w = t.chainRunning < 3 ? normalHesitationDivide(w, rc, 2.0f) : 40;
        } else if (t.heavy) {
            w = 70;
        }
        // Placed after the other cases so that a recovering target overrides them.
        if (t.recovering)
            w = 70;
    }
    // Subtracting 90 takes the usual 50 to -40, which a draw of zero or more cannot fall below, so
    // the call goes on. A capped 32767 stays far above 100 and still hesitates.
    if (t.setShotMode && !t.recovering) {
        const std::uint16_t a = t.target.actionId;
        if (a != 289 && a != 290 && a != 292 && a != 293)
            w -= 90;
    }
    return w;
}

// An air rule's press: the button into pressed and held.
bool normalAirPress(LCharacter& fighter, std::uint32_t button) {
    // Replaces pressed but adds to held, so a down direction set just before survives. The
    // constant true lets the call end an && chain of conditions.
    fighter.commandInput.pressed = button;
    fighter.commandInput.held |= button;
    return true;
}

void normalAirRules(NormalTerms& t) {
    LCharacter& fighter = t.fighter;
    // No air press comes in action 11 or on frame 0 of an action.
    if (fighter.actionId == 11 || fighter.actionFrame == 0)
        return;
    // Tried ahead of the distance rules. The chances of 30 and then 60 share the press out at
    // about 30, 42 and 28 in a hundred for buttons 1, 2 and 3, each with down held.
    if (t.trait(0x200) && fighter.position.y > 0.2f && cpuChanceReaction(8, fighter)) {
        fighter.commandInput.held = NORMAL_DOWN;
        if (cpuChance(30))
            normalAirPress(fighter, NORMAL_BUTTON_1);
        else if (cpuChance(60))
            normalAirPress(fighter, NORMAL_BUTTON_2);
        else
            normalAirPress(fighter, NORMAL_BUTTON_3);
        return;
    }
    const bool falling = fighter.velocity.y < 0.0f || cpuChance(1);
    const float rx = t.rx;
    const float ry = t.ry;
    bool skipToMedium = false;
    // Character 5 presses button 3 on a chance alone, without checking rx or ry. If that fails,
    // the button 3 rules are skipped, so it has no second try at that button in the same call.
    if (fighter.characterId() == 5) {
        if (cpuChance(t.rD > 0.2f ? 50 : 30)) {
            const bool facingLeft = (fighter.facingFlags & LCharacter::FACING_LEFT) != 0;
            const bool movesForward =
                facingLeft ? fighter.velocity.x < 0.0f : fighter.velocity.x > 0.0f;
            if ((movesForward || (!t.targetAir && t.rD < 3.0f)) && cpuChance(99))
                fighter.commandInput.held = NORMAL_DOWN;
            normalAirPress(fighter, NORMAL_BUTTON_3);
            return;
        }
        skipToMedium = true;
    }
    if (!skipToMedium) {
        // From here the buttons are tried from 3 down to 1, and the first rule that passes ends
        // the call. Each button has one rule for a falling fighter and one for an airborne target,
        // with its own window and chance.
        if (falling && rx > -0.3f && rx < 2.2f && ry < 0.5f && cpuChance(30) &&
            normalAirPress(fighter, NORMAL_BUTTON_3))
            return;
        if (t.targetAir && rx > -0.2f && rx < 2.0f && ry > -1.9f && ry < 0.5f && cpuChance(10) &&
            normalAirPress(fighter, NORMAL_BUTTON_3))
            return;
    }
    // Shrinking the ratio widens the windows of buttons 2 and 1 for character 15: a limit of 1.8
    // is then met up to about 2.57.
    const float rx2 = fighter.characterId() == 15 ? rx * 0.7f : rx;
    if (falling && rx2 > -0.4f && rx2 < 1.8f && ry < 0.2f && cpuChance(30) &&
        normalAirPress(fighter, NORMAL_BUTTON_2))
        return;
    if (t.targetAir && rx2 > -0.2f && rx2 < 1.9f && ry > -1.7f && ry < -0.3f && cpuChance(20) &&
        normalAirPress(fighter, NORMAL_BUTTON_2))
        return;
    if (falling && rx2 > -0.4f && rx2 < 1.3f && ry < 0.4f && cpuChance(40) &&
        normalAirPress(fighter, NORMAL_BUTTON_1))
        return;
    if (t.targetAir && rx2 > -0.4f && rx2 < 1.4f && ry > -1.6f && ry < -0.4f && cpuChance(20))
        normalAirPress(fighter, NORMAL_BUTTON_1);
}

// A ground rule's press: the button in pressed, and button and direction in held (only the
// direction under the input lock).
bool normalPress(LCharacter& fighter, std::uint32_t button, std::uint32_t direction) {
    CommandInput& input = fighter.commandInput;
    // Overwrites both words, so a direction set earlier in the step is lost, unlike in
    // normalAirPress.
    input.pressed = button;
    input.held = input.isLocked() ? direction : (button | direction);
    return true;
}

// Truncates, so small chances can vanish: 8 at 0.25 is 2, but 5 at 0.1 is 0.
std::int32_t normalScaled(float base, float factor) {
    return static_cast<std::int32_t>(base * factor);
}

// Rules 1 to 8 of the ground: the plain normals.
bool normalGroundPlainRules(NormalTerms& t) {
    LCharacter& fighter = t.fighter;
    const std::int32_t id = fighter.characterId();
    const float rD = t.rD;
    const float rE = t.rE;
    const float ady = std::fabs(t.dy);
    if (id == 5 && rD >= 1.8f && cpuChance(normalScaled(70.0f, t.m3)))
        return normalPress(fighter, NORMAL_BUTTON_3, 0);
    // Returns true without a press. That also keeps the command rules from running, and cpuDecide
    // then reports whether input exists.
    if (cpuIsHighAbove(&fighter, &t.target) && cpuChanceReactionLevel(90, fighter))
        return true;
    // A down target opens the window from 0.0 instead of 1.8.
    if (t.trait(0x100) && normalInRange(rD, t.down ? 0.0f : 1.8f, 2.8f) && cpuChance(20))
        return normalPress(fighter, NORMAL_BUTTON_3, t.forward | NORMAL_DOWN);
    // The rules below pair a narrow window at a high chance with a wider one at a low chance.
    // Inside both, the second is a further try: 30 and then 5 make about 33 in a hundred at factor
    // 1.
    if ((normalInRange(rD, -0.2f, 0.3f) && ady < 0.7f && cpuChance(normalScaled(30.0f, t.m1s))) ||
        (normalInRange(rD, -0.1f, 0.5f) && ady < 0.7f && cpuChance(normalScaled(5.0f, t.m1s))))
        return normalPress(fighter, NORMAL_BUTTON_1, 0);
    if ((normalInRange(rE, -0.2f, 0.7f) && ady < 0.4f && cpuChance(normalScaled(30.0f, t.m1))) ||
        (normalInRange(rE, -0.1f, 0.9f) && ady < 0.4f && cpuChance(normalScaled(5.0f, t.m1))))
        return normalPress(fighter, NORMAL_BUTTON_1, NORMAL_DOWN);
    if ((normalInRange(rD, 0.0f, 1.2f) && ady < 1.0f && cpuChance(normalScaled(40.0f, t.m2))) ||
        (normalInRange(rD, -0.1f, 1.5f) && ady < 1.0f && cpuChance(normalScaled(8.0f, t.m2))))
        return normalPress(fighter, NORMAL_BUTTON_2, 0);
    if ((normalInRange(rE, -0.2f, 1.2f) && ady < 0.5f && cpuChance(normalScaled(40.0f, t.m2))) ||
        (normalInRange(rE, -0.1f, 1.5f) && ady < 0.5f && cpuChance(normalScaled(4.0f, t.m2))))
        return normalPress(fighter, NORMAL_BUTTON_2, NORMAL_DOWN);
    // For these four characters the standing button 3 rule reaches 0.6 at most instead of 2.0. A
    // down target raises its chances, from 30 to 60 and from 8 to 20.
    const bool narrow = id == 6 || id == 9 || id == 15 || id == 16;
    const float near = narrow ? 0.4f : 1.2f;
    const float far = narrow ? 0.6f : 2.0f;
    if ((normalInRange(rD, -0.2f, near) && ady < 2.0f &&
         cpuChance(normalScaled(t.down ? 60.0f : 30.0f, t.m3))) ||
        (normalInRange(rD, -0.1f, far) && ady < 1.8f &&
         cpuChance(normalScaled(t.down ? 20.0f : 8.0f, t.m3))))
        return normalPress(fighter, NORMAL_BUTTON_3, 0);
    return false;
}

// Rules 9 to 15 of the ground: the crouching heavy and the command normals of the traits.
bool normalGroundCommandRules(NormalTerms& t) {
    LCharacter& fighter = t.fighter;
    const std::int32_t id = fighter.characterId();
    const float rD = t.rD;
    const float rE = t.rE;
    const float ady = std::fabs(t.dy);
    const bool narrow = id == 6 || id == 9 || id == 15 || id == 16;
    // Runs just when the plain rules returned false, so these rules share what chance is left. As
    // there, order is priority.
    if (t.trait(0x80) && normalInRange(rD, 1.0f, narrow ? 1.5f : 2.3f) && ady < 1.0f &&
        cpuChance(normalScaled(50.0f, t.m3)))
        return normalPress(fighter, NORMAL_BUTTON_3, t.back);
    // Characters 5 and 9 crouch with button 3 at a shorter range. A down target lowers the chances
    // here, the opposite of the standing press.
    const bool shortCrouch = id == 5 || id == 9;
    const float near = shortCrouch ? 0.3f : 1.2f;
    const float far = shortCrouch ? 0.5f : 1.9f;
    if ((normalInRange(rE, -0.2f, near) && ady < 0.8f &&
         cpuChance(normalScaled(t.down ? 10.0f : 30.0f, t.m3))) ||
        (normalInRange(rE, -0.1f, far) && ady < 0.9f &&
         cpuChance(normalScaled(t.down ? 6.0f : 10.0f, t.m3))))
        return normalPress(fighter, NORMAL_BUTTON_3, NORMAL_DOWN);
    if (t.trait(0x40) && normalInRange(rD, 0.0f, 0.6f) && ady < 1.0f &&
        cpuChance(normalScaled(20.0f, t.m3)))
        return normalPress(fighter, NORMAL_BUTTON_3, t.back);
    // These two chances are fixed, so the button 1 factors do not affect them.
    if ((t.trait(0x1) && normalInRange(rD, 0.0f, 0.6f) && ady < 0.6f && cpuChance(20)) ||
        (t.trait(0x2) && normalInRange(rD, 0.4f, 0.8f) && ady < 0.6f && cpuChance(28)))
        return normalPress(fighter, NORMAL_BUTTON_1, t.forward);
    if ((t.trait(0x4) && normalInRange(rD, 0.0f, 0.7f) && ady < 1.0f &&
         cpuChance(normalScaled(20.0f, t.m2))) ||
        (t.trait(0x8) && normalInRange(rD, 0.8f, 1.5f) && ady < 1.2f &&
         cpuChance(normalScaled(36.0f, t.m2))))
        return normalPress(fighter, NORMAL_BUTTON_2, t.forward);
    if (t.trait(0x10) && normalInRange(rD, 0.0f, 1.2f) && ady < 1.2f &&
        cpuChance(normalScaled(40.0f, t.m2)))
        return normalPress(fighter, NORMAL_BUTTON_2, t.back);
    if (t.trait(0x20) && normalInRange(rD, 1.0f, narrow ? 1.6f : 2.4f) && ady < 1.0f &&
        cpuChance(normalScaled(10.0f, t.m3)))
        return normalPress(fighter, NORMAL_BUTTON_3, t.forward);
    return false;
}

// Character 6's and 13's stances go on only on a draw of 96 or more; the jump special of
// trait 0x400. True when the call ends here.
bool normalStanceAndJumpSpecial(LCharacter& fighter) {
    const std::int32_t id = fighter.characterId();
    if ((id == 6 && fighter.actionId == 125) || (id == 13 && fighter.actionId == 70)) {
        if (cpuDrawInt(101.0f) < 96)
            return true;
    }
    const std::uint16_t a = fighter.actionId;
    // Comes before the hesitation roll in cpuDecide, so hesitation does not delay it; it depends
    // on the trait bit, one of four actions and a chance of 20.
    if ((fighter.cpuState.situation & 0x400) != 0 && (a == 12 || a == 15 || a == 16 || a == 17) &&
        randomBelowPercent(20)) {
        const auto strength = static_cast<std::int32_t>(randomIndex(4));
        cpuDecisionEntries().attackDecision(fighter, strength);
        return true;
    }
    return false;
}

// The terms of one call: the action sets, chain7, the situation, the geometry and the factors.
NormalTerms normalTermsOf(LCharacter& fighter, const LCharacter& target) {
    const CpuAiState& cpu = fighter.cpuState;
    const std::uint16_t action = fighter.actionId;
    const std::uint32_t situation = cpu.situation;
    const bool inputLeft = (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0;
    // chain7 and the five measures start as placeholders, because they are worked out from the
    // other fields once those are in place.
    NormalTerms t{fighter,
                  target,
                  situation,
                  NORMAL_LIGHTS.holds(action),
                  NORMAL_MEDIUMS.holds(action),
                  NORMAL_HEAVIES.holds(action),
                  normalInSpecial(action),
                  false,
                  fighter.chainStepByte(0),
                  (situation & NORMAL_SIT_DOWN) != 0,
                  (situation & NORMAL_SIT_GUARD_OR_HIT) != 0,
                  (situation & NORMAL_SIT_RECOVERING) != 0,
                  (situation & NORMAL_SIT_TARGET_AIR) != 0,
                  (situation & NORMAL_SIT_OWN_AIR) != 0,
                  fighter.characterId() == 15 && (situation & NORMAL_SIT_SET_SHOT_NEAR) != 0,
                  0.0f,
                  0.0f,
                  0.0f,
                  0.0f,
                  0.0f,
                  inputLeft ? CommandInput::DIRECTION_LEFT : CommandInput::DIRECTION_RIGHT,
                  inputLeft ? CommandInput::DIRECTION_RIGHT : CommandInput::DIRECTION_LEFT};
    // Has to be set before normalChanceFactors, which reads it. A nonzero first chain byte keeps
    // it true even when the action is neither a normal nor a special.
    t.chain7 = fighter.characterId() == 7 &&
               (t.light || t.medium || t.heavy || t.special || t.chainRunning != 0);
    normalGeometry(t);
    normalChanceFactors(t);
    return t;
}

} // namespace

// Builds the full terms for the fighter's present action and hands out just the factors; nothing
// is pressed.
CpuNormalFactors cpuNormalChanceFactors(LCharacter& fighter, const LCharacter& target) {
    const NormalTerms t = normalTermsOf(fighter, target);
    return {t.m1, t.m2, t.m3, t.m1s};
}

// Settles the target, gives the stance and jump special rules first say, rolls the hesitation and
// then runs either the air or the ground rules. The result is read from the input words, so a rule
// that stops without pressing counts as no decision. A null fighter or a target that is not live
// gives false.
bool cpuDecide(LCharacter* fighterPtr) {
    if (!fighterPtr)
        return false;
    LCharacter& fighter = *fighterPtr;
    CpuAiState& cpu = fighter.cpuState;
    // An empty handle is filled from opponentHandle and kept in cpuState, so later calls use the
    // same target.
    if (cpu.targetHandle == 0)
        cpu.targetHandle = fighter.opponentHandle;
    const LCharacter* target = liveFighterFromHandle(cpu.targetHandle);
    if (!target)
        return false;
    if (normalStanceAndJumpSpecial(fighter))
        return cpuProducedInput(fighter);

    NormalTerms t = normalTermsOf(fighter, *target);
    const std::int32_t w = normalHesitation(t);
    // A limit of 0 or less lets the call through, and one above 100 stops it.
    if (cpuDrawInt(101.0f) < w)
        return false;
    // Actions 294 and 295 use the ground rules even while the situation word says the fighter is
    // airborne.
    if (t.ownAir && !fighter.isAction294or295())
        normalAirRules(t);
    else if (!normalGroundPlainRules(t))
        normalGroundCommandRules(t);
    return cpuProducedInput(fighter);
}
