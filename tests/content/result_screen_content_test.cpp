// The result screens' generated content holds what the screens read: the result sheet's 41
// animations with the band's stop frame, the prompt's parts and the digit frames, the picture
// keys the screen replaces, every part the gauges and marks look up on both sides; game over's
// animation 1; and a result picture, icon and name plate for every character and colour the
// screens ask for, and the plates up to 499.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/format.h"
#include "game/app/screen_text_tables.h"
#include "tests/support/small_heaps.h"
#include "tools/content/content_files.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/result_screen_content.h"

namespace result_content_tests {

// Part names of one animation, gathered by walking its part indexes from 0. A name used by several
// parts collapses into one entry, so count() answers 0 or 1 and says nothing of repeats.
std::set<std::string> partNames(const SsDataFile& file, std::int32_t animation) {
    std::set<std::string> names;
    const SsAnimationInfo info = file.animation(animation);
    for (std::int32_t p = 0; p < info.partCount; ++p)
        names.insert(std::string(file.part(info, p).name));
    return names;
}

// Paths from the content list, without making any of the files. Looking a path up here shows that
// it is listed, not that its bytes are good.
std::set<std::u16string> contentPaths() {
    std::set<std::u16string> paths;
    for (const ContentFile& file : contentFiles())
        paths.insert(file.path);
    return paths;
}

TEST(ResultScreenContent, TheResultSheetHoldsWhatTheScreensRead) {
    SmallHeaps heaps(8 << 20, 4 << 20);
    const PartAnimeManifest manifest = resultScreenManifest();
    const RRef<RMemBlock> bytes = makePartAnimeFile(manifest);
    ASSERT_TRUE(bytes);
    // Declared after bytes, so it is destroyed first and the block outlives the reader bound to
    // its memory.
    SsDataFile file;
    std::string failure;
    ASSERT_TRUE(file.bind(bytes->data(), bytes->size(), &failure)) << failure;
    ASSERT_EQ(file.animationCount(), 41);
    // Frames count from 0, so a screen that stops on frame N needs at least N + 1 of them: 72 for
    // frame 71, and by the same rule 271, 181 and 46 below. Longer animations pass too.
    EXPECT_GE(file.animation(11).frameCount(), 72) << "the band is held at frame 71";
    EXPECT_GE(file.animation(40).frameCount(), 271) << "digit 0 is frame 270";
    for (const std::int32_t panel : {13, 14, 15, 16})
        EXPECT_GE(file.animation(panel).frameCount(), 181) << "panels stop at 180";
    EXPECT_GE(file.animation(17).frameCount(), 46) << "the emblem's change shows frame 45";
    for (const char* name : {"no_0", "no_x", "yes_0", "yes_x", "select"})
        EXPECT_EQ(partNames(file, 39).count(name), 1u) << name;
    // Names that must be present in each animation. Other parts may be there as well, since only
    // the listed names are looked up. The _1 suffixes are part of the names: 21 needs main_waku,
    // while 22 needs main_waku_1.
    const struct Parts {
        std::int32_t animation;
        std::set<std::string> names;
    } wanted[] = {
        {17, {"battle_number", "win_number", "syouritu_number"}},
        {18, {"battle_number_1", "win_number_1", "syouritu_number_1"}},
        {23, {"user_guage32", "user_waku", "user_exp"}},
        {26, {"user_guage32", "user_waku", "user_exp"}},
        {21, {"main_guage33", "main_waku", "main_exp"}},
        {22, {"main_guage33", "main_waku_1", "sub_exp"}},
        {24, {"main_guage33", "main_waku", "main_exp"}},
        {25, {"main_guage33", "main_waku_1", "sub_exp"}},
        {27, {"mainchara_lv_00"}},
        {28, {"subchara_lv_00"}},
        {29, {"mainchara_lv_00"}},
        {30, {"subchara_lv_00"}},
        {31, {"check", "check2", "check_1", "check2_1", "check_1_1_1_1_1_1", "check2_1_1_1_1_1_1"}},
        {32, {"check", "check2", "check_1", "check2_1", "check_1_1", "check2_1_1"}},
    };
    for (const Parts& parts : wanted) {
        SCOPED_TRACE(parts.animation);
        const std::set<std::string> names = partNames(file, parts.animation);
        for (const std::string& name : parts.names)
            EXPECT_EQ(names.count(name), 1u) << name;
    }
    // The keys the screen replaces are drawn by some part.
    std::set<std::uint16_t> keys;
    // Keys are pooled over all 41 animations, so a key passes if a single part anywhere uses it.
    // This does not tie a key to a certain animation.
    for (std::int32_t a = 0; a < file.animationCount(); ++a) {
        const SsAnimationInfo info = file.animation(a);
        for (std::int32_t p = 0; p < info.partCount; ++p)
            keys.insert(file.part(info, p).pictureKey);
    }
    for (const std::uint16_t key : {0, 1, 3, 4, 5, 11, 12})
        EXPECT_EQ(keys.count(key), 1u) << key;

    // Game over is a separate manifest and file, bound to its own reader. Its animation is
    // addressed by index 1, the second one, and must have at least two frames.
    const PartAnimeManifest over = gameOverManifest();
    const RRef<RMemBlock> overBytes = makePartAnimeFile(over);
    SsDataFile overFile;
    ASSERT_TRUE(overFile.bind(overBytes->data(), overBytes->size(), &failure)) << failure;
    EXPECT_GT(overFile.animation(1).frameCount(), 1);
}

// Builds each path from the same name table the game code declares and looks it up in the content
// list. The loop covers 16 characters with 8 pictures, 8 icons and one name plate each, which
// makes 272 lookups.
TEST(ResultScreenContent, EveryPictureTheScreensAskForIsGenerated) {
    const std::set<std::u16string> paths = contentPaths();
    for (std::int32_t id = 1; id <= 16; ++id) {
        // The row supplies three separate names: prefix for the picture, icon for the small icon
        // and stem for the name plate. They are not interchangeable, and only the first two are
        // combined with a colour.
        const ResultCharaName names = resultCharaName(ScreenFamily::ARCADE, id);
        SCOPED_TRACE(id);
        // Colours start at 1 and are padded to two digits, so colour 3 ends in 03.rtex. The
        // temporary string behind each c_str() lives until the whole expression ends, which is
        // after formatString has read it.
        for (int colour = 1; colour <= 8; ++colour) {
            EXPECT_EQ(paths.count(formatString(u"/spec_win/ui/result/chara/%ls%02d.rtex",
                                               std::u16string(names.prefix).c_str(), colour)),
                      1u);
            EXPECT_EQ(paths.count(formatString(u"/spec_win/ui/result/charaicon/%ls%02d.rtex",
                                               std::u16string(names.icon).c_str(), colour)),
                      1u);
        }
        EXPECT_EQ(paths.count(formatString(u"/spec_win/ui/chara_name/%ls.rtex",
                                           std::u16string(names.stem).c_str())),
                  1u);
    }
    // A sample of plates, not the whole range: both ends, 0 and 499, and two between. Numbers are
    // padded to three digits, so plate 1 is plate001.rtex.
    for (const int plate : {0, 1, 155, 499})
        EXPECT_EQ(paths.count(formatString(u"/spec_win/ui/plate/plate%03d.rtex", plate)), 1u)
            << plate;
    // Files with fixed names, which depend on no character, colour or plate number. The last two
    // are the paths for the kind of sheets whose contents the test above checks.
    for (const char16_t* path :
         {u"/spec_win/ui/result/result_tesk_userguage.rtex",
          u"/spec_win/ui/result/result_tesk_charaguage.rtex",
          u"/spec_win/ui/result/result_user_exp_number.rson",
          u"/spec_win/ui/result/result_chara_exp_number.rson",
          u"/spec_win/effect/screen_levelup_player.rscn", u"/spec_win/effect/screen_levelup.rscn",
          u"/spec_win/ssdata/result/result.bin", u"/spec_win/ssdata/gameover/gameover.bin"})
        EXPECT_EQ(paths.count(path), 1u);
}

} // namespace result_content_tests
