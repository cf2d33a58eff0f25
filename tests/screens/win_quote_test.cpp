// The win quote of the result screens: the subject side, the outcome and the story fight code
// read from the game state, the story and versus look-ups over quote documents written in code
// (JSON text and RSON, under the names of both families), the error text, the quote layer, and a
// table over the generated quote documents.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/text_encoding.h"
#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/app/screen_text_tables.h"
#include "game/app/script_globals.h"
#include "game/screens/win_quote.h"
#include "game/ui/text_layer.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tools/content/content_files.h"
#include "tools/writers/document_writer.h"

namespace win_quote_tests {

// Made a table before any member is set, so an empty list still gives a table and not a null
// value.
RVariant table(std::initializer_list<std::pair<std::u16string_view, RVariant>> members) {
    RVariant value;
    value.setEmptyTable();
    for (const auto& [key, member] : members)
        value.set(key, member);
    return value;
}

// With no elements this is still an array, which the story cases tell apart from a null value:
// array({}) is a list without entries, RVariant() is no list at all.
RVariant array(std::initializer_list<RVariant> elements) {
    RVariant value;
    value.setEmptyArray();
    for (const RVariant& element : elements)
        value.append(element);
    return value;
}

// Takes the id as a variant so that a case can write it as text, such as "7", and check that it
// still matches the number 7.
RVariant versusEntry(RVariant charaId, std::u16string_view line) {
    return table({{u"charaid", std::move(charaId)}, {u"winmess", RVariant(line)}});
}

RVariant versusEntry(std::int32_t charaId, std::u16string_view line) {
    return versusEntry(RVariant(charaId), line);
}

// The stage is a variant for the same reason as the versus id. An empty win or lose line is still
// written as a member, so the entry matches and only its text is empty.
RVariant storyEntry(RVariant stage, std::int32_t charaId, std::u16string_view win,
                    std::u16string_view lose) {
    return table({{u"stageno", std::move(stage)},
                  {u"charaid", RVariant(charaId)},
                  {u"winmess", RVariant(win)},
                  {u"losemess", RVariant(lose)}});
}

// Both members are set even when a part is empty or null, so a document made here is never an
// empty table, which would read as the file error.
RVariant quoteDocument(RVariant story, RVariant versus) {
    return table({{u"1.mode_arcade", std::move(story)}, {u"2.mode_vs", std::move(versus)}});
}

class WinQuoteTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Held in an optional so that the data root is made only after the base fixture is up and,
        // through the reset in TearDown, goes before the base is taken down.
        files.emplace();
        savedLanguage = textLanguageIndex();
        // Index 1 selects the "en" folder. Paths are built from the index at the time of the call,
        // so a test that changes it must do so before putting or quoting a document.
        setTextLanguageIndex(1);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the layer and the files go while the base fixture still stands.
        quoteLayer.reset();
        setTextLanguageIndex(savedLanguage);
        files.reset();
        UiTest::TearDown();
    }

    GameStatManager& state() { return ui().battle().state(); }

    // The document under the family's name in the current language, in the form asked for.
    void putQuote(ScreenFamily family, std::int32_t character, const RVariant& document,
                  DocumentForm form = DocumentForm::jsonText) {
        files->put(winQuotePath(family, character), encodeDocument(document, form));
    }
    // The same document under both names: JSON text under one, RSON under the other.
    void putQuoteBoth(std::int32_t character, const RVariant& document) {
        // Quotes in GAMEMODE_CS_RESULT read the first copy and those in GAMEMODE_RESULT the
        // second, so tests that use both modes also cover both forms.
        putQuote(ScreenFamily::CONSUMER, character, document, DocumentForm::jsonText);
        putQuote(ScreenFamily::ARCADE, character, document, DocumentForm::rson);
    }

    // The side plays main and partner; mainSlot 1 puts the main character in the second slot.
    void side(std::int32_t which, std::uint8_t main, std::uint8_t partner, int mainSlot = 0) {
        PlayerEntry& entry = state().entry(which);
        entry.active = 1;
        // The order flag names the slot of the main character and the partner takes the other one,
        // so mainSlot must be 0 or 1. For example, side(1, 7, 4, 1) stores 4 in slot 0 and 7 in
        // slot 1, with the flag at 1.
        entry.orderFlag = static_cast<std::uint8_t>(mainSlot);
        entry.characterIds[mainSlot] = main;
        entry.characterIds[1 - mainSlot] = partner;
    }
    // Plays a whole match so that the state holds an outcome: code 0 or 1 is the side that won,
    // SIDE_NONE a draw. Loops call it once a case, which replaces the outcome of the case before.
    void result(std::int32_t code) {
        state().markPlayStart();
        state().markPlayEnd(code);
    }
    std::u16string quote(std::int32_t modeId, std::int32_t winnerSide) {
        buildWinQuote(state(), modeId, winnerSide, quoteLayer);
        return quoteLayer ? quoteLayer->text() : u"(no layer)";
    }

    std::optional<SheetDataRoot> files;
    std::int32_t savedLanguage = 1;
    RRef<LTextLayer> quoteLayer;
};

TEST_F(WinQuoteTest, VersusQuotesTheWinnersLineAgainstTheLosersMainCharacter) {
    putQuoteBoth(2, quoteDocument(array({}), array({versusEntry(3, u"Belric to Garn"),
                                                    versusEntry(7, u"Belric to Dorn")})));
    putQuoteBoth(3, quoteDocument(array({}), array({versusEntry(1, u"Garn to Tovan")})));
    // The order of these entries matters, because the first match is taken. Opponent 7 stops at
    // the first entry; opponent 1 stops at the 22 entry, which fits any opponent, and never
    // reaches its own line.
    putQuoteBoth(4, quoteDocument(array({}), array({versusEntry(RVariant(u"7"), u"Mireth to 7"),
                                                    versusEntry(22, u"Mireth to anyone"),
                                                    versusEntry(1, u"Mireth to Tovan")})));
    putQuoteBoth(7, quoteDocument(array({}), array({versusEntry(2, u"Dorn to Belric")})));
    struct Case {
        const char* name;
        std::int32_t modeId;
        std::uint8_t main0, partner0, main1, partner1;
        int mainSlot1;
        std::int32_t resultCode, winnerSide;
        std::u16string_view expected;
    };
    // In the second case the winner has 4 in slot 0 and 7 in slot 1. Were slot 0 read as the main
    // character, document 4 would speak and give "Mireth to anyone". In the third, document 3 has
    // only an entry for 1, so opponent 2 gets an empty line and not the error text.
    const Case cases[] = {
        // The loser's partner 3 has an entry too: only the main character counts.
        {"side 0 wins", GAMEMODE_CS_RESULT, 2, 4, 7, 3, 0, 0, 0, u"Belric to Dorn"},
        {"side 1 wins, its main in slot 1", GAMEMODE_CS_RESULT, 2, 3, 7, 4, 1, 1, 1,
         u"Dorn to Belric"},
        {"no entry for the loser and none above 21", GAMEMODE_CS_RESULT, 3, 4, 2, 7, 0, 0, 0, u""},
        {"a charaid given as \"7\" matches 7", GAMEMODE_RESULT, 4, 1, 7, 2, 0, 0, 0,
         u"Mireth to 7"},
        {"an entry above 21 matches any opponent first", GAMEMODE_CS_ONLINE_RESULT, 4, 2, 1, 3, 0,
         0, 0, u"Mireth to anyone"},
        // A draw has no winner, but the settlement records one, and it speaks its winning line.
        {"a draw quotes the recorded winner", GAMEMODE_CS_RESULT, 2, 3, 7, 4, 0, SIDE_NONE, 1,
         u"Dorn to Belric"},
    };
    state().setPlayType(PLAY_TYPE_VERSUS);
    state().setLocalSide(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are written again in each case, so a main character put in slot 1 does not
        // carry over to the next.
        side(0, c.main0, c.partner0);
        side(1, c.main1, c.partner1, c.mainSlot1);
        result(c.resultCode);
        EXPECT_EQ(quote(c.modeId, c.winnerSide), c.expected);
    }
}

TEST_F(WinQuoteTest, TheSubjectIsTheWinnerOnlyInVersusAndOnlinePlay) {
    struct Case {
        std::int32_t modeId, playType, expected;
    };
    // The call below passes 1 as the winner and 0 as the local side, so an expected 1 means the
    // winner speaks and 0 the local player. Ranked play differs by mode: the winner speaks in
    // GAMEMODE_CS_RESULT, the local player in GAMEMODE_RESULT.
    const Case cases[] = {
        {GAMEMODE_RESULT, PLAY_TYPE_VERSUS, 1},
        {GAMEMODE_RESULT, PLAY_TYPE_RANKED, 0},
        {GAMEMODE_RESULT, PLAY_TYPE_STORY, 0},
        {GAMEMODE_CS_RESULT, PLAY_TYPE_RANKED, 1},
        {GAMEMODE_CS_ONLINE_RESULT, PLAY_TYPE_CASUAL, 1},
        {GAMEMODE_CS_RESULT, PLAY_TYPE_STORY, 0},
        {GAMEMODE_CS_RESULT, PLAY_TYPE_TRAINING, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.modeId << ", play type " << c.playType);
        EXPECT_EQ(winQuoteSubjectSide(c.modeId, c.playType, 1, 0), c.expected);
    }
}

// The player (side 0, Belric) fights Dorn at ladder position 4, fight code 3.
class StoryWinQuote : public WinQuoteTest {
protected:
    void SetUp() override {
        WinQuoteTest::SetUp();
        state().setPlayType(PLAY_TYPE_STORY);
        state().setLocalSide(0);
        state().setArcadeStage(4);
        side(0, 2, 5);
        side(1, 7, 6);
        // The story entry here is a decoy: it matches fight 3 and the player's character, so a
        // story look-up in the opponent's document would show it. The cases below expect only the
        // versus line from this document.
        putQuoteBoth(7, quoteDocument(array({storyEntry(RVariant(3), 2, u"Dorn's own story win",
                                                        u"Dorn's own story loss")}),
                                      array({versusEntry(2, u"Dorn to Belric")})));
    }
    // The opponent's partner, 6, comes first, so matching partners would give the Quellin line.
    // The entry for 99 comes last and would show only if the one for 7 were missed.
    RVariant playerVersus() {
        return array({versusEntry(6, u"Belric to Quellin"), versusEntry(7, u"Belric to Dorn"),
                      versusEntry(99, u"Belric to anyone")});
    }
};

TEST_F(StoryWinQuote, TheLadderEntryThenTheVersusLinesOfTheWinner) {
    struct Case {
        const char* name;
        RVariant story;
        std::int32_t resultCode;
        std::u16string_view expected;
    };
    // The look-up goes in two steps. A story entry in the player's document that fits both fight
    // and opponent gives its winning or losing line; if there is none, or the line is empty, the
    // versus lines of the side that won are used. A loss without an entry thus ends in document 7
    // at character 2, "Dorn to Belric".
    const Case cases[] = {
        {"entry, won", array({storyEntry(RVariant(3), 7, u"story win", u"story loss")}), 0,
         u"story win"},
        {"entry, lost", array({storyEntry(RVariant(3), 7, u"story win", u"story loss")}), 1,
         u"story loss"},
        {"entry, a draw is no win",
         array({storyEntry(RVariant(3), 7, u"story win", u"story loss")}), SIDE_NONE,
         u"story loss"},
        {"stageno given as \"3\"", array({storyEntry(RVariant(u"3"), 7, u"story win", u"")}), 0,
         u"story win"},
        // Entries for another fight or opponent are passed over; the first match decides.
        {"first match of fight and opponent",
         array({storyEntry(RVariant(2), 7, u"fight 2", u""),
                storyEntry(RVariant(3), 6, u"Quellin", u""),
                storyEntry(RVariant(3), 7, u"first", u""),
                storyEntry(RVariant(3), 7, u"second", u"")}),
         0, u"first"},
        {"no entry, won: own versus line", array({}), 0, u"Belric to Dorn"},
        // The opponent won, so its document speaks, at the player's character.
        {"no entry, lost: the opponent's line", array({}), 1, u"Dorn to Belric"},
        {"an empty losing line falls through",
         array({storyEntry(RVariant(3), 7, u"story win", u"")}), 1, u"Dorn to Belric"},
        {"no story entries at all", RVariant(), 0, u"Belric to Dorn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the story part changes between cases; writing under the same names replaces the
        // document of the case before.
        putQuoteBoth(2, quoteDocument(c.story, playerVersus()));
        result(c.resultCode);
        // The winner side the mode records does not choose the subject in story play.
        EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 1), c.expected);
        EXPECT_EQ(quote(GAMEMODE_RESULT, 1), c.expected) << "the arcade family's document";
    }
}

TEST_F(StoryWinQuote, LadderPositionsGiveTheirFightCodes) {
    // The pairs sit at the edges of the range: 2 gives 1 and 9 gives 8, one less than the
    // position, while 0 and the positions from 10 up give 0.
    const std::pair<std::int32_t, std::int32_t> positions[] = {{0, 0},  {1, 0},  {2, 1}, {9, 8},
                                                               {10, 0}, {11, 0}, {12, 0}};
    RVariant story = array({});
    for (std::int32_t code = 0; code <= 8; ++code) {
        // The code is written as one digit, which holds because the codes end at 8. Each entry has
        // its own text, so the quote shows which code was looked up.
        const std::u16string line =
            u"fight " + std::u16string(1, static_cast<char16_t>(u'0' + code));
        story.append(storyEntry(RVariant(code), 7, line, u""));
    }
    putQuoteBoth(2, quoteDocument(story, playerVersus()));
    result(0);
    for (const auto& [position, code] : positions) {
        SCOPED_TRACE(position);
        EXPECT_EQ(winQuoteFightCode(position), code);
        state().setArcadeStage(position);
        // Checks the same code through the whole path, from the position stored in the state to
        // the entry picked from the document.
        EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 0),
                  u"fight " + std::u16string(1, static_cast<char16_t>(u'0' + code)));
    }
}

TEST_F(WinQuoteTest, AMissingOrEmptyDocumentGivesTheErrorText) {
    EXPECT_EQ(WIN_QUOTE_FILE_ERROR_TEXT, u"ファイルエラー\nJSONファイルがありません");
    state().setPlayType(PLAY_TYPE_STORY);
    state().setLocalSide(0);
    state().setArcadeStage(4);
    side(0, 2, 3);
    side(1, 7, 3);
    // Side 1 wins, so the player has lost and the quote needs the opponent's document once the
    // player's holds no story entry.
    result(1);
    EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 1), WIN_QUOTE_FILE_ERROR_TEXT) << "no document";

    // The player's document is there, but the story loss reads the opponent's, which is not.
    putQuoteBoth(2, quoteDocument(array({}), array({versusEntry(99, u"Belric to anyone")})));
    EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 1), WIN_QUOTE_FILE_ERROR_TEXT) << "no opponent's";

    // This text parses, but a table without members counts as a missing document. Only the
    // consumer name is written, as the quotes here use GAMEMODE_CS_RESULT.
    files->put(winQuotePath(ScreenFamily::CONSUMER, 7), std::string("{}"));
    EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 1), WIN_QUOTE_FILE_ERROR_TEXT) << "an empty table";
    files->put(winQuotePath(ScreenFamily::CONSUMER, 7), std::string("{\"2.mode_vs\": [ "));
    EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 1), WIN_QUOTE_FILE_ERROR_TEXT) << "unreadable";
}

TEST_F(WinQuoteTest, EachFamilyReadsItsOwnNameInTheTextLanguage) {
    // JSON text under the ".rson" name and RSON under ".json": the content decides the form.
    const std::int32_t tovan = 1;
    putQuote(ScreenFamily::CONSUMER, tovan,
             quoteDocument(array({}), array({versusEntry(99, u"from the .rson name")})),
             DocumentForm::jsonText);
    putQuote(ScreenFamily::ARCADE, tovan,
             quoteDocument(array({}), array({versusEntry(99, u"from the .json name")})),
             DocumentForm::rson);
    // The index is switched before the put so that this document lands in the other language's
    // folder, then switched back for the path checks and the first quotes.
    setTextLanguageIndex(0);
    putQuote(ScreenFamily::CONSUMER, tovan,
             quoteDocument(array({}), array({versusEntry(99, u"日本語の文書")})));
    setTextLanguageIndex(1);
    EXPECT_EQ(winQuotePath(ScreenFamily::CONSUMER, tovan), u"/result_text/en/c01_tovan.rson");
    EXPECT_EQ(winQuotePath(ScreenFamily::ARCADE, tovan), u"/result_text/en/c01_tovan.json");

    state().setPlayType(PLAY_TYPE_VERSUS);
    state().setLocalSide(0);
    // A placeholder character 18 reads character 1's document.
    side(0, 18, 2);
    side(1, 5, 2);
    result(0);
    EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 0), u"from the .rson name");
    EXPECT_EQ(quote(GAMEMODE_CS_ONLINE_RESULT, 0), u"from the .rson name");
    EXPECT_EQ(quote(GAMEMODE_RESULT, 0), u"from the .json name");
    // Changing the index is enough: the next quote reads the other language's document with the
    // same match state.
    setTextLanguageIndex(0);
    EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 0), u"日本語の文書");
}

TEST_F(WinQuoteTest, QuoteValuesAreShownAsTheyStand) {
    struct Case {
        const char* name;
        RVariant line;
        std::u16string_view expected;
    };
    // The first line would come out changed if the quote were used as a format string. The last
    // two show that a line which is missing or is not text gives an empty quote, not the error
    // text.
    const Case cases[] = {
        {"format directives stay text", RVariant(u"%s %d %ls 100%"), u"%s %d %ls 100%"},
        {"a number reads as its text", RVariant(std::int32_t{42}), u"42"},
        {"a missing line is empty", RVariant(), u""},
        {"a table is no text", table({{u"a", RVariant(std::int32_t{1})}}), u""},
    };
    state().setPlayType(PLAY_TYPE_VERSUS);
    side(0, 3, 1);
    side(1, 4, 1);
    result(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RVariant entry = table({{u"charaid", RVariant(std::int32_t{4})}});
        // A null line leaves the member out altogether, so the case covers an entry that matches
        // but has no "winmess".
        if (!c.line.isNull())
            entry.set(u"winmess", c.line);
        putQuoteBoth(3, quoteDocument(array({}), array({entry})));
        EXPECT_EQ(quote(GAMEMODE_CS_RESULT, 0), c.expected);
    }
}

TEST_F(WinQuoteTest, TheQuoteLayerIsHiddenAndReplacesThePreviousOne) {
    state().setPlayType(PLAY_TYPE_VERSUS);
    side(0, 3, 1);
    side(1, 4, 1);
    result(0);
    putQuoteBoth(3, quoteDocument(array({}), array({versusEntry(4, u"Garn to Mireth")})));
    quote(GAMEMODE_CS_RESULT, 0);
    // This second reference keeps the first layer alive, so the new layer cannot be given the same
    // address and the pointer comparison below is sound.
    const RRef<LTextLayer> first = quoteLayer;
    ASSERT_TRUE(first);
    quote(GAMEMODE_CS_RESULT, 0);
    ASSERT_TRUE(quoteLayer);
    EXPECT_NE(quoteLayer.get(), first.get());

    const LTextLayer& layer = *quoteLayer;
    EXPECT_EQ(layer.text(), u"Garn to Mireth");
    EXPECT_EQ(layer.renderGroup(), 0);
    EXPECT_EQ(layer.priority(), 130);
    EXPECT_EQ(layer.fontId(), 1);
    EXPECT_EQ(layer.characterSpacing(), -1);
    EXPECT_EQ(layer.lineSpacing(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(layer.color()[i], 1.0f) << "colour channel " << i;
    EXPECT_FLOAT_EQ(layer.scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(layer.scaleY(), 1.0f);
    EXPECT_FLOAT_EQ(layer.x(), 200.0f);
    EXPECT_FLOAT_EQ(layer.y(), 496.0f);
    // Building the quote does not show it; the caller has to reveal the layer.
    EXPECT_FALSE(layer.isVisible());
}

// The generated quote documents, written by the generator's makers into the data root.
class GeneratedWinQuote : public WinQuoteTest {
protected:
    void SetUp() override {
        WinQuoteTest::SetUp();
        // Only documents under the quote folder are made, in both languages and under the names
        // the generator gives them.
        for (const ContentFile& file : contentFiles()) {
            const std::u16string_view path = file.path;
            if (path.starts_with(u"/result_text/"))
                files->put(path, file.make());
        }
    }
};

TEST_F(GeneratedWinQuote, GiveTheScreensLines) {
    struct Case {
        const char* name;
        std::int32_t language, modeId, playType, ladderPosition;
        std::uint8_t main0, main1;
        std::int32_t resultCode, winnerSide;
        std::u16string_view expected;
    };
    // Story rows give a ladder position, so position 4 looks up fight 3 and position 9 fight 8;
    // versus and ranked rows leave it at 0. In the open fight that is lost, Oswen has won, so the
    // line comes from that character's document and addresses Dorn.
    const Case cases[] = {
        {"versus, side 0 wins", 1, GAMEMODE_CS_RESULT, PLAY_TYPE_VERSUS, 0, 7, 2, 0, 0,
         u"Belric, go and train again."},
        {"versus, side 1 wins (arcade family)", 1, GAMEMODE_RESULT, PLAY_TYPE_VERSUS, 0, 1, 14, 1,
         1, u"Tovan, go home before you freeze."},
        {"versus in Japanese", 0, GAMEMODE_CS_RESULT, PLAY_TYPE_VERSUS, 0, 9, 10, 0, 0,
         u"ハルヴォ、やったー！わたしの勝ち！"},
        {"ranked online, side 1 wins", 1, GAMEMODE_CS_ONLINE_RESULT, PLAY_TYPE_RANKED, 0, 16, 13, 1,
         1, u"Lirae, it seems my prayer was heard."},
        {"a placeholder opponent gets the any-opponent line", 1, GAMEMODE_CS_RESULT,
         PLAY_TYPE_VERSUS, 0, 7, 18, 0, 0, u"I have not even warmed up."},
        {"a placeholder winner speaks as character 1", 1, GAMEMODE_CS_RESULT, PLAY_TYPE_VERSUS, 0,
         19, 3, 0, 0, u"Garn, you fought well. Rest now."},
        {"story, fixed fight won", 1, GAMEMODE_CS_RESULT, PLAY_TYPE_STORY, 4, 7, 2, 0, 1,
         u"Belric, my fist does not waver."},
        {"story, fixed fight lost", 1, GAMEMODE_RESULT, PLAY_TYPE_STORY, 4, 7, 2, 1, 1,
         u"Belric, not enough... not yet."},
        {"story, final mirror fight won", 1, GAMEMODE_CS_RESULT, PLAY_TYPE_STORY, 9, 7, 7, 0, 0,
         u"Dorn, my fist does not waver."},
        {"story, open fight won", 1, GAMEMODE_CS_RESULT, PLAY_TYPE_STORY, 2, 7, 5, 0, 0,
         u"Oswen, go and train again."},
        {"story, open fight lost", 1, GAMEMODE_CS_RESULT, PLAY_TYPE_STORY, 3, 7, 5, 1, 1,
         u"Dorn, the wind blows my way."},
        {"story in Japanese, fixed fight lost", 0, GAMEMODE_CS_RESULT, PLAY_TYPE_STORY, 4, 1, 8, 1,
         1, u"ヴァスコール、まだ終わりじゃない…"},
    };
    // Sets the partners and puts the main character in slot 0 on both sides. The loop then writes
    // only slot 0, so the mains given here are never quoted.
    side(0, 0, 4);
    side(1, 0, 4);
    state().setLocalSide(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTextLanguageIndex(c.language);
        state().setPlayType(c.playType);
        state().setArcadeStage(c.ladderPosition);
        state().entry(0).characterIds[0] = c.main0;
        state().entry(1).characterIds[0] = c.main1;
        result(c.resultCode);
        EXPECT_EQ(quote(c.modeId, c.winnerSide), c.expected);
    }
}

} // namespace win_quote_tests
