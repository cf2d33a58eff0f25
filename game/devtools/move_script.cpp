// The move battle's script writer: the table's inputs expanded step by step, mirrored for a
// fighter facing left, and set in a training battle with its settle periods.
#include "game/devtools/move_script.h"

#include <charconv>

#include "game/devtools/battle_script.h"

namespace {

// Every script carries the same seed and stage, so battles differ only by move, character and
// side.
constexpr std::int32_t MOVE_SCRIPT_SEED = 7;
constexpr std::int32_t MOVE_SCRIPT_STAGE = 1;
// The largest repeat a step of the table's inputs takes (a charge holds 50 steps, a walk in
// about 40).
constexpr std::int32_t MOVE_SCRIPT_MAX_REPEAT = 200;
// Training play's presets: keep-alive on, gauge 1 at its sixth choice (full and refilled),
// gauge 2 at its fourth, gauge 3 full.
constexpr const char* MOVE_SCRIPT_GAUGES = "keep-alive 1 gauge1 6 gauge2 4 gauge3 100";

// The star and the slash are not tokens: they have been split off by the time a step's characters
// are tested here.
bool validToken(char c) {
    return c == ' ' || c == 'L' || c == 'R' || c == 'U' || c == 'D' || (c >= '1' && c <= '5');
}

// Reads one step as tokens with an optional repeat after a star. Empty tokens are valid and mean
// neutral, so "*7" adds seven neutral steps and "R*110" adds 110 steps of R.
bool expandStep(std::string_view step, bool facingLeft, std::vector<std::string>& steps,
                std::string& error) {
    std::int32_t repeat = 1;
    const std::size_t star = step.find('*');
    if (star != std::string_view::npos) {
        const std::string_view count = step.substr(star + 1);
        const auto [end, problem] =
            std::from_chars(count.data(), count.data() + count.size(), repeat);
        // from_chars stops at the first character that is not a digit, so the end test rejects
        // "3x" and a second star, as in "D*2*3". A star with no number fails with an error code.
        if (problem != std::errc() || end != count.data() + count.size() || repeat < 1 ||
            repeat > MOVE_SCRIPT_MAX_REPEAT) {
            error = "bad repeat in '" + std::string(step) + "' (1 to " +
                    std::to_string(MOVE_SCRIPT_MAX_REPEAT) + ")";
            return false;
        }
        // Cut only after the repeat has been checked, so the message above can quote the whole
        // step.
        step = step.substr(0, star);
    }
    for (const char c : step)
        if (!validToken(c)) {
            error = "bad token '" + std::string(1, c) + "' in '" + std::string(step) + "'";
            return false;
        }
    const std::string tokens = facingLeft ? mirrorMoveTokens(step) : std::string(step);
    steps.insert(steps.end(), static_cast<std::size_t>(repeat), tokens);
    return true;
}

std::string sideLine(const char* what, std::int32_t side, std::int32_t character,
                     std::int32_t colour) {
    std::string line =
        std::string(what) + " " + std::to_string(side) + " " + std::to_string(character);
    // Zero means no colour word at all: side 0 with character 7 gives "main 0 7".
    if (colour != 0)
        line += " colour " + std::to_string(colour);
    return line + "\n";
}

} // namespace

std::string mirrorMoveTokens(std::string_view tokens) {
    std::string out(tokens);
    for (char& c : out) {
        // Both letters are exchanged in one pass; replacing all L and then all R would turn every
        // direction into the same one.
        if (c == 'L')
            c = 'R';
        else if (c == 'R')
            c = 'L';
    }
    return out;
}

bool expandMoveInputs(std::string_view inputs, bool facingLeft, std::vector<std::string>& steps,
                      std::string& error) {
    steps.clear();
    while (true) {
        // Without a slash, substr(0, npos) takes all that is left as the last step. Two slashes in
        // a row enclose an empty step, so "D//D 1" becomes D, neutral, D 1.
        const std::size_t slash = inputs.find('/');
        if (!expandStep(inputs.substr(0, slash), facingLeft, steps, error))
            return false;
        if (slash == std::string_view::npos)
            return true;
        inputs = inputs.substr(slash + 1);
    }
}

bool writeMoveScript(const RosterMove& move, std::int32_t character, std::int32_t side,
                     std::string& text, MoveScriptLayout& layout, std::string& error) {
    std::vector<std::string> steps;
    // Side 1's fighter faces left, so its inputs are mirrored. A failure returns before text or
    // layout is touched.
    if (!expandMoveInputs(move.inputs, side == 1, steps, error))
        return false;
    const bool partner = move.kind == RosterMoveKind::PARTNER;
    // Keeps a character from meeting itself in its own row: character 1 gets opponent 2, and the
    // others get 1.
    const std::int32_t opponent =
        character == MOVE_SCRIPT_OPPONENT ? MOVE_SCRIPT_OTHER_OPPONENT : MOVE_SCRIPT_OPPONENT;
    const std::int32_t other = 1 - side;

    layout = {};
    layout.side = side;
    layout.firstInputStep = MOVE_SCRIPT_SETTLE_BEFORE;
    // Collected apart from the text because the steps line goes before the inputs, and its total
    // depends on the last of them.
    std::string held;
    std::int32_t step = MOVE_SCRIPT_SETTLE_BEFORE;
    // The jump is pressed at step 60 and the table's first input follows at 70. firstInputStep
    // stays at 60.
    if (move.airborne) {
        held += std::to_string(step) + " 0 U\n";
        step += MOVE_SCRIPT_JUMP_STEPS;
    }
    for (const std::string& tokens : steps) {
        // A neutral step writes no line but still advances the counter: "D//D 1" on the ground
        // gives lines for steps 60 and 62 only.
        if (tokens.find_first_not_of(' ') != std::string::npos) {
            // The player's slot drives the fighter on either side (side 1's as the dummy).
            held += std::to_string(step) + " 0 " + tokens + "\n";
            // Trailing neutral steps do not move this, so the start window runs from the last real
            // press.
            layout.lastInputStep = step;
        }
        ++step;
    }
    // With no real press in the inputs, lastInputStep would still be 0 and the total below would
    // come out too short.
    if (layout.lastInputStep < layout.firstInputStep)
        layout.lastInputStep = layout.firstInputStep;
    // Character 1's qcf_1_a70 has its last input at 62 and a limit of 58, so it runs 62 + 58 + 150
    // = 270 steps with no linger.
    layout.steps =
        layout.lastInputStep + move.stepLimit + MOVE_SCRIPT_SETTLE_AFTER + move.lingerSteps;

    text = "# " + std::string(move.name) + " of character " + std::to_string(character) +
           " on side " + std::to_string(side) + "\n";
    text += "seed " + std::to_string(MOVE_SCRIPT_SEED) + "\nstage " +
            std::to_string(MOVE_SCRIPT_STAGE) + "\nplay " + std::to_string(SCRIPT_TRAINING_PLAY) +
            "\n";
    // A partner row keeps ROSTER_CALLER as the main fighter and brings the tested character in as
    // partner. When the two are the same character, the partner gets a colour of its own.
    if (partner) {
        const bool same = character == ROSTER_CALLER;
        text += sideLine("main", side, ROSTER_CALLER, 0);
        text += sideLine("partner", side, character, same ? ROSTER_SAME_CALLER_COLOUR : 0);
    } else {
        text += sideLine("main", side, character, 0);
    }
    text += sideLine("main", other, opponent, 0);
    text += "training " + std::to_string(side) + " " + MOVE_SCRIPT_GAUGES + "\n";
    // The opponent gets keep-alive without the gauge presets.
    text += "training " + std::to_string(other) + " keep-alive 1\n";
    // A player's option: on side 1 the player's own, which a recorded dummy follows.
    if (move.style != 0) {
        text += "style 0 " + std::to_string(move.style) + "\n";
        if (side == 1)
            text += "style 1 " + std::to_string(move.style) + "\n";
    }
    if (side == 1)
        text += "recorder 0 arm\n";
    text += "steps " + std::to_string(layout.steps) + "\n" + held;
    return true;
}
