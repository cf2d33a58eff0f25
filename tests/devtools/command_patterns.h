// Battle-script lines for the tests that play a unit's moves: what a side holds on a step or a
// range of steps, and the motion commands of the catalogue written as the inputs a player makes,
// for a side and the way it faces. A pattern's directions are written forward-relative (F forward,
// B back) and land on the screen's R or L by the facing, so a pattern written for a fighter facing
// left completes the mirrored command number. Each pattern names the step its command completes
// on: the step after its last input, since what the script holds on a step reaches the fighter's
// command check on the next one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace script_run {

// Script lines: the side holds the tokens on one step, or on steps first to last.
inline std::string at(int step, const std::string& tokens, int side = 0) {
    return std::to_string(step) + " " + std::to_string(side) + " " + tokens + "\n";
}
inline std::string during(int first, int last, const std::string& tokens, int side = 0) {
    return std::to_string(first) + "-" + std::to_string(last) + " " + std::to_string(side) + " " +
           tokens + "\n";
}
// A press: the tokens held on one step (released on the next, so a button is newly pressed
// there). A hold: the tokens held for frames steps from first.
inline std::string press(int step, const std::string& tokens, int side = 0) {
    return at(step, tokens, side);
}
inline std::string hold(int first, int frames, const std::string& tokens, int side = 0) {
    return frames <= 1 ? at(first, tokens, side) : during(first, first + frames - 1, tokens, side);
}

enum class PatternFacing : std::uint8_t { RIGHT, LEFT };

// The steps from a script line's input to the command check that reads it.
constexpr int INPUT_TO_CHECK_STEPS = 1;

// A pattern's lines and the step its command reads as matched (its last input's step + 1).
struct PatternLines {
    std::string text;
    int complete = 0;
};

namespace pattern_detail {

// Forward-relative tokens on the screen: F and B become R and L (facing right) or L and R.
inline std::string onScreen(const std::string& tokens, PatternFacing facing) {
    std::string out;
    for (const char c : tokens) {
        if (c == 'F')
            out += facing == PatternFacing::RIGHT ? 'R' : 'L';
        else if (c == 'B')
            out += facing == PatternFacing::RIGHT ? 'L' : 'R';
        else
            out += c;
    }
    return out;
}

// One frame a step from step on; an empty frame holds nothing (neutral).
inline PatternLines frames(int step, int side, PatternFacing facing,
                           std::initializer_list<std::string> inputs) {
    PatternLines lines;
    int t = step;
    for (const std::string& input : inputs) {
        if (!input.empty())
            lines.text += at(t, onScreen(input, facing), side);
        ++t;
    }
    lines.complete = t - 1 + INPUT_TO_CHECK_STEPS;
    return lines;
}

} // namespace pattern_detail

// 0 to 3: down, neutral, down with the buttons.
inline PatternLines downDown(int step, const std::string& buttons, int side = 0,
                             PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"D", "", "D " + buttons});
}
// 8 to 11 (and the fast 12 to 15): down, down-forward, forward with the buttons; 16 to 19 (20 to
// 23) the same toward the back.
inline PatternLines quarterForward(int step, const std::string& buttons, int side = 0,
                                   PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"D", "D F", "F " + buttons});
}
inline PatternLines quarterBack(int step, const std::string& buttons, int side = 0,
                                PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"D", "D B", "B " + buttons});
}
// 24 to 27 (28 to 31): forward, down-forward, down with the buttons; 32 to 35 (36 to 39) from
// the back.
inline PatternLines forwardToDown(int step, const std::string& buttons, int side = 0,
                                  PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"F", "D F", "D " + buttons});
}
inline PatternLines backToDown(int step, const std::string& buttons, int side = 0,
                               PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"B", "D B", "D " + buttons});
}
// 40 to 43: forward, down, down-forward with the buttons; 44 to 47 toward the back.
inline PatternLines dpForward(int step, const std::string& buttons, int side = 0,
                              PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"F", "D", "D F " + buttons});
}
inline PatternLines dpBack(int step, const std::string& buttons, int side = 0,
                           PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"B", "D", "D B " + buttons});
}
// 64 to 67: forward, down, back with the buttons; 68 to 71 from the back to forward.
inline PatternLines halfCircleBack(int step, const std::string& buttons, int side = 0,
                                   PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"F", "D", "B " + buttons});
}
inline PatternLines halfCircleForward(int step, const std::string& buttons, int side = 0,
                                      PatternFacing facing = PatternFacing::RIGHT) {
    return pattern_detail::frames(step, side, facing, {"B", "D", "F " + buttons});
}

// The charges: a direction charged for chargeFrames steps, the last of them the step the release
// direction comes with the buttons (the charge holds for chargeFrames - 1 steps before it), the
// release direction held one step more. 52 to 55: back, then forward; 56 to 59: forward, then
// back; 60 to 63 and 72 to 79: down, then up.
namespace pattern_detail {
inline PatternLines charge(int step, int chargeFrames, const std::string& charged,
                           const std::string& release, const std::string& buttons, int side) {
    const int releaseStep = step + chargeFrames - 1;
    return {hold(step, chargeFrames - 1, charged, side) +
                at(releaseStep, release + " " + buttons, side) + at(releaseStep + 1, release, side),
            releaseStep + INPUT_TO_CHECK_STEPS};
}
} // namespace pattern_detail
inline PatternLines chargeBackForward(int step, int chargeFrames, const std::string& buttons,
                                      int side = 0, PatternFacing facing = PatternFacing::RIGHT) {
    using pattern_detail::onScreen;
    return pattern_detail::charge(step, chargeFrames, onScreen("B", facing), onScreen("F", facing),
                                  buttons, side);
}
inline PatternLines chargeForwardBack(int step, int chargeFrames, const std::string& buttons,
                                      int side = 0, PatternFacing facing = PatternFacing::RIGHT) {
    using pattern_detail::onScreen;
    return pattern_detail::charge(step, chargeFrames, onScreen("F", facing), onScreen("B", facing),
                                  buttons, side);
}
inline PatternLines chargeDownUp(int step, int chargeFrames, const std::string& buttons,
                                 int side = 0) {
    return pattern_detail::charge(step, chargeFrames, "D", "U", buttons, side);
}

// 80 to 91, the double motions (button 3, or the buttons the number names), by number.
inline PatternLines doubleMotion(int number, int step, int side = 0,
                                 PatternFacing facing = PatternFacing::RIGHT) {
    using pattern_detail::frames;
    // A number's mirror is the same motion with forward and back exchanged.
    const bool mirrored = number >= 88 ? number >= 90 : number % 2 == 1;
    const PatternFacing f =
        mirrored == (facing == PatternFacing::RIGHT) ? PatternFacing::LEFT : PatternFacing::RIGHT;
    const std::string buttons = number == 88 || number == 90   ? "1 3"
                                : number == 89 || number == 91 ? "2 3"
                                                               : "3";
    switch (number) {
    case 80:
    case 81:
        return frames(step, side, f, {"F", "D", "B", "F", "D", "B " + buttons});
    case 82:
    case 83:
        return frames(step, side, f, {"F", "D F", "D", "B", "F " + buttons});
    case 86:
    case 87:
        return frames(step, side, f, {"D", "D B", "B", "D", "D F", "F " + buttons});
    default: // 84, 85, 88 to 91
        return frames(step, side, f, {"D", "D F", "F", "D", "F " + buttons});
    }
}

// The buttons of a block of four: 1, 2, 3, then 2 and 3 together.
inline std::string blockButtons(int number) {
    static const char* const BUTTONS[] = {"1", "2", "3", "2 3"};
    return BUTTONS[number % 4];
}

// The catalogue's pattern of a command number, written for the side facing as given: the
// number's own command facing right, its mirror number's facing left. Charges hold for
// chargeFrames steps. Empty lines for a number without a pattern.
inline PatternLines commandPattern(int number, int step, int side = 0,
                                   PatternFacing facing = PatternFacing::RIGHT,
                                   int chargeFrames = 50) {
    const std::string buttons = blockButtons(number);
    switch (number / 4) {
    case 0:
    case 1:
        return downDown(step, buttons, side, facing);
    case 2:
    case 3:
        return quarterForward(step, buttons, side, facing);
    case 4:
    case 5:
        return quarterBack(step, buttons, side, facing);
    case 6:
    case 7:
        return forwardToDown(step, buttons, side, facing);
    case 8:
    case 9:
        return backToDown(step, buttons, side, facing);
    case 10:
        return dpForward(step, buttons, side, facing);
    case 11:
        return dpBack(step, buttons, side, facing);
    case 13:
        return chargeBackForward(step, chargeFrames, buttons, side, facing);
    case 14:
        return chargeForwardBack(step, chargeFrames, buttons, side, facing);
    case 15:
    case 18:
    case 19:
        return chargeDownUp(step, chargeFrames, buttons, side);
    case 16:
        return halfCircleBack(step, buttons, side, facing);
    case 17:
        return halfCircleForward(step, buttons, side, facing);
    default:
        break;
    }
    if (number >= 80 && number < 92)
        return doubleMotion(number, step, side, facing);
    return {};
}

// The pattern of a command number for a side as it starts a fight facing: side 0 to the right,
// side 1 to the left.
inline PatternLines commandForSide(int number, int step, int side) {
    return commandPattern(number, step, side,
                          side == 0 ? PatternFacing::RIGHT : PatternFacing::LEFT);
}

// A simple input: the direction held from four steps before the step on, with the buttons on
// the step and the next; it reads as complete on the step after those.
inline PatternLines heldWithButtons(int step, const std::string& direction,
                                    const std::string& buttons, int side = 0) {
    return {during(step - 4, step - 1, direction, side) +
                during(step, step + 1, direction + " " + buttons, side),
            step + 1};
}

} // namespace script_run
