#include "tools/content/script_content.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "engine/media/game_sound.h"
#include "game/app/arcade_ladder.h"
#include "game/screens/attract_scenes_mode.h"
#include "tools/content/story_window_content.h"
#include "tools/content/system_guide_content.h"
#include "tools/writers/anime_sheet_writer.h"
#include "tools/writers/memfs_writer.h"

namespace {

// "/tovan/ac_tovan_ending.txt" -> "Tovan".
std::string speakerOf(const std::string& path) {
    const std::size_t start = path.find('/', 0) + 1;
    std::string name = path.substr(start, path.find('/', start) - start);
    if (!name.empty())
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string endingScene(const std::string& path) {
    const std::string name = speakerOf(path);
    return "// " + name +
           "'s ending.\n"
           "【" +
           name +
           "】The last fight is over, and the road home is long.\n"
           "【" +
           name +
           "】Whatever waits there, I am ready for it now.\n"
           "The wind carries the sound of the crowd away.\n";
}

// The ladder's other scenes: a speaker line and one message line, with no key wait, so an
// unattended run passes through them.
std::string ladderScene(const std::string& path) {
    const std::string name = speakerOf(path);
    std::string line = "The next fight is waiting.";
    if (path.find("_prologue") != std::string::npos)
        return storyPrologueScene(path);
    if (path.find("_epilogue") != std::string::npos)
        line = "Some time later, the story goes on.";
    return "// " + path +
           "\n"
           "【" +
           name + "】" + line +
           "\n"
           "The crowd falls silent.\n";
}

const char CREDITS_SCENE[] =
    "// The staff credits.\n"
    "【MORVANE】Game design, programming, art and sound: the MORVANE team.\n"
    "Thank you for playing.\n";

} // namespace

// The music row a prologue starts through sound slot 0.
constexpr std::int32_t PROLOGUE_MUSIC_ROW = 2;

// A prologue: the screen fades in over a background and a figure fading in, music starts, the
// speaker's line is revealed, and after a short wait the screen fades out inside the scene. No
// key wait, so an unattended run passes through it.
std::string storyPrologueScene(const std::string& path) {
    const std::string name = speakerOf(path);
    const std::string music = utf16ToUtf8(bgmTableRow(PROLOGUE_MUSIC_ROW)->id);
    return "// " + path +
           "\n"
           "<ImageLoad 0," +
           utf16ToUtf8(STORY_PROLOGUE_BACKGROUND) +
           ">\n"
           "<ImageLoad 1," +
           utf16ToUtf8(STORY_PROLOGUE_FIGURE) + ">\n<ImagePos 1," +
           std::to_string(STORY_PROLOGUE_FIGURE_X) + "," + std::to_string(STORY_PROLOGUE_FIGURE_Y) +
           ">\n"
           "<ImageFade 1,15,ON,OFF>\n"
           "<SoundLoad 0," +
           music +
           ">\n"
           "<SoundRun 0,Play>\n"
           "<FadeIn 500>\n"
           "【" +
           name +
           "】The tournament starts today.\n"
           "<TW 500>\n"
           "<FadeOutBlack 300>\n"
           "<TW 300>\n";
}

// The screens ask for a scene as "/script_tat" followed by its table path, and the archive is
// read by the path as asked, so its entries carry the folder too.
constexpr char16_t SCRIPT_FOLDER[] = u"/script_tat";

RRef<RMemBlock> makeScriptArchive() {
    std::vector<MemfsEntry> entries;
    for (std::int32_t entry = 0; entry < ATTRACT_ENDING_COUNT; ++entry) {
        const std::u16string path = attractEndingScript(entry);
        entries.push_back(
            {SCRIPT_FOLDER + path, anime_sheet::blockOfText(endingScene(utf16ToUtf8(path)))});
    }
    entries.push_back(
        {SCRIPT_FOLDER + attractCreditsScript(), anime_sheet::blockOfText(CREDITS_SCENE)});
    // Every other scene the story ladders name: prologues, the scenes before fights, epilogues.
    for (std::int32_t character = 1; character <= 16; ++character) {
        const ArcadeLadderTableStep* row = arcadeLadderRow(character);
        for (int step = 0; step < ARCADE_LADDER_STEP_COUNT; ++step) {
            if (row[step].script.empty())
                continue;
            const std::u16string path = SCRIPT_FOLDER + row[step].script;
            const bool written = std::any_of(entries.begin(), entries.end(),
                                             [&](const MemfsEntry& e) { return e.path == path; });
            if (!written)
                entries.push_back(
                    {path, anime_sheet::blockOfText(ladderScene(utf16ToUtf8(row[step].script)))});
        }
    }
    appendGuideDocumentEntries(entries);
    MemfsImage image;
    return writeMemfsArchive(entries, false, true, image) ? image.archive : nullptr;
}
