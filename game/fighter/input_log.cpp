// The training input display's glyph table and LCharacter::appendInputLog.
#include "game/fighter/input_log.h"

#include "game/battle/character.h"

namespace {

struct InputLogGlyph {
    bool direction; // a direction bit, else a held-button bit
    std::uint8_t bit;
    char16_t glyph;
};

// Row order is glyph order in the finished line, whatever order the inputs were pressed in:
// buttons first, then directions. The bit numbers of the direction rows must match the order of
// directionBits in appendInputLog.
constexpr InputLogGlyph INPUT_LOG_GLYPHS[] = {
    {false, 1, u'\u03B5'}, {false, 7, u'\u03B6'}, {false, 3, u'\u03B7'}, {false, 5, u'\u03B8'},
    {false, 0, u'\u03B9'}, {false, 4, u'\u03BA'}, {false, 2, u'\u03BB'}, {false, 6, u'\u03BC'},
    {true, 0, u'\u03BD'},  {true, 1, u'\u03BE'},  {true, 2, u'\u03BF'},  {true, 3, u'\u03C0'},
};

constexpr std::size_t INPUT_LOG_PADDED_LENGTH = 5;
constexpr char16_t INPUT_LOG_PAD = u'\u3000';

// One sink serves both sides; it stays null until setInputLogSink is called.
InputLogSink g_inputLogSink = nullptr;

} // namespace

// Yields an empty string for an unknown mode or when no listed bit is held, which appendInputLog
// takes as nothing to send.
std::u16string formatInputLogLine(std::uint8_t heldButtons, std::uint8_t heldDirections,
                                  std::uint8_t mode) {
    if (mode != INPUT_LOG_PLAIN && mode != INPUT_LOG_PADDED)
        return {};
    std::u16string line;
    for (const InputLogGlyph& entry : INPUT_LOG_GLYPHS) {
        const std::uint8_t bits = entry.direction ? heldDirections : heldButtons;
        // Buttons 0x0A hold bits 1 and 3, so the first and third rows match and give U+03B5, then
        // U+03B7.
        if (bits & (1u << entry.bit))
            line.push_back(entry.glyph);
    }
    // Two glyphs gain three pads, while five or more stay as they are. An empty line is left
    // unpadded so that the caller's empty test still works.
    if (!line.empty() && mode == INPUT_LOG_PADDED && line.size() < INPUT_LOG_PADDED_LENGTH)
        line.append(INPUT_LOG_PADDED_LENGTH - line.size(), INPUT_LOG_PAD);
    return line;
}

// Passing null stops the output, since appendInputLog tests the sink before calling it.
void setInputLogSink(InputLogSink sink) {
    g_inputLogSink = sink;
}

InputLogSink inputLogSink() {
    return g_inputLogSink;
}

void LCharacter::appendInputLog() {
    // The current step's held word: its low byte as the buttons, and up, down, left and right
    // as direction bits 0 to 3.
    const std::uint32_t held = commandInput.held;
    const auto buttons = static_cast<std::uint8_t>(held & 0xFF);
    std::uint8_t directions = 0;
    const std::uint32_t directionBits[] = {CommandInput::DIRECTION_UP, CommandInput::DIRECTION_DOWN,
                                           CommandInput::DIRECTION_LEFT,
                                           CommandInput::DIRECTION_RIGHT};
    for (int bit = 0; bit < 4; ++bit) {
        if (held & directionBits[bit])
            directions = static_cast<std::uint8_t>(directions | (1u << bit));
    }
    const std::u16string line = formatInputLogLine(buttons, directions, inputLogMode);
    if (line.empty() || side > 1 || !g_inputLogSink)
        return;
    g_inputLogSink(side, line);
}
