// The characters' voice data: which lines of a character's voice bank each voice id speaks, and
// the alternative takes a player can pick in the profile (the variants). One table serves the
// game's voice calls and the content generator, which writes banks with the lines it names.
#pragma once

#include <cstdint>

constexpr int VOICE_TABLE_ROWS = 21;       // character rows 0 to 20
constexpr int VOICE_IDS_PER_ROW = 281;     // voice ids 0 to 280
constexpr int VOICE_VARIANTS_PER_ROW = 64; // variant ids 0 to 63
constexpr int VOICE_LINES_PER_ENTRY = 4;   // a 0 line ends a list sooner
constexpr std::uint8_t VOICE_CATEGORY_NONE = 16;

// One voice id of a row: the profile's voice-slot category that may replace it (0 to 14, or
// VOICE_CATEGORY_NONE) and the bank lines it picks from.
struct CharacterVoiceRecord {
    std::uint8_t category = VOICE_CATEGORY_NONE;
    std::uint8_t spare = 0;
    std::uint16_t lines[VOICE_LINES_PER_ENTRY] = {};
};

struct CharacterVoiceVariant {
    std::uint16_t lines[VOICE_LINES_PER_ENTRY] = {};
};

// The record of (row, voice id); null outside rows 0..20 and ids 0..280.
const CharacterVoiceRecord* characterVoiceEntry(std::int32_t row, std::int32_t voiceId);
// The variant list of (row, variant id); null outside rows 0..20 and ids 0..63.
const CharacterVoiceVariant* characterVoiceVariant(std::int32_t row, std::int32_t variantId);
// Lines of a list before its first 0, at most four.
int voiceLineCount(const std::uint16_t (&lines)[VOICE_LINES_PER_ENTRY]);
// The highest bank line any record or variant of row names: a voice bank for the row holds
// members 0 to this (member 0 is never spoken). 0 for rows without voices.
std::uint16_t characterVoiceBankLines(std::int32_t row);
