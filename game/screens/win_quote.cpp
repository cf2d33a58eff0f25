/*
 * Chooses the quote for a finished match and puts it in a hidden text layer. buildWinQuote drives
 * it: the game state is reduced to a WinQuoteFacts, a loader is made for the mode's screen family,
 * and chooseWinQuoteText picks the line from one or two character documents. The choice itself
 * sees only the facts and the loader, not the game state. The result code must be stored before
 * the call, because the outcome is read from it.
 */
#include "game/screens/win_quote.h"

#include "engine/core/file_system.h"
#include "engine/core/value_document.h"
#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/ui/text_layer.h"

namespace {

constexpr std::u16string_view QUOTE_STORY_ENTRIES_KEY = u"1.mode_arcade";
constexpr std::u16string_view QUOTE_VERSUS_ENTRIES_KEY = u"2.mode_vs";
constexpr std::u16string_view QUOTE_STAGE_KEY = u"stageno";
constexpr std::u16string_view QUOTE_CHARACTER_KEY = u"charaid";
constexpr std::u16string_view QUOTE_WIN_LINE_KEY = u"winmess";
constexpr std::u16string_view QUOTE_LOSE_LINE_KEY = u"losemess";

constexpr std::int32_t QUOTE_FIRST_FIGHT_POSITION = 2;
constexpr std::int32_t QUOTE_LAST_FIGHT_POSITION = 9;

// Goes through mainSlot rather than slot 0, so the quote follows the entry's own idea of its main
// character.
std::int32_t quoteMainCharacterOfSide(GameStatManager& state, std::int32_t side) {
    const PlayerEntry* entry = state.activeEntry(side);
    return entry ? entry->characterIds[entry->mainSlot()] : 0;
}

} // namespace

std::int32_t winQuoteFightCode(std::int32_t ladderPosition) {
    if (ladderPosition >= QUOTE_FIRST_FIGHT_POSITION && ladderPosition <= QUOTE_LAST_FIGHT_POSITION)
        return ladderPosition - 1;
    // A missing "stageno" also reads 0, so an entry without one can match at positions outside the
    // fights.
    return 0;
}

// With winner 1 and local side 0, a ranked match gives side 0 in GAMEMODE_RESULT but side 1 in the
// other result modes.
std::int32_t winQuoteSubjectSide(std::int32_t modeId, std::int32_t playType,
                                 std::int32_t winnerSide, std::int32_t localSide) {
    const bool winnerSpeaks = modeId == GAMEMODE_RESULT
                                  ? playType == PLAY_TYPE_VERSUS
                                  : playType == PLAY_TYPE_VERSUS || playType == PLAY_TYPE_RANKED ||
                                        playType == PLAY_TYPE_CASUAL;
    return winnerSpeaks ? winnerSide : localSide;
}

WinQuoteFacts winQuoteFactsOf(GameStatManager& state, std::int32_t modeId,
                              std::int32_t winnerSide) {
    WinQuoteFacts facts;
    facts.subjectSide =
        winQuoteSubjectSide(modeId, state.playType(), winnerSide, state.localSide());
    // A subject side of none also lands here and gets side 1 as its opponent.
    const std::int32_t otherSide = facts.subjectSide == 1 ? 0 : 1;
    facts.subjectCharacter = quoteMainCharacterOfSide(state, facts.subjectSide);
    facts.opponentCharacter = quoteMainCharacterOfSide(state, otherSide);
    const std::int32_t result = state.resultCode();
    // Without the SIDE_NONE test, a result of none would equal a subject side of none and count as
    // a win.
    facts.subjectWins = result != SIDE_NONE && result == facts.subjectSide;
    facts.story = state.playType() == PLAY_TYPE_STORY;
    facts.fightCode = winQuoteFightCode(state.arcadeStage());
    return facts;
}

WinQuoteDocumentLoader winQuoteDocumentLoader(ScreenFamily family) {
    // The family is captured by value, so the loader stays usable after this function returns.
    // Nothing is read until it is called, and each call loads again. An empty path gives a null
    // document without touching a file.
    return [family](std::int32_t characterId) {
        const std::u16string path = winQuotePath(family, characterId);
        return path.empty() ? RVariant() : loadValueDocument(path, FILE_MODE_READ_DATA);
    };
}

bool isEmptyWinQuoteDocument(const RVariant& document) {
    return document.tableSize() == 0 && document.arraySize() == 0;
}

std::u16string winQuoteValueText(const RVariant& value) {
    if (value.isNull() || value.isBinary() || value.isArray() || value.isTable())
        return {};
    return value.toString();
}

std::u16string storyWinQuoteLine(const RVariant& document, std::int32_t fightCode,
                                 std::int32_t opponent, bool won) {
    const RVariant entries = document.get(QUOTE_STORY_ENTRIES_KEY);
    for (std::uint32_t i = 0; i < entries.arraySize(); ++i) {
        const RVariant entry = entries.get(static_cast<std::int64_t>(i));
        // The first match ends the search even when its text is empty; chooseWinQuoteText then
        // goes on to the versus lines.
        if (entry.get(QUOTE_STAGE_KEY).toInt() == fightCode &&
            entry.get(QUOTE_CHARACTER_KEY).toInt() == opponent)
            return winQuoteValueText(entry.get(won ? QUOTE_WIN_LINE_KEY : QUOTE_LOSE_LINE_KEY));
    }
    return {};
}

std::u16string versusWinQuoteLine(const RVariant& document, std::int32_t target) {
    const RVariant entries = document.get(QUOTE_VERSUS_ENTRIES_KEY);
    for (std::uint32_t i = 0; i < entries.arraySize(); ++i) {
        const RVariant entry = entries.get(static_cast<std::int64_t>(i));
        const std::int32_t character = entry.get(QUOTE_CHARACTER_KEY).toInt();
        // Order in the document decides, not closeness of match: for target 5, an entry with 22
        // placed before the one with 5 is taken. Entries for any opponent therefore belong last.
        if (character == target || character > WIN_QUOTE_ANY_OPPONENT_ABOVE)
            return winQuoteValueText(entry.get(QUOTE_WIN_LINE_KEY));
    }
    return {};
}

std::u16string chooseWinQuoteText(const WinQuoteFacts& facts, const WinQuoteDocumentLoader& load) {
    // The subject's document is required in every case: if it is empty the error text is returned,
    // even where the opponent's document would have supplied the line.
    const RVariant own = load(facts.subjectCharacter);
    if (isEmptyWinQuoteDocument(own))
        return std::u16string(WIN_QUOTE_FILE_ERROR_TEXT);
    if (facts.story) {
        // For a lost fight of character 3 against 7, this looks for 3's "losemess" first. If that
        // is empty, document 7 is loaded and searched for its versus line against 3.
        std::u16string line =
            storyWinQuoteLine(own, facts.fightCode, facts.opponentCharacter, facts.subjectWins);
        if (!line.empty())
            return line;
    }
    // A story fight the player did not win is quoted by the winner, the opponent, at the player.
    if (facts.story && !facts.subjectWins) {
        const RVariant theirs = load(facts.opponentCharacter);
        if (isEmptyWinQuoteDocument(theirs))
            return std::u16string(WIN_QUOTE_FILE_ERROR_TEXT);
        return versusWinQuoteLine(theirs, facts.subjectCharacter);
    }
    return versusWinQuoteLine(own, facts.opponentCharacter);
}

RRef<LTextLayer> makeWinQuoteLayer(std::u16string_view text) {
    RRef<LTextLayer> layer =
        new LTextLayer(WIN_QUOTE_RENDER_GROUP, WIN_QUOTE_PRIORITY, WIN_QUOTE_FONT,
                       WIN_QUOTE_CHARACTER_SPACING, WIN_QUOTE_LINE_SPACING);
    if (LTextLayer* quote = layer.get()) {
        quote->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        quote->setText(text);
        quote->setScale(1.0f, 1.0f);
        quote->setPosition(WIN_QUOTE_X, WIN_QUOTE_Y);
        quote->setVisible(false);
    }
    return layer;
}

// A layer is made whatever the outcome, so quoteLayer is replaced even when no line matched or the
// text is the file error.
void buildWinQuote(GameStatManager& state, std::int32_t modeId, std::int32_t winnerSide,
                   RRef<LTextLayer>& quoteLayer) {
    const WinQuoteFacts facts = winQuoteFactsOf(state, modeId, winnerSide);
    const ScreenFamily family = screenFamilyOfMode(modeId).value_or(ScreenFamily::CONSUMER);
    const std::u16string text = chooseWinQuoteText(facts, winQuoteDocumentLoader(family));
    quoteLayer = makeWinQuoteLayer(text);
}
