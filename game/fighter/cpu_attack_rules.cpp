// The computer opponent's special-move rule lists, one short function per character id 1 to 16
// in id order. Each list tests distance bands on the gap in order; a step whose chance and
// extra condition hold marks its command and ends the call. Command numbers are the
// character's per-character motion-command indices; the base adds the button variant.
#include <algorithm>
#include <cmath>

#include "game/battle/character.h"
#include "game/battle/shot.h"
#include "game/fighter/cpu_attack_rules.h"
#include "game/fighter/cpu_opponent.h"

namespace {

constexpr std::uint32_t RULE_DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t RULE_BUTTON_2 = CommandInput::BUTTON_2;
constexpr std::uint32_t RULE_BUTTON_3 = CommandInput::BUTTON_3;
// Both bits are tested against cpuState.situation in mavikTermsOf, so they have to agree with the
// code that sets that word.
constexpr std::uint32_t RULE_SIT_SET_SHOT_NEAR = 0x800;
constexpr std::uint32_t RULE_SIT_SET_SHOT_ON_TARGET = 0x2000;

// The flag of characters 1, 2 and 4 that keeps command 40 off a downed target far away.
bool ruleOk40(const CpuAttackTerms& t, bool farEnough) {
    // The reaction roll stands last, so it is made only for a downed target that is far enough
    // away. In every other case command 40 stays allowed without a roll.
    return !(t.down && farEnough && t.react(100));
}

void rulesTovan(CpuAttackTerms& t) {
    if (t.ownAir) {
        t.cmd(t.height > 0.1f, 16);
        return;
    }
    // With button 3 or 4 the distance part is false, so command 40 is never held back for those
    // variants.
    const bool ok40 = ruleOk40(t, t.gap > 0.8f && t.button < 3);
    if (t.gap < 1.8f) {
        // The chance stands before ok40, so it is evaluated even when command 40 is barred, and a
        // barred 40 falls through to command 8. The four odds read as recovering 6, guarding 10,
        // down or moveFlag 60, otherwise 7.
        if (t.cmd(t.chance(CpuOdds(6, 10, 60, 7)) && ok40, 40) || t.cmd(t.chance(40), 8))
            return;
        t.cmd(t.chance(CpuOdds(10, 100, 50)), 16);
        return;
    }
    if (t.cmd(t.chance(60), 8) || t.cmd(t.chance(CpuOdds(7, 70, 35)), 16))
        return;
    t.cmd(t.chance(CpuOdds(10, 16, 100, 12)) && ok40, 40);
}

void rulesBelric(CpuAttackTerms& t) {
    if (t.ownAir)
        return;
    // Either condition is enough here: button 2 can lose command 40 against a downed target at any
    // gap, the other buttons only beyond 0.8.
    const bool ok40 = ruleOk40(t, t.gap > 0.8f || t.button == 2);
    const std::int32_t b = t.button;
    if (t.gap < 0.8f) {
        if (t.cmd(t.chance(CpuOdds(5, 8, 50, 6)) && ok40, 40) ||
            t.cmd(t.chance(CpuOdds(5, 50, 25)), 16, b == 0 ? 1 : b))
            return;
        t.cmd(t.chance(100), 8);
    } else if (t.gap < 1.2f) {
        if (t.cmd(t.chance(CpuOdds(2, 20, 10)), 16) ||
            t.cmd(t.chance(CpuOdds(2, 3, 20, 2)) && ok40, 40))
            return;
        t.cmd(t.chance(100), 8);
    } else {
        // From gap 1.2 outward command 16 is asked for in variant 0 whatever the button is, and
        // the closing command 8 replaces variant 2 with 0.
        if (t.cmd(t.chance(CpuOdds(1, 10, 5)), 16, 0) ||
            t.cmd(t.chance(CpuOdds(1, 1, 10, 1)) && ok40, 40))
            return;
        t.cmd(t.chance(100), 8, b == 2 ? 0 : b);
    }
}

void rulesGarn(CpuAttackTerms& t) {
    if (t.ownAir)
        return;
    const std::int32_t b = t.button;
    if (t.gap < 1.0f) {
        // Buttons 0, 1 and 2 all end in variant 0 in this band. The middle band replaces only
        // button 2, and the far band keeps every button as it is.
        if (!t.cmd(t.chance(CpuOdds(7, 70, 35)), 8))
            t.cmd(t.chance(CpuOdds(10, 100, 50)), 16, b == 1 || b == 2 ? 0 : b);
    } else if (t.gap < 2.8f) {
        if (!t.cmd(t.chance(CpuOdds(7, 70, 35)), 8))
            t.cmd(t.chance(CpuOdds(10, 100, 50)), 16, b == 2 ? 0 : b);
    } else if (!t.cmd(t.chance(CpuOdds(3, 30, 15)), 8)) {
        t.cmd(t.chance(CpuOdds(10, 100, 50)), 16);
    }
}

void rulesMireth(CpuAttackTerms& t) {
    if (t.ownAir)
        return;
    const bool ok40 = ruleOk40(t, t.gap > 0.8f && t.button < 3);
    if (t.gap < 2.8f) {
        if (t.cmd(t.chance(CpuOdds(4, 6, 40, 5)) && ok40, 40) ||
            t.cmd(t.chance(CpuOdds(5, 50, 25)), 8))
            return;
        t.cmd(t.chance(CpuOdds(10, 100, 50)), 16);
        return;
    }
    if (t.cmd(t.chance(CpuOdds(6, 60, 30)), 16) || t.cmd(t.chance(CpuOdds(6, 60, 30)), 8))
        return;
    // Far out, command 40 moves from first choice to last, so its odds count only after 16 and 8
    // have both failed.
    t.cmd(t.chance(CpuOdds(6, 10, 60, 7)) && ok40, 40);
}

void rulesOswen(CpuAttackTerms& t) {
    if (t.ownAir)
        return;
    const LCharacter& f = t.fighter;
    const bool f4 = f.ownedShotDistance(4);
    // Commands 52 and 60 need the checks on owned shots 1, 2 and 3 to pass together, command 16
    // only the one on shot 4. The flags stand before chance in the rules below, so a failed check
    // skips the roll as well.
    const bool f123 = f.ownedShotDistance(1) && f.ownedShotDistance(2) && f.ownedShotDistance(3);
    const bool a = t.targetAir;
    if (t.gap < 2.2f) {
        // Against a grounded target 52 is tried at 90 and 60 at 10 only if 52 failed, about 1 in
        // 100 overall if the values are plain percentages. Against an airborne one the pair
        // becomes 60 and 90.
        if (t.cmd(f123 && t.chance(a ? 60 : 90), 52) || t.cmd(f123 && t.chance(a ? 90 : 10), 60))
            return;
        t.cmd(f4 && t.chance(20), 16);
    } else if (t.gap < 3.4f) {
        if (t.cmd(f123 && t.chance(90), 52) || t.cmd(f123 && t.chance(a ? 90 : 10), 60))
            return;
        t.cmd(f4 && t.chance(20), 16);
    } else {
        if (t.cmd(f4 && t.chance(10), 16) || t.cmd(f123 && t.chance(a ? 70 : 97), 52))
            return;
        t.cmd(f123 && t.chance(a ? 100 : 10), 60);
    }
}

void rulesQuellin(CpuAttackTerms& t) {
    if (t.fighter.actionId == 125 || t.ownAir)
        return;
    if (t.gap < 1.3f) {
        if (t.cmd(t.chance(CpuOdds(7, 70, 35)), 8) || t.cmd(t.chance(CpuOdds(8, 80, 40)), 16))
            return;
        // A downed target cuts command 40 to an eighth, rounded down: 80 becomes 10 here, and in
        // the next two bands 100 becomes 12 and 60 becomes 7.
        t.cmd(t.chance(t.down ? 10 : 80), 40);
    } else if (t.gap < 2.2f) {
        if (t.cmd(t.chance(CpuOdds(6, 60, 30)), 8) || t.cmd(t.chance(CpuOdds(8, 80, 40)), 16))
            return;
        t.cmd(t.chance(t.down ? 12 : 100), 40);
    } else {
        if (t.cmd(t.chance(t.down ? 7 : 60), 40) || t.cmd(t.chance(CpuOdds(6, 60, 30)), 8))
            return;
        t.cmd(t.chance(CpuOdds(8, 80, 40)), 16);
    }
}

// Character 7's steps X (back with button 3) and Y (forward and down with button 3).
void dornStepX(const CpuAttackTerms& t) {
    t.write(t.back, RULE_BUTTON_3);
}
void dornStepY(const CpuAttackTerms& t) {
    if (t.chance(CpuOdds(2, 3, 20, 2)))
        t.write(t.forward | RULE_DOWN, RULE_BUTTON_3);
}

void rulesDorn(CpuAttackTerms& t) {
    if (t.ownAir) {
        t.held(t.height > 0.2f && t.button >= 2 && t.chance(CpuOdds(2, 20, 10)), RULE_DOWN);
        return;
    }
    const float shot = t.fighter.cpuState.shotDistance;
    const bool nearShot = shot > 0.8f && shot < 1.5f;
    const bool dm = t.down || t.moveFlag;
    const bool close = t.gap < 1.8f;
    // p is the chance of step X. The shot band is tested first, then recovering, then dm: with a
    // shot at 1.0, a recovering target and a gap of 1.0 it is 60, while without the shot the same
    // target gives 1.
    std::int32_t p = 5;
    if (nearShot)
        p = t.recovering || dm ? (close ? 60 : 40) : (close ? 30 : 20);
    else if (t.recovering)
        p = 1;
    else if (dm)
        p = 10;
    if (close) {
        // In the close band step Y is tried only after X was written. Both write the same held and
        // pressed words, so a successful Y replaces X. When the roll for p fails, only button 3
        // has another input to try.
        if (t.chance(p)) {
            dornStepX(t);
            dornStepY(t);
        } else if (t.button == 3) {
            t.held(t.chance(CpuOdds(1, 10, 5)), t.forward | RULE_DOWN);
        }
        return;
    }
    // Here the two steps are rolled independently, so Y can come without X. When both succeed Y
    // stands, because it is written last.
    if (t.chance(p))
        dornStepX(t);
    dornStepY(t);
}

void rulesVaskor(CpuAttackTerms& t) {
    if (t.ownAir)
        return;
    if (t.gap < 2.8f) {
        // The gap test comes before the roll, so command 0 is drawn only at very close range. A
        // failed roll continues with the ordinary pair below.
        if (t.gap < 0.4f && t.cmd(t.chance(CpuOdds(1, 1, 10, 1)), 0))
            return;
        if (!t.cmd(t.chance(CpuOdds(5, 50, 25)), 8))
            t.cmd(t.chance(CpuOdds(10, 100, 50)), 16);
        return;
    }
    if (!t.cmd(t.chance(CpuOdds(6, 60, 30)), 16))
        t.cmd(t.chance(CpuOdds(6, 60, 30)), 8);
}

void rulesPimsy(CpuAttackTerms& t) {
    if (t.ownAir)
        return;
    const std::int32_t b = t.button;
    // On a successful reaction, command 8 is refused when the gap exceeds the limit of its
    // variant: 0.6, 0.8 or 1.0 for buttons 0, 1 and 2. At gap 0.9 button 1 is refused and button 2
    // is not. Buttons 3 and 4 have no limit.
    const bool ok8 = !(t.react(100) && ((b == 0 && t.gap > 0.6f) || (b == 1 && t.gap > 0.8f) ||
                                        (b == 2 && t.gap > 1.0f)));
    if (t.gap < 0.7f) {
        // Recovering or airborne is tested first, so such a target gives 0 even if it is also down
        // or guarding.
        const std::int32_t p64 =
            t.recovering || t.targetAir ? 0 : (t.reacting || t.guarding || t.down ? 6 : 60);
        if (t.cmd(t.chance(p64), 64) || t.cmd(t.chance(CpuOdds(8, 80, 40)) && ok8, 8))
            return;
        t.cmd(t.chance(100), 0, b == 4 ? 4 : 0);
    } else if (t.gap < 1.5f) {
        if (!t.cmd(t.chance(CpuOdds(7, 70, 35)) && ok8, 8))
            t.cmd(t.chance(100), 0, b == 2 ? 0 : b);
    } else if (!t.cmd(t.chance(70), 0)) {
        t.cmd(t.chance(CpuOdds(9, 15, 90, 11)), 8);
    }
}

void rulesHarvo(CpuAttackTerms& t) {
    if (t.ownAir) {
        t.cmd(t.height > 0.3f && t.chance(CpuOdds(5, 50, 25)), 16);
        return;
    }
    // Shared fallback of the two nearer bands. Command 0 at 100 closes it, so it is tried whenever
    // 64 and 8 have not fired.
    const auto closeChain = [&t] {
        if (!t.cmd(t.chance(CpuOdds(6, 60, 30)), 8))
            t.cmd(t.chance(100), 0);
    };
    const bool kgd = t.reacting || t.guarding || t.down;
    const bool ra = t.recovering || t.targetAir;
    if (t.gap < 1.2f) {
        if (!t.cmd(t.chance(ra ? 0 : (kgd ? 6 : 60)), 64))
            closeChain();
    } else if (t.gap < 2.8f && !t.targetAir) {
        // Variant 2 is tried before variant 1, each with its own roll at the same odds. An
        // airborne target at this distance does not enter here but goes to the last branch, where
        // ra sets the odds of 64 to 0.
        const std::int32_t q = t.down ? 2 : 20;
        if (!t.cmd(t.chance(q), 64, 2) && !t.cmd(t.chance(q), 64, 1))
            closeChain();
    } else if (!t.cmd(t.chance(CpuOdds(3, 30, 15)), 8) && !t.cmd(t.chance(10), 0)) {
        t.cmd(t.chance(ra ? 0 : (kgd ? 8 : 80)), 64, 2);
    }
}

void rulesElvarine(CpuAttackTerms& t) {
    if (t.ownAir) {
        t.cmd(t.height > 0.3f, 16);
        return;
    }
    // Only the near form names the guarding case. A guarding target gives 11 up close, but farther
    // out it falls through to 60 if down or moveFlag holds and to 30 if not.
    const CpuOdds first = t.gap < 2.8f ? CpuOdds(7, 11, 70, 8) : CpuOdds(6, 60, 30);
    if (!t.cmd(t.chance(first), 60))
        t.cmd(t.chance(CpuOdds(10, 100, 50)), 52);
}

void rulesTobrel(CpuAttackTerms& t) {
    if (t.ownAir)
        return;
    const std::int32_t b = t.button;
    if (t.gap < 1.8f) {
        if (t.cmd(t.chance(CpuOdds(4, 6, 40, 5)), 8) || t.cmd(t.chance(CpuOdds(8, 80, 40)), 0))
            return;
        t.cmd(t.chance(CpuOdds(8, 13, 80, 10)), 16, b == 1 || b == 2 ? 0 : b);
        return;
    }
    // The far band's extra chance for command 16 is taken whether or not the band marked.
    if (!t.cmd(t.chance(30), 16, b == 2 ? 1 : b) &&
        !t.cmd(t.chance(CpuOdds(6, 60, 30)), 0, b == 0 ? 1 : b))
        t.cmd(t.chance(CpuOdds(10, 16, 100, 12)), 8);
    // With button 2 the chain above asks for command 16 in variant 1, while this line asks for it
    // in variant 2.
    if (t.gap > 4.0f)
        t.cmd(t.chance(60), 16);
}

// Answers whether a rule fired, which rulesYessa needs for its extra command. Each || chain stops
// at the first success, so the chances after it are not rolled.
bool yessaGround(CpuAttackTerms& t) {
    const std::int32_t b = t.button;
    // The closing pair of both bands. Unless the target is down, 44 follows a failed 40 at 100; a
    // downed target lowers the two to 6 and 12.
    const auto tailChain = [&t] {
        return t.cmd(t.chance(t.down ? 6 : 50), 40) || t.cmd(t.chance(t.down ? 12 : 100), 44);
    };
    if (t.gap < 3.0f) {
        const CpuOdds odds8 = t.gap < 1.8f ? CpuOdds(1, 10, 5) : CpuOdds(5, 50, 25);
        return t.cmd(t.chance(CpuOdds(3, 30, 15)), 64, 0) || t.cmd(t.chance(t.down ? 2 : 20), 0) ||
               t.cmd(t.chance(odds8), 8, b == 1 || b == 2 ? 0 : b) || tailChain();
    }
    // Command 8 gets two separate tries in the far band: first with variant 2 replaced by 0, then
    // at higher odds with the button's own variant.
    return t.cmd(t.chance(CpuOdds(2, 20, 10)), 64, 0) ||
           t.cmd(t.chance(CpuOdds(2, 20, 10)), 8, b == 2 ? 0 : b) ||
           t.cmd(t.chance(CpuOdds(4, 40, 20)), 8) || t.cmd(t.chance(t.down ? 1 : 15), 0) ||
           tailChain();
}

void rulesYessa(CpuAttackTerms& t) {
    if (t.ownAir) {
        const float rise = t.target.cpuState.height - t.fighter.cpuState.targetDy;
        // The roll stands last, so it is made only inside the window. A signedGap of exactly 0.0
        // or 0.9 and a rise of -2.3 still count, a rise of 0.8 does not.
        if (t.cmd(t.signedGap >= 0.0f && t.signedGap <= 0.9f && rise >= -2.3f && rise < 0.8f &&
                      t.chance(20),
                  16))
            return;
        const bool high = t.height > 0.8f;
        if (t.held(high && t.button >= 2 && t.chance(CpuOdds(2, 20, 10)), RULE_DOWN))
            return;
        t.cmd(t.chance(high ? CpuOdds(5, 50, 25) : CpuOdds(2, 20, 10)), 8);
        return;
    }
    // yessaGround has to stay on the left of &&: it issues the ground commands itself, and testing
    // the gap first would skip them all from 0.8 outward. The extra 64 comes on top of a rule that
    // fired.
    if (yessaGround(t) && t.gap < 0.8f)
        t.cmd(t.chance(30), 64);
}

void rulesSnerravel(CpuAttackTerms& t) {
    if (t.ownAir) {
        if (t.height > 0.3f && !t.cmd(t.chance(CpuOdds(8, 80, 40)), 24))
            t.cmd(t.chance(CpuOdds(10, 100, 50)), 28);
        return;
    }
    const std::int32_t s = t.strength;
    const bool near = t.gap < 3.0f;
    // Commands 12 and 8 take the strength as their base, where the other lists use the button.
    // Commands 4 and 0 use the button again.
    if (t.cmd(t.chance(near ? CpuOdds(2, 20, 10) : CpuOdds(1, 10, 5)), 12, s) ||
        t.cmd(t.chance(near ? CpuOdds(5, 50, 25) : CpuOdds(2, 20, 10)), 8, s) ||
        t.cmd(t.chance(CpuOdds(2, 3, 20, 2)), 4))
        return;
    t.cmd(t.chance(CpuOdds(5, 8, 50, 6)), 0);
}

// Character 15's terms: its set shots in the owned slots and the reduction div (x).
struct MavikTerms {
    bool setShotOfButton;
    bool near;
    bool onTarget;
    std::int32_t div(const CpuAttackTerms& t, std::int32_t x) const {
        // A value of 50 stays 50 against a recovering target, becomes 16 against a guarding one
        // and 6 otherwise. Integer division truncates toward zero, so -35 / 8 gives -4.
        return t.recovering ? x : (t.guarding ? x / 3 : x / 8);
    }
};

MavikTerms mavikTermsOf(const CpuAttackTerms& t) {
    const LCharacter& f = t.fighter;
    const std::uint32_t sit = f.cpuState.situation;
    bool own = false;
    // Button 0 asks only about slot 0. Buttons 1 to 3 need slot 0 occupied and a set shot in the
    // slot of their own number. Button 4 leaves own false.
    if (t.button == 0)
        own = isSetShot(f.ownedShot(0));
    else if (t.button <= 3)
        own = f.ownedShot(0) != nullptr && isSetShot(f.ownedShot(t.button));
    return {own, (sit & RULE_SIT_SET_SHOT_NEAR) != 0 && std::fabs(f.cpuState.setShotDx) < 0.8f,
            (sit & RULE_SIT_SET_SHOT_ON_TARGET) != 0};
}

// Works on command 8 alone: p weighs variant 0, while j and q weigh the button's own variant. The
// three are copies, so the changes below do not reach the caller.
void mavikFirstTier(CpuAttackTerms& t, const MavikTerms& m, std::int32_t p, std::int32_t q,
                    std::int32_t j) {
    const std::int32_t b = t.button;
    const bool b013 = b == 0 || b == 1 || b == 3;
    if (t.gap < 1.2f) {
        if (t.recovering) {
            p += 10;
            j += 20;
        } else {
            // Unless the target is recovering, values are reduced here and again by div. The
            // starting 50 becomes 6, then 2 against a guarding target or 0 otherwise; a recovering
            // target gets 60.
            p /= 8;
            j = j / 8 + 2;
        }
        if (!t.cmd(t.chance(m.div(t, p)), 8, 0))
            t.cmd(t.chance(m.div(t, j)) && b013, 8);
    } else if (t.gap < 2.5f) {
        // The limit of 20 leaves the p of 2, set by rulesMavik for a near set shot, unchanged. The
        // usual 50 becomes 60 or 40, and div turns that 40 into 13 or 5.
        if (p > 20)
            p += t.recovering ? 10 : -10;
        if (!t.cmd(t.chance(m.div(t, p)), 8, 0) && !t.cmd(t.chance(m.div(t, q + 30)) && b013, 8))
            t.cmd(t.chance(m.div(t, q + 10)) && b == 2, 8);
    } else {
        if (p > 10)
            p += 30;
        // j does not pass through div here. With the -35 of a set shot in place this gives 10
        // against a recovering target and 0 otherwise.
        if (!t.cmd(t.chance(m.div(t, p)), 8, 0))
            t.cmd(t.chance(t.recovering ? j + 45 : j + 35), 8);
    }
}

void mavikSecondTier(CpuAttackTerms& t, const MavikTerms& m) {
    const LCharacter& f = t.fighter;
    // rulesMavik clears commandIssued before the tiers run, so a nonzero value here means that a
    // command was issued since then and this tier must not add another.
    if (f.cpuState.commandIssued != 0 || t.ownAir)
        return;
    // The cast drops the fraction, so this is a fixed gate and not a roll. Factors of 0.5 and 0.5
    // give 22 and end the call; 0.1 and 0.1 give 0.9, which becomes 0 and lets it go on.
    if (t.recovering &&
        static_cast<std::int32_t>(90.0f * f.cpuState.reactionChance * f.cpuState.levelFactor) != 0)
        return;
    const std::int32_t b = t.button;
    const std::int32_t onTargetBase = b == 0 || b == 2 ? 1 : b;
    const float dy = f.cpuState.targetDy;
    if (t.gap < 0.7f) {
        // The conditions stand after their chances, so each roll is made even when its condition
        // fails. The last entry has nonzero odds only for a target that is down or has moveFlag
        // set and is not recovering.
        if (t.cmd(t.chance(t.recovering ? 8 : 80) && m.onTarget, 0, onTargetBase) ||
            t.cmd(t.chance(CpuOdds(6, 60, 30)) && b == 3, 0) ||
            t.cmd(t.chance(CpuOdds(8, 13, 80, 10)) && b == 3, 16) ||
            t.cmd(t.chance(CpuOdds(4, 40, 20)) && dy > 1.8f && dy < 2.2f, 16, 1) ||
            t.cmd(t.chance(CpuOdds(4, 40, 20)) && t.gap < 0.6f, 16, 0) ||
            t.cmd(t.chance(CpuOdds(0, 1, 0)), 0))
            return;
        t.cmd(t.chance(CpuOdds(8, 80, 40)) && t.gap < 0.5f, 16);
    } else if (t.gap < 1.0f) {
        if (t.cmd(t.chance(t.recovering ? 9 : 90) && m.onTarget, 0, onTargetBase) ||
            t.cmd(t.chance(CpuOdds(5, 8, 50, 6)) && b >= 2, 16) ||
            t.cmd(t.chance(CpuOdds(0, 1, 0)), 0))
            return;
        t.cmd(t.chance(t.recovering ? 10 : (t.guarding ? 3 : 1)), 8);
    } else {
        if (t.cmd(t.chance(t.recovering ? 9 : 90) && m.onTarget, 0, onTargetBase) ||
            t.cmd(t.chance(CpuOdds(5, 8, 50, 6)), 16, 2))
            return;
        t.cmd(t.chance(CpuOdds(0, 1, 0)), 0);
    }
}

void rulesMavik(CpuAttackTerms& t) {
    LCharacter& f = t.fighter;
    const float dy = f.cpuState.targetDy;
    // This answer to an airborne target returns before commandIssued is cleared and before either
    // tier runs, so it leaves that field as it was.
    if (!t.ownAir && t.targetAir && t.gap < 1.2f && dy > 1.5f && dy < 1.9f && t.chance(30)) {
        t.write(t.forward, RULE_BUTTON_2);
        return;
    }
    f.cpuState.commandIssued = 0;
    const MavikTerms m = mavikTermsOf(t);
    std::int32_t p = 50;
    std::int32_t q = t.recovering ? 40 : 0;
    std::int32_t j = 0;
    // The penalties lower the odds of command 8 while the set shot for this button is out. The
    // roll is made only if there is one.
    if (m.setShotOfButton && t.both(99)) {
        q -= 38;
        j = -35;
    }
    // q is lowered a second time, but p and j are replaced. Against a recovering target with both
    // penalties q goes 40, 2, -36, and j ends at -40, not -75.
    if (m.near && t.both(90)) {
        q -= 38;
        p = 2;
        j = -40;
    }
    // With the set shot on target the first tier is usually skipped, so that command 0 in the
    // second tier gets its turn. The second tier is called either way and checks for itself
    // whether it may act.
    if (!(!t.ownAir && m.onTarget && t.both(t.recovering ? 7 : 70)))
        mavikFirstTier(t, m, p, q, j);
    mavikSecondTier(t, m);
}

// Character 16's ground terms, computed in order: c0, c16, the variant v and c8.
void liraeGround(CpuAttackTerms& t) {
    const LCharacter& f = t.fighter;
    const float gap = t.gap;
    std::int32_t b = t.button;
    // r sets the gap window of command 0: below 0.7 for button 0, below 1.0 for button 1, and
    // between 0.4 and 1.4 for the higher ones. Outside it c0 is 3, and a failed reaction sets 30
    // in either case.
    const float r = b == 0 ? 0.5f : (b == 1 ? 0.8f : 1.2f);
    std::int32_t c0 = gap > r - 0.8f && gap < r + 0.2f ? (t.guarding ? 50 : 90) : 3;
    if (!t.react(100))
        c0 = 30;
    std::int32_t c16 = gap > 1.4f ? 10 : 40;
    // v is the variant for command 8 only. Distance can raise it but never lower it: at gap 1.3
    // button 0 becomes 2 if the second reaction succeeds, and button 3 stays 3.
    std::int32_t v = b;
    if (t.react(80) && gap > 0.8f)
        v = std::max(v, 1);
    if (t.react(80) && gap > 1.2f)
        v = std::max(v, 2);
    std::int32_t c8 = 30;
    // Lowers c8 when v does not suit the gap. At gap 1.3 a v of 2 keeps the 30, while a v still at
    // 0 drops it to 8 or 10.
    if ((gap < 0.8f && v > 1) || (gap > 1.2f && v < 1) || (gap > 1.6f && v < 2) ||
        (gap > 2.0f && v < 3))
        c8 = t.react(100) ? 8 : 10;
    if (t.targetAir && b == 3)
        c16 += 30;
    // This must follow the assignments to c8, because it subtracts from the final value: 30
    // becomes 0 and 8 becomes -22.
    if (f.cpuState.shotDistance < 2.0f && t.react(80)) {
        c8 -= 30;
        c16 -= 10;
    }
    // The added 50 keeps command 8 likely up close even with a shot coming: 80 without one, 50
    // with it, and a tenth of that against a recovering target.
    if (gap < 2.0f) {
        const std::int32_t p = c8 + 50;
        if (t.cmd(t.chance(t.recovering ? p / 10 : p), 8, v))
            return;
    } else {
        // 0 to 10 by the gauge still missing; a fighter without a gauge maximum counts as full.
        const std::int32_t q = f.gauge1Max > 0 ? 10 * (f.gauge1Max - f.gauge1) / f.gauge1Max : 0;
        // Only commands 16 and 0 below see this change. v, c0 and c16 were worked out from the
        // original button.
        if (b == 3 && t.react(100))
            b = 0;
        if (t.recovering) {
            // With a gauge maximum of 100 and 30 in the gauge, q is 10 * 70 / 100 = 7. A full
            // gauge gives 0.
            if (t.chance(q)) {
                t.write(t.back, RULE_BUTTON_2 | RULE_BUTTON_3);
                return;
            }
            if (t.cmd(t.chance(c8 / 10), 8, v))
                return;
        } else if (t.cmd(t.chance(c8), 8, v)) {
            return;
        }
    }
    if (!t.cmd(t.chance(t.down ? c16 / 8 : c16), 16, b))
        t.cmd(t.chance(t.down ? c0 / 8 : c0), 0, b);
}

void rulesLirae(CpuAttackTerms& t) {
    if (!t.ownAir) {
        liraeGround(t);
        return;
    }
    LCharacter& f = t.fighter;
    if (t.height > 1.0f) {
        const float rise = t.target.cpuState.height - f.cpuState.targetDy;
        const bool close =
            t.signedGap >= -0.3f && t.signedGap <= 0.7f && rise >= -2.0f && rise < 0.8f;
        const bool b3 = t.button == 3;
        // Up to three tries at holding down, each reached only if the one before it failed. The
        // first needs the target inside the window, the other two exclude button 3.
        if (!t.held(close && t.chance(20), RULE_DOWN) &&
            !t.held(t.height > 0.8f && !b3 && t.chance(CpuOdds(1, 10, 5)), RULE_DOWN))
            t.held(t.chance(CpuOdds(0, 3, 1)) && !b3, RULE_DOWN);
    }
    CommandInput& input = f.commandInput;
    // Runs at any height in the air: buttons already pressed this step are also held, unless the
    // input is locked.
    if (input.pressed != 0 && !input.isLocked())
        input.held |= input.pressed;
}

// Indexed directly by character id, so slot 0 is a null filler and the order must follow the ids.
constexpr CpuAttackRules CPU_ATTACK_RULES[] = {
    nullptr,       &rulesTovan, &rulesBelric,    &rulesGarn,  &rulesMireth, &rulesOswen,
    &rulesQuellin, &rulesDorn,  &rulesVaskor,    &rulesPimsy, &rulesHarvo,  &rulesElvarine,
    &rulesTobrel,  &rulesYessa, &rulesSnerravel, &rulesMavik, &rulesLirae,
};

} // namespace

CpuAttackRules cpuAttackRulesOf(std::int32_t characterId) {
    // The upper bound has to match the last index of the table; a new entry needs both changed.
    if (characterId < 1 || characterId > 16)
        return nullptr;
    return CPU_ATTACK_RULES[characterId];
}
