#include "engine/media/character_voices.h"

#include <algorithm>
#include <array>

// The rule that stands for the recorded game data: the sixteen playable characters (rows 1 to
// 16) have the same shape of voice bank. Voice ids 0 to 119 speak; id v has 1 + v % 3 takes,
// numbered on from line 1 in voice-id order, so every line belongs to one id. Ids 0 to 14 are
// the fifteen kinds of line a player may replace in the profile (category = id). Variants 1 to
// 15 follow with 1 + w % 2 lines each. Rows 0 and 17 to 20 have no voices.
namespace {

constexpr int SPOKEN_VOICE_IDS = 120;
constexpr int CATEGORY_VOICE_IDS = 15;
constexpr int DEFINED_VARIANTS = 16; // variant ids 1 to 15; 0 means "no variant"

struct VoiceRow {
    std::array<CharacterVoiceRecord, VOICE_IDS_PER_ROW> records{};
    std::array<CharacterVoiceVariant, VOICE_VARIANTS_PER_ROW> variants{};
    std::uint16_t bankLines = 0;
};

constexpr VoiceRow playableVoiceRow() {
    VoiceRow row;
    std::uint16_t next = 1;
    for (int v = 0; v < VOICE_IDS_PER_ROW; ++v) {
        CharacterVoiceRecord& record = row.records[v];
        record.category =
            v < CATEGORY_VOICE_IDS ? static_cast<std::uint8_t>(v) : VOICE_CATEGORY_NONE;
        const int takes = v < SPOKEN_VOICE_IDS ? 1 + v % 3 : 0;
        for (int i = 0; i < takes; ++i)
            record.lines[i] = next++;
    }
    for (int w = 1; w < DEFINED_VARIANTS; ++w)
        for (int i = 0; i < 1 + w % 2; ++i)
            row.variants[w].lines[i] = next++;
    row.bankLines = static_cast<std::uint16_t>(next - 1);
    return row;
}

constexpr VoiceRow SILENT_ROW{};
constexpr VoiceRow PLAYABLE_ROW = playableVoiceRow();

constexpr bool isPlayableVoiceRow(std::int32_t row) {
    return row >= 1 && row <= 16;
}

const VoiceRow* voiceRow(std::int32_t row) {
    if (row < 0 || row >= VOICE_TABLE_ROWS)
        return nullptr;
    return isPlayableVoiceRow(row) ? &PLAYABLE_ROW : &SILENT_ROW;
}

} // namespace

const CharacterVoiceRecord* characterVoiceEntry(std::int32_t row, std::int32_t voiceId) {
    const VoiceRow* table = voiceRow(row);
    if (!table || voiceId < 0 || voiceId >= VOICE_IDS_PER_ROW)
        return nullptr;
    return &table->records[voiceId];
}

const CharacterVoiceVariant* characterVoiceVariant(std::int32_t row, std::int32_t variantId) {
    const VoiceRow* table = voiceRow(row);
    if (!table || variantId < 0 || variantId >= VOICE_VARIANTS_PER_ROW)
        return nullptr;
    return &table->variants[variantId];
}

int voiceLineCount(const std::uint16_t (&lines)[VOICE_LINES_PER_ENTRY]) {
    int count = 0;
    while (count < VOICE_LINES_PER_ENTRY && lines[count] != 0)
        ++count;
    return count;
}

std::uint16_t characterVoiceBankLines(std::int32_t row) {
    const VoiceRow* table = voiceRow(row);
    return table ? table->bankLines : 0;
}
