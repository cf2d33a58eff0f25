// What the game's sound calls read of the application: the attract test with the system
// settings' attract-sound flag, the game state's input devices, the profiles' voice choices and
// the character loader's banks; each falls back to its default once the application is gone.
#include <gtest/gtest.h>

#include "game/app/game_sound.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"
#include "tests/app/game_app_fixture.h"

namespace {

class GameSoundAccessTest : public GameAppTest {};

TEST_F(GameSoundAccessTest, TheAccessorsReadTheApplication) {
    startApp();
    const GameSoundAccess access = applicationSoundAccess();
    EXPECT_EQ(access.attractModeRuns(), app->isAttractMode());
    for (const std::uint8_t flag : {0, 1}) {
        liveSystemConfig().attractSound = flag;
        EXPECT_EQ(access.attractSoundOn(), flag != 0);
        EXPECT_EQ(isSoundSilenced(), app->isAttractMode() && flag == 0) << "installed at init";
    }
    liveSystemConfig().attractSound = 1;

    const RRef<GameStatManager> state = app->gameStatManager();
    ASSERT_TRUE(state);
    state->setInputDevice(0, 2);
    EXPECT_EQ(access.inputDeviceOfSide(0), state->inputDeviceOfSide(0));
    state->profileOfSide(1).userData().charaStats(4).setVoiceSlot(3, 9);
    std::int32_t slot = -1;
    ASSERT_TRUE(access.profileVoiceSlot(1, 4, 3, slot));
    EXPECT_EQ(slot, 9);
    EXPECT_FALSE(access.profileVoiceSlot(2, 4, 3, slot)) << "sides are 0 and 1";
    EXPECT_FALSE(access.voiceBankOfKey(1)) << "the loader has no banks yet";
    EXPECT_EQ(access.fighterOfHandle, nullptr);

    app->term();
    app.reset();
    EXPECT_FALSE(access.attractModeRuns());
    EXPECT_FALSE(access.profileVoiceSlot(1, 4, 3, slot));
    EXPECT_EQ(access.inputDeviceOfSide(0), INPUT_DEVICE_NONE);
}

} // namespace
