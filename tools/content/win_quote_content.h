// The generated win-quote documents: one per character and text language, under
// "/result_text/jp/" and "/result_text/en/", written under the file names of both screen
// families (the same JSON text twice). Each holds a "2.mode_vs" entry per opponent 1..16 and a
// last one for any other opponent ("charaid" 99), and a "1.mode_arcade" entry for each fight of
// the character's story ladder whose opponent is fixed. The lines are the opponent's name and a
// short phrase of the speaker's; all of them are program strings, so the text fonts carry them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/variant.h"
#include "tools/content/content_files.h"
#include "tools/content/program_strings.h"

constexpr std::int32_t WIN_QUOTE_CHARACTER_COUNT = 16;
constexpr std::int32_t WIN_QUOTE_LANGUAGE_COUNT = 2; // 0 Japanese, 1 English
// The "charaid" of the entry that answers any opponent.
constexpr std::int32_t WIN_QUOTE_ANY_OPPONENT_ID = 99;

// The lines of character 1..16 in language 0 or 1; empty for anything else.
std::u16string winQuoteVersusText(std::int32_t language, std::int32_t character,
                                  std::int32_t opponent);
std::u16string winQuoteAnyOpponentText(std::int32_t language, std::int32_t character);
std::u16string winQuoteStoryText(std::int32_t language, std::int32_t character,
                                 std::int32_t opponent, bool won);

// One "1.mode_arcade" entry: the fight code (ladder step - 1) and the fixed opponent.
struct WinQuoteStoryFight {
    std::int32_t fightCode;
    std::int32_t opponent;
};
// The story fights of the character's ladder whose opponent is fixed, in ladder order.
std::vector<WinQuoteStoryFight> winQuoteStoryFights(std::int32_t character);

// The quote document of the character in the language.
RVariant winQuoteDocument(std::int32_t language, std::int32_t character);

void appendWinQuoteFiles(std::vector<ContentFile>& files);
// Every line of every document.
void addWinQuoteStrings(std::vector<ProgramString>& list);
