// The system guide on the interface tests' application over a temporary data root and a script
// archive in memory, its documents made by the project's document writer in both forms: the
// topic cursor's ends, opening a topic (heading, pages in order, pictures kept, removed and
// resolved, texts of any scalar), paging and closing, the page icon's cells, the plain folder
// without an archive, the way back to the menu, damaged documents and picture names that would
// leave the picture folder, and a guide without its background.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/app/system_guide_tables.h"
#include "game/screens/system_guide.h"
#include "game/ui/button_guide.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/hud_content.h"
#include "tools/content/main_menu_manifest.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/ui_sheet_content.h"
#include "tools/writers/document_writer.h"
#include "tools/writers/memfs_writer.h"

namespace system_guide_tests {

using Guide = LGameMode_CS_systemGuide;

// Bits of the held-button mask given to tick() and press(). They can be combined: CONFIRM | CANCEL
// holds both buttons in the same step.
constexpr std::uint32_t CONFIRM = 0x2;
constexpr std::uint32_t CANCEL = 0x4;
constexpr std::uint32_t UP = 0x2000;
constexpr std::uint32_t DOWN = 0x4000;

// Lives outside the fixture because guideFile is passed as a plain function and cannot reach a
// test's members. SetUp puts it back to true, so a test that clears it does not affect the next
// one.
bool serveBackground = true;

// Answers for two paths, the background's animation file and its sheet, and returns null for any
// other. The pictures of the guide itself come from the data root filled in SetUp.
RRef<RMemBlock> guideFile(std::u16string_view path) {
    const PartAnimeManifest manifest = guideBackgroundManifest();
    if (!serveBackground)
        return nullptr;
    if (path == manifest.binPath)
        return makePartAnimeFile(manifest);
    if (path == manifest.sheetPath)
        return makeUiSheetDocument(*uiSheetContent(manifest.uiAnimeId));
    return nullptr;
}

// A plain picture of that size, as an RTEX file.
RRef<RMemBlock> picture(std::int32_t width, std::int32_t height) {
    // One rectangle fills the whole picture. The content does not matter, since tests recognise a
    // picture by its width.
    HudPicture p{u"", width, height, {{0, 0, width, height, anime_sheet::rgba(90, 90, 200), 0}}};
    return makeHudPicture(p);
}

struct GuidePageFields {
    // A variant rather than a string, so that a test can store a value of the wrong type, such as
    // the number 5. With nullopt the key is left out of the page altogether.
    std::optional<RVariant> image; // "guideimage" when set
    RVariant text;
};

// Builds a table whose "systemGuide" key holds an array with one table per page. "guidetext" is
// written even when its value is empty, while "guideimage" appears only when set, so an empty text
// and an absent picture name are different cases.
RVariant documentOf(const std::vector<GuidePageFields>& pages) {
    RVariant list;
    list.setEmptyArray();
    for (const GuidePageFields& fields : pages) {
        RVariant page;
        page.setEmptyTable();
        if (fields.image)
            page.set(u"guideimage", *fields.image);
        page.set(u"guidetext", fields.text);
        list.append(page);
    }
    RVariant root;
    root.setEmptyTable();
    root.set(u"systemGuide", list);
    return root;
}

RVariant text(const char16_t* t) {
    return RVariant(t);
}

// Drives a guide screen one logic step at a time, without making it the application's current
// mode. A test usually mounts a document, calls startGuide() to reach the list, then openAt() to
// reach the first page, and reads the screen's members directly. Pictures come from the temporary
// data root, documents from the mounted archive or the plain folder, and sounds are read from the
// call log.
class SystemGuideTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.animeData = &createAnimeData;
        o.uiResourceFile = &guideFile;
        o.testFonts = {TestFontShape{}};
        return o;
    }
    void SetUp() override {
        serveBackground = true;
        SsLayerUiTest::SetUp();
        root.emplace();
        driver = std::make_unique<TickDriver>(app());
        app().installButtonGuide(new ButtonGuide(ButtonGuide::LANGUAGE_ENGLISH));
        // Each decoration and heading a size of its own, so that a test tells them apart.
        for (std::int32_t record = 0; record < GUIDE_IMAGE_COUNT; ++record)
            root->put(guideImage(record).path, picture(20 + record, 8));
        // Eight cells of 32 by 64 side by side, which gives the 256 by 64 picture.
        root->put(Guide::PAGE_ICON_PATH, picture(256, 64));
        // A name without a dot gets ".rtex" appended, and one with a dot is stored as it is. Each
        // width occurs once among these, so pictureWidth() tells which file is shown: 100 means
        // a.rtex and 140 means x.rtex.
        for (const auto& [name, width] : {std::pair{u"a", 100}, std::pair{u"b", 120},
                                          std::pair{u"x", 140}, std::pair{u"c.rtex", 160}})
            root->put(std::u16string(u"/spec_win/ui/systemGuide/screen/") + name +
                          (std::u16string_view(name).find(u'.') == std::u16string_view::npos
                               ? u".rtex"
                               : u""),
                      picture(width, 40));
    }
    void TearDown() override {
        // The screen goes first, while the application, archive and data root it was using are
        // still there. The base class is torn down last because app() is needed up to that point.
        mode.reset();
        app().clearSubModes();
        app().installButtonGuide(nullptr);
        app().setScriptArchive(nullptr);
        driver.reset();
        root.reset();
        SsLayerUiTest::TearDown();
    }
    // Mounts an archive holding the document of the topic.
    void mountDocument(std::int32_t topic, const RRef<RMemBlock>& bytes) {
        // The archive holds this one document, so every other topic has none while it is mounted.
        // Mounting again replaces the previous archive.
        std::vector<MemfsEntry> entries = {{std::u16string(guideTopicDocument(topic)), bytes}};
        MemfsImage image;
        ASSERT_TRUE(writeMemfsArchive(entries, false, true, image));
        app().setScriptArchive(image.archive);
    }
    void mountTree(std::int32_t topic, const RVariant& tree, DocumentForm form) {
        mountDocument(topic, encodeDocument(tree, form));
    }
    void startGuide() {
        // A guide left from an earlier call is destroyed by this assignment, before the new one
        // starts, so a test can call startGuide() repeatedly. The new object starts with fresh
        // members, including its cursor.
        mode = std::make_unique<Guide>();
        mode->start();
        runToStep(Guide::STEP_LIST);
    }
    bool tick(std::uint32_t buttons = 0) {
        return driver->stepScreen(*mode, TickInput::held(buttons));
    }
    // One step with the buttons held and one with them released, so that the next press counts as
    // a fresh one.
    bool press(std::uint32_t buttons) {
        const bool ended = tick(buttons);
        // The release step stands on the left of the || so that it is run in any case. With the
        // operands swapped, a screen that ended on the first step would skip it and the button
        // would remain held.
        return tick() || ended;
    }
    void runToStep(std::int32_t s, int limit = 100) {
        for (int i = 0; i < limit && mode->step != s; ++i)
            tick();
        // A failed assertion here leaves only this helper, not the calling test, which goes on
        // with the screen in the wrong step. Look at the first failure reported.
        ASSERT_EQ(mode->step, s);
    }
    // From the list, the topic opened and its first page shown.
    void openAt(std::int32_t topic) {
        // Places the cursor directly instead of walking to the topic, so no cursor sounds are
        // logged. The screen must be in STEP_LIST for the confirm to open the topic.
        mode->topic = topic;
        press(CONFIRM);
        runToStep(Guide::STEP_PAGE);
    }
    std::int32_t pictureWidth() const {
        // -1 stands for no picture, which no real width can equal.
        return mode->pagePicture ? mode->pagePicture->width() : -1;
    }
    // Counts since the log was made, not since the last action. Tests therefore take the count
    // first and compare with it afterwards. In these tests 3 is the confirm sound, 4 the cancel
    // sound and 5 the sound of moving the cursor or turning a page.
    std::size_t sounds(std::int64_t id) const { return log.count("playSe", id); }

    // Optional, so that it can be filled after the base class is set up and emptied before that
    // class is torn down.
    std::optional<SheetDataRoot> root;
    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Guide> mode;
    SoundCallLog log;
};

TEST_F(SystemGuideTest, StartBuildsTheListWithItsDecorationsAndCoversTheScreen) {
    // Builds the screen by hand instead of through startGuide(), so that the checks see it as
    // start() leaves it, before any step has run.
    mode = std::make_unique<Guide>();
    mode->start();
    EXPECT_TRUE(app().isFadedOut(0, 0));
    const std::int32_t priorities[GUIDE_FRAME_PIECE_COUNT] = {162, 161, 160, 159, 158,
                                                              157, 156, 160, 154, 153};
    for (int row = 0; row < GUIDE_FRAME_PIECE_COUNT; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(mode->decorations[row]);
        EXPECT_EQ(mode->decorations[row]->priority(), priorities[row]);
        // Rows 0 to 6 make up the list. Rows 7 to 9 are created here too but stay hidden until a
        // topic is open.
        EXPECT_EQ(mode->decorations[row]->isVisible(), row < 7);
        // SetUp gave record n a width of 20 + n, so row 4 must be 24 wide. A decoration that took
        // another row's picture fails here.
        EXPECT_EQ(mode->decorations[row]->width(), 20 + row);
        EXPECT_FLOAT_EQ(mode->decorations[row]->x(), guideImage(row).x);
        EXPECT_FLOAT_EQ(mode->decorations[row]->y(), guideImage(row).y);
    }
    EXPECT_NE(mode->decorations[4]->sprite()->flags() & 0x4000, 0);
    EXPECT_EQ(mode->decorations[3]->sprite()->flags() & 0x4000, 0);
    ASSERT_TRUE(mode->background);
    EXPECT_EQ(mode->background->priority(), 165);
    EXPECT_EQ(mode->background->endMode(), LSsLayer::END_LOOP_START);
    ASSERT_TRUE(mode->pageIcon);
    EXPECT_FALSE(mode->pageIcon->isVisible());
    EXPECT_EQ(mode->pageIcon->priority(), 150);
    // One cell of the 256-wide icon strip, 256 / 8 = 32, and not the whole picture.
    EXPECT_FLOAT_EQ(mode->pageIcon->sprite()->uvWidth(), 32.0f);
    ASSERT_TRUE(mode->pageText);
    EXPECT_FALSE(mode->pageText->isVisible());
    EXPECT_EQ(mode->pageText->characterSpacing(), -1);
    EXPECT_EQ(mode->pageText->lineSpacing(), -2);
    // Topics run from 0 to 14, which are the two ends used by the cursor test.
    EXPECT_EQ(mode->topicCount, 15);
    tick();
    EXPECT_EQ(log.count("playBgm", Guide::GUIDE_BGM), 1u);
    EXPECT_EQ(app().buttonGuide()->caption(),
              buttonGuideStandardCaption(ButtonGuide::LANGUAGE_ENGLISH, 0x13));
}

TEST_F(SystemGuideTest, TheTopicCursorStopsAtTheEndsWhileHeldAndWrapsOnAFreshPress) {
    startGuide();
    // Starts at one end, with the button that leads past it and the end the cursor should land on:
    // up from 0 gives 14, down from 14 gives 0.
    struct Case {
        std::int32_t from;
        std::uint32_t button;
        std::int32_t wrapped;
    };
    for (const Case c : {Case{0, UP, 14}, Case{14, DOWN, 0}}) {
        SCOPED_TRACE(c.from);
        mode->topic = c.from;
        tick(c.button);
        EXPECT_EQ(mode->topic, c.wrapped) << "a fresh press wraps";
        // Releases the button, so that the hold below begins with a fresh press of its own. That
        // press starts at the far end and moves inwards, so it does not wrap.
        tick();
        // Held from the other end, the cursor walks to this end and stays there.
        mode->topic = c.wrapped;
        // 300 steps are ample for the 14 moves between the ends. The surplus steps show that a
        // held button does not carry the cursor round again.
        for (int i = 0; i < 300; ++i)
            tick(c.button);
        EXPECT_EQ(mode->topic, c.from);
        tick();
    }
    mode->topic = 2;
    // Taken here because the moves above have already logged sounds.
    const std::size_t moves = sounds(5);
    press(DOWN);
    EXPECT_EQ(mode->topic, 3);
    EXPECT_EQ(sounds(5), moves + 1);
    for (int row : {3, 4}) {
        // Rows 3 and 4 follow the cursor by 32 a topic, so topic 3 puts them 96 below their place
        // in the table. Their x stays the same.
        EXPECT_FLOAT_EQ(mode->decorations[row]->y(), guideImage(row).y + 32.0f * 3);
        EXPECT_FLOAT_EQ(mode->decorations[row]->x(), guideImage(row).x);
    }
}

TEST_F(SystemGuideTest, ATopicShowsItsHeadingAndItsPagesInOrder) {
    RVariant number;
    number.setInt(12);
    // Six pages, one for each way a picture name or text can turn out. The table further down
    // gives what each should show.
    mountTree(11,
              documentOf({{text(u"a.rtex"), text(u"first")},
                          {std::nullopt, text(u"second")},
                          {RVariant(std::int32_t{5}), text(u"third")},
                          {text(u"x.png"), number},
                          {text(u"missing.rtex"), text(u"fifth")},
                          {std::nullopt, RVariant()}}),
              DocumentForm::jsonText);
    startGuide();
    openAt(11);
    EXPECT_EQ(sounds(3), 1u);
    ASSERT_TRUE(mode->heading);
    // Heading records follow the frame pieces, so topic 11 uses record 10 + 11 = 21, whose picture
    // is 20 + 21 = 41 wide.
    EXPECT_EQ(mode->heading->width(), 20 + GUIDE_FRAME_PIECE_COUNT + 11) << "midashi_10";
    EXPECT_FLOAT_EQ(mode->heading->x(), 301.0f);
    EXPECT_FLOAT_EQ(mode->heading->y(), 61.0f);
    EXPECT_EQ(mode->heading->priority(), 152);
    for (int row : {7, 8, 9})
        EXPECT_TRUE(mode->decorations[row]->isVisible());
    EXPECT_EQ(app().buttonGuide()->caption(),
              buttonGuidePresetCaption(ButtonGuide::LANGUAGE_ENGLISH, 4));

    struct Page {
        const char16_t* text;
        std::int32_t pictureWidth;
    };
    // No picture name keeps the one before; a name of another type counts as none; "x.png"
    // shows "x.rtex"; a number is shown as its text; a missing file removes the picture; a
    // page without a text shows none.
    const Page pages[] = {{u"first", 100}, {u"second", 100}, {u"third", 100},
                          {u"12", 140},    {u"fifth", -1},   {u"", -1}};
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(mode->page, p);
        EXPECT_EQ(mode->pageText->text(), pages[p].text);
        EXPECT_TRUE(mode->pageText->isVisible());
        EXPECT_EQ(pictureWidth(), pages[p].pictureWidth);
        if (mode->pagePicture) {
            EXPECT_FLOAT_EQ(mode->pagePicture->x(), 472.0f);
            EXPECT_FLOAT_EQ(mode->pagePicture->y(), 169.0f);
            EXPECT_EQ(mode->pagePicture->priority(), 151);
        }
        EXPECT_TRUE(mode->pageIcon->isVisible());
        EXPECT_FLOAT_EQ(mode->pageIcon->x(), 1100.0f);
        EXPECT_FLOAT_EQ(mode->pageIcon->y(), 580.0f);
        // Five presses turn through six pages. The last page is left open, because a confirm there
        // closes the topic and is checked separately.
        if (p < 5) {
            const std::size_t moves = sounds(5);
            press(CONFIRM);
            EXPECT_EQ(sounds(5), moves + 1);
        }
    }
    // Confirm on the last page closes with the confirm sound.
    const std::size_t confirms = sounds(3);
    press(CONFIRM);
    EXPECT_EQ(sounds(3), confirms + 1);
    // The return to the list may need one step more than the two that press() runs.
    tick();
    EXPECT_EQ(mode->step, Guide::STEP_LIST);
    EXPECT_FALSE(mode->heading);
    EXPECT_FALSE(mode->pagePicture);
    for (int row : {7, 8, 9})
        EXPECT_FALSE(mode->decorations[row]->isVisible());
    EXPECT_FALSE(mode->pageText->isVisible());
    EXPECT_FALSE(mode->pageIcon->isVisible());
    // Closing leaves the cursor on the topic that was open, so its marker is still 32 * 11 = 352
    // below the first row.
    EXPECT_EQ(mode->topic, 11);
    EXPECT_FLOAT_EQ(mode->decorations[3]->y(), guideImage(3).y + 32.0f * 11);
}

// The page lists view the document's texts and the screen keeps its file look-ups: a topic
// opened again, in either document form, shows the same texts, heading and pictures, and a
// picture found missing stays missing.
TEST_F(SystemGuideTest, ATopicOpenedAgainShowsTheSamePages) {
    RVariant number;
    number.setInt(12);
    const RVariant document = documentOf({{text(u"a.rtex"), text(u"first")},
                                          {text(u"missing.rtex"), text(u"second")},
                                          {text(u"x.png"), number}});
    struct Shown {
        std::u16string text;
        std::int32_t pictureWidth;
    };
    const std::vector<Shown> expected = {{u"first", 100}, {u"second", -1}, {u"12", 140}};
    for (const DocumentForm form : {DocumentForm::rson, DocumentForm::jsonText}) {
        SCOPED_TRACE(form == DocumentForm::rson ? "rson" : "json");
        // Mounted once for both rounds, so the second opening works from the same archive as the
        // first.
        mountTree(11, document, form);
        startGuide();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            openAt(11);
            ASSERT_TRUE(mode->heading);
            EXPECT_EQ(mode->heading->width(), 20 + GUIDE_FRAME_PIECE_COUNT + 11);
            std::vector<Shown> shown;
            for (std::size_t p = 0; p < expected.size(); ++p) {
                // Stored as a copy, since the press that follows changes the text layer. The third
                // press is made on the last page and closes the topic.
                shown.push_back({mode->pageText->text(), pictureWidth()});
                press(CONFIRM);
            }
            tick();
            ASSERT_EQ(mode->step, Guide::STEP_LIST);
            for (std::size_t p = 0; p < expected.size(); ++p) {
                EXPECT_EQ(shown[p].text, expected[p].text) << p;
                EXPECT_EQ(shown[p].pictureWidth, expected[p].pictureWidth) << p;
            }
        }
        // The screen is dropped before the next form is mounted, so nothing it kept from this
        // document can answer for the next one.
        mode.reset();
    }
}

TEST_F(SystemGuideTest, CancelClosesFromAnyPageAlsoTogetherWithConfirm) {
    mountTree(4,
              documentOf({{text(u"a"), text(u"one")},
                          {text(u"b"), text(u"two")},
                          {std::nullopt, text(u"three")}}),
              DocumentForm::rson);
    startGuide();
    // Confirm alone would turn pages 0 and 1 and close page 2 with its own sound. The cancel count
    // and the return to the list show that cancel wins when both are held.
    for (const std::uint32_t buttons : {CANCEL, CONFIRM | CANCEL}) {
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(::testing::Message() << buttons << " on page " << page);
            openAt(4);
            // Each round opens at page 0 again with a.rtex, even when the previous one closed on a
            // later page that was showing b.rtex.
            EXPECT_EQ(pictureWidth(), 100);
            for (int p = 0; p < page; ++p)
                press(CONFIRM);
            ASSERT_EQ(mode->page, page);
            const std::size_t cancels = sounds(4);
            press(buttons);
            EXPECT_EQ(sounds(4), cancels + 1);
            tick();
            EXPECT_EQ(mode->step, Guide::STEP_LIST);
            EXPECT_FALSE(mode->pagePicture);
            EXPECT_EQ(mode->topic, 4);
        }
    }
}

TEST_F(SystemGuideTest, ThePageIconStepsThroughItsEightCells) {
    mountTree(0, documentOf({{std::nullopt, text(u"only")}}), DocumentForm::jsonText);
    startGuide();
    openAt(0);
    // The icon moves on a cell every 8 steps and starts over after 64. Counter 63 is in cell 63 /
    // 8 = 7, at 7 * 32 = 224, and counter 64 is back in cell 0.
    for (const auto& [counter, x] :
         {std::pair{0, 0.0f}, std::pair{8, 32.0f}, std::pair{63, 224.0f}, std::pair{64, 0.0f}}) {
        SCOPED_TRACE(counter);
        // Set directly to avoid running up to 64 steps. The step draws from this value and then
        // adds one, so 8 shows the second cell and leaves 9.
        mode->pageIconCounter = counter;
        tick();
        EXPECT_FLOAT_EQ(mode->pageIcon->sprite()->uvU(), x);
        EXPECT_FLOAT_EQ(mode->pageIcon->sprite()->uvWidth(), 32.0f);
        EXPECT_FLOAT_EQ(mode->pageIcon->sprite()->uvHeight(), 64.0f);
        EXPECT_EQ(mode->pageIconCounter, counter + 1);
    }
}

TEST_F(SystemGuideTest, WithoutAnArchiveTheDocumentComesFromThePlainFolder) {
    // No archive is mounted in this test, so the document is looked up as a file under this
    // folder. The text "plain" and the 120-wide b.rtex show that this file was the one read.
    root->put(std::u16string(u"/script_tat/en") + std::u16string(guideTopicDocument(6)),
              encodeDocument(documentOf({{text(u"b"), text(u"plain")}}), DocumentForm::jsonText));
    startGuide();
    openAt(6);
    EXPECT_EQ(mode->pageText->text(), u"plain");
    EXPECT_EQ(pictureWidth(), 120);
}

TEST_F(SystemGuideTest, BackOnTheListFadesOutAndRequestsTheMainMenu) {
    startGuide();
    mode->topic = 9;
    press(CANCEL);
    EXPECT_EQ(sounds(4), 1u);
    // The screen is already leaving after the press, and its caption is gone, but it has not yet
    // ended: the fade still has to run.
    EXPECT_EQ(mode->step, Guide::STEP_LEAVE);
    EXPECT_EQ(app().buttonGuide()->captionState(), ButtonGuide::CAPTION_NONE);
    bool ended = false;
    // Stops at the first step that reports the end, so a finished screen is not stepped further.
    // The limit keeps a fade that never ends from hanging the test.
    for (int i = 0; i < 60 && !ended; ++i)
        ended = tick();
    ASSERT_TRUE(ended);
    // Only pending, because the driver steps the screen alone and the application never gets to
    // make the change.
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
    // Setting the flag by hand makes the very next step report the end, without another fade.
    mode->finishRequested = true;
    EXPECT_TRUE(tick());
}

// Each damaged document is a topic without pages: nothing shown, and confirm or cancel closes.
TEST_F(SystemGuideTest, ADamagedDocumentIsATopicWithoutPages) {
    RVariant array;
    array.setEmptyArray();
    RVariant noList;
    noList.setEmptyTable();
    noList.set(u"other", RVariant(std::int32_t{1}));
    RVariant stringList;
    stringList.setEmptyTable();
    stringList.set(u"systemGuide", text(u"pages"));
    RVariant emptyList;
    emptyList.setEmptyTable();
    emptyList.set(u"systemGuide", array);
    RVariant numbers;
    numbers.setEmptyTable();
    RVariant numberPages;
    numberPages.setEmptyArray();
    numberPages.append(RVariant(std::int32_t{1}));
    numberPages.append(RVariant(std::int32_t{2}));
    numbers.set(u"systemGuide", numberPages);
    RVariant rootArray;
    rootArray.setEmptyArray();
    // Wraps a table in an array, so the document itself is well formed and only its root has the
    // wrong type.
    rootArray.append(noList);

    struct Case {
        const char* name;
        // A tree takes precedence over the bytes. With neither, the topic has no document at all.
        std::optional<RVariant> tree; // none: bytes below, or no file
        const char* bytes;
    };
    const Case cases[] = {
        {"no file", std::nullopt, nullptr},
        {"no document", std::nullopt, "{\"systemGuide\": [ {\"guidetext\": "},
        {"a root that is no table", rootArray, nullptr},
        {"no systemGuide", noList, nullptr},
        {"a string", stringList, nullptr},
        {"an empty array", emptyList, nullptr},
        {"pages that are numbers", numbers, nullptr},
    };
    for (const DocumentForm form : {DocumentForm::jsonText, DocumentForm::rson}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.tree) {
                mountTree(2, *c.tree, form);
            } else if (c.bytes) {
                // Raw text cut off in the middle of a page, which the document writer could not
                // produce. The form plays no part here, so this case runs the same way in both
                // passes.
                mountDocument(2, anime_sheet::blockOfText(c.bytes));
            } else {
                // An archive is mounted, but it holds topic 12 and not topic 2. This tests a
                // document missing from an archive, as opposed to having no archive.
                mountDocument(12, encodeDocument(documentOf({{std::nullopt, text(u"other")}}),
                                                 DocumentForm::jsonText));
            }
            // Each button gets a newly started guide. Without pages there is nothing to turn, so
            // confirm closes at once just as cancel does.
            for (const std::uint32_t closer : {CONFIRM, CANCEL}) {
                startGuide();
                openAt(2);
                EXPECT_TRUE(mode->pageTexts.empty());
                EXPECT_TRUE(mode->pageText->text().empty());
                EXPECT_FALSE(mode->pagePicture);
                press(closer);
                tick();
                EXPECT_EQ(mode->step, Guide::STEP_LIST);
            }
        }
    }
}

// A picture name from the document never opens a file outside the picture folder.
TEST_F(SystemGuideTest, PictureNamesThatLeaveTheFolderShowNothing) {
    // The files those names would reach exist.
    root->put(u"/spec_win/ui/systemGuide/x.rtex", picture(60, 40));
    // These two files are 60 wide, a width no other picture here has. If a name did get out of the
    // folder, the test would report 60 instead of -1.
    root->put(u"/spec_win/ui/systemGuide/screen/a/b.rtex", picture(60, 40));
    // A valid page stands before each of the first three refused names, so the refused name has to
    // remove a picture that is on screen, not merely fail to add one.
    mountTree(5,
              documentOf({{text(u"a"), text(u"ok")},
                          {text(u"../x.rtex"), text(u"up")},
                          {text(u"a"), text(u"ok")},
                          {text(u"a/b.rtex"), text(u"down")},
                          {text(u"a"), text(u"ok")},
                          {text(u"a\\b.rtex"), text(u"back")},
                          {text(u"%s%n"), text(u"format")}}),
              DocumentForm::jsonText);
    startGuide();
    openAt(5);
    for (int p = 0; p < 7; ++p) {
        SCOPED_TRACE(p);
        // Pages 0, 2 and 4 name a.rtex and show 100. Pages 1, 3 and 5 are refused. Page 6 is even
        // as well but holds the format-like name, hence the p < 6.
        EXPECT_EQ(pictureWidth(), p % 2 == 0 && p < 6 ? 100 : -1);
        press(CONFIRM);
    }
}

TEST_F(SystemGuideTest, WithoutItsBackgroundTheGuideStillWorks) {
    serveBackground = false;
    // Without this, a background still cached from earlier could be found even though guideFile
    // now returns null for it.
    app().clearWeakCaches();
    mountTree(1, documentOf({{text(u"a"), text(u"one")}}), DocumentForm::jsonText);
    startGuide();
    EXPECT_FALSE(mode->background);
    // The icon comes from the data root and not from guideFile, so it must be there even without
    // the background.
    ASSERT_TRUE(mode->pageIcon);
    openAt(1);
    EXPECT_EQ(mode->pageText->text(), u"one");
    press(CONFIRM);
    tick();
    EXPECT_EQ(mode->step, Guide::STEP_LIST);
    press(CANCEL);
    // Runs the fade to its end as well, so that the whole path from the list through a topic and
    // out is covered without a background.
    bool ended = false;
    for (int i = 0; i < 60 && !ended; ++i)
        ended = tick();
    EXPECT_TRUE(ended);
}

} // namespace system_guide_tests
