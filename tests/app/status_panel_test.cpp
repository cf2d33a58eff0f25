// The status panel: the six captions with their styles, the side labels by play type and game
// mode, and their placement, measured with test fonts of fixed advances.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/app/status_panel.h"
#include "tests/app/game_app_fixture.h"
#include "tests/support/ui/test_font.h"

namespace {

// Fonts 1 and 3: every code 10 wide and 20 high, a space 8.
TestFontShape panelFont(std::int32_t id) {
    TestFontShape shape;
    shape.id = id;
    shape.advance = 10;
    shape.spaceAdvance = 8;
    shape.cellHeight = 20;
    shape.withPage = false;
    return shape;
}

// The width of a side caption's text: scale 0.81, one unit less per character.
float sideCaptionWidth(const std::u16string& text) {
    // The scale reaches only the advance, and the -2 is added unscaled: a letter takes 10 * 0.81 -
    // 2 = 6.1 and a space 8 * 0.81 - 2 = 4.48, so "STAGE 2" is 6 * 6.1 + 4.48 = 41.08 wide. Empty
    // text gives 0.
    float width = 0.0f;
    for (char16_t code : text)
        width += -2.0f + (code == u' ' ? 8.0f : 10.0f) * 0.81f;
    return width;
}

// Starts the application with fonts of known advances and keeps its own references to the game
// state and the six captions. The tests therefore compare positions with exact arithmetic, and can
// still read a caption after the application has released it.
class StatusPanel : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        metrics.add(makeTestFont(panelFont(1)));
        metrics.add(makeTestFont(panelFont(3)));
        setTextFontSource(&metrics);
        startApp();
        // Set a second time so that the test fonts do the measuring even if start-up put another
        // source in place.
        setTextFontSource(&metrics);
        state = app->gameStatManager();
        ASSERT_TRUE(state);
        for (int i = 0; i < STATUS_CAPTION_COUNT; ++i) {
            captions[i] = app->statusText(i);
            ASSERT_TRUE(captions[i]);
        }
    }
    void TearDown() override {
        // The references go before the base class takes the application down, and the font source
        // is unset before its fonts are cleared, because the source pointer refers to a member of
        // this fixture.
        for (RRef<LTextLayer>& caption : captions)
            caption.reset();
        state.reset();
        setTextFontSource(nullptr);
        metrics.clear();
        GameAppTest::TearDown();
    }
    // Passes the mode in directly, so a test can try a mode without the application having to
    // enter it.
    void update(std::int32_t mode) {
        updateStatusCaptions(std::span<const RRef<LTextLayer>, STATUS_CAPTION_COUNT>(captions),
                             mode, state.get());
    }
    std::u16string text(int caption) const { return captions[caption]->text(); }

    ListedFontSource metrics;
    RRef<GameStatManager> state;
    RRef<LTextLayer> captions[STATUS_CAPTION_COUNT];
};

TEST_F(StatusPanel, TheCaptionsAreMadeWithTheirStyles) {
    struct Style {
        std::uint16_t group;
        std::int32_t priority;
        std::uint16_t font;
        float sx, sy;
    } styles[] = {{1, 2, 3, 0.81f, 0.9f}, {1, 2, 3, 0.81f, 0.9f},  {2, 2, 3, 1, 1},
                  {2, 2, 3, 1, 1},        {1, 110, 1, 0.4f, 0.4f}, {1, 110, 1, 0.4f, 0.4f}};
    for (int i = 0; i < STATUS_CAPTION_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(captions[i]->renderGroup(), styles[i].group);
        EXPECT_EQ(captions[i]->priority(), styles[i].priority);
        EXPECT_EQ(captions[i]->fontId(), styles[i].font);
        EXPECT_FLOAT_EQ(captions[i]->scaleX(), styles[i].sx);
        EXPECT_FLOAT_EQ(captions[i]->scaleY(), styles[i].sy);
    }
    // Only indices 0 to 5 name a caption; one past either end gives null.
    EXPECT_FALSE(app->statusText(6));
    EXPECT_FALSE(app->statusText(-1));
    app->releaseStatusTexts();
    EXPECT_FALSE(app->statusText(0));
    // After the release the fixture's reference is the last one, so a count of 1 shows that
    // nothing else still holds the caption.
    EXPECT_EQ(captions[0]->referenceCount(), 1);
}

// Runs each play type with the local player on side 0 and then on side 1, since the label belongs
// to the local or the other player and not to a fixed side. Types without a label of their own
// show the error text on both sides.
TEST_F(StatusPanel, TheBattleModeLabelsTheSidesByPlayType) {
    struct Case {
        std::int32_t playType;
        std::u16string local;
        std::u16string other;
    };
    const std::u16string error = u"<ERROR 2002>";
    const Case cases[] = {
        {PLAY_TYPE_STORY, u"STAGE 2", u"normal"},
        {PLAY_TYPE_VERSUS, u"", u""},
        {PLAY_TYPE_TRAINING, u"TRAINING MODE", u"TRAINING MODE"},
        {PLAY_TYPE_SPECIAL, u"ARENA STAGE 24", u"TIME 01:02:04"},
        {PLAY_TYPE_RANKED, u"RANKING MATCH", u""},
        {PLAY_TYPE_CASUAL, u"CASUAL MATCH", u""},
        {PLAY_TYPE_NONE, error, error},
        {PLAY_TYPE_DEMO, error, error},
        {8, error, error},
    };
    // The label shows one less than the stage set here: 3 reads as "STAGE 2".
    state->setArcadeStage(3);
    state->match().specialMatchNumber = 24;
    state->match().specialCounter = 3723;
    for (std::int32_t local : {0, 1}) {
        state->setLocalSide(local);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "play type " << c.playType << ", local " << local);
            // A label left from an earlier battle never carries over.
            captions[0]->setText(u"old");
            captions[1]->setText(u"old");
            state->setPlayType(c.playType);
            update(GAMEMODE_STAGE);
            EXPECT_EQ(text(local), c.local);
            EXPECT_EQ(text(1 - local), c.other);
            for (int side : {0, 1}) {
                EXPECT_TRUE(captions[side]->isVisible());
                // Each label is centred on its side's anchor, 190 left or right of 640. "STAGE 2"
                // on side 0 starts at 450 - 41.08 / 2 = 429.46; an empty label has no width and
                // sits on the anchor itself.
                EXPECT_FLOAT_EQ(captions[side]->x(),
                                (side == 0 ? 450.0f : 830.0f) - sideCaptionWidth(text(side)) / 2);
                EXPECT_FLOAT_EQ(captions[side]->y(), 30.0f);
                EXPECT_FLOAT_EQ(captions[side]->color2()[3], 1.0f);
            }
            EXPECT_TRUE(captions[2]->isVisible());
            EXPECT_FALSE(captions[3]->isVisible());
            EXPECT_FLOAT_EQ(captions[2]->x(), 640.0f);
            EXPECT_FLOAT_EQ(captions[2]->y(), 674.0f);
            EXPECT_FALSE(captions[4]->isVisible());
        }
    }
}

TEST_F(StatusPanel, ModesDecideWhetherTheLabelsStayGoOrHide) {
    state->setPlayType(PLAY_TYPE_TRAINING);
    state->setLocalSide(0);
    const std::u16string label = u"TRAINING MODE";
    struct Case {
        std::int32_t mode;
        bool keeps; // the side captions keep the battle's label
        bool hidden;
    } cases[] = {
        {GAMEMODE_GAMEOVER, true, false},     {GAMEMODE_RESULT, false, false},
        {GAMEMODE_CS_MAINMENU, true, false},  {GAMEMODE_NONE, true, false},
        {GAMEMODE_KVD_TESTMENU, true, true},  {GAMEMODE_INIT, false, false},
        {GAMEMODE_TITLE_DEBUG, false, false}, {GAMEMODE_CS_SYSTEMGUIDE, false, false},
        {GAMEMODE_STM_OPTION, false, false},  {49, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Every case starts from a fresh battle label, so what is left afterwards depends on the
        // tested mode alone and not on the case before it.
        update(GAMEMODE_STAGE);
        ASSERT_EQ(text(0), label);
        captions[2]->setText(u"bottom");
        captions[3]->setText(u"width");
        captions[4]->setText(u"small");
        captions[4]->setVisible(true);
        captions[5]->setVisible(true);
        update(c.mode);
        EXPECT_EQ(text(0), c.keeps ? label : u"");
        EXPECT_EQ(text(1), c.keeps ? label : u"");
        const bool off = isStatusPanelOffMode(c.mode);
        // The bound at 17 and the exception for 50 matter for the last ids: 49 is an off mode,
        // while 50, the id when no mode runs, is not.
        EXPECT_EQ(off, c.mode < GAMEMODE_TESK_ACCESSCODE || (c.mode > 17 && c.mode != 50));
        // An off mode empties captions 2 and 3, but a mode that hides the panel leaves their texts
        // as they were and only makes all six captions invisible.
        EXPECT_EQ(text(2), off && !c.hidden ? u"" : u"bottom");
        EXPECT_EQ(text(3), off && !c.hidden ? u"" : u"width");
        for (int i = 0; i < STATUS_CAPTION_COUNT; ++i) {
            if (c.hidden) {
                EXPECT_FALSE(captions[i]->isVisible()) << i;
            }
        }
        if (!c.hidden) {
            EXPECT_EQ(text(4), u"") << "caption 4 is cleared every step";
            EXPECT_FALSE(captions[4]->isVisible());
            EXPECT_TRUE(captions[0]->isVisible() && captions[1]->isVisible());
            // Caption 3's width centres caption 2.
            const float width = 5 * (-2.0f + 10.0f);
            // "width" measures 5 * 8 = 40 at scale 1, which moves caption 2 to 620. In an off mode
            // caption 3 has just been emptied, so there is no shift and caption 2 stays at 640.
            EXPECT_FLOAT_EQ(captions[2]->x(), off ? 640.0f : 640.0f - width / 2);
        }
    }
}

TEST_F(StatusPanel, MatchFlagAndResultStatesKeepTheLabels) {
    state->setPlayType(PLAY_TYPE_TRAINING);
    state->setLocalSide(0);
    update(GAMEMODE_STAGE);
    state->setPlayType(PLAY_TYPE_CASUAL);
    // With the flag set, the battle mode does not relabel the sides, so the new play type must not
    // show yet.
    state->match().matchFlag = 1;
    update(GAMEMODE_STAGE);
    EXPECT_EQ(text(0), u"TRAINING MODE");
    EXPECT_EQ(text(1), u"TRAINING MODE");
    // No update runs between clearing the flag and setting the entry state. One here would replace
    // side 1's label with the empty text that a casual match gives the other side, and the loop
    // could not tell a held label from a new one.
    state->match().matchFlag = 0;

    for (std::int32_t entryState : {2, 3}) {
        SCOPED_TRACE(entryState);
        state->profileOfSide(1).setEntryState(entryState);
        update(GAMEMODE_STAGE);
        EXPECT_EQ(text(0), u"CASUAL MATCH");
        EXPECT_EQ(text(1), u"TRAINING MODE") << "a side the result screens hold is left alone";
        // The result mode empties side 0 as usual, yet entry states 2 and 3 protect side 1 from
        // clearing as well as from relabelling.
        update(GAMEMODE_RESULT);
        EXPECT_EQ(text(1), u"TRAINING MODE");
        EXPECT_EQ(text(0), u"");
        update(GAMEMODE_STAGE);
    }
}

TEST_F(StatusPanel, TheApplicationUpdatesThePanelInItsCurrentMode) {
    captions[0]->setText(u"kept");
    // Goes through the application, which supplies the mode, captions and state itself.
    app->updateStatusPanel();
    // No mode runs yet (id 50): the labels stay, and are placed.
    EXPECT_EQ(app->currentModeId(), GAMEMODE_NONE);
    EXPECT_FALSE(isStatusPanelOffMode());
    EXPECT_EQ(text(0), u"kept");
    EXPECT_FLOAT_EQ(captions[0]->x(), 450.0f - sideCaptionWidth(u"kept") / 2);
    EXPECT_TRUE(has(log->events(), "GameApp::updateStatusPanel"));
}

} // namespace
