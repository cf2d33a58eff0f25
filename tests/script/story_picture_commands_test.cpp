// The story picture commands on the real machine and a recording host: the window operation
// each calls with its conversions and defaults by argument count, the slot offsets, the blend
// switch and the slots no command may touch.
#include <gtest/gtest.h>

#include "game/script/story_picture_commands.h"
#include "tests/script/story_fixture.h"

using story_test::StoryRun;

namespace {

using Lines = std::vector<std::string>;

// The calls after a picture has been loaded into slot 1.
Lines callsAfterLoad(const std::string& commands) {
    // The helper returns a value, so it can only use EXPECT: after a failed run it still goes on
    // to return what was recorded.
    StoryRun run;
    EXPECT_TRUE(run.runToEnd("<ImageLoad 1,chr/a>" + commands)) << run.printed;
    Lines calls = run.host.calls;
    EXPECT_FALSE(calls.empty());
    // The first line is the loadImage of the setup. The check matters when nothing was recorded,
    // since erasing from an empty vector is undefined.
    if (!calls.empty())
        calls.erase(calls.begin());
    return calls;
}

// Times are doubled into ticks, so 15 becomes 30 and -3 becomes -6. Move and fade wait unless told
// OFF, while the shakes wait only when told ON. Shake2's last two numbers wrap to signed 8 bits
// (200 - 256 = -56), and the rotation's speed and amplitude wrap to 16 (70000 - 65536 = 4464,
// 65536 - 40000 = 25536). Rotation with an argument count it does not accept calls nothing.
TEST(StoryPictures, EachCommandPassesItsArgumentsWithTheDefaultsOfItsArgumentCount) {
    struct Case {
        const char* source;
        Lines calls;
    } cases[] = {
        {"<ImageMove 1,15,10,20>", {"moveImage 1 30 1 10 20 0 0"}},
        {"<ImageMove 1,15,10,20,OFF>", {"moveImage 1 30 0 10 20 0 0"}},
        {"<ImageMove 1,15,10,20,ON,+,->", {"moveImage 1 30 1 10 20 1 -1"}},
        {"<ImageMove 1,15,10,20,ON,x,0>", {"moveImage 1 30 1 10 20 0 0"}},
        {"<ImageMove 1,0,1,2>", {"moveImage 1 0 1 1 2 0 0"}},
        {"<ImageMove 1,-3,1,2>", {"moveImage 1 -6 1 1 2 0 0"}},
        {"<ImageFade 1,5,ON>", {"fadeImage 1 10 1 1"}},
        {"<ImageFade 1,5,on>", {"fadeImage 1 10 1 0"}},
        {"<ImageFade 1,5,ON,OFF>", {"fadeImage 1 10 0 1"}},
        {"<ImageShake 1,5,3,4>", {"shakeImage 1 10 0 3 4"}},
        {"<ImageShake 1,5,3,4,ON>", {"shakeImage 1 10 1 3 4"}},
        {"<ImageShake2 1,5,3,4>", {"shakeImage2 1 10 0 3 4 0 0"}},
        {"<ImageShake2 1,5,3,4,200,-3>", {"shakeImage2 1 10 0 3 4 -56 -3"}},
        {"<ImageShake2 1,5,3,4,1,2,ON>", {"shakeImage2 1 10 1 3 4 1 2"}},
        {"<ImagePry 1,100>", {"setImagePriority 1 100"}},
        {"<ImageRate 1,150>", {"setPictureScale 1 1.5"}},
        {"<ImageParts 1,chr/eye,3,4>", {"loadImagePart 1 /spec_win/chr/eye 3 4"}},
        {"<ImagePos 1,POS_LEFT,5>", {"setPicturePosition 1 -60 5"}},
        {"<ImageInit 1>", {"clearImage 1"}},
        {"<ImageMoveRotate 1,OFF>", {"moveRotateImage 1 0 0 0 0 0 0"}},
        {"<ImageMoveRotate 1,振り子>", {}},
        {"<ImageMoveRotate 1,振り子,3>", {}},
        {"<ImageMoveRotate 1,振り子,3,4>", {}},
        {"<ImageMoveRotate 1,振り子,3,4,5>", {}},
        {"<ImageMoveRotate 1,OFF,1>", {}},
        {"<ImageMoveRotate 1,振り子,70000,-40000,5,6>", {"moveRotateImage 1 1 4464 25536 5 6 0"}},
        {"<ImageMoveRotate 1,振り子,3,4,5,6,角度維持>", {"moveRotateImage 1 1 3 4 5 6 1"}},
        {"<ImageMoveRotate 1,振り子,3,4,5,6,x>", {"moveRotateImage 1 1 3 4 5 6 0"}},
        {"<ImageRGBA 1,255,0,0,255><ImageNegaposi 1,ON>", {}},
    };
    // Each case gets a machine and host of its own through callsAfterLoad, so no case sees the
    // slot state left by another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(callsAfterLoad(c.source), c.calls);
    }
}

// The offset is added to y only: 100 becomes 180 for most of the listed figures and 140 for
// chr/buta_2. The name may stand in the middle, as in chr/a_jorrin_b, but its case counts, so
// chr/Temmar_01 stays at 100.
TEST(StoryPictures, APicturesNameSetsItsSlotsOffsetUntilTheSlotIsLoadedAgain) {
    struct Case {
        const char* name;
        const char* y;
    } cases[] = {{"chr/temmar_01", "180"}, {"chr/halvek", "180"}, {"chr/a_jorrin_b", "180"},
                 {"chr/kappa", "180"},     {"chr/buta_2", "140"}, {"chr/Temmar_01", "100"},
                 {"temmar/a", "100"},      {"bg/street", "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryRun run;
        // Position and move are both given y 100, since the slot's offset has to reach each of
        // them.
        ASSERT_TRUE(run.runToEnd(std::string("<ImageLoad 2,") + c.name +
                                 "><ImagePos 2,100,100><ImageMove 2,1,0,100>"));
        // The extra parentheses keep the commas inside the braces from being read by the
        // preprocessor as further macro arguments.
        EXPECT_EQ(run.host.calls, (Lines{std::string("loadImage 2 /spec_win/") + c.name,
                                         std::string("setPicturePosition 2 100 ") + c.y,
                                         std::string("moveImage 2 2 1 0 ") + c.y + " 0 0"}));
    }
    // Slot 2 first gets the offset of temmar and is then loaded with a name that has none, so the
    // old 80 must not survive into the position.
    StoryRun reload;
    ASSERT_TRUE(
        reload.runToEnd("<ImageLoad 2,chr/temmar_01><ImageLoad 2,chr/a><ImagePos 2,0,100>"));
    EXPECT_EQ(reload.host.calls.back(), "setPicturePosition 2 0 100") << "a reload recomputes it";
    EXPECT_EQ(storyPictureOffsets()[2], 0);
}

// Blending switched on or off (the low three bits becoming zero or not) rewrites the depth key.
TEST(StoryPictures, ABlendSwitchedOnOrOffSetsTheDepthAgainAndTheModeKeepsSixBits) {
    // The load leaves mode 1. Going to 2 keeps blending on, so only the mode is set. Each later
    // step crosses zero, 2 to 0, 0 to 1 and 1 to 0, and there the depth line comes before the mode
    // line. The last command passes 64, of which the low six bits are 0.
    EXPECT_EQ(callsAfterLoad("<ImageBlend 1,2><ImageBlend 1,0><ImageBlend 1,1><ImageBlend 1,64>"),
              (Lines{"setPictureBlendMode 1 2", "setPictureDepth 1 0", "setPictureBlendMode 1 0",
                     "setPictureDepth 1 0", "setPictureBlendMode 1 1", "setPictureDepth 1 0",
                     "setPictureBlendMode 1 0"}));
}

TEST(StoryPictures, AnEmptySlotTakesOnlyAPositionAndSlotsOutsideTheTableNothing) {
    {
        StoryRun run;
        // Nothing is loaded here, so hasPicture answers false for slot 3 and the position is the
        // one call that gets through.
        ASSERT_TRUE(run.runToEnd("<ImageRate 3,50><ImageBlend 3,2><ImagePry 3,10>"
                                 "<ImageMove 3,1,2,3><ImageFade 3,1,ON><ImageShake 3,1,2,2>"
                                 "<ImageShake2 3,1,2,2,1,1><ImagePos 3,7,8>"));
        EXPECT_EQ(run.host.calls, Lines{"setPicturePosition 3 7 8"});
    }
    // 16 is the first slot past the table and -1 the last one before it; the other two are the
    // ends of the 32-bit range.
    for (const char* slot : {"16", "-1", "2147483647", "-2147483648"}) {
        SCOPED_TRACE(slot);
        std::string source;
        for (const char* command :
             {"ImageInit S", "ImageLoad S,chr/temmar", "ImagePos S,1,2", "ImageRate S,50",
              "ImageMove S,1,2,3", "ImageFade S,1,ON", "ImageShake S,1,2,2",
              "ImageShake2 S,1,2,2,1,1", "ImagePry S,3", "ImageParts S,p,1,1",
              "ImageMoveRotate S,OFF", "ImageMoveRotate S,振り子,1,2,3,4", "ImageBlend S,2"}) {
            std::string text = command;
            text.replace(text.find('S'), 1, slot);
            source += "<" + text + ">";
        }
        StoryRun outside;
        ASSERT_TRUE(outside.runToEnd(source)) << outside.printed;
        EXPECT_TRUE(outside.host.calls.empty());
        // The offsets are global and were zeroed when the run was built, so a value other than 0
        // would mean that a load with a bad slot number had written into the table.
        for (const std::int32_t offset : storyPictureOffsets())
            EXPECT_EQ(offset, 0);
    }
}

// Slot 0 is the background and 1 to 15 are the figures, cleared in ascending order. The clears are
// expected although no picture was loaded, so these commands do not skip empty slots.
TEST(StoryPictures, BgInitClearsTheBackgroundAndChrInitTheFigures) {
    StoryRun run;
    ASSERT_TRUE(run.runToEnd("<BgInit><ChrInit>"));
    Lines expected = {"clearImage 0"};
    for (int slot = 1; slot <= 15; ++slot)
        expected.push_back("clearImage " + std::to_string(slot));
    EXPECT_EQ(run.host.calls, expected);
}

} // namespace
