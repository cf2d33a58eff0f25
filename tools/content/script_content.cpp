#include "tools/content/script_content.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "game/app/arcade_ladder.h"
#include "game/screens/attract_scenes_mode.h"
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
        line = "The tournament starts today, and I mean to win it.";
    else if (path.find("_epilogue") != std::string::npos)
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
