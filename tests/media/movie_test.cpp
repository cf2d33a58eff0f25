// The movie player's state rules without a decoder: the process-wide pointer, the end of a
// movie and its three-frame close delay, stopping, skipping by input and closing.
#include <gtest/gtest.h>

#include "engine/media/default_inputs.h"

#include <mutex>

#include "engine/media/default_input.h"
#include "engine/media/input_device.h"
#include "engine/media/input_manager.h"
#include "engine/media/movie_player.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "platform/recording_audio_backend.h"
#include "tests/support/sound_channel_fixtures.h"

namespace {

// Plugs four inputs into a local manager and creates the process-wide player for each test.
// TearDown destroys it so that no player leaks into the next test; this also holds for tests that
// already closed it, since destroying without a player does nothing.
class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RDefaultInput* slots[] = {&inputs[0], &inputs[1], &inputs[2], &inputs[3]};
        installDefaultInputs(manager, slots, 4);
        ASSERT_TRUE(createMoviePlayer());
        player = moviePlayer();
        // No movie is opened here, so the flag is set by hand to put the player in the state the
        // tests start from.
        player->playing = true;
    }
    void TearDown() override { destroyMoviePlayer(); }

    // One logic step: the inputs are latched, then the skip test runs.
    void logicStep() {
        // Devices are polled and latched before the skip test, so updateMovieSkip sees the presses
        // of this same step.
        manager.pollDevices();
        manager.latchInputs();
        manager.releaseFrames();
        updateMovieSkip();
    }
    // The press lasts for one step. The release is only set here and no step runs with it, so a
    // second press on the same slot needs a logicStep in between.
    void pressAndRelease(int slot, std::uint32_t buttons) {
        inputs[slot].setDeviceButtons(buttons);
        logicStep();
        inputs[slot].setDeviceButtons(0);
    }

    RInputManager manager;
    RDefaultInput inputs[4];
    // Borrowed from moviePlayer(). Once a test has closed the movie it must not be followed, only
    // compared.
    RMoviePlayer* player = nullptr;
};

// Uses no fixture, because MoviePlayerTest would already have created a player.
TEST(MoviePlayerPointer, CallsWithoutAPlayerDoNothing) {
    EXPECT_EQ(moviePlayer(), nullptr);
    tickMoviePlayer();
    updateMovieSkip();
    stopMovie();
    releaseMovieFrame();
    closeMovie();
    destroyMoviePlayer();
    EXPECT_EQ(moviePlayer(), nullptr);

    ASSERT_TRUE(createMoviePlayer());
    RMoviePlayer* first = moviePlayer();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(createMoviePlayer());
    EXPECT_EQ(moviePlayer(), first); // one player at most
    EXPECT_FALSE(first->playing);
    EXPECT_EQ(first->decoder->lastFrame, -1);
    destroyMoviePlayer();
    EXPECT_EQ(moviePlayer(), nullptr);
}

TEST_F(MoviePlayerTest, AnEndedMovieStaysThreeRenderedFramesThenCloses) {
    tickMoviePlayer(); // no frame to present: the movie has ended
    EXPECT_EQ(player->frameCounter, 1);
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(player->stopRequested);
    EXPECT_TRUE(player->closing);
    EXPECT_EQ(player->closeCountdown, RMoviePlayer::CLOSE_DELAY_FRAMES);
    // The tick that ends the movie only sets the countdown. The next three ticks keep the player
    // and the one after them destroys it, so it goes on the fifth tick in all.
    for (int frame = 0; frame < RMoviePlayer::CLOSE_DELAY_FRAMES; ++frame) {
        tickMoviePlayer();
        ASSERT_EQ(moviePlayer(), player) << frame;
    }
    tickMoviePlayer();
    EXPECT_EQ(moviePlayer(), nullptr);
}

TEST_F(MoviePlayerTest, StopMovieFadesItsSoundAndMarksItStopping) {
    // The backend comes first because sounds refers to it and must be destroyed before it.
    kq::platform::RecordingAudioBackend backend;
    sound_fixtures::ProgramSound sounds(backend);
    RSoundChannel& channel = sounds.channels[0];
    player->decoder->sound = sound_fixtures::pcmSound();
    ASSERT_TRUE(channel.start(player->decoder->sound, false, 1.0f));

    stopMovie();
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(player->stopRequested);
    EXPECT_TRUE(channel.isStopping());
    EXPECT_EQ(channel.sound(), player->decoder->sound.get());

    // The sound is cut but stopRequested stays set, so the second stopMovie returns early and
    // leaves the forced playing flag alone.
    channel.stopNow();
    player->playing = true; // a stop already requested is not requested again
    stopMovie();
    EXPECT_TRUE(player->playing);
    // TearDown destroys the player only after the locals of this test are gone, so the decoder has
    // to drop its reference here.
    player->decoder->sound.reset(); // before the heaps it came from go
}

TEST_F(MoviePlayerTest, APressOfASkipButtonStopsTheMovie) {
    // One button of the mask is enough, and the presses come from different slots to show that the
    // skip is not tied to one input.
    player->skipMask = INPUT_START | INPUT_DECIDE;
    pressAndRelease(2, INPUT_START); // before the first rendered frame: ignored
    EXPECT_TRUE(player->playing);
    player->frameCounter = 1;
    pressAndRelease(1, INPUT_CANCEL); // not a skip button
    EXPECT_TRUE(player->playing);
    pressAndRelease(3, INPUT_DECIDE);
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(player->stopRequested);
}

// skipMask keeps its initial value, which matches none of the 32 bits. frameCounter is 1 so that
// the rule for the first frame cannot be what blocks the skip.
TEST_F(MoviePlayerTest, AnUnskippableMovieIgnoresEveryPress) {
    player->frameCounter = 1;
    pressAndRelease(0, 0xFFFFFFFF);
    EXPECT_TRUE(player->playing);
}

TEST_F(MoviePlayerTest, AConfirmedSkipNeedsASecondPressWithinThirtySteps) {
    player->skipMask = INPUT_START;
    player->confirmSkip = true;
    player->frameCounter = 1;
    pressAndRelease(0, INPUT_START);
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(player->confirmWindow, RMoviePlayer::CONFIRM_WINDOW_STEPS);
    for (int s = 0; s < RMoviePlayer::CONFIRM_WINDOW_STEPS; ++s)
        logicStep();
    EXPECT_EQ(player->confirmWindow, 0);
    pressAndRelease(0, INPUT_START); // the window ran out: this press only arms again
    EXPECT_TRUE(player->playing);
    // Ten of the thirty steps pass, which leaves the window open at 20, so the next press counts
    // as the confirmation.
    for (int s = 0; s < 10; ++s)
        logicStep();
    pressAndRelease(0, INPUT_START);
    EXPECT_FALSE(player->playing);
}

// The movie is still playing here, and closeMovie removes the player at once, without the
// countdown of a movie that ended by itself.
TEST_F(MoviePlayerTest, CloseStopsAPlayingMovieAndDestroysThePlayer) {
    player->decoder->lastFrame = 12;
    closeMovie();
    EXPECT_EQ(moviePlayer(), nullptr);
}

} // namespace
