// The attract scenes over a whole application, with the generator's script archive in the data
// folder or without any scenes: endings drawn from the first generator alternate with the
// credits across entries, and a run of failed starts gives up on the maker logo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "game/app/script_globals.h"
#include "game/screens/attract_scenes_mode.h"
#include "game/screens/screen_factory.h"
#include "tests/app/game_app_fixture.h"
#include "tools/content/script_content.h"

namespace attract_scenes_tests {

class AttractScenesTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        factory = withMatchScreens(factory);
    }
    // The generator's archive of both languages in the data folder.
    void writeScriptArchive() {
        const RRef<RMemBlock> archive = makeScriptArchive();
        ASSERT_TRUE(archive);
        std::filesystem::create_directories(folder / "fsroot" / "script_tat");
        for (const char* name : {"jp.memfs", "en.memfs"})
            std::ofstream(folder / "fsroot" / "script_tat" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(archive->data()),
                       static_cast<std::streamsize>(archive->size()));
    }
    // One entry of the mode: made, started and updated until it ends (at most limit updates).
    int runEntry(int limit = 30) {
        LGameMode_op_movie mode;
        mode.start();
        int updates = 1;
        while (!mode.update() && updates < limit)
            ++updates;
        return updates;
    }
};

TEST_F(AttractScenesTest, EndingsDrawnFromTheFirstGeneratorAlternateWithTheCredits) {
    writeScriptArchive();
    startApp();
    LGameMode_op_movie::resetClass();
    std::set<std::u16string> endings;
    for (int entry = 0; entry < 6; ++entry) {
        const bool ending = entry % 2 == 0;
        EXPECT_EQ(LGameMode_op_movie::attractStep(),
                  ending ? LGameMode_op_movie::STEP_ENDING : LGameMode_op_movie::STEP_CREDITS);
        // The draw the mode will make: the generator's next raw integer mod 15.
        RRandomXor32 copy = firstGlobalRandom();
        const std::u16string expected =
            ending ? u"/script_tat" + attractEndingScript(static_cast<std::int32_t>(
                                          copy.nextInt() % ATTRACT_ENDING_COUNT))
                   : u"/script_tat/ac_credit.txt";
        EXPECT_EQ(runEntry(), 1);
        EXPECT_EQ(scriptEventPath(), expected) << entry;
        EXPECT_EQ(scriptEventReturnMode(), GAMEMODE_OP_MOVIE);
        EXPECT_EQ(app->pendingModeId(), GAMEMODE_TAT_EVENT);
        if (ending)
            endings.insert(scriptEventPath());
    }
    EXPECT_EQ(LGameMode_op_movie::attractStep(), LGameMode_op_movie::STEP_ENDING);
    for (const std::u16string& path : endings)
        EXPECT_TRUE(path.ends_with(u"_ending.txt"));
    // Entry 11 is the first character's ending.
    EXPECT_EQ(attractEndingScript(11), u"/tovan/ac_tovan_ending.txt");
    EXPECT_EQ(attractEndingScript(15), u"");
}

TEST_F(AttractScenesTest, FifteenFailedStartsInARowGiveUpOnTheLogo) {
    startApp();
    for (const std::int32_t step : {LGameMode_op_movie::STEP_ENDING, LGameMode_op_movie::STEP_CREDITS}) {
        SCOPED_TRACE(step);
        LGameMode_op_movie::setAttractStep(step);
        app->requestMode(GAMEMODE_NONE);
        const RRandomXor32 before = firstGlobalRandom();
        EXPECT_EQ(runEntry(), LGameMode_op_movie::FAILED_START_LIMIT);
        EXPECT_EQ(app->pendingModeId(), GAMEMODE_BOOT_LOGO);
        // A new ending is drawn on every try; the credits draw nothing.
        RRandomXor32 after = before;
        std::uint32_t w0, x0, y0, z0, w1, x1, y1, z1;
        if (step == LGameMode_op_movie::STEP_ENDING)
            for (int i = 0; i < LGameMode_op_movie::FAILED_START_LIMIT; ++i)
                after.nextInt();
        after.getState(w0, x0, y0, z0);
        firstGlobalRandom().getState(w1, x1, y1, z1);
        EXPECT_EQ(w0, w1);
        EXPECT_EQ(z0, z1);
        EXPECT_EQ(LGameMode_op_movie::attractStep(), step) << "a failed scene stays next";
    }
}

} // namespace attract_scenes_tests
