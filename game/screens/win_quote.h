// The result screens' win quote: the line the subject side speaks after a match, chosen from
// the per-character quote documents by play type, outcome, opponent and story ladder fight, and
// the hidden text layer that carries it until the screen reveals it.
//
// A quote document is a table with "1.mode_arcade" (story play: entries of "stageno",
// "charaid", "winmess", "losemess") and "2.mode_vs" (every play type: entries of "charaid" and
// "winmess"; a "charaid" above 21 matches any opponent). Integers are read with RVariant::toInt,
// so "7" matches 7; texts with RVariant::toString; a missing key reads 0 or an empty text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "game/app/screen_text_tables.h"

class GameStatManager;
class LTextLayer;

// The quote layer: render group 0, priority 130, font 1 with character spacing -1 and line
// spacing 2, at (200, 496).
constexpr std::uint16_t WIN_QUOTE_RENDER_GROUP = 0;
constexpr std::int32_t WIN_QUOTE_PRIORITY = 130;
constexpr std::uint16_t WIN_QUOTE_FONT = 1;
constexpr std::int16_t WIN_QUOTE_CHARACTER_SPACING = -1;
constexpr std::int16_t WIN_QUOTE_LINE_SPACING = 2;
constexpr float WIN_QUOTE_X = 200.0f;
constexpr float WIN_QUOTE_Y = 496.0f;
// A "2.mode_vs" entry whose "charaid" is above this matches any opponent.
constexpr std::int32_t WIN_QUOTE_ANY_OPPONENT_ABOVE = 21;

// What the choice of a line depends on, read from the game state and the result mode.
struct WinQuoteFacts {
    std::int32_t subjectSide = 0;
    std::int32_t subjectCharacter = 0;  // main character of the subject side, 0 for none
    std::int32_t opponentCharacter = 0; // main character of the other side
    bool subjectWins = false;
    bool story = false;
    std::int32_t fightCode = 0;
};

// The ladder fight code of a ladder position: position - 1 at positions 2..9, else 0.
std::int32_t winQuoteFightCode(std::int32_t ladderPosition);

// The subject side of a result mode (13, 17 or 25) with the winner side it recorded: the winner
// side in versus, ranked and casual online play (mode 13: versus only), else the local side.
std::int32_t winQuoteSubjectSide(std::int32_t modeId, std::int32_t playType,
                                 std::int32_t winnerSide, std::int32_t localSide);

// The facts of the running match as the result mode sees them. Only main characters count; a
// side without an active entry has character 0. The subject wins when the stored result code is
// not a draw and names the subject side.
WinQuoteFacts winQuoteFactsOf(GameStatManager& state, std::int32_t modeId, std::int32_t winnerSide);

// Reads the quote document of a character id; null when it is missing or unreadable.
using WinQuoteDocumentLoader = std::function<RVariant(std::int32_t characterId)>;

// The document loader of a screen family: loadValueDocument of winQuotePath under the data
// root, in the current text language.
WinQuoteDocumentLoader winQuoteDocumentLoader(ScreenFamily family);

// True for a document that is null or holds no members: it gives the file error text.
bool isEmptyWinQuoteDocument(const RVariant& document);

// The text of a quote value: a string, number or bool as RVariant::toString gives it; a missing
// value, null, or a binary, array or table (whose toString is a storage address) is empty.
std::u16string winQuoteValueText(const RVariant& value);

// The story line of a document: the "winmess" (won) or "losemess" of the first
// "1.mode_arcade" entry with that "stageno" and "charaid"; empty when none matches.
std::u16string storyWinQuoteLine(const RVariant& document, std::int32_t fightCode,
                                 std::int32_t opponent, bool won);
// The versus line of a document: the "winmess" of the first "2.mode_vs" entry whose "charaid"
// is the target or above 21; empty when none matches.
std::u16string versusWinQuoteLine(const RVariant& document, std::int32_t target);

// The whole choice: the story line when it is not empty, else the versus line of the subject's
// document against the opponent, or, in story play when the subject did not win, of the
// opponent's document against the subject. A missing or empty document gives the file error
// text.
std::u16string chooseWinQuoteText(const WinQuoteFacts& facts, const WinQuoteDocumentLoader& load);

// The hidden quote layer with the text shown as it stands (never read as a format).
RRef<LTextLayer> makeWinQuoteLayer(std::u16string_view text);

// What a result mode (13, 17 or 25) runs while it builds its screen: the quote of the running
// match in a new layer, which replaces the mode's previous quote layer. The winner side is the
// one the mode's settlement recorded (0, 1 or 2 for none). The documents are the mode's family's
// (screenFamilyOfMode); a mode of no family reads the consumer family's.
void buildWinQuote(GameStatManager& state, std::int32_t modeId, std::int32_t winnerSide,
                   RRef<LTextLayer>& quoteLayer);
