// The move battles: each table row's script played through the battle runner with the row's
// checks read after every step.
#include "game/devtools/move_battles.h"

#include <cstdio>
#include <optional>

#include "game/battle/character.h"
#include "game/battle/object.h"
#include "game/battle/object_table.h"
#include "game/devtools/battle_script.h"

namespace {

bool partnerMove(const RosterMove& move) {
    return move.kind == RosterMoveKind::PARTNER;
}

// Whether the fighter has left the move: a main fighter is back in a common action (on the
// ground for a move that ends by landing), a partner out of its partner actions.
bool moveEnded(const RosterMove& move, const LCharacter& fighter) {
    // Partner rows are settled here by the partner action range alone, so the row's end kind has
    // no say for them.
    if (partnerMove(move))
        return fighter.actionId < ROSTER_FIRST_PARTNER_ACTION ||
               fighter.actionId > ROSTER_LAST_PARTNER_ACTION;
    // Numbers from ROSTER_FIRST_MOVE_ACTION up still belong to a move, so a move that passes
    // through several actions goes on until it drops below that number.
    if (fighter.actionId >= ROSTER_FIRST_MOVE_ACTION)
        return false;
    // A LANDING row needs both conditions: a fighter already in a common fall but still above y 0
    // has not ended. Other rows end at any height.
    return move.end != RosterMoveEnd::LANDING || fighter.position.y <= 0.0f;
}

std::string countsText(const MoveObjectCounts& c) {
    return std::to_string(c.fighters) + " fighters, " + std::to_string(c.shots) + " shots, " +
           std::to_string(c.effects) + " effects, " + std::to_string(c.others) + " others";
}

// The checks of one battle, fed every step.
class MoveBattleCheck {
public:
    // The row and the outcome are held by reference and must outlive the check, and battle.move
    // must not be null. The layout is copied, so it has to be filled in before this runs.
    MoveBattleCheck(const MoveBattle& battle, const MoveScriptLayout& layout,
                    MoveBattleOutcome& outcome)
        : m_move(*battle.move), m_name(moveBattleName(battle)), m_layout(layout),
          m_outcome(outcome) {}

    // Expects each step number once and in order, because the checks below compare with ==. That
    // also makes each of them report at most once.
    void step(const BattleRunner& runner, std::int32_t step) {
        // The last neutral step, 59 with a settle period of 60, gives the baseline. It comes
        // before an air move's jump too, since firstInputStep is the step of the jump's press.
        if (step == m_layout.firstInputStep - 1)
            m_outcome.before = countLiveObjects();
        const LCharacter* fighter = runner.fighter(m_layout.side, !partnerMove(m_move));
        // Runs before the two deadline checks, so a move that starts or ends exactly on its
        // deadline step passes.
        if (fighter && step >= m_layout.firstInputStep)
            followMove(*fighter, step);
        const std::int32_t window =
            partnerMove(m_move) ? ROSTER_PARTNER_START_WINDOW : ROSTER_START_WINDOW;
        // The window counts from the last input, not the first. A move that starts later still
        // gets its startStep, but the fault stays.
        if (m_outcome.startStep < 0 && step == m_layout.lastInputStep + window)
            fault(step, "did not reach action " + std::to_string(m_move.firstAction) +
                            (fighter ? " (in action " + std::to_string(fighter->actionId) + ")"
                                     : std::string(" (no fighter)")));
        // For a start at step 63 and a limit of 58, this faults at step 121 if no end was recorded
        // by then. A later end is still recorded, and for a LANDING row the action named may be a
        // common one.
        if (m_outcome.startStep >= 0 && m_outcome.endStep < 0 &&
            step == m_outcome.startStep + m_move.stepLimit)
            fault(step, "still in action " + std::to_string(fighter ? fighter->actionId : 0) + " " +
                            std::to_string(m_move.stepLimit) +
                            " steps after it started, past its limit");
    }

    void finish() {
        m_outcome.after = countLiveObjects();
        MoveObjectCounts allowed = m_outcome.before;
        // Only the effects get an allowance, and the comparison is exact: with 4 effects before
        // and 1 kept, 5 must remain, so both 4 and 6 fail.
        allowed.effects += m_move.keptEffects;
        if (!(m_outcome.after == allowed))
            fault(m_layout.steps - 1, "left objects behind: " + countsText(m_outcome.after) +
                                          " after the settle period, " +
                                          countsText(m_outcome.before) + " before the move");
    }

private:
    // Moves from waiting for the first action to waiting for the end, and never back. The step
    // that finds the start returns without testing the end, so a recorded end is at least one step
    // after the start.
    void followMove(const LCharacter& fighter, std::int32_t step) {
        if (m_outcome.startStep < 0) {
            // Only the row's own first action counts. For a follow-up row such as dp_1_air3_a137,
            // the jump special that leads into action 137 does not start the clock.
            if (fighter.actionId == m_move.firstAction) {
                m_outcome.startStep = step;
                m_outcome.reachedAction = fighter.actionId;
            }
            return;
        }
        // Keeps the first end only; whatever the fighter does afterwards changes neither the
        // length nor the end.
        if (m_outcome.endStep < 0 && moveEnded(m_move, fighter))
            m_outcome.endStep = step;
    }

    void fault(std::int32_t step, const std::string& what) {
        m_outcome.faults.push_back(m_name + " at step " + std::to_string(step) + ": " + what);
    }

    const RosterMove& m_move;
    std::string m_name;
    MoveScriptLayout m_layout;
    MoveBattleOutcome& m_outcome;
};

} // namespace

std::vector<MoveBattle> moveBattlesOf(std::int32_t character) {
    std::vector<MoveBattle> battles;
    if (character < ROSTER_FIRST_CHARACTER || character > ROSTER_LAST_CHARACTER)
        return battles;
    std::int32_t index = 0;
    // Taken by reference because the battle keeps the row's address. The rows are constexpr tables
    // with static storage, so the pointers stay valid after this returns.
    for (const RosterMove& move : rosterMovesOf(character))
        for (const std::int32_t side : {0, 1})
            battles.push_back({character, &move, side, ++index});
    return battles;
}

MoveObjectCounts countLiveObjects() {
    MoveObjectCounts counts;
    // Visits the whole table, since an empty slot says nothing about the slots after it.
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot) {
        const LObject* object = objectInSlot(slot);
        // A dead object can still occupy its slot; counting it would report a move's finished
        // shots and effects as left behind.
        if (!object || object->isDead())
            continue;
        switch (object->typeId()) {
        case OBJTYPE_CHARACTER:
            ++counts.fighters;
            break;
        case OBJTYPE_SHOT:
            ++counts.shots;
            break;
        case OBJTYPE_EFFECT:
            ++counts.effects;
            break;
        default:
            // Keeps a leftover of a type not named above from going unnoticed.
            ++counts.others;
            break;
        }
    }
    return counts;
}

std::string moveBattleName(const MoveBattle& battle) {
    char number[16];
    // Two digits is a minimum width, not a limit: character 13's 52 rows make 104 battles, and the
    // last ones print as 100 to 104.
    std::snprintf(number, sizeof number, "%02d", battle.index);
    return std::string(number) + "_" + battle.move->name + "_side" + std::to_string(battle.side);
}

MoveBattleOutcome
playMoveBattle(GameApp& app, const MoveBattle& battle, const BattleRunOptions& options,
               const std::function<void(const BattleRunner&, const BattleStepResult&)>& afterStep) {
    MoveBattleOutcome outcome;
    std::string text;
    MoveScriptLayout layout;
    if (!writeMoveScript(*battle.move, battle.character, battle.side, text, layout, outcome.error))
        return outcome;
    std::optional<BattleScript> script = parseBattleScript(text, outcome.error);
    if (!script) {
        // The right side is built in full before the assignment, so the parser's reason survives
        // inside the longer message.
        outcome.error =
            moveBattleName(battle) + ": the written script does not parse: " + outcome.error;
        return outcome;
    }
    MoveBattleCheck check(battle, layout, outcome);
    outcome.ran = runBattleScript(
        app, *script, options,
        [&](const BattleRunner& runner, const BattleStepResult& step) {
            outcome.lines.push_back(formatBattleStepLine(step));
            check.step(runner, step.step);
            // The last step's objects, before the runner gives the scene back.
            if (runner.finished())
                check.finish();
            // An empty std::function throws when called, hence the test.
            if (afterStep)
                afterStep(runner, step);
        },
        outcome.error);
    return outcome;
}

std::string formatMoveOutcomeLine(const MoveBattle& battle, const MoveBattleOutcome& outcome) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", battle.index);
    std::string line = "move " + std::string(number) + " " + battle.move->name + " side " +
                       std::to_string(battle.side);
    // Reports only what was observed, not whether the battle passed: a move that started late or
    // overran its limit still prints its start and length.
    if (outcome.startStep < 0)
        return line + " never started";
    line += " started " + std::to_string(outcome.startStep) + " action " +
            std::to_string(outcome.reachedAction);
    if (outcome.endStep < 0)
        return line + " never ended";
    return line + " ended after " + std::to_string(outcome.endStep - outcome.startStep);
}
