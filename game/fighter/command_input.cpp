// The command input's operations: the one-step button delay, the merging of presses on
// consecutive steps, the histories the motion commands walk and the buffered press tests.
#include "game/fighter/command_input.h"

#include <algorithm>

namespace {

// Turns each step's input words into the state and histories that commands are tested against.
// push cancels opposite directions, drops consumed buttons, shifts three histories, delays the
// masked buttons by one step, merges neighbouring presses and stores the result as the newest
// entry. raw keeps the undelayed words that the next push needs, so push must run once per step.
// The press and direction tests answer false while the input is locked.
constexpr std::uint32_t INPUT_VERTICAL = CommandInput::DIRECTION_UP | CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t INPUT_HORIZONTAL =
    CommandInput::DIRECTION_LEFT | CommandInput::DIRECTION_RIGHT;
// The short-history entries the buffered press tests read besides the current step.
constexpr int INPUT_RECENT_ENTRIES = 5;

bool inputHoldsBoth(std::uint32_t word, std::uint32_t pair) {
    return (word & pair) == pair;
}

// Opposite directions held together cancel in held, pressed and repeat; a pair still pressed (or
// repeating) without being held is removed from that word alone. released keeps what it says.
void inputCancelOpposites(std::uint32_t pair, std::uint32_t& held, std::uint32_t& pressed,
                          std::uint32_t& repeat) {
    if (inputHoldsBoth(held, pair)) {
        held &= ~pair;
        pressed &= ~pair;
        repeat &= ~pair;
    }
    if (inputHoldsBoth(pressed, pair))
        pressed &= ~pair;
    if (inputHoldsBoth(repeat, pair))
        repeat &= ~pair;
}

std::uint8_t inputWithFacing(std::uint8_t flags, bool facingLeft) {
    return static_cast<std::uint8_t>((flags & ~CommandInput::FLAG_FACING_LEFT) |
                                     (facingLeft ? CommandInput::FLAG_FACING_LEFT : 0));
}

} // namespace

void CommandInput::reset() {
    // The assignment below clears every field, so these two are saved first and written back.
    const std::uint8_t keptFlags = flags;
    const std::uint32_t keptReserved = reserved;
    *this = CommandInput{};
    flags = keptFlags;
    reserved = keptReserved;
}

void CommandInput::clearShortHistory() {
    // A merged press is still in raw[0], and the next push would deliver it again into the emptied
    // history. The mask makes that push remove it.
    consumedMask = pressed;
    std::fill(std::begin(shortHistory), std::end(shortHistory), InputStepEntry{});
}

void CommandInput::push(std::uint32_t heldWord, std::uint32_t pressedWord,
                        std::uint32_t releasedWord, std::uint32_t repeat, bool facingLeft) {
    flags &= static_cast<std::uint8_t>(~FLAG_CODES_DERIVED);
    // The invert flag flips the side: facing left with invert set is stored as not left.
    const bool storedFacing = facingLeft != ((flags & FLAG_FACING_INVERT) != 0);

    inputCancelOpposites(INPUT_VERTICAL, heldWord, pressedWord, repeat);
    inputCancelOpposites(INPUT_HORIZONTAL, heldWord, pressedWord, repeat);

    // Only delayed buttons can be consumed, never directions. This runs before the shift, while
    // raw[0] is still the previous step, the one whose presses are about to be delivered. The mask
    // is then cleared, so it acts on one push only.
    const std::uint32_t consumed = consumedMask & DELAYED_BUTTON_MASK;
    pressedWord &= ~consumed;
    raw[0].pressed &= ~consumed;
    consumedMask = 0;

    // The ranges overlap, so copying starts from the end; a forward copy could spread the newest
    // entry over the whole array. The oldest entry drops out.
    std::copy_backward(history, history + HISTORY_LENGTH - 1, history + HISTORY_LENGTH);
    std::copy_backward(shortHistory, shortHistory + SHORT_HISTORY_LENGTH - 1,
                       shortHistory + SHORT_HISTORY_LENGTH);
    std::copy_backward(raw, raw + RAW_LENGTH - 1, raw + RAW_LENGTH);

    // Valid only after the shift, which moved the previous step to index 1.
    const InputStepEntry& previous = raw[1];
    const std::uint8_t code = directionCodeOf(heldWord);
    // The code changes are bit differences: going from code 2 to code 6 enters 4 and leaves 0.
    raw[0] = {heldWord,
              pressedWord,
              releasedWord,
              code,
              static_cast<std::uint8_t>(code & ~previous.directionCode),
              static_cast<std::uint8_t>(previous.directionCode & ~code),
              static_cast<std::uint8_t>(storedFacing ? FLAG_FACING_LEFT : 0)};

    // Buttons 1 to 5 come from the previous step's raw words, directions from this step's.
    const auto delayed = [](std::uint32_t now, std::uint32_t before) {
        return (now & ~DELAYED_BUTTON_MASK) | (before & DELAYED_BUTTON_MASK);
    };
    // A button that goes down on step 10 therefore shows as pressed on step 11, while a direction
    // shows at once.
    held = delayed(heldWord, previous.held);
    pressed = delayed(pressedWord, previous.pressed);
    released = delayed(releasedWord, previous.released);
    directionCode = raw[0].directionCode;
    enteredCode = raw[0].enteredCode;
    leftCode = raw[0].leftCode;
    flags = inputWithFacing(flags, storedFacing);
    repeatWord = repeat;
    rawPressed = pressedWord;
    rawReleased = releasedWord;

    // Presses (and releases) on two consecutive steps count as one, on the later step.
    if ((pressedWord & DELAYED_BUTTON_MASK) != 0 && (previous.pressed & DELAYED_BUTTON_MASK) != 0) {
        // With one button on step 10 and another on step 11, the delay alone would show them on
        // steps 11 and 12. Adding this step's press to the delayed one puts both on step 11, so a
        // test for the pair can match a single entry.
        const std::uint32_t both = (pressedWord | previous.pressed) & DELAYED_BUTTON_MASK;
        pressed |= both;
        rawPressed |= both;
    }
    if ((releasedWord & DELAYED_BUTTON_MASK) != 0 &&
        (previous.released & DELAYED_BUTTON_MASK) != 0) {
        const std::uint32_t both = (releasedWord | previous.released) & DELAYED_BUTTON_MASK;
        released |= both;
        rawReleased |= both;
    }

    // Taken after the merge, so the histories hold the merged words. Both receive the same entry,
    // but clearShortHistory empties only the short one.
    InputStepEntry entry = currentStep();
    entry.flags &= FLAG_FACING_LEFT;
    shortHistory[0] = entry;
    history[0] = entry;
}

void CommandInput::deriveDirectionCodes() {
    // Rebuilds the codes from the current held and pressed words, leaving leftCode alone. The
    // entered code comes from the pressed directions, not from a comparison with the previous step
    // as in push, and the next push clears the mark.
    flags |= FLAG_CODES_DERIVED;
    directionCode = directionCodeOf(held);
    enteredCode = directionCodeOf(pressed & DIRECTION_MASK);
}

void CommandInput::setFacing(bool facingLeft) {
    flags = inputWithFacing(flags, facingLeft != ((flags & FLAG_FACING_INVERT) != 0));
}

void CommandInput::setFacingEverywhere(bool facingLeft) {
    setFacing(facingLeft);
    // Read back from flags because setFacing may have inverted the side. Only the newest entry of
    // each history is changed; older ones keep the facing they were recorded with.
    const bool stored = (flags & FLAG_FACING_LEFT) != 0;
    history[0].flags = inputWithFacing(history[0].flags, stored);
    shortHistory[0].flags = inputWithFacing(shortHistory[0].flags, stored);
    raw[0].flags = inputWithFacing(raw[0].flags, stored);
}

// All bits of the mask must be in one entry; presses spread over separate entries do not add up.
// An empty mask matches whenever the input is not locked.
bool CommandInput::wasPressedRecently(std::uint32_t mask) const {
    if (isLocked())
        return false;
    // Tested apart from the history because clearShortHistory empties the entries but leaves
    // pressed as it is.
    if ((pressed & mask) == mask)
        return true;
    return std::any_of(
        shortHistory, shortHistory + INPUT_RECENT_ENTRIES,
        [mask](const InputStepEntry& entry) { return (entry.pressed & mask) == mask; });
}

// One bit of the mask is enough here, so an empty mask never matches.
bool CommandInput::anyPressedRecently(std::uint32_t mask) const {
    if (isLocked())
        return false;
    if ((pressed & mask) != 0)
        return true;
    return std::any_of(shortHistory, shortHistory + INPUT_RECENT_ENTRIES,
                       [mask](const InputStepEntry& entry) { return (entry.pressed & mask) != 0; });
}

bool CommandInput::isDirectionHeld(std::uint8_t code) const {
    // Extra bits do not matter: a held code of 6 answers true for 2, for 4 and for 6.
    return !isLocked() && (directionCode & code) == code;
}

bool CommandInput::isDirectionEntered(std::uint8_t code) const {
    // After a push, enteredCode holds only bits that were absent on the step before, so a
    // direction that stays held does not match again.
    return !isLocked() && (enteredCode & code) == code;
}
