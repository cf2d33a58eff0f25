// The motion-command matcher: one input step against one table row, and the per-step walk of a
// command over the command input's history.
#include "game/fighter/motion_command.h"

namespace {

// Counters stop here instead of wrapping, so a row with window 65535 never times out.
constexpr std::uint16_t MATCH_COUNTER_LIMIT = 65534;
constexpr std::uint16_t MATCH_AGE_LIMIT = 120;

// Up and down pass through unchanged; the diagonals move by two bits, so down-left 0x20 becomes
// down-right 0x80 and back.
std::uint8_t matchMirrorCode(std::uint8_t code) {
    constexpr std::uint8_t leftCodes = 0x01 | 0x10 | 0x20;
    constexpr std::uint8_t rightCodes = 0x02 | 0x40 | 0x80;
    const std::uint8_t left = code & leftCodes;
    const std::uint8_t right = code & rightCodes;
    // 1<->2, 16<->64, 32<->128
    const std::uint8_t toRight =
        static_cast<std::uint8_t>(((left & 0x01) << 1) | ((left & 0x30) << 2));
    const std::uint8_t toLeft =
        static_cast<std::uint8_t>(((right & 0x02) >> 1) | ((right & 0xc0) >> 2));
    return static_cast<std::uint8_t>((code & ~(leftCodes | rightCodes)) | toRight | toLeft);
}

std::uint32_t matchMirrorWord(std::uint32_t word) {
    const std::uint32_t lr = CommandInput::DIRECTION_LEFT | CommandInput::DIRECTION_RIGHT;
    std::uint32_t out = word & ~lr;
    if (word & CommandInput::DIRECTION_LEFT)
        out |= CommandInput::DIRECTION_RIGHT;
    if (word & CommandInput::DIRECTION_RIGHT)
        out |= CommandInput::DIRECTION_LEFT;
    return out;
}

// An empty code set places no condition.
bool matchCodesMeet(std::uint32_t codes, std::uint8_t code) {
    return codes == 0 || (codes & code) != 0;
}

// Leaves age alone, so a failed match does not shorten the history the next backward search may
// read.
void matchClear(MotionMatchState& state) {
    state.matched = 0;
    state.step = 0;
    state.counter = 0;
}

void matchCount(MotionMatchState& state) {
    if (state.counter < MATCH_COUNTER_LIMIT)
        ++state.counter;
}

} // namespace

int matchCommandStep(bool facingLeft, const InputStepEntry& entryIn, MotionMatchState& state,
                     const MotionCommandStep* table, bool backward) {
    const MotionCommandStep& row = table[state.step];
    // Going backward, a row's own window describes the gap to the row before it, so the gap after
    // it comes from the next row. For MOTION_DASH_L the END window of 5 means the last left must
    // lie in the newest 5 entries.
    const MotionCommandStep& limits = backward ? table[state.step + 1] : row;

    InputStepEntry entry = entryIn;
    const bool entryLeft = (entry.flags & CommandInput::FLAG_FACING_LEFT) != 0;
    if (!(row.condition & MOTION_ABSOLUTE) && entryLeft != facingLeft) {
        entry.held = matchMirrorWord(entry.held);
        entry.pressed = matchMirrorWord(entry.pressed);
        entry.released = matchMirrorWord(entry.released);
        entry.directionCode = matchMirrorCode(entry.directionCode);
        entry.enteredCode = matchMirrorCode(entry.enteredCode);
        entry.leftCode = matchMirrorCode(entry.leftCode);
    }

    // Tested before anything else, so an entry with an aborting direction or button fails the
    // match even if it would also satisfy the row.
    if ((limits.abort & MOTION_CODE_MASK & entry.directionCode) != 0 ||
        (motionGameBits(limits.abort) & entry.held) != 0) {
        matchClear(state);
        return -1;
    }

    matchCount(state);
    // A penalised entry counts twice, so the window runs out at double speed while the penalty
    // input is held.
    if ((limits.penalty & MOTION_CODE_MASK & entry.directionCode) != 0 ||
        (motionGameBits(limits.penalty) & entry.held) != 0)
        matchCount(state);

    const std::uint32_t codes = row.condition & MOTION_CODE_MASK;
    const std::uint32_t buttons = (row.condition >> 16) & 0xf;
    const std::uint32_t dirs = motionGameBits(row.condition & 0xf000);
    const bool release = (row.condition & MOTION_RELEASE) != 0;
    const bool neutralOk = !(row.condition & MOTION_NEUTRAL) || entry.directionCode == 0;
    // A want of 0 is met by anything, so rows without buttons or directions place no condition
    // through it.
    const auto all = [](std::uint32_t want, std::uint32_t have) { return (have & want) == want; };

    bool passed = false;
    bool holding = false;
    switch (row.kind) {
    case MOTION_KIND_ENTERED:
        // Buttons may come from either edge here, a press or a release, whereas
        // MOTION_KIND_PRESSED takes presses only.
        passed =
            neutralOk && matchCodesMeet(codes, entry.enteredCode) &&
            all(buttons, (entry.pressed | entry.released) & CommandInput::DELAYED_BUTTON_MASK) &&
            (!release || ((entry.released | entry.pressed) & 0xf) != 0) &&
            all(dirs, entry.pressed & CommandInput::DIRECTION_MASK);
        break;
    case MOTION_KIND_PRESSED:
        passed = neutralOk && matchCodesMeet(codes, entry.enteredCode) &&
                 all(buttons, entry.pressed) && (!release || (entry.released & 0xf) != 0) &&
                 all(dirs, entry.pressed);
        break;
    case MOTION_KIND_RELEASED:
        // Checks the code that was left rather than the one entered.
        passed = neutralOk && matchCodesMeet(codes, entry.leftCode) &&
                 all(buttons, entry.released) && (!release || (entry.released & 0xf) != 0) &&
                 all(dirs, entry.released & CommandInput::DIRECTION_MASK);
        break;
    case MOTION_KIND_HELD:
        passed = neutralOk && matchCodesMeet(codes, entry.directionCode) &&
                 all(buttons | dirs, entry.held);
        break;
    case MOTION_KIND_NOT_HELD:
        passed =
            neutralOk && (codes & entry.directionCode) == 0 && (entry.held & (buttons | dirs)) == 0;
        break;
    case MOTION_KIND_CHARGE:
        // Every named code bit must be present here, while matchCodesMeet accepts any one of them.
        holding = (entry.directionCode & codes) == codes && all(buttons | dirs, entry.held);
        if (!holding) {
            // The counter already includes the step that lets go, so with a window of 30, 29 held
            // steps and the release are enough. Letting go earlier loses the charge.
            if (state.counter < row.window) {
                matchClear(state);
                return -1;
            }
            passed = true;
        }
        break;
    default:
        break;
    }

    if (passed) {
        // The counter restarts before the window test below, so an input arriving on the last step
        // of its window still passes. A charge still being held skips that test and can be kept
        // for as long as wanted.
        state.step = static_cast<std::int8_t>(state.step + (backward ? -1 : 1));
        state.counter = 0;
    }
    if (!holding && state.counter >= limits.window) {
        matchClear(state);
        return -1;
    }

    // A finished backward search stands at step -1, so it must be recognised without reading the
    // table at that index.
    const bool complete = backward ? state.step < 0 : table[state.step].kind == MOTION_KIND_END;
    if (complete)
        state.matched = 1;
    return complete ? 1 : 0;
}

bool matchMotionCommand(const CommandInput& input, MotionMatchState& state,
                        const MotionCommandStep* table) {
    // Returns before age or the state is touched, so asking again does not advance the match.
    if (input.flags & CommandInput::FLAG_CODES_DERIVED)
        return state.matched != 0;
    if (state.age < MATCH_AGE_LIMIT)
        ++state.age;
    const bool facingLeft = (input.flags & CommandInput::FLAG_FACING_LEFT) != 0;
    const bool locked = (input.flags & CommandInput::FLAG_INPUT_LOCK) != 0;

    int last = 0;
    while (table[last].kind != MOTION_KIND_END)
        ++last;

    // A completed charge stays on the END row, which never passes but still reports complete. The
    // match is therefore repeated until that row's window runs out: a window of 5 gives the
    // completing step and four more.
    if (table[0].kind == MOTION_KIND_CHARGE) {
        // A state last left by a backward table (step -1) or by a longer table starts over.
        if (state.step < 0 || state.step > last)
            matchClear(state);
        int result = 0;
        for (;;) {
            const std::int8_t before = state.step;
            result = matchCommandStep(facingLeft, input.history[0], state, table, false);
            const bool chained = (table[before].condition & MOTION_CHAIN) != 0;
            // The same entry is tried on the next row only when a chained row has just passed.
            // Each repeat moves one row on, so the loop ends at the END row at the latest.
            if (!(result == 0 && chained && state.step == before + 1))
                break;
        }
        return !locked && result == 1;
    }

    matchClear(state);
    // Starts at the last row before END, so the table needs at least one such row.
    state.step = static_cast<std::int8_t>(last - 1);
    // After a reset clears age, the first call sees only the newest entry, which keeps inputs from
    // before the reset out of the search.
    const int entries =
        state.age < CommandInput::HISTORY_LENGTH ? state.age : CommandInput::HISTORY_LENGTH;
    int index = 0;
    while (index < entries) {
        const std::int8_t before = state.step;
        const int result = matchCommandStep(facingLeft, input.history[index], state, table, true);
        if (result < 0)
            return false;
        if (result > 0)
            return !locked;
        // Going backward, the chain flag is read from the row just reached, the earlier of the
        // pair. In MOTION_TECH_DL the entry with the button press is thus tested again for
        // down-left, so both may fall on one step.
        if (state.step != before && (table[state.step].condition & MOTION_CHAIN) != 0)
            continue;
        ++index;
    }
    return false;
}
