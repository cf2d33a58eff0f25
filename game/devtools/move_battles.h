// The move battles: every entry of a character's move table played as its own headless battle
// (move_script.h writes it), on side 0 and then on side 1, and checked step by step against its
// row: the move reaches its first action within the start window, it ends as the row says
// within the row's step limit, and after the closing settle period the battle holds the live
// objects of each type it held right after the set-up (the effects the row keeps excepted).
// The runner writes nothing into the battle: the checks only read what each step left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/devtools/battle_runner.h"
#include "game/devtools/move_script.h"
#include "game/devtools/roster_moves.h"

class GameApp;

// One battle: a move of the character on a side. index counts the character's battles from 1
// in the order moveBattlesOf gives them.
struct MoveBattle {
    std::int32_t character = 0;
    const RosterMove* move = nullptr;
    std::int32_t side = 0;
    std::int32_t index = 0;
};

// The character's battles: each move on side 0 then side 1, in table order (the partner attacks
// last). Empty outside 1 to 16.
std::vector<MoveBattle> moveBattlesOf(std::int32_t character);

// The live objects of the battle by kind: fighters (with the follower), shots, effects, others.
struct MoveObjectCounts {
    std::int32_t fighters = 0;
    std::int32_t shots = 0;
    std::int32_t effects = 0;
    std::int32_t others = 0;
    bool operator==(const MoveObjectCounts&) const = default;
};
// Walks the object table: every object not marked dead, counted by its kind.
MoveObjectCounts countLiveObjects();

struct MoveBattleOutcome {
    bool ran = false;            // the battle was set up and every step ran
    std::string error;           // the runner's reason when it did not
    std::int32_t startStep = -1; // the step the first action was reached, -1 never
    std::int32_t endStep = -1;   // the step it had ended, -1 never
    std::uint16_t reachedAction = 0;
    MoveObjectCounts before;         // right after the settle period before the move
    MoveObjectCounts after;          // at the last step
    std::vector<std::string> lines;  // each step's line as formatBattleStepLine gives it
    std::vector<std::string> faults; // each check that failed, with the move's name and step
    bool passed() const { return ran && faults.empty(); }
};

// "NN_name_sideS": the battle's name, and its printed script's file name with ".battle".
std::string moveBattleName(const MoveBattle& battle);

// Plays the battle on the running application with the options (render, pacing, generator
// seeds and a test's installers pass through to the runner); afterStep (may be empty) sees each
// step after the checks. The written script must parse; a script or runner failure leaves ran
// false with the reason.
MoveBattleOutcome playMoveBattle(
    GameApp& app, const MoveBattle& battle, const BattleRunOptions& options,
    const std::function<void(const BattleRunner&, const BattleStepResult&)>& afterStep = {});

// The outcome's summary line: "move 03 wave_1 side 0 started 63 action 70 ended after 30", with
// "never started" or "never ended" in place of what did not happen.
std::string formatMoveOutcomeLine(const MoveBattle& battle, const MoveBattleOutcome& outcome);
