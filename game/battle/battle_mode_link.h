// The running battle mode as battle code sees it (the battle-mode link): the knock-out check,
// the slow-motion, background and cut-in requests, the round restart and the few values of the
// mode that battle code reads or writes. The battle mode of the match screens implements it
// and registers itself while it runs; outside battles nothing is registered.
#pragma once

#include <cstdint>

class LCharacter;
class LObject;
class StateHasher;

class RunningBattleMode {
public:
    // Indexes of roundBonus.
    static constexpr int FIRST_HIT_BONUS_GIVEN = 0;
    static constexpr int FIRST_HIT_BONUS_TAKEN = 1; // taken in this step
    static constexpr int FIRST_COMBO_BONUS_GIVEN = 2;
    static constexpr int FIRST_COMBO_BONUS_TAKEN = 3; // taken in this step
    static constexpr int ROUND_BONUS_COUNT = 4;

    virtual ~RunningBattleMode() = default;

    // Asked before a fighter is killed: settles a knock-out and answers whether the fighter
    // may be killed now (false leaves it alive; it is asked again at the next kill).
    virtual bool checkKnockOut(LCharacter* fighter) = 0;
    // Slowed battle time for frames steps on behalf of object (one of four request slots; the
    // battle runs at the smallest requested scale).
    virtual void requestSlowMotion(LObject* object, std::int32_t frames, float timeScale) = 0;
    // Claims one of four display slots for object and shows the special-move background for
    // frames steps.
    virtual void showSpecialBackground(LObject* object, std::int32_t frames) = 0;
    // The pair cut-in of object and its partner for 50 frames, with its sound.
    virtual void showPairCutIn(LObject* object) = 0;
    // Restarts the round without the intro; only while the battle is being fought.
    virtual void restartRound() = 0;

    // The mode's step number (below 9 in training play the stage walls push no fighter back).
    virtual std::int32_t stepNumber() const = 0;
    // The rounds a side needs to win the match.
    virtual std::int32_t roundsToWin() const = 0;
    // The round clock in logic steps (what the HUD shows); 0 for a mode without a clock.
    virtual std::int32_t roundClock() const { return 0; }
    // The battle's current time scale (1.0 at full speed): the application steps the battle
    // that much more slowly while slow motion runs.
    virtual float timeScale() const { return 1.0f; }
    // The mode's own share of the battle hash (its step machine, clock and round record), fed
    // after the rest of the battle state; a mode with no logic state of its own feeds nothing,
    // so the battle's hash is the same as without a mode.
    virtual void hashModeInto(StateHasher& /*hasher*/) const {}

    // The round's gauge bonuses: the collision pass reads the given bytes and sets the taken
    // bytes.
    std::uint8_t roundBonus[ROUND_BONUS_COUNT] = {};
    // Training's damage display: the dummy's last-hit damage and combo damage, written by the
    // dummy at the end of every step.
    std::int16_t trainingLastHitDamage = 0;
    std::int16_t trainingComboDamage = 0;
};

// The registered battle mode, null outside battles. Main thread only.
RunningBattleMode* battleModeLink();
// Registers mode; null clears the link.
void setBattleModeLink(RunningBattleMode* mode);
