// The arcade character select and its player panel on the interface tests' application with the
// generator's select file and sheet: the panel's texts, animations and level digits with profiles
// built in code, the face-button colours, the colour clash, the countdown's forced choices, the
// timer and the overlay, versus with both entries filled and a mid-choice join.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/profile/user_data.h"
#include "game/screens/arcade_select_mode.h"
#include "game/screens/select_timer.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/select_screen_manifest.h"
#include "tools/content/ui_sheet_content.h"

namespace arcade_select_tests {

using Mode = LGameMode_selectChara;
// Button bits for one slot's word. In the main pick all four face buttons decide, BACK included,
// and differ just in the colour they give; the cases below call DECIDE A and BACK B.
constexpr std::uint32_t DECIDE = 0x2;
constexpr std::uint32_t BACK = 0x4;
constexpr std::uint32_t X = 0x8;
constexpr std::uint32_t Y = 0x10;
constexpr std::uint32_t LEFT = 0x8000;
constexpr std::uint32_t RIGHT = 0x10000;

// A global because selectFiles is handed over as a plain function pointer and can't carry state of
// its own. SetUp turns it on again for each test.
bool serveFiles = true;

// Builds the requested file in memory when asked: the select file or its sheet, matched by the
// paths in the manifest. Another path gives null, and with serveFiles off so does every path,
// which is how a test makes the screen's data missing.
RRef<RMemBlock> selectFiles(std::u16string_view path) {
    if (!serveFiles)
        return nullptr;
    const PartAnimeManifest manifest = characterSelectManifest();
    if (path == manifest.binPath)
        return makePartAnimeFile(manifest);
    if (path == manifest.sheetPath)
        return makeUiSheetDocument(*uiSheetContent(manifest.uiAnimeId));
    return nullptr;
}

// Fixture for the select screen. A test calls setUpPlay, then loadProfile or direct changes to the
// entries, then startMode, because the mode takes the play type, devices and filled entries over
// as it starts. After that it steps the mode with tick, press and settle, or calls single mode
// functions itself.
class ArcadeSelectTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.animeData = &createAnimeData;
        o.uiResourceFile = &selectFiles;
        // Font 1 advancing 42 at the name's scale 0.5 and spacing -1: 20 pixels a character.
        TestFontShape font;
        font.id = 1;
        font.advance = 42;
        font.spaceAdvance = 42;
        o.testFonts = {font};
        return o;
    }
    void SetUp() override {
        // Set before the base class builds the application, in case an earlier test left it off.
        serveFiles = true;
        SsLayerUiTest::SetUp();
        driver = std::make_unique<TickDriver>(app());
    }
    void TearDown() override {
        // The mode is released while the application, its sub-modes and the driver still exist;
        // the application goes last.
        mode.reset();
        app().clearSubModes();
        driver.reset();
        SsLayerUiTest::TearDown();
    }
    GameStatManager& state() { return *app().gameStatManagerInPlace(); }
    UserData& user(int side) { return state().profileOfSide(side).userData(); }
    // Puts both sides back to an undecided start with side 0 as the local one. Slot 0 drives side
    // 0 and, by default, slot 1 drives side 1, which is what press() relies on. Both profiles are
    // marked as not registered, so loadProfile has to come after this call; levels and colour
    // unlocks are not touched here, and a case that needs them sets them.
    void setUpPlay(std::int32_t playType, std::int16_t device1 = 1) {
        state().setPlayType(playType);
        state().setLocalSide(0);
        for (int side = 0; side < 2; ++side)
            state().resetSide(side);
        state().setInputDevice(0, 0);
        state().setInputDevice(1, device1);
        state().entry(0).inputDevice = 0;
        for (int side = 0; side < 2; ++side)
            user(side).setRegistered(false);
    }
    // A loaded profile with a name and a comment.
    void loadProfile(int side, std::u16string_view name, std::u16string_view comment) {
        UserData& u = user(side);
        u.setRegistered(true);
        u.setName(name);
        u.setComment(comment);
        u.setPlayerNameChanged(true);
    }
    void startMode() {
        mode = std::make_unique<Mode>();
        mode->start();
    }
    void tick(std::uint32_t b0 = 0, std::uint32_t b1 = 0) {
        driver->stepScreen(*mode, TickInput::held(b0, b1));
    }
    // Holds the buttons for one update and then releases them for three, so that a following press
    // of the same button counts as a new one and the side has time to act on it.
    void press(int slot, std::uint32_t buttons) {
        tick(slot == 0 ? buttons : 0, slot == 1 ? buttons : 0);
        for (int i = 0; i < 3; ++i)
            tick();
    }
    // Checks the step before each tick, so a mode already at s is not moved. A failed assertion
    // here leaves just this helper; the calling test runs on.
    void runUntilStep(std::int32_t s, int limit = 400) {
        for (int i = 0; i < limit && mode->step != s; ++i)
            tick();
        ASSERT_EQ(mode->step, s);
    }
    // Six idle updates, enough for a side that is choosing to reach its main pick once the mode is
    // at STEP_CHOOSE.
    void settle() {
        for (int i = 0; i < 6; ++i)
            tick();
    }
    // The first argument of each recorded playSe call, in call order. Other sound calls are left
    // out.
    std::vector<std::int64_t> sounds() const {
        std::vector<std::int64_t> ids;
        for (const SoundCall& call : log.calls())
            if (call.name == "playSe")
                ids.push_back(call.arguments[0]);
        return ids;
    }
    // The digit a level sprite shows, from its source rectangle's offset off its part's.
    static int shownDigit(const RSprite& digit) {
        // The digits lie side by side at a fixed stride, so an offset of four strides is the digit
        // 4. Rounding takes up the float error of the division.
        return static_cast<int>(std::lround(digit.uvU() / SELECT_LEVEL_DIGIT_STRIDE_X));
    }

    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Mode> mode;
    // Records from the construction of the fixture on, so a test that looks at one moment has to
    // clear it first.
    SoundCallLog log;
};

TEST_F(ArcadeSelectTest, ThePanelPlacesTheNameAndCommentAndPicksItsAnimation) {
    struct Case {
        const char* name;
        int side;
        bool loaded;
        const char16_t* comment;
        std::int32_t animation;
        bool commentShown;
    };
    // The 2P animations are the 1P ones plus 68: 105 and 173 with a comment, 104 and 172 without,
    // 107 and 175 with no profile.
    const Case cases[] = {
        {"1P with a comment", 0, true, u"Hi", 105, true},
        {"1P without a comment", 0, true, u"", 104, false},
        {"2P with a comment", 1, true, u"Yo", 173, true},
        {"2P without a comment", 1, true, u"", 172, false},
        {"1P not loaded", 0, false, u"Hi", 107, false},
        {"2P not loaded", 1, false, u"Hi", 175, false},
    };
    for (const Case& c : cases) {
        setUpPlay(PLAY_TYPE_VERSUS);
        if (c.loaded)
            loadProfile(c.side, u"ABCDE", c.comment);
        startMode();
        // Makes sure that starting the mode did not change the registration the case is about.
        ASSERT_EQ(user(c.side).registered(), c.loaded) << c.name;
        mode->showPanel(c.side);
        const SelectPanelSide& panel = mode->sides[c.side].panel;
        LSsLayer* layer = mode->panelLayer(c.side);
        EXPECT_EQ(layer->currentAnimation(), c.animation) << c.name;
        EXPECT_TRUE(layer->isVisible()) << c.name;
        EXPECT_EQ(panel.profileShown, c.loaded ? 1 : 0) << c.name;
        EXPECT_EQ(panel.nameText->isVisible(), c.loaded) << c.name;
        EXPECT_EQ(panel.commentText->isVisible(), c.commentShown) << c.name;
        if (c.loaded) {
            // Five characters of 20 pixels: 100 wide, centred on 282 (1P) or 998 (2P).
            EXPECT_FLOAT_EQ(panel.nameText->measuredWidth(), 100.0f) << c.name;
            // x is the left edge, so half the width comes off the centre: 282 - 50 = 232 and 998 -
            // 50 = 948.
            EXPECT_FLOAT_EQ(panel.nameText->x(), c.side == 0 ? 232.0f : 948.0f) << c.name;
            EXPECT_FLOAT_EQ(panel.nameText->y(), 604.0f) << c.name;
            // The panel's own plate and emblem have to be the images set on the layer's parts;
            // without a profile the plate part gets none.
            EXPECT_EQ(layer->partImage(SELECT_PANEL_PLATE_KEY), panel.plate) << c.name;
            EXPECT_EQ(layer->partImage(SELECT_PANEL_EMBLEM_KEY), panel.emblem) << c.name;
        } else {
            EXPECT_FALSE(layer->partImage(SELECT_PANEL_PLATE_KEY)) << c.name;
        }
        // Released before the next case resets the sides this mode was started on.
        mode.reset();
    }
}

TEST_F(ArcadeSelectTest, TheNameFadesInEachTimeThePanelIsShown) {
    setUpPlay(PLAY_TYPE_VERSUS);
    loadProfile(0, u"ABCDE", u"Hi");
    startMode();
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    // Lets the 30-update fade of the screen's own opening run out, so that the name is not still
    // fading when the first showPanel comes.
    for (int i = 0; i < 31; ++i)
        tick();
    // After the first round the name is at full alpha, so reading 1/30 in the second round proves
    // that showPanel starts the fade over.
    for (int opening = 0; opening < 2; ++opening) {
        mode->showPanel(0);
        LTextLayer& name = *mode->sides[0].panel.nameText;
        tick();
        EXPECT_NEAR(name.color2()[3], 1.0f / 30.0f, 1e-4f) << opening;
        // With the update above this makes 31, one more than the fade needs, so the alpha must
        // also stop at 1.
        for (int i = 0; i < 30; ++i)
            tick();
        EXPECT_FLOAT_EQ(name.color2()[3], 1.0f) << opening;
    }
}

// A panel host without profiles: the panel stays as it was.
class NoProfileHost final : public SelectPanelHost {
public:
    // Keeps a reference, so the mode has to outlive the host. Everything but the profile is passed
    // on to that mode, which means showSelectPanel works on the mode's real panel and layers.
    explicit NoProfileHost(Mode& mode) : m_mode(mode) {}
    SelectPanelSide& panelSide(int side) override { return m_mode.panelSide(side); }
    UserData* panelProfile(int) override { return nullptr; }
    LSsLayer* panelLayer(int side) override { return m_mode.panelLayer(side); }
    LSsLayer* portraitLayer(int side, int which) override {
        return m_mode.portraitLayer(side, which);
    }
    std::int32_t cursorCharacter(int side, int which) const override {
        return m_mode.cursorCharacter(side, which);
    }

private:
    Mode& m_mode;
};

TEST_F(ArcadeSelectTest, NoProfileLeavesThePanelAsItWas) {
    setUpPlay(PLAY_TYPE_VERSUS);
    startMode();
    LSsLayer* layer = mode->panelLayer(0);
    const std::int32_t before = layer->currentAnimation();
    NoProfileHost host(*mode);
    // Made visible by hand, so the last check shows that the call hides the name even though it
    // returns without touching the animation or showing the layer.
    mode->sides[0].panel.nameText->setVisible(true);
    showSelectPanel(host, 0);
    EXPECT_EQ(layer->currentAnimation(), before);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(mode->sides[0].panel.nameText->isVisible());
}

TEST_F(ArcadeSelectTest, LevelDigitsShowTheLevelOfTheCharacterUnderTheCursor) {
    struct Case {
        const char* name;
        bool loaded;
        std::int32_t level;
        int tens, ones;
    };
    // The level is capped at two digits, so 100 gives 9 and 9, and a level below ten keeps its
    // leading zero: 7 gives 0 and 7.
    const Case cases[] = {{"level 7", true, 7, 0, 7},
                          {"level 42", true, 42, 4, 2},
                          {"level 100 shows 99", true, 100, 9, 9},
                          {"not loaded", false, 42, 0, 0}};
    for (const Case& c : cases) {
        setUpPlay(PLAY_TYPE_VERSUS);
        if (c.loaded)
            loadProfile(0, u"ABCDE", u"");
        // Set whether or not the profile is loaded. The last case thus has level 42 stored and
        // must still show 0 and 0, which ties the zeros to the registration and not to an empty
        // level.
        user(0).charaStats(1).setLevel(c.level); // Tovan, under the 1P main cursor
        startMode();
        mode->showPanel(0);
        // With no character in the choice itself, the level can come just from the cell under the
        // cursor.
        mode->sides[0].choices[0].characterId = 0;
        // A variant-1 portrait carries the digit parts either way.
        const int k = 2;
        LSsLayer* portrait = mode->portraitLayer(0, 0);
        portrait->playFromStart(mode->cellAt(0, 1).mainPortraits[k], LSsLayer::END_HOLD);
        // One update puts the newly started portrait on a frame before the digits are set up for
        // it.
        tick();
        mode->setUpLevelDigits(0, 0);
        const SelectPanelSide& panel = mode->sides[0].panel;
        const RSprite& tens = *panel.digits[SelectPanelSide::TENS_MAIN];
        const RSprite& ones = *panel.digits[SelectPanelSide::ONES_MAIN];
        EXPECT_TRUE(tens.isVisible()) << c.name;
        EXPECT_TRUE(ones.isVisible()) << c.name;
        EXPECT_EQ(shownDigit(tens), c.tens) << c.name;
        EXPECT_EQ(shownDigit(ones), c.ones) << c.name;
        mode.reset();
    }
}

TEST_F(ArcadeSelectTest, DigitsFollowTheirPartsAndHideWithoutThem) {
    setUpPlay(PLAY_TYPE_VERSUS);
    loadProfile(0, u"ABCDE", u"");
    startMode();
    mode->showPanel(0);
    LSsLayer* portrait = mode->portraitLayer(0, 0);
    portrait->playFromStart(mode->cellAt(0, 1).mainPortraits[2], LSsLayer::END_HOLD);
    tick();
    mode->setUpLevelDigits(0, 0);
    const RSprite& ones = *mode->sides[0].panel.digits[SelectPanelSide::ONES_MAIN];
    const RSprite& tens = *mode->sides[0].panel.digits[SelectPanelSide::TENS_MAIN];
    // The generator's digit parts drop into place over the first frames: the digits follow
    // them frame by frame, where a part sprite of the frame would be.
    std::vector<float> heights;
    // Three updates more than the drop lasts, so the last two heights are both taken after the
    // parts have come to rest.
    for (int update = 0; update < SELECT_LEVEL_DROP_FRAMES + 3; ++update) {
        tick();
        // Called after the tick because the tick moves the portrait on. The digits then belong to
        // the same frame that the part sprites below are made for.
        mode->placeLevelDigits(0, 0);
        const auto frame = static_cast<std::int32_t>(portrait->currentFrame());
        // The ones digit follows the part chr_lv_0 and the tens digit chr_lv_0_1.
        for (const auto& [digit, name] :
             {std::pair{&ones, "chr_lv_0"}, std::pair{&tens, "chr_lv_0_1"}}) {
            const RRef<RSprite> part = portrait->createPartSpriteInCurrent(name, frame);
            // A missing part ends the test here, before the comparisons would go through a null
            // sprite.
            ASSERT_TRUE(part) << frame;
            EXPECT_FLOAT_EQ(digit->positionX(), part->positionX()) << name << " " << frame;
            EXPECT_FLOAT_EQ(digit->positionY(), part->positionY()) << name << " " << frame;
            EXPECT_EQ(digit->vertexColor()[3], part->vertexColor()[3]) << name << " " << frame;
            EXPECT_TRUE(digit->isVisible());
        }
        heights.push_back(ones.positionY());
    }
    // y grows downwards, so a larger last height means a lower place on the screen.
    EXPECT_LT(heights.front(), heights.back()) << "the digits moved down with their parts";
    EXPECT_FLOAT_EQ(heights[heights.size() - 2], heights.back()) << "and rest with them";
    // A variant-0 portrait has no digit parts: both digits hide.
    portrait->playFromStart(mode->cellAt(0, 1).mainPortraits[0], LSsLayer::END_HOLD);
    tick();
    mode->placeLevelDigits(0, 0);
    EXPECT_FALSE(ones.isVisible());
    EXPECT_FALSE(tens.isVisible());
}

TEST_F(ArcadeSelectTest, AFaceButtonDecidesWithItsColour) {
    struct Case {
        const char* name;
        std::uint32_t button;
        bool firstUnlock, secondUnlock;
        std::int32_t colour;
    };
    // X gives 1 with no unlock needed. A gives 2 and B gives 3, each with its own unlock, and both
    // fall back to 0. The rows without the unlock set the other button's one, so a mix-up of the
    // two would show; Y gives 0 even with both.
    const Case cases[] = {{"X", X, false, false, 1},
                          {"A with the first unlock", DECIDE, true, false, 2},
                          {"A without", DECIDE, false, true, 0},
                          {"B with the second unlock", BACK, false, true, 3},
                          {"B without", BACK, true, false, 0},
                          {"Y", Y, true, true, 0}};
    for (const Case& c : cases) {
        setUpPlay(PLAY_TYPE_STORY);
        user(0).charaStats(1).setColorAvailable(0, c.firstUnlock);
        user(0).charaStats(1).setColorAvailable(1, c.secondUnlock);
        startMode();
        runUntilStep(Mode::STEP_CHOOSE);
        settle();
        // The press counts as a colour choice just in the main pick, so the case stops if the side
        // has not got there.
        ASSERT_EQ(mode->sides[0].step, Mode::STATE_MAIN) << c.name;
        press(0, c.button);
        EXPECT_EQ(mode->sides[0].mainDecided, 1) << c.name;
        EXPECT_EQ(mode->sides[0].choices[0].characterId, 1) << c.name;
        EXPECT_EQ(mode->sides[0].choices[0].colour, c.colour) << c.name;
        mode.reset();
    }
}

TEST_F(ArcadeSelectTest, TheSecondSideOnOneCharacterAndColourTakesTheOtherOfThePair) {
    struct Case {
        std::uint32_t button; // both sides press it
        std::int32_t first, second;
    };
    // A with the first unlock gives 2; the second side then takes 0. Y gives 0; then 1.
    for (const Case c : {Case{DECIDE, 2, 0}, Case{Y, 0, 1}}) {
        setUpPlay(PLAY_TYPE_VERSUS);
        // Both sides have the unlock, so side 1 would get colour 2 from A as well if side 0 had
        // not taken it.
        for (int side = 0; side < 2; ++side)
            user(side).charaStats(1).setColorAvailable(0, true);
        startMode();
        runUntilStep(Mode::STEP_CHOOSE);
        settle();
        // Side 0 decides first, which makes side 1 the one that has to give way.
        press(0, c.button); // Tovan, side 0's start cell
        for (int i = 0; i < 3; ++i)
            press(1, LEFT); // side 1 from Belric to Tovan
        // Without this the colours could differ merely because the sides stand on different
        // characters.
        ASSERT_EQ(mode->sides[1].choices[0].characterId, 1);
        press(1, c.button);
        EXPECT_EQ(mode->sides[0].choices[0].colour, c.first) << c.button;
        EXPECT_EQ(mode->sides[1].choices[0].colour, c.second) << c.button;
        mode.reset();
    }
}

TEST_F(ArcadeSelectTest, AtACountdownOfZeroTheSidesStillChoosingAreGivenACell) {
    setUpPlay(PLAY_TYPE_VERSUS);
    startMode();
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    // Leaves side 0 with its partner still open, so the countdown has to complete a half-decided
    // side as well as side 1, which has decided nothing.
    press(0, X); // side 0's main, Tovan in colour 1
    // A fixed seed makes the drawn partner cells the same in each run.
    firstGlobalRandom().seedDefault(7);
    // Side 1's main cursor on the locked-looking corner, its partner cursor to be drawn.
    mode->sides[1].choices[0] = SelectChoice{0, 5, 2, 3};
    // The next update takes it to 0. It has to stay there through the other five and not run below
    // zero.
    mode->countdown = 1;
    int mainUpdate = -1;
    int partnerUpdate = -1;
    for (int i = 0; i < 6; ++i) {
        tick();
        // Keeps the index of the first update in which the flag is seen; -1 means not yet. The
        // same is done for the partner, so the two can be put in order afterwards.
        if (mainUpdate < 0 && mode->sides[1].mainDecided)
            mainUpdate = i;
        if (partnerUpdate < 0 && mode->sides[1].partnerDecided)
            partnerUpdate = i;
    }
    EXPECT_EQ(mode->countdown, 0);
    EXPECT_EQ(mode->sides[1].choices[0].characterId, 2) << "the cell under the cursor";
    EXPECT_EQ(mode->sides[1].choices[0].colour, 0);
    EXPECT_GE(mainUpdate, 0);
    EXPECT_GT(partnerUpdate, mainUpdate) << "the partner in a later update";
    // The partner must not be the main character, who is 2 for side 1 and 1 for side 0.
    EXPECT_NE(mode->sides[1].choices[1].characterId, 2);
    EXPECT_EQ(mode->sides[1].choices[1].colour, 0);
    EXPECT_TRUE(mode->sides[0].decided) << "side 0's partner too";
    EXPECT_NE(mode->sides[0].choices[1].characterId, 1);
}

TEST_F(ArcadeSelectTest, ThePartnerPickDrawsRandomCellsPastTheMainsCell) {
    setUpPlay(PLAY_TYPE_STORY);
    startMode();
    SelectSide& s = mode->sides[0];
    // Several seeds, because a single lucky draw could land on a good cell without the rule being
    // kept.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        firstGlobalRandom().seedDefault(seed);
        s.choices[0] = SelectChoice{0, 1, 1, 2};
        s.choices[1] = SelectChoice{0, 1, 1, 2}; // on the main's cell: a draw is needed
        // Picks for side 0's partner directly, without the countdown. The cell it ends on must be
        // selectable and must not hold the main character; the colour is put back to 0.
        mode->timeOutPick(0, 1);
        const SelectGridCell& cell = mode->cellAt(s.choices[1].row, s.choices[1].column);
        EXPECT_EQ(cell.selectable & 0xFF, 1) << seed;
        EXPECT_NE(cell.characterId, 1) << seed;
        EXPECT_EQ(s.choices[1].colour, 0);
    }
}

TEST_F(ArcadeSelectTest, VersusWithBothEntriesFilledShowsThemDecidedAndGoesOn) {
    setUpPlay(PLAY_TYPE_VERSUS);
    // One row for each side, main character first and then partner. Colours are which + 1: 1 for
    // the main and 2 for the partner.
    const std::uint8_t ids[2][2] = {{5, 9}, {7, 3}};
    for (int side = 0; side < 2; ++side)
        for (int which = 0; which < 2; ++which) {
            state().entry(side).characterIds[which] = ids[side][which];
            state().entry(side).colourIds[which] = static_cast<std::uint8_t>(which + 1);
        }
    startMode();
    // With its entry filled a side has nothing to choose: it starts inactive and already decided,
    // and the mode reaches the outro without a button being pressed.
    EXPECT_EQ(mode->sides[0].active, 0);
    EXPECT_EQ(mode->sides[1].decided, 1);
    runUntilStep(Mode::STEP_OUTRO);
    EXPECT_EQ(mode->sides[0].step, SelectSide::STATE_IDLE);
    EXPECT_TRUE(mode->portraitLayer(1, 1)->isVisible());
    // Side 1's partner is character 3. The mode has looked up its cell, row 0 and column 4, from
    // the id in the entry and plays the partner portrait of that cell.
    EXPECT_EQ(mode->portraitLayer(1, 1)->currentAnimation(),
              mode->cellAt(0, 4).partnerPortraits[1]);
    // The cursor is placed the same way: side 0's main, character 5, lies in row 1 and column 5.
    EXPECT_EQ(mode->sides[0].choices[0].row, 1);
    EXPECT_EQ(mode->sides[0].choices[0].column, 5);
    int updates = 0;
    while (mode->step == Mode::STEP_OUTRO && updates < 100) {
        tick();
        ++updates;
    }
    // Counted from the update that entered the outro, which is not part of the 41.
    EXPECT_EQ(updates, 41);
    // Waits for the mode to ask for its successor, for 60 updates at most.
    for (int i = 0; i < 60 && app().pendingModeId() == GAMEMODE_NONE; ++i)
        tick();
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_SELECT_STAGE);
    // The entries must come out as they went in: main 7, and colour 2 for the partner.
    EXPECT_EQ(state().entry(1).characterIds[0], 7);
    EXPECT_EQ(state().entry(1).colourIds[1], 2);
}

TEST_F(ArcadeSelectTest, TheTimerShowsTheSecondsReddensAndTicks) {
    setUpPlay(PLAY_TYPE_STORY);
    startMode();
    // The timer's sprites are in their slots from this step on; drawSelectTimer is then called
    // directly with chosen counts.
    runUntilStep(1);
    SelectSpriteSlots& slots = mode->sprites;
    struct Case {
        std::int32_t countdown;
        int tens, ones; // -1: hidden
        float green;
    };
    // Seconds are the count divided by 60, rounded down: 2399 gives 39, 599 gives 9 and loses the
    // tens digit. Green and blue are the count over 2400, at most 1, so 1200 gives 0.5 and the
    // digits turn from white to red as time runs out.
    for (const Case c :
         {Case{3600, 6, 0, 1.0f}, Case{2400, 4, 0, 1.0f}, Case{2399, 3, 9, 2399.0f / 2400.0f},
          Case{1200, 2, 0, 0.5f}, Case{599, -1, 9, 599.0f / 2400.0f}, Case{0, -1, 0, 0.0f}}) {
        drawSelectTimer(slots, c.countdown);
        RSprite& ones = *slots.slots[SELECT_TIMER_ONES_SLOT].sprite;
        RSprite& tens = *slots.slots[SELECT_TIMER_TENS_SLOT].sprite;
        // Digits are 64 apart in the sheet, all in the row at v 352.
        EXPECT_EQ(std::lround(ones.uvU() / 64.0f), c.ones) << c.countdown;
        EXPECT_FLOAT_EQ(ones.uvV(), 352.0f);
        EXPECT_EQ(tens.isVisible(), c.tens >= 0) << c.countdown;
        if (c.tens >= 0) {
            EXPECT_EQ(std::lround(tens.uvU() / 64.0f), c.tens) << c.countdown;
        }
        EXPECT_FLOAT_EQ(ones.vertexColor()[0], 1.0f);
        EXPECT_NEAR(ones.vertexColor()[1], c.green, 1e-5f) << c.countdown;
        EXPECT_NEAR(ones.vertexColor()[2], c.green, 1e-5f) << c.countdown;
        // A single digit stands in the middle at 640; with a tens digit beside it the ones digit
        // moves right to 665.
        EXPECT_FLOAT_EQ(ones.positionX(), c.tens >= 0 ? 665.0f : 640.0f);
    }
    log.clear();
    std::vector<std::int64_t> ticks;
    for (std::int32_t c = 3600; c >= 0; --c) {
        // Cleared for each count, so that a sound found afterwards belongs to this count alone.
        log.clear();
        drawSelectTimer(slots, c);
        if (!sounds().empty())
            ticks.push_back(c);
    }
    std::vector<std::int64_t> expected;
    // One tick at the first count of each single-digit second: 599 is the first to show 9 and 59
    // the first to show 0, which makes ten ticks. Counts of 600 and above are silent.
    for (std::int32_t c = 599; c >= 59; c -= 60)
        expected.push_back(c);
    EXPECT_EQ(ticks, expected);
}

TEST_F(ArcadeSelectTest, TheOverlayBreathesBetweenZeroAndAnEighth) {
    setUpPlay(PLAY_TYPE_STORY);
    startMode();
    runUntilStep(Mode::STEP_CHOOSE);
    ASSERT_TRUE(mode->overlay);
    // The extremes start at the opposite ends, so the first alpha read replaces both.
    float highest = 0.0f;
    float lowest = 1.0f;
    // Long enough for the alpha to come near both ends, which the checks against 0.12 and 0.002
    // need; the other two only keep it within 0 and 1/8.
    for (int i = 0; i < 450; ++i) {
        tick();
        const float alpha = mode->overlay->vertexColor()[3];
        highest = std::max(highest, alpha);
        lowest = std::min(lowest, alpha);
    }
    EXPECT_LE(highest, 0.125f + 1e-5f);
    EXPECT_GT(highest, 0.12f);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(lowest, 0.002f);
    EXPECT_EQ(mode->overlay->blendMode(), 2);
}

TEST_F(ArcadeSelectTest, AJoinRequestBringsTheOtherSideInMidChoice) {
    setUpPlay(PLAY_TYPE_STORY);
    startMode();
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    // Moves side 0 off its start cell and releases the button again, so the RIGHT held below is a
    // new press that would move the cursor if the side were run.
    press(0, RIGHT);
    ASSERT_EQ(mode->sides[1].active, 0);
    // A value away from the full time, so that the reset by the join can be seen.
    mode->countdown = 1000;
    state().setJoinRequest(true);
    // A copy, since the choice in the mode may change in the update that follows.
    const SelectChoice before = mode->sides[0].choices[0];
    tick(RIGHT);
    // The update uses the request up, so one request brings the side in once.
    EXPECT_FALSE(state().joinRequest());
    EXPECT_EQ(mode->sides[1].active, 1);
    EXPECT_EQ(mode->sides[1].inputDevice, 1);
    EXPECT_EQ(mode->countdown, SELECT_TIMER_FRAMES);
    EXPECT_EQ(mode->nextMode, GAMEMODE_SELECT_STAGE);
    EXPECT_EQ(mode->sides[0].choices[0].column, before.column) << "no side ran in that update";
    settle();
    EXPECT_EQ(mode->sides[1].step, Mode::STATE_MAIN);
    EXPECT_EQ(mode->sides[0].step, Mode::STATE_MAIN) << "side 0 is still choosing";
    // Side 1 now listens to slot 1 and can decide like a side that was there from the start.
    press(1, X);
    EXPECT_EQ(mode->sides[1].mainDecided, 1);
}

TEST_F(ArcadeSelectTest, MissingDataCoversTheScreenAndRequestsTheMainMenu) {
    // Switched off after the application is up and before the mode starts, so it is the mode's own
    // loading that fails.
    serveFiles = false;
    setUpPlay(PLAY_TYPE_STORY);
    startMode();
    // Checked without a single tick: start() itself parks the mode and asks for the main menu, so
    // no later step runs on data that was never loaded.
    EXPECT_EQ(mode->step, StepController::PARKED_STEP);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
}

} // namespace arcade_select_tests
