/*
 * Loads one sprite sheet through the game's reader and lists what the reader made of it. The
 * reader depends on process-wide state, so the command reads the file's bytes first, then swaps in
 * its own data root and error box, calls load, and puts the box back before looking at the result.
 * The data root stays swapped until the command returns, which covers the printing too.
 */
#include "tools/kqtool/sheet_command.h"

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "game/ui/anime_data.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;

// Sheets are small; anything past this is not one.
constexpr std::uint64_t MAX_SHEET_BYTES = std::uint64_t{64} << 20;

// The reader's box while the command runs: caption and text kept for the error stream.
struct CapturedBox {
    // Static because the reader is given a plain function with no object behind it. A later box
    // replaces an earlier one, so the last text shown is what remains.
    static inline std::u16string text;
    static void show(const std::u16string& caption, const std::u16string& body) {
        text = caption + u"\n" + body;
    }
};

// The input's folder as data root 2 while the command runs.
class FolderAsDataRoot {
public:
    explicit FolderAsDataRoot(const std::u16string& folder) {
        // Without a file system both constructor and destructor do nothing.
        if (RFileSystem* files = fileSystem()) {
            m_saved = files->dataRoot2();
            files->setDataRoot2(folder);
        }
    }
    ~FolderAsDataRoot() {
        if (RFileSystem* files = fileSystem())
            files->setDataRoot2(m_saved);
    }
    // A copy would put the saved root back when it died, while the first object was still in use.
    FolderAsDataRoot(const FolderAsDataRoot&) = delete;
    FolderAsDataRoot& operator=(const FolderAsDataRoot&) = delete;

private:
    std::u16string m_saved;
};

void printSheet(const LAnimeData& sheet, std::ostream& out) {
    if (sheet.document().isNull())
        out << "form: text\n";
    else
        out << "form: document, version " << sheet.document().get(u"@version").toInt() << "\n";
    out << "textures " << sheet.textureCount() << "\n";
    for (std::uint16_t t = 0; t < sheet.textureCount(); ++t)
        out << "  " << t << " " << utf16ToUtf8(sheet.texturePath(t)) << "\n";
    out << "rows " << sheet.rowCount() << "\n";
    for (std::uint32_t r = 0; r < sheet.rowCount(); ++r) {
        const auto row = static_cast<std::int32_t>(r);
        out << "  row " << r << ": " << sheet.frameCount(row) << " frames";
        // The list of names may be shorter than the rows; rows past its end print without a name.
        if (r < sheet.patternNames().size())
            out << " \"" << utf16ToUtf8(sheet.patternNames()[r]) << "\"";
        out << "\n";
        for (std::uint16_t f = 0; f < sheet.frameCount(row); ++f) {
            LAnimeFrame frame;
            out << "    " << f << ": ";
            if (!sheet.getFrame(row, f, frame)) {
                out << "no frame (not 4 or 6 values)\n";
                continue;
            }
            out << "texture " << frame.textureIndex << " x " << frame.x << " y " << frame.y
                << " width " << frame.width << " height " << frame.height << " delay "
                << frame.delay << "\n";
        }
    }
}

} // namespace

int runSheetCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    const fs::path input = arguments[1];
    std::string problem;
    const RRef<RMemBlock> bytes = readHostInput(input, 4, MAIN_HEAP_ID, MAX_SHEET_BYTES, problem);
    if (!bytes) {
        err << "kqtool sheet: " << problem << "\n";
        return 1;
    }
    // Made absolute so that a bare name still has a folder: "hero.txt" run in /work gives the root
    // "/work" and the path "/hero.txt".
    const fs::path absolute = fs::absolute(input).lexically_normal();
    const std::u16string path = u"/" + utf8ToUtf16(absolute.filename().string());
    FolderAsDataRoot root(utf8ToUtf16(absolute.parent_path().string()));
    // Emptied before the load, so that text found afterwards belongs to this sheet. If it is still
    // empty after a failure, the fixed hint about the text form is printed instead.
    CapturedBox::text.clear();
    const AnimeDataErrorBox previous = setAnimeDataErrorBox(&CapturedBox::show);
    RRef<LAnimeData> sheet = createAnimeData();
    const bool read = sheet && sheet->load(path, bytes);
    setAnimeDataErrorBox(previous);
    if (!read) {
        err << "kqtool sheet: " << input.string() << ": not a sprite sheet\n";
        if (!CapturedBox::text.empty())
            err << utf16ToUtf8(CapturedBox::text);
        else
            err << "the text form needs KEY=value lines, each ended by a line break, the last "
                   "one too\n";
        return 1;
    }
    printSheet(*sheet, out);
    return 0;
}
