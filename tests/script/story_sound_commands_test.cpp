// The story sound and movie commands on the real machine and a recording host: slot names,
// loops, plays and stops by slot kind, the effect channels' bookkeeping, voice file names,
// slots outside the table, and the movie that stops the music and holds the script.
#include <gtest/gtest.h>

#include "engine/core/utf.h"
#include "engine/media/game_sound.h"
#include "engine/media/sound_effect_names.h"
#include "game/script/story_sound_commands.h"
#include "tests/script/story_fixture.h"

using story_test::StoryRun;

namespace {

using Lines = std::vector<std::string>;

// Reads the name from the music table itself, so a test can load a row by its number and expect
// that same number in playBgm.
std::string musicName(std::int32_t id) {
    return utf16ToUtf8(bgmTableRow(id)->id);
}

// The first named sound-effect row after row 0, and its name.
std::pair<std::int32_t, std::string> namedEffect() {
    // Rows without a name return null and are passed over. Row 0 is left out because the pair {0,
    // ""} below stands for "none found", which the caller checks before it uses the name.
    for (std::int32_t id = 1; id < SOUND_EFFECT_NAME_ROWS; ++id)
        if (const char16_t* name = soundEffectName(id))
            return {id, utf16ToUtf8(name)};
    return {0, ""};
}

// The fade number counts only after ON: Stop alone and Stop with OFF both give 30, even when 500
// follows OFF. ON without a number gives 0, and a negative number is raised to 0.
TEST(StorySound, MusicPlaysByNameAndStopsOverThirtyMillisecondsUnlessAFadeIsGiven) {
    struct Case {
        const char* stop;
        const char* call;
    } cases[] = {{"<SoundRun 0,Stop>", "stopBgm 30"},
                 {"<SoundRun 0,Stop,ON>", "stopBgm 0"},
                 {"<SoundRun 0,Stop,ON,500>", "stopBgm 500"},
                 {"<SoundRun 0,Stop,OFF,500>", "stopBgm 30"},
                 {"<SoundRun 0,Stop,ON,-5>", "stopBgm 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        StoryRun run;
        ASSERT_TRUE(run.runToEnd("<SoundLoad 0," + musicName(3) + "><SoundRun 0,Play>" + c.stop +
                                 "<SoundRun 0,Play>"));
        EXPECT_EQ(run.host.calls, (Lines{"playBgm 3", c.call}))
            << "a stop empties the slot, so the second play finds no name";
    }
}

// Slot 0 takes a music name and slots 1 and 2 take effect names. Each is loaded with a "none" name
// or an unknown one, and the Play after it must stay silent. Pause at the end is neither Play nor
// Stop and calls nothing.
TEST(StorySound, RowZeroAndUnknownNamesPlayNothing) {
    StoryRun run;
    ASSERT_TRUE(run.runToEnd("<SoundLoad 0,BGM_NONE><SoundRun 0,Play><SoundLoad 0,99_XYZ>"
                             "<SoundRun 0,Play><SoundLoad 1,NONE><SoundRun 1,Play>"
                             "<SoundLoad 2,nothing><SoundRun 2,Play><SoundRun 0,Pause>"));
    EXPECT_TRUE(run.host.calls.empty());
}

// Two effect slots handed the same channel: the later keeps it, the earlier forgets it, so
// stopping the earlier cuts nothing; a slot's own last effect is cut before its next one, unless
// it is protected.
TEST(StorySound, AnEffectChannelBelongsToTheSlotThatPlayedOnItLast) {
    // The name is taken from the table at run time, so the expected playSe number follows
    // whichever row is found first.
    const auto [id, name] = namedEffect();
    ASSERT_NE(id, 0);
    const std::string played = "playSe " + std::to_string(id);
    {
        StoryRun run;
        // The host hands out these channels in order, one per play. Slot 1 gets 7, then slot 2
        // gets 7 as well and takes it over, so stopping slot 1 passes -1 with its fade of 100. The
        // second play of slot 2 first cuts channel 7 with no fade and then receives 8. The 0 or 1
        // after the effect number is the loop flag that SoundLoop set for slot 2.
        run.host.seChannels = {7, 7, 8, 9};
        ASSERT_TRUE(run.runToEnd("<SoundLoad 1," + name + "><SoundLoad 2," + name +
                                 "><SoundLoop 2,ON><SoundRun 1,Play><SoundRun 2,Play>"
                                 "<SoundRun 1,Stop,ON,100><SoundRun 2,Play>"));
        EXPECT_EQ(run.host.calls,
                  (Lines{played + " 0 -> 7", played + " 1 -> 7", "stopSeChannel -1 100",
                         "stopChannel 7 0", played + " 1 -> 8"}));
        // -1 marks a slot that owns no channel. Slot 1 lost its channel to slot 2, and its own
        // stop then emptied its name too.
        EXPECT_EQ(storySoundChannels()[1], -1);
        EXPECT_EQ(storySoundChannels()[2], 8);
        EXPECT_TRUE(storySoundNames()[1].empty());
    }

    // With channel 7 protected, the second play of the same slot leaves it sounding: no
    // stopChannel comes between the two plays, and the slot moves on to channel 8.
    StoryRun guarded;
    guarded.host.seChannels = {7, 8};
    guarded.host.protectedChannel = 7;
    ASSERT_TRUE(guarded.runToEnd("<SoundLoad 3," + name + "><SoundRun 3,Play><SoundRun 3,Play>"));
    EXPECT_EQ(guarded.host.calls, (Lines{played + " 0 -> 7", played + " 0 -> 8"}));
}

// The stem ends at the last dot after the last slash: v.1/abc keeps the dot of its folder and just
// gains .xwm, and voice/a.b.ogg loses .ogg alone. Percent signs must come through as plain
// characters, so the name may not be used as a format string.
TEST(StorySound, AVoiceSlotPlaysTheXwmFileOfItsNamesStemAndStopsWithItsFade) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"voice/a.wav", "voice/a.xwm"},
                 {"voice/a", "voice/a.xwm"},
                 {"v.1/abc", "v.1/abc.xwm"},
                 {"voice/a.b.ogg", "voice/a.b.xwm"},
                 {"%s%n%ls", "%s%n%ls.xwm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryRun run;
        // The voice is played from slot 5 and stopped through slot 31. The stop call names no
        // slot, so a voice slot need not have started the voice it stops.
        ASSERT_TRUE(run.runToEnd(std::string("<SoundLoad 5,") + c.name +
                                 "><SoundRun 5,Play><SoundRun 31,Stop>"));
        EXPECT_EQ(run.host.calls,
                  (Lines{std::string("playSceneVoice ") + c.file, "stopSceneVoice"}));
    }
}

// Slot 32 is the first past the end, since 31 still works in the voice test; -1 and the largest
// integer test the two far sides. Load, loop, play and stop are all tried, because each takes the
// slot number from the script.
TEST(StorySound, SlotsOutsideTheTableAreIgnoredByEverySoundCommand) {
    for (const char* slot : {"32", "-1", "2147483647"}) {
        SCOPED_TRACE(slot);
        const std::string s = slot;
        StoryRun run;
        ASSERT_TRUE(run.runToEnd("<SoundLoad " + s + "," + musicName(3) + "><SoundLoop " + s +
                                 ",ON><SoundRun " + s + ",Play><SoundRun " + s + ",Stop>"));
        EXPECT_TRUE(run.host.calls.empty());
        // A silent host is not enough: a load that wrote to the wrong slot would make no call, so
        // the names are checked as well.
        for (const std::u16string& name : storySoundNames())
            EXPECT_TRUE(name.empty());
    }
}

// MOVIE_NONE is a row of its own, 0, and is still sent to the player. An unknown or empty name
// falls back to row 2, the row of MOVIE_TEST. The music stop comes first with the fade of 30, even
// though no music was loaded here.
TEST(StoryMovie, AMovieStopsTheMusicPlaysItsRowWithTheSkipMaskAndHoldsTheScript) {
    struct Case {
        const char* name;
        std::int32_t row;
    } cases[] = {{"MOVIE_ED", 1}, {"MOVIE_TEST", 2}, {"MOVIE_NONE", 0}, {"x", 2}, {"", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryRun run;
        // The script is started rather than run to its end, because the movie leaves it waiting.
        run.pack({{u"/s.txt", std::string("<ImageMovieLoad ") + c.name + "><ImageVisible after>"}});
        ASSERT_TRUE(run.start(u"/s.txt"));
        EXPECT_EQ(run.host.calls,
                  (Lines{"stopBgm 30", "playMovieById " + std::to_string(c.row) + " 6"}));
        EXPECT_EQ(run.vm.state, TATVM_WAITING);
        // The marker after the movie has left no record, so the script stopped at the movie and
        // not behind it.
        EXPECT_TRUE(run.records.empty());
    }
}

} // namespace
