// The content generator: the tree it writes reads back as the program reads it, the same bytes
// on every run, and a failed write answers 1 with a message and leaves no partial file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "engine/media/game_sound.h"
#include "engine/media/movie_container.h"
#include "engine/media/movie_decoder.h"
#include "engine/media/movie_playback.h"
#include "engine/render/font_data.h"
#include "engine/render/texture.h"
#include "game/app/screen_text_tables.h"
#include "game/app/screen_transition.h"
#include "game/app/system_guide_tables.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_table.h"
#include "game/profile/user_data.h"
#include "game/ui/ss_data.h"
#include "tests/content/content_test_support.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"
#include "tools/content/content_files.h"
#include "tools/content/content_generator.h"
#include "tools/content/hud_content.h"
#include "tools/content/hud_icon_content.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/part_anime_manifest.h"
#include "tools/content/result_screen_content.h"
#include "tools/content/scene_content.h"
#include "tools/content/select_screen_manifest.h"
#include "tools/content/sound_content.h"
#include "tools/content/system_guide_content.h"
#include "tools/content/ui_sheet_content.h"
#include "tools/content/versus_intro_content.h"

namespace {

using namespace content_test;

const std::string APP_INFO = "common/app_info.rson";
const std::string DEFAULT_PROFILE = "common/teskUserDataInit.rson";
const std::set<std::string> FONT_FILES = {
    "spec_win/font/higago_b.fnt", "spec_win/font/higago_b.rtex",   "spec_win/font/message.fnt",
    "spec_win/font/message.rtex", "spec_win/font/edged_ascii.fnt", "spec_win/font/edged_ascii.rtex",
};

std::set<std::string> withFonts(std::set<std::string> files) {
    files.insert(FONT_FILES.begin(), FONT_FILES.end());
    return files;
}

// The sound bank, the voice archive, sixteen voice banks and one file per music-table row with
// a path.
std::set<std::string> withSounds(std::set<std::string> files) {
    files.insert({"spec_win/sound/COMMON_SE.rarc", "spec_win/adv/sound/voice.memfs"});
    for (std::int32_t row = 1; row <= 16; ++row)
        files.insert(narrow(characterVoiceBankPath(row)).substr(1));
    for (std::int32_t row = 0; row < BGM_TABLE_ROWS; ++row)
        if (bgmTableRow(row)->path)
            files.insert(narrow(bgmTableRow(row)->path).substr(1));
    return files;
}

// The generated stage and effect scenes.
std::set<std::string> withScenes(std::set<std::string> files) {
    files.insert(
        {"spec_win/map/m0100.rscn", "spec_win/map/m0100.anime.json", "spec_win/map/m0100_bg.bin",
         "spec_win/effect/eff_dash_ashi.rscn", "spec_win/effect/eff_finish_akebono.rscn",
         "spec_win/effect/screen_levelup_player.rscn", "spec_win/effect/screen_levelup.rscn"});
    for (const std::u16string& path : screenEffectScenePaths())
        files.insert(narrow(path).substr(1));
    for (const std::int32_t id : arrowEffectSceneIds())
        files.insert(narrow(effectScenePath(id)).substr(1));
    // The shared effect set of the character cache and the animation-only assets the preload
    // table loads: each distinct file of their rows (21 has a second picture set) and the box
    // data.
    for (const int id : {21, 25, 26, 27, 28, 29, 30, 31, 32, 33}) {
        const CharacterAssetRecord& row = *characterAssetRecord(id);
        for (const std::u16string& path : row.animePaths)
            files.insert(narrow(path).substr(1));
        files.insert(narrow(row.boxPath).substr(1));
    }
    return files;
}

// The fighters: each distinct colour file and the box data of every asset with files of its
// own, and the follower character's voice bank.
std::set<std::string> withFighters(std::set<std::string> files) {
    for (const int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 22}) {
        const CharacterAssetRecord& row = *characterAssetRecord(id);
        for (const std::u16string& path : row.animePaths)
            files.insert(narrow(path).substr(1));
        files.insert(narrow(row.boxPath).substr(1));
        files.insert(narrow(row.voicePath).substr(1));
    }
    return files;
}

// The movie table's files: every row with a path.
std::set<std::string> withMovies(std::set<std::string> files) {
    for (std::int32_t row = 0; row < MOVIE_TABLE_ROWS; ++row)
        if (movieTableRow(row)->path)
            files.insert(narrow(movieTableRow(row)->path).substr(1));
    return files;
}

// The UI sheets and their pages.
std::set<std::string> withUiSheets(std::set<std::string> files) {
    for (const UiSheetContent& sheet : uiSheetContents()) {
        files.insert(narrow(sheet.sheetPath).substr(1));
        files.insert(narrow(sheet.pagePath).substr(1));
    }
    return files;
}

// The part animations of the manifests, the fighters' cut-in pictures and the HUD's pictures
// (gauges, portraits, names, plates and the select cursors).
std::set<std::string> withPartAnimations(std::set<std::string> files) {
    for (const PartAnimeManifest& manifest : partAnimeManifests())
        files.insert(narrow(manifest.binPath).substr(1));
    for (const CutInPicture& picture : cutInPictures())
        files.insert(narrow(picture.path).substr(1));
    for (const std::u16string& path : battlePicturePaths())
        files.insert(narrow(path).substr(1));
    for (const HudPicture& picture : hudPictures())
        files.insert(narrow(picture.path).substr(1));
    for (const HudPicture& picture : hudIconPictures())
        files.insert(narrow(picture.path).substr(1));
    return files;
}

// The transition masks, the button-guide strips and the story window's pictures.
std::set<std::string> withTransitions(std::set<std::string> files) {
    for (std::int32_t type = 3; type < SCREEN_TRANSITION_TYPES; ++type)
        files.insert(narrow(screenTransitionMaskPath(type)).substr(1));
    files.insert(
        {"spec_win/ui/button_guide_long.rtex", "spec_win/ui/botton_contlole_minigide.rtex"});
    files.insert({"spec_win/adv/parts/message_window_namever.rtex",
                  "spec_win/adv/parts/pageicon.rtex", "spec_win/adv/parts/waiticon.rtex",
                  "spec_win/adv/bg/prologue_hall.rtex", "spec_win/adv/chr/prologue_figure.rtex"});
    return files;
}

// The versus intro's part file, pictures and the count and win-rate fonts.
std::set<std::string> withVersusIntro(std::set<std::string> files) {
    files.insert("spec_win/ssdata/vs/vs.bin");
    for (const HudPicture& picture : versusIntroPictures())
        files.insert(narrow(picture.path).substr(1));
    for (const char* stem : {"vs_battle_num", "vs_winrate_num"})
        for (const char* extension : {".rson", ".png"})
            files.insert(std::string("spec_win/ui/vs/") + stem + extension);
    return files;
}

// The result screens' pictures and the sprite fonts of their point labels.
std::set<std::string> withResultScreens(std::set<std::string> files) {
    for (const HudPicture& picture : resultScreenPictures())
        files.insert(narrow(picture.path).substr(1));
    for (const char* stem : {"result_user_exp_number", "result_chara_exp_number"})
        for (const char* extension : {".rson", ".png"})
            files.insert(std::string("spec_win/ui/result/") + stem + extension);
    return files;
}

// The win-quote documents: characters 1..16 in both languages, under both families' names.
std::set<std::string> withWinQuotes(std::set<std::string> files) {
    for (std::int32_t language = 0; language < WIN_QUOTE_FOLDER_COUNT; ++language)
        for (std::int32_t character = 1; character <= 16; ++character)
            for (const ScreenFamily family : {ScreenFamily::ARCADE, ScreenFamily::CONSUMER})
                files.insert(narrow(std::u16string(winQuoteFolder(family, language)) +
                                    std::u16string(winQuoteFile(family, character)))
                                 .substr(1));
    return files;
}

// A generated RTEX file as a fighter or a screen loads it: decoded straight into the texture's
// pixels; null when it does not load.
RRef<RTexture> loadedRtex(const fs::path& file) {
    const std::string bytes = readBytes(file);
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    if (!block)
        return nullptr;
    std::memcpy(block->data(), bytes.data(), bytes.size());
    RRef<RTexture> texture(new RTexture);
    if (!texture || !texture->loadRtexImage(block, true, TEXTURE_FORMAT_INDEX_OWN, true))
        return nullptr;
    return texture;
}

// The start-up screens' own files: the maker logo and the script archives of both languages.
std::set<std::string> withStartupScreens(std::set<std::string> files) {
    files.insert({"spec_win/rtex/logo_hxt.rtex", "spec_win/rtex/tesk/displayAccessCodeMode_bg.png",
                  "script_tat/jp.memfs", "script_tat/en.memfs"});
    return files;
}

// The system guide's pictures, page icon and page pictures, and its topic documents under the
// plain script folder.
std::set<std::string> withSystemGuide(std::set<std::string> files) {
    for (std::int32_t record = 0; record < GUIDE_IMAGE_COUNT; ++record)
        files.insert(narrow(std::u16string(guideImage(record).path)).substr(1));
    files.insert("spec_win/adv/parts/pageicon.rtex");
    for (std::int32_t n = 0; n < GUIDE_SCREEN_PICTURE_COUNT; ++n)
        files.insert(narrow(guideScreenPicturePath(n)).substr(1));
    for (std::int32_t topic = 0; topic < GUIDE_TOPIC_COUNT; ++topic)
        files.insert("script_tat/en" + narrow(std::u16string(guideTopicDocument(topic))));
    return files;
}

class ContentGeneratorTest : public ContentFolderTest {
protected:
    int run(const std::vector<std::string>& arguments) {
        err.str("");
        return runContentGenerator(arguments, err);
    }
    int runInto(const fs::path& output) { return run({output.string()}); }

    std::ostringstream err;
};

TEST_F(ContentGeneratorTest, WritesTheTreeWithTheBuildsAppInfo) {
    ASSERT_EQ(runInto(folder / "out"), 0) << err.str();
    EXPECT_EQ(err.str(), "") << "nothing is printed on success";
    EXPECT_EQ(filesUnder(folder / "out"),
              withSystemGuide(withResultScreens(withStartupScreens(withVersusIntro(withWinQuotes(
                  withTransitions(withPartAnimations(withUiSheets(withFighters(withScenes(
                      withMovies(withSounds(withFonts({APP_INFO, DEFAULT_PROFILE}))))))))))))));

    // The generator's heaps are gone; reading back needs heaps of its own.
    SmallHeaps heaps;
    const ParsedAppInfo back = parseAppInfo(readBytes(folder / "out" / APP_INFO));
    ASSERT_TRUE(back.parsed);
    EXPECT_EQ(narrow(back.info.version), MORVANE_VERSION);
    EXPECT_EQ(narrow(back.info.kqlibVersion), "0.1.0");
    EXPECT_EQ(back.info.netPlayVersionId, 1);

    // The default profile is a fresh profile with the generator's name and comment: read as the
    // defaults it changes nothing else.
    const RVariant profile = parseDocumentBytes(readBytes(folder / "out" / DEFAULT_PROFILE));
    ASSERT_TRUE(profile.isTable());
    EXPECT_EQ(profile.get(u"2.ユーザーデータ").get(u"versionInfo").toInt(), 104);
    UserData read;
    read.setGold(5);
    EXPECT_TRUE(read.readDocument(profile, true));
    UserData fresh;
    fresh.setName(DEFAULT_PROFILE_NAME);
    fresh.setComment(DEFAULT_PROFILE_COMMENT);
    fresh.setPlayerNameChanged(true);
    EXPECT_EQ(read, fresh);
    EXPECT_EQ(read.displayName(), DEFAULT_PROFILE_NAME);
}

// Each part animation written binds as the layer binds it, with its manifest's animations; each
// cut-in picture loads as a 512 x 256 texture.
TEST_F(ContentGeneratorTest, ThePartAnimationsBindAndTheCutInPicturesLoad) {
    ASSERT_EQ(runInto(folder / "out"), 0) << err.str();
    SmallHeaps heaps(8 << 20, 4 << 20);
    for (const PartAnimeManifest& manifest : partAnimeManifests()) {
        const std::string name = narrow(manifest.binPath).substr(1);
        SCOPED_TRACE(name);
        const std::string bytes = readBytes(folder / "out" / name);
        SsDataFile file;
        std::string failure;
        ASSERT_TRUE(file.bind(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              static_cast<std::uint32_t>(bytes.size()), &failure))
            << failure;
        EXPECT_EQ(file.animationCount(), manifest.file.animations.size());
    }
    for (const CutInPicture& picture : cutInPictures()) {
        const std::string name = narrow(picture.path).substr(1);
        SCOPED_TRACE(name);
        RRef<RTexture> texture = loadedRtex(folder / "out" / name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->imageWidth(), CUT_IN_PICTURE_WIDTH);
        EXPECT_EQ(texture->imageHeight(), CUT_IN_PICTURE_HEIGHT);
        // Textures stay listed until released: free each picture's pixels before the next.
        texture.reset();
        releaseAllUnusedTextures();
    }
}

// The versus intro's file binds, holds every animation its screen plays with the parts it names
// and picture keys 0 to 9 only, side 0's cut-in ends before the screen's 300-step bound, and
// its pictures load.
TEST_F(ContentGeneratorTest, TheVersusIntroFileHoldsWhatItsScreenPlays) {
    ASSERT_EQ(runInto(folder / "out"), 0) << err.str();
    SmallHeaps heaps(8 << 20, 4 << 20);
    const std::string bytes = readBytes(folder / "out" / "spec_win/ssdata/vs/vs.bin");
    SsDataFile file;
    std::string failure;
    ASSERT_TRUE(file.bind(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          static_cast<std::uint32_t>(bytes.size()), &failure))
        << failure;
    ASSERT_EQ(file.animationCount(), 20);
    std::set<std::string> names;
    for (std::int32_t a = 0; a < file.animationCount(); ++a) {
        const SsAnimationInfo animation = file.animation(a);
        if (a != 5 && a != 13) {
            EXPECT_GT(animation.frameCount(), 0) << a;
        }
        for (std::int32_t p = 0; p < animation.partCount; ++p) {
            const SsPartInfo part = file.part(animation, p);
            EXPECT_LE(part.pictureKey, 9) << a;
            names.insert(std::string(part.name));
        }
    }
    EXPECT_LT(file.animation(10).frameCount(), 300);
    EXPECT_GE(file.animation(2).frameCount(), 101) << "the prompt runs to frame 100";
    for (const char* name : {"icon_A", "icon_B", "username_pos", "comment_pos", "mainchrara_lv_0",
                             "subchrara_lv_0", "battle_1", "battle", "syouritsu"})
        EXPECT_EQ(names.count(name), 1u) << name;
    for (const HudPicture& picture : versusIntroPictures()) {
        const std::string name = narrow(picture.path).substr(1);
        SCOPED_TRACE(name);
        RRef<RTexture> texture = loadedRtex(folder / "out" / name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->imageWidth(), picture.width);
        texture.reset();
        releaseAllUnusedTextures();
    }
}

// The movie table's movies open as the player opens them: VP8 pictures and a Vorbis track that
// decodes.
TEST_F(ContentGeneratorTest, TheMoviesOpenWithTheirSoundTracks) {
    ASSERT_EQ(runInto(folder / "out"), 0) << err.str();
    SmallHeaps heaps;
    for (std::int32_t row = 1; row < MOVIE_TABLE_ROWS; ++row) {
        const std::string name = narrow(movieTableRow(row)->path).substr(1);
        SCOPED_TRACE(name);
        const std::string bytes = readBytes(folder / "out" / name);
        RRef<RMemBlock> file =
            RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, 0);
        ASSERT_TRUE(file);
        std::memcpy(file->data(), bytes.data(), bytes.size());
        MovieContainerInfo info;
        ASSERT_TRUE(readWebmContainer(file, info));
        EXPECT_EQ(info.codec, 8);
        EXPECT_GE(info.frames.size(), 30u);
        ASSERT_TRUE(info.hasVorbisTrack);
        EXPECT_TRUE(decodeMovieSoundTrack(file, info, MOVIE_HEAP_ID));
    }
}

// Each font file names cells of its size that its page holds; the text fonts carry ASCII, kana
// and full-width forms, the edged font printable ASCII alone.
TEST_F(ContentGeneratorTest, TheFontsReadBackWithPagesThatHoldTheirCells) {
    ASSERT_EQ(runInto(folder / "out"), 0) << err.str();
    SmallHeaps heaps(64 << 20, 16 << 20);
    struct Case {
        const char* stem;
        std::uint16_t cellWidth, cellHeight;
        std::u16string mustHave;
        std::size_t glyphs; // 0: not checked exactly
    } cases[] = {
        {"higago_b", 32, 32, u"Aa0?\u3042\u30A2\uFF21\u3000", 0},
        {"message", 28, 28, u"Aa0?\u3042\u30A2\uFF21\u3000", 0},
        {"edged_ascii", 24, 32, u" A~", 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const fs::path base = folder / "out/spec_win/font" / c.stem;
        const std::string fontBytes = readBytes(base.string() + ".fnt");
        kq::fmt_rfnt1::FontFileLayout layout;
        ASSERT_TRUE(kq::fmt_rfnt1::parseFontFile(
            reinterpret_cast<const std::uint8_t*>(fontBytes.data()), fontBytes.size(), layout));
        EXPECT_EQ(layout.cellWidth, c.cellWidth);
        EXPECT_EQ(layout.cellHeight, c.cellHeight);
        if (c.glyphs) {
            EXPECT_EQ(layout.glyphCount, c.glyphs);
        }

        const std::string pageBytes = readBytes(base.string() + ".rtex");
        RRef<RMemBlock> page =
            RMemBlock_heap::create(static_cast<std::uint32_t>(pageBytes.size()), 4, MAIN_HEAP_ID);
        ASSERT_TRUE(page);
        std::memcpy(page->data(), pageBytes.data(), pageBytes.size());
        RRef<RTexture> texture(new RTexture);
        ASSERT_TRUE(texture->loadRtexImage(page, true, TEXTURE_FORMAT_INDEX_OWN, false));
        const std::size_t columns = (layout.glyphCount + 15) / 16;
        EXPECT_EQ(texture->imageWidth(), columns * c.cellWidth);
        EXPECT_EQ(texture->imageHeight(),
                  std::min<std::size_t>(layout.glyphCount, 16) * c.cellHeight);

        RRef<RMemBlock> fontBlock =
            RMemBlock_heap::create(static_cast<std::uint32_t>(fontBytes.size()), 4, MAIN_HEAP_ID);
        ASSERT_TRUE(fontBlock);
        std::memcpy(fontBlock->data(), fontBytes.data(), fontBytes.size());
        kq::fmt_rfnt1::FontData data(fontBlock, texture);
        ASSERT_TRUE(data.isValid());
        for (const char16_t code : c.mustHave)
            EXPECT_NE(data.glyphIndex(code), -1) << static_cast<int>(code);
    }
    // Dropped textures wait for the release pass; it runs before the heaps go.
    releaseAllUnusedTextures();
}

// Every file, the fighters' pictures and box data among them.
TEST_F(ContentGeneratorTest, EveryRunWritesTheSameBytes) {
    ASSERT_EQ(runInto(folder / "first"), 0) << err.str();
    ASSERT_EQ(runInto(folder / "second"), 0) << err.str();
    const std::set<std::string> files = filesUnder(folder / "first");
    ASSERT_EQ(filesUnder(folder / "second"), files);
    for (const std::string& file : files)
        EXPECT_EQ(readBytes(folder / "first" / file), readBytes(folder / "second" / file)) << file;

    const std::string before = readBytes(folder / "first" / APP_INFO);
    ASSERT_EQ(runInto(folder / "first"), 0) << err.str();
    EXPECT_EQ(readBytes(folder / "first" / APP_INFO), before) << "a run over its own tree";
    EXPECT_EQ(filesUnder(folder / "first"), files) << "no temporaries left";
}

// Each arrangement makes the app info file impossible to write. The run answers 1 with a
// message naming what failed; an old file under the name stays whole and no temporary remains.
TEST_F(ContentGeneratorTest, AWriteThatFailsAnswersOneAndLeavesNoPartialFile) {
    struct Case {
        const char* name;
        void (*arrange)(const fs::path& output);
        const char* message; // part of what err says
        std::set<std::string> filesAfter;
    } cases[] = {
        {"the output is a file",
         [](const fs::path& output) { writeBytes(output, "a plain file"); },
         "cannot create the folder",
         {}},
        {"common is a file",
         [](const fs::path& output) { writeBytes(output / "common", "a plain file"); },
         "cannot create the folder",
         {"common"}},
        {"a folder under the file's name",
         [](const fs::path& output) { fs::create_directories(output / APP_INFO); },
         "cannot write",
         {}},
        {"the disk fills midway over an old file",
         [](const fs::path& output) {
             writeBytes(output / APP_INFO, "old contents");
             kq::platform::setNativeWriteHook(fillTheDiskMidway);
         },
         "(file error 5: disk full)",
         {APP_INFO}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = folder / ("case" + std::to_string(index++));
        fs::create_directories(output.parent_path());
        c.arrange(output);
        const std::string oldBytes =
            fs::is_regular_file(output / APP_INFO) ? readBytes(output / APP_INFO) : std::string();
        EXPECT_EQ(runInto(output), 1);
        kq::platform::setNativeWriteHook(nullptr);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(err.str().rfind("morvane_content: ", 0), 0u) << err.str();
        if (fs::is_directory(output)) {
            EXPECT_EQ(filesUnder(output), c.filesAfter);
        }
        if (!oldBytes.empty()) {
            EXPECT_EQ(readBytes(output / APP_INFO), oldBytes);
        }
    }
}

// A folder without write permission stops the save at its temporary. The superuser writes
// anyway, so there the case cannot be made.
TEST_F(ContentGeneratorTest, AReadOnlyFolderAnswersOneAndLeavesNoFile) {
    const fs::path output = folder / "out";
    fs::create_directories(output / "common");
    fs::permissions(output / "common", fs::perms::owner_read | fs::perms::owner_exec);
    {
        std::ofstream probe(output / "common/probe");
        if (probe) {
            fs::permissions(output / "common", fs::perms::owner_all);
            GTEST_SKIP() << "this user writes into read-only folders";
        }
    }
    EXPECT_EQ(runInto(output), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    fs::permissions(output / "common", fs::perms::owner_all);
    EXPECT_TRUE(filesUnder(output).empty());
}

TEST_F(ContentGeneratorTest, ABadCommandLineAnswersTwoWithTheUsage) {
    const std::vector<std::string> lines[] = {{}, {""}, {"a", "b"}};
    for (const std::vector<std::string>& arguments : lines) {
        EXPECT_EQ(run(arguments), 2) << arguments.size() << " arguments";
        EXPECT_EQ(err.str(), "usage: morvane_content OUTPUT_FOLDER\n");
    }
    EXPECT_TRUE(filesUnder(folder).empty());
}

} // namespace
