// The training input display's lines: a fighter's held buttons and directions as the picture
// glyphs of font 0, one line per step, handed to whoever shows them (the application's input
// logs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Input-log modes of a fighter (LCharacter::inputLogMode).
constexpr std::uint8_t INPUT_LOG_PLAIN = 0;
constexpr std::uint8_t INPUT_LOG_PADDED = 1; // padded with U+3000 to 5 characters
// Any other mode logs nothing.

// The line of one step: one glyph per set bit, buttons before directions, in the display's
// order (U+03B5 to U+03BC for held-button bits 1, 7, 3, 5, 0, 4, 2, 6; U+03BD to U+03C0 for
// direction bits 0 to 3); padded in INPUT_LOG_PADDED. Empty when nothing is held or the mode
// logs nothing.
std::u16string formatInputLogLine(std::uint8_t heldButtons, std::uint8_t heldDirections,
                                  std::uint8_t mode);

// Where LCharacter::appendInputLog sends a side's line. The application installs one while its
// input logs exist; null (the default) drops the lines.
using InputLogSink = void (*)(std::int32_t side, std::u16string_view line);
void setInputLogSink(InputLogSink sink);
InputLogSink inputLogSink();
