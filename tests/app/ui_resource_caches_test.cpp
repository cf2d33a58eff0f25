// The UI resource caches: sheets and files shared by id while someone holds them and loaded
// anew afterwards, the resident rows pinned from the preload to shutdown, missing files and
// ids outside the tables.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/app/ui_resource_tables.h"
#include "tests/app/game_app_fixture.h"
#include "tests/app/ui_resource_fakes.h"

namespace {

const std::set<int> PINNED_UI_ANIME_ROWS = {0, 6, 14, 15, 16, 17, 37, 38, 39, 40, 49, 50, 51, 60};
const std::set<int> PINNED_SS_DATA_ROWS = {0, 1, 2, 34, 35, 36, 44};

class UiResourceCaches : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        CountingUiFiles::reset();
        CountedSheets::made = 0;
        factory.animeData = &CountedSheets::create;
        factory.uiResourceFile = &CountingUiFiles::read;
        // The story window's frames hold sheet 0 from start-up as well.
        factory.messageWindow = nullptr;
        startApp();
        // The system message's layers hold sheets 0 and 14 from start-up; these tests start
        // from caches that nothing holds.
        app->releaseSystemMessage();
        CountingUiFiles::reads.clear();
        CountedSheets::made = 0;
    }
    void TearDown() override {
        CountingUiFiles::reset();
        GameAppTest::TearDown();
    }
    static int readsOf(const char16_t* path) {
        const auto found = CountingUiFiles::reads.find(path);
        return found == CountingUiFiles::reads.end() ? 0 : found->second;
    }
};

TEST_F(UiResourceCaches, TheTablesHoldTheirRowsAndFlags) {
    ASSERT_EQ(uiAnimeTable().size(), 63u);
    ASSERT_EQ(ssDataTable().size(), 47u);
    for (int id = 0; id < 63; ++id) {
        EXPECT_EQ(uiAnimeTable()[id].pinData, PINNED_UI_ANIME_ROWS.count(id) == 1) << id;
        EXPECT_EQ(uiAnimeTable()[id].pinFile, PINNED_UI_ANIME_ROWS.count(id) == 1) << id;
    }
    for (int id = 0; id < 47; ++id)
        EXPECT_EQ(ssDataTable()[id].pin, PINNED_SS_DATA_ROWS.count(id) == 1) << id;
    // A part animation and its sheet share folder and stem: rows n + 15, and n + 16 from 43 on.
    for (int n = 0; n < 47; ++n) {
        std::u16string sheet = uiAnimeTable()[n + (n < 43 ? 15 : 16)].path;
        std::u16string part = ssDataTable()[n].path;
        EXPECT_EQ(sheet.substr(0, sheet.size() - 5), part.substr(0, part.size() - 4)) << n;
    }
}

// For the sheets and for both kinds of file: a second request while the first result is held
// answers the same object without a read; once every holder let go, a request reads again.
TEST_F(UiResourceCaches, ARequestWhileHeldSharesAndOneAfterLoadsAgain) {
    struct Case {
        const char* name;
        const char16_t* path;
        RRef<RObject> (*request)(GameApp& app);
        int sheetsPerLoad;
    } cases[] = {
        {"sheet", u"/spec_win/rtex/tesk/tesk_network_icon.json",
         [](GameApp& app) { return RRef<RObject>(app.uiAnimeData(3)); }, 1},
        {"sheet file", u"/spec_win/rtex/tesk/tesk_network_icon.json",
         [](GameApp& app) { return RRef<RObject>(app.uiAnimeFile(3)); }, 0},
        {"part-animation file", u"/spec_win/ssdata/vs/vs.bin",
         [](GameApp& app) { return RRef<RObject>(app.ssDataFile(28)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingUiFiles::reads.clear();
        CountedSheets::made = 0;
        {
            const RRef<RObject> first = c.request(*app);
            const RRef<RObject> second = c.request(*app);
            ASSERT_TRUE(first);
            EXPECT_EQ(first.get(), second.get());
            EXPECT_EQ(readsOf(c.path), 1);
            EXPECT_EQ(CountedSheets::made, c.sheetsPerLoad);
        }
        const RRef<RObject> again = c.request(*app);
        EXPECT_TRUE(again);
        EXPECT_EQ(readsOf(c.path), 2);
        EXPECT_EQ(CountedSheets::made, 2 * c.sheetsPerLoad);
        EXPECT_EQ(CountingUiFiles::totalReads(), 2) << "no other file was read";
    }
    // A sheet is loaded from its row's path with the file's block: the file read says 7 cells.
    CountingUiFiles::cells[u"/spec_win/rtex/tesk/tesk_network_icon.json"] = 7;
    const RRef<LAnimeData> sheet = app->uiAnimeData(3);
    EXPECT_TRUE(sheet->isLoaded());
    EXPECT_EQ(sheet->path(), u"/spec_win/rtex/tesk/tesk_network_icon.json");
    EXPECT_EQ(sheet->frameCount(0), 7);
}

TEST_F(UiResourceCaches, ThePreloadPinsTheFlaggedRowsUntilShutdown) {
    app->preloadResidentUiResources();
    std::set<std::u16string> expected;
    for (const int id : PINNED_UI_ANIME_ROWS)
        expected.insert(uiAnimeTable()[id].path);
    for (const int id : PINNED_SS_DATA_ROWS)
        expected.insert(ssDataTable()[id].path);
    std::set<std::u16string> read;
    for (const auto& [path, count] : CountingUiFiles::reads) {
        EXPECT_EQ(count, 1) << utf16ToUtf8(path);
        read.insert(path);
    }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(CountedSheets::made, static_cast<int>(PINNED_UI_ANIME_ROWS.size()));

    // Screens open and close them many times over without touching the disk; what they were
    // given is the pinned object.
    std::vector<RWeakRef<RObject>> pinned;
    for (int round = 0; round < 3; ++round) {
        for (const int id : PINNED_UI_ANIME_ROWS) {
            const RRef<LAnimeData> sheet = app->uiAnimeData(id);
            ASSERT_TRUE(sheet);
            if (round == 0)
                pinned.emplace_back(RRef<RObject>(sheet));
        }
        for (const int id : PINNED_SS_DATA_ROWS) {
            const RRef<RMemBlock> file = app->ssDataFile(id);
            ASSERT_TRUE(file);
            if (round == 0)
                pinned.emplace_back(RRef<RObject>(file));
        }
    }
    EXPECT_EQ(CountingUiFiles::totalReads(), static_cast<int>(expected.size()));
    EXPECT_EQ(CountedSheets::made, static_cast<int>(PINNED_UI_ANIME_ROWS.size()));

    // Shutdown lets go of every pinned slot, after the system message, in this order.
    app->term();
    const std::vector<std::string> events = log->events();
    const auto at = [&events](const std::string& event) {
        return std::find(events.begin(), events.end(), event) - events.begin();
    };
    EXPECT_LT(at("term releaseOverlaysAndCaches"), at("GameApp::unpinUiAnimeData"));
    EXPECT_LT(at("GameApp::unpinUiAnimeData"), at("GameApp::unpinUiAnimeFiles"));
    EXPECT_LT(at("GameApp::unpinUiAnimeFiles"), at("GameApp::unpinSsDataFiles"));
    EXPECT_LT(at("GameApp::unpinSsDataFiles"), at("term releaseScreenEffects"));
    for (const RWeakRef<RObject>& object : pinned)
        EXPECT_FALSE(object.lock());
    pinned.clear();
}

TEST_F(UiResourceCaches, AMissingFileGivesANullBlockAndLeavesOtherIdsAlone) {
    const RRef<RMemBlock> other = app->uiAnimeFile(9);
    ASSERT_TRUE(other);
    CountingUiFiles::missing.insert(uiAnimeTable()[10].path);
    CountingUiFiles::missing.insert(ssDataTable()[5].path);

    EXPECT_FALSE(app->uiAnimeFile(10));
    EXPECT_FALSE(app->ssDataFile(5));
    EXPECT_FALSE(app->pinSsDataFile(5));
    // The sheet still exists, loaded without a block: its users draw empty pictures.
    const RRef<LAnimeData> sheet = app->uiAnimeData(10);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->isLoaded());
    EXPECT_EQ(sheet->frameCount(0), 0);

    EXPECT_EQ(app->uiAnimeFile(9).get(), other.get());
    EXPECT_TRUE(app->ssDataFile(6));
    // A file that appears later is read on the next request.
    CountingUiFiles::missing.clear();
    EXPECT_TRUE(app->uiAnimeFile(10));
}

TEST_F(UiResourceCaches, AnIdOutsideItsTableGivesNull) {
    for (const std::int32_t id : {-1, 63, 64, 100000}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(app->uiAnimeData(id));
        EXPECT_FALSE(app->uiAnimeFile(id));
        EXPECT_FALSE(app->pinUiAnimeData(id));
        EXPECT_FALSE(app->pinUiAnimeFile(id));
    }
    for (const std::int32_t id : {-1, 47, 62, 100000}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(app->ssDataFile(id));
        EXPECT_FALSE(app->pinSsDataFile(id));
    }
    EXPECT_EQ(CountingUiFiles::totalReads(), 0);
    EXPECT_EQ(CountedSheets::made, 0);
    EXPECT_TRUE(app->uiAnimeData(62));
    EXPECT_TRUE(app->ssDataFile(46));
}

} // namespace
