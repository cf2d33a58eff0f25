// The story ladder's controller over the interface tests' application with a recording scene
// starter: whole ladders walked result by result, the steps a scene or a fight leaves alone, the
// clear rewards by difficulty and the uniform draw among the locked draw-pool rows, special play
// and a game state without the local side's entry.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/file_loader.h"
#include "engine/core/random.h"
#include "engine/core/utf.h"
#include "game/app/arcade_ladder.h"
#include "game/app/gallery_unlock_table.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_block_access.h"
#include "game/app/save_data.h"
#include "game/screens/arcade_stage_control.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tools/content/script_content.h"

namespace arcade_ladder_mode_tests {

using Mode = LGameMode_arcadeStgCtrl;

// Play options as a test sets them; the unlock bits of the live play data.
class LadderSaveBlocks final : public SaveBlockAccess {
public:
    void passSaveLock() override {}
    PlayOptions playOptions() const override { return options; }
    PlaySlotCounters playSlotCounters() const override { return {}; }
    void storePlaySlotCounters(const PlaySlotCounters&) override {}
    bool unlockBitSet(std::int32_t id) const override { return livePlayData().unlockBit(id); }
    bool deviceButtonRow(int, std::uint32_t (&)[BUTTON_ROW_WORDS]) const override { return false; }

    PlayOptions options;
};

// The scenes the controller starts; paths named in missing are not found.
struct SceneLog {
    std::vector<std::pair<std::u16string, std::int32_t>> started;
    std::set<std::u16string> missing;
};
SceneLog* scenes = nullptr;

bool recordScene(std::u16string_view path, std::int32_t returnMode) {
    if (scenes->missing.count(std::u16string(path)))
        return false;
    scenes->started.emplace_back(path, returnMode);
    return true;
}

class ArcadeLadderModeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scenes = &log;
        Mode::setSceneStarter(&recordScene);
        setPlayDataDefaults();
        state().setSaveBlocks(&blocks);
    }
    void TearDown() override {
        state().setSaveBlocks(nullptr);
        Mode::setSceneStarter(nullptr);
        scenes = nullptr;
        setPlayDataDefaults();
        UiTest::TearDown();
    }
    GameStatManager& state() { return *app().gameStatManagerInPlace(); }

    // Story play for the local side's main character; the ladder at its start.
    void setUpStory(std::int32_t character, std::int32_t local = 0) {
        state().setPlayType(PLAY_TYPE_STORY);
        state().setLocalSide(local);
        state().resetSide(local);
        state().entry(local).characterIds[0] = static_cast<std::uint8_t>(character);
        state().resetArcadeLadder();
        clearUnlockQueue();
    }
    void clearUnlockQueue() {
        std::int32_t id = 0;
        while (state().takeNewestUnlock(id)) {
        }
    }
    // The final's result as the battle stores it: the winner side, or 2 for a draw.
    void setResult(std::int32_t code) {
        state().markPlayStart();
        state().markPlayEnd(code);
    }
    // One entry of the controller; answers the mode it asked for.
    std::int32_t enter() {
        Mode mode;
        mode.start();
        return app().pendingModeId();
    }
    std::vector<std::int32_t> queued() {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < state().unlockCount(); ++i)
            ids.push_back(state().unlockId(i));
        return ids;
    }
    // The rows of the character's story kinds, outright (pool 0) or in the draw (pool 1).
    static std::vector<std::int32_t> storyRows(std::int32_t character, std::uint8_t pool,
                                               std::set<std::uint8_t> kinds) {
        std::vector<std::int32_t> rows;
        const auto table = galleryUnlockTable();
        for (std::int32_t r = 0; r < GALLERY_UNLOCK_COUNT; ++r) {
            const GalleryUnlockRow& row = table[std::size_t(r)];
            if (row.value == character && row.drawPool == pool && kinds.count(row.kind))
                rows.push_back(r);
        }
        return rows;
    }
    // Walks the whole ladder result by result, every fight won by the local side: each entry's
    // request as "10" (a fight), "11" (the controller again), "15" (the menu) or
    // "7 PATH RETURN" (a scene and where it returns to).
    std::vector<std::string> walkLadder() {
        std::vector<std::string> requests;
        for (int entry = 0; entry < 30; ++entry) {
            const std::size_t before = log.started.size();
            const std::int32_t next = enter();
            std::string line = std::to_string(next);
            std::int32_t afterwards = next;
            if (next == GAMEMODE_TAT_EVENT) {
                EXPECT_EQ(log.started.size(), before + 1);
                line += " " + utf16ToUtf8(log.started.back().first) + " " +
                        std::to_string(log.started.back().second);
                afterwards = log.started.back().second;
            }
            requests.push_back(line);
            if (afterwards == GAMEMODE_HARIAI) {
                // The fight is fought and settled: the result screen stores the play type.
                setResult(state().localSide());
                state().setLastResultPlayType(PLAY_TYPE_STORY);
            }
            if (next == GAMEMODE_CS_MAINMENU)
                break;
        }
        return requests;
    }

    LadderSaveBlocks blocks;
    SceneLog log;
};

std::string scene(const std::string& path, std::int32_t returnMode) {
    return "7 /script_tat" + path + " " + std::to_string(returnMode);
}

TEST_F(ArcadeLadderModeTest, WholeLaddersRequestTheirScenesFightsAndTheMenuInOrder) {
    const std::string fight = "10";
    struct Case {
        std::int32_t character;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {1,
         {scene("/tovan/ac_tovan_prologue.txt", 11), fight, fight,
          scene("/tovan/ac_tovan_03.txt", 10), fight, scene("/tovan/ac_tovan_05.txt", 10),
          scene("/tovan/ac_tovan_06.txt", 10), scene("/tovan/ac_tovan_07.txt", 10),
          scene("/tovan/ac_tovan_08.txt", 10), scene("/tovan/ac_tovan_ending.txt", 11),
          scene("/ac_credit.txt", 11), scene("/tovan/ac_tovan_epilogue.txt", 11), "15"}},
        {4,
         {scene("/mireth/ac_mireth_prologue.txt", 11), fight, fight,
          scene("/mireth/ac_mireth_stg03.txt", 10), fight, scene("/mireth/ac_mireth_stg05.txt", 10),
          fight, scene("/mireth/ac_mireth_stg07.txt", 10), scene("/mireth/ac_mireth_stg08.txt", 10),
          scene("/mireth/ac_mireth_ending.txt", 11), scene("/ac_credit.txt", 11),
          scene("/mireth/ac_mireth_epilogue.txt", 11), "15"}},
        // The last character has no prologue, no scenes before fights and no ending: those
        // steps pass through the controller itself.
        {16,
         {"11", fight, fight, fight, fight, fight, fight, fight, fight, "11",
          scene("/ac_credit.txt", 11), scene("/lirae/ac_lirae_epilogue.txt", 11), "15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        setUpStory(c.character);
        EXPECT_EQ(walkLadder(), c.requests);
        EXPECT_EQ(state().arcadeStage(), 12) << "the finished ladder is not reset";
    }
}

TEST_F(ArcadeLadderModeTest, StepsMoveOnOnlyAfterASceneOrAStoryFight) {
    setUpStory(1);
    // Step 11 entered from the credits scene: on to the epilogue, back here afterwards.
    state().setArcadeStage(11);
    EXPECT_EQ(enter(), GAMEMODE_TAT_EVENT);
    EXPECT_EQ(state().arcadeStage(), 12);
    ASSERT_EQ(log.started.size(), 1u);
    EXPECT_EQ(log.started.back().first, u"/script_tat/tovan/ac_tovan_epilogue.txt");
    EXPECT_EQ(log.started.back().second, GAMEMODE_ARCADE_STGCTRL);
    setResult(0);
    EXPECT_EQ(enter(), GAMEMODE_CS_MAINMENU);

    // A versus fight inside story play leaves the step where it is, and clears the play type.
    state().setArcadeStage(3);
    state().setLastResultPlayType(PLAY_TYPE_VERSUS);
    EXPECT_EQ(enter(), GAMEMODE_HARIAI);
    EXPECT_EQ(state().arcadeStage(), 3);
    EXPECT_EQ(state().lastResultPlayType(), PLAY_TYPE_NONE);

    // The last character's empty ending: the controller asks for itself and reaches the
    // credits on its next entry.
    setUpStory(16);
    state().setArcadeStage(9);
    EXPECT_EQ(enter(), GAMEMODE_ARCADE_STGCTRL);
    EXPECT_EQ(state().arcadeStage(), 10);
    EXPECT_EQ(enter(), GAMEMODE_TAT_EVENT);
    EXPECT_EQ(state().arcadeStage(), 11);
    EXPECT_EQ(log.started.back().first, u"/script_tat/ac_credit.txt");
}

TEST_F(ArcadeLadderModeTest, AMissingScriptSkipsItsScene) {
    log.missing = {u"/script_tat/tovan/ac_tovan_prologue.txt",
                   u"/script_tat/tovan/ac_tovan_03.txt"};
    setUpStory(1);
    EXPECT_EQ(enter(), GAMEMODE_ARCADE_STGCTRL) << "the prologue step has no fight";
    state().setArcadeStage(3);
    EXPECT_EQ(enter(), GAMEMODE_HARIAI) << "the fight follows without its scene";
    EXPECT_EQ(state().arcadeStage(), 4);
    EXPECT_TRUE(log.started.empty());
}

TEST_F(ArcadeLadderModeTest, TheFinishedLadderRewardsOnlyAWonFinal) {
    constexpr std::int32_t CHARACTER = 2;
    const std::vector<std::int32_t> kind6 = storyRows(CHARACTER, 0, {GALLERY_KIND_STORY_ANY});
    const std::vector<std::int32_t> kinds6And8 =
        storyRows(CHARACTER, 0, {GALLERY_KIND_STORY_ANY, GALLERY_KIND_STORY_2});
    ASSERT_EQ(kind6.size(), 1u);
    ASSERT_EQ(kinds6And8.size(), 2u);
    struct Case {
        const char* name;
        std::int32_t result;
        std::int32_t difficulty;
        bool kind6Unlocked;
        std::vector<std::int32_t> queued;
        std::uint32_t clearFlags;
    };
    const Case cases[] = {
        {"final lost", 1, 2, false, {}, 0},
        {"final drawn", 2, 2, false, {}, 0},
        {"won at difficulty 2", 0, 2, false, kinds6And8, 1u << 2},
        {"won at difficulty 1", 0, 1, false, kind6, 1u << 1},
        // No kind-7 rows and no draw-pool rows below kind 9: nothing is left at difficulty 1.
        {"won at difficulty 1 again", 0, 1, true, {}, 1u << 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPlayDataDefaults();
        const std::uint32_t flagsBefore = livePlayData().storyClearFlags;
        if (c.kind6Unlocked)
            livePlayData().setUnlockBit(kind6[0], true);
        setUpStory(CHARACTER);
        blocks.options.cpuDifficulty = static_cast<std::uint8_t>(c.difficulty);
        state().setArcadeStage(12);
        setResult(c.result);
        EXPECT_EQ(enter(), GAMEMODE_CS_MAINMENU);
        EXPECT_EQ(queued(), c.queued);
        EXPECT_EQ(livePlayData().storyClearFlags, flagsBefore | c.clearFlags);
        EXPECT_EQ(state().arcadeStage(), 12);
    }
}

TEST_F(ArcadeLadderModeTest, WithEveryOutrightRowUnlockedOneLockedDrawRowIsDrawnUniformly) {
    // The character with the most draw-pool rows, one of them unlocked already.
    std::int32_t character = 0;
    std::vector<std::int32_t> pool;
    for (std::int32_t k = 1; k <= 16; ++k) {
        const std::vector<std::int32_t> rows = storyRows(k, 1, {6, 7, 8, 9, 10});
        if (rows.size() > pool.size()) {
            character = k;
            pool = rows;
        }
    }
    ASSERT_GE(pool.size(), 3u);
    setPlayDataDefaults();
    for (const std::int32_t r : storyRows(character, 0, {6, 7, 8, 9, 10}))
        livePlayData().setUnlockBit(r, true);
    livePlayData().setUnlockBit(pool[0], true);
    const std::set<std::int32_t> locked(pool.begin() + 1, pool.end());

    secondGlobalRandom().seed(11, 22, 33, 44);
    blocks.options.cpuDifficulty = 4;
    std::map<std::int32_t, int> draws;
    constexpr int RUNS = 3000;
    for (int run = 0; run < RUNS; ++run) {
        setUpStory(character);
        state().setArcadeStage(12);
        setResult(0);
        enter();
        ASSERT_EQ(queued().size(), 1u);
        ++draws[queued()[0]];
    }
    const double expected = double(RUNS) / double(locked.size());
    for (const auto& [row, count] : draws)
        EXPECT_TRUE(locked.count(row)) << "row " << row << " is unlocked already";
    for (const std::int32_t row : locked)
        EXPECT_NEAR(draws[row], expected, expected * 0.2) << "row " << row;
    EXPECT_EQ(livePlayData().storyClearFlags & (1u << 4), 1u << 4);
}

TEST_F(ArcadeLadderModeTest, SpecialPlayGoesToGameOverAndNoLocalEntryToTheMenu) {
    setUpStory(1);
    state().setArcadeStage(5);
    state().setPlayType(PLAY_TYPE_SPECIAL);
    EXPECT_EQ(enter(), GAMEMODE_GAMEOVER);
    EXPECT_EQ(state().arcadeStage(), 5);

    state().setPlayType(PLAY_TYPE_STORY);
    state().entry(0).active = 0;
    state().setLastResultPlayType(PLAY_TYPE_STORY);
    EXPECT_EQ(enter(), GAMEMODE_CS_MAINMENU);
    EXPECT_EQ(state().arcadeStage(), 5);
    EXPECT_EQ(state().lastResultPlayType(), PLAY_TYPE_STORY);
    EXPECT_TRUE(log.started.empty());

    // A main character outside the table reads the shared row: open fights, no scenes.
    setUpStory(1);
    state().entry(0).characterIds[0] = 40;
    EXPECT_EQ(enter(), GAMEMODE_ARCADE_STGCTRL);
    EXPECT_EQ(enter(), GAMEMODE_HARIAI);
    EXPECT_TRUE(log.started.empty());
}

// Every scene a ladder names is in the generated archive the program mounts, by the path the
// controller asks for ("/script_tat" and the row's path), with a speaker line and no key wait,
// so that no scene waits for a key in an unattended run.
TEST_F(ArcadeLadderModeTest, TheScriptArchiveHoldsEveryLadderScene) {
    const RRef<RFileLoader> archive = RExpandedMemfsFileLoader::create(makeScriptArchive());
    ASSERT_TRUE(archive);
    for (std::int32_t k = 1; k <= 16; ++k) {
        const ArcadeLadderTableStep* row = arcadeLadderRow(k);
        for (int step = 0; step < ARCADE_LADDER_STEP_COUNT; ++step) {
            if (row[step].script.empty())
                continue;
            const std::u16string asked = u"/script_tat" + row[step].script;
            const std::string path = utf16ToUtf8(asked);
            const RRef<RMemBlock> text = archive->read(asked, 0, 4);
            ASSERT_TRUE(text) << path;
            const std::string source(reinterpret_cast<const char*>(text->data()), text->size());
            EXPECT_NE(source.find("\u3010"), std::string::npos) << path << ": no speaker line";
            EXPECT_EQ(source.find("<KW"), std::string::npos) << path << ": a key wait";
        }
    }
}

} // namespace arcade_ladder_mode_tests
