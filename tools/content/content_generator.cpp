/*
 * Turns the lists of content files and fonts into files on disk below one output folder. The
 * command entry checks its argument, starts the engine services and walks both lists, plain files
 * before fonts. Each entry is built in memory as a block, then goes through one shared save step
 * that maps its virtual path to a host path and creates the folders it needs. A failure is
 * reported where it happens and passed up as false, which ends the walk and becomes exit code 1.
 */
#include "tools/content/content_generator.h"

#include <cstring>
#include <ostream>
#include <system_error>

#include "engine/core/file_system.h"
#include "engine/core/utf.h"
#include "tools/content/content_files.h"
#include "tools/content/content_fonts.h"
#include "tools/writers/file_output.h"
#include "tools/writers/writer_runtime.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* USAGE = "usage: morvane_content OUTPUT_FOLDER\n";

// The host path of a content file: its virtual path, without the leading '/', below folder.
fs::path hostPathOf(const fs::path& folder, const char16_t* virtualPath) {
    std::u16string_view relative = virtualPath;
    // A path that still began with '/' would count as absolute, and the join below would then drop
    // folder. With folder "out", "/common/app_info.rson" becomes "out/common/app_info.rson".
    while (!relative.empty() && relative.front() == u'/')
        relative.remove_prefix(1);
    return folder / fs::path(utf16ToUtf8(relative));
}

bool saveContentBytes(const fs::path& folder, const char16_t* virtualPath,
                      const RRef<RMemBlock>& bytes, std::ostream& err) {
    const fs::path target = hostPathOf(folder, virtualPath);
    std::error_code error;
    // Folders that already exist are no error, so entries can share a folder and a run can go over
    // an earlier tree.
    fs::create_directories(target.parent_path(), error);
    if (error) {
        err << "morvane_content: cannot create the folder " << target.parent_path().string() << ": "
            << error.message() << "\n";
        return false;
    }
    const std::int32_t code = saveBlockToFile(target, bytes);
    if (code != FILE_ERROR_NONE) {
        err << "morvane_content: cannot write " << target.string() << " (file error " << code
            << ": " << fileErrorText(code) << ")\n";
        return false;
    }
    return true;
}

bool writeContentFile(const fs::path& folder, const ContentFile& file, std::ostream& err) {
    const RRef<RMemBlock> bytes = file.make();
    if (!bytes) {
        err << "morvane_content: cannot make " << utf16ToUtf8(file.path)
            << " (the writer failed or heap 0 is exhausted)\n";
        return false;
    }
    return saveContentBytes(folder, file.path, bytes, err);
}

// The page first, then the ".fnt" file that names its cells.
bool writeContentFont(const fs::path& folder, const ContentFont& font, const char* sourceFile,
                      std::ostream& err) {
    BitmapFontFiles files;
    if (!renderContentFont(font, sourceFile, files, err)) {
        err << "morvane_content: cannot make " << utf16ToUtf8(font.fontPath) << " from "
            << sourceFile << " (Debian's fonts-ipafont-gothic; see tools/install-deps.sh)\n";
        return false;
    }
    // The font maker hands back the ".fnt" bytes in a plain container, while the save step takes a
    // block, so they are copied into one of the same size.
    const RRef<RMemBlock> fontFile =
        RMemBlock_heap::create(static_cast<std::uint32_t>(files.fontFile.size()), 4, 0);
    if (!fontFile) {
        err << "morvane_content: cannot make " << utf16ToUtf8(font.fontPath)
            << " (heap 0 is exhausted)\n";
        return false;
    }
    std::memcpy(fontFile->data(), files.fontFile.data(), files.fontFile.size());
    // The && stops at a page that fails to save, so no ".fnt" is written after it.
    return saveContentBytes(folder, font.pagePath, files.page, err) &&
           saveContentBytes(folder, font.fontPath, fontFile, err);
}

} // namespace

bool writeContentTree(const fs::path& folder, std::ostream& err) {
    for (const ContentFile& file : contentFiles())
        if (!writeContentFile(folder, file, err))
            return false;
    for (const ContentFont& font : contentFonts())
        if (!writeContentFont(folder, font, CONTENT_FONT_SOURCE, err))
            return false;
    return true;
}

int runContentGenerator(const std::vector<std::string>& arguments, std::ostream& err) {
    // An empty folder name is refused too: joined with a relative path it would put the tree in
    // the current directory.
    if (arguments.size() != 1 || arguments[0].empty()) {
        err << USAGE;
        return 2;
    }
    // Declared here so that it outlives the whole walk, whose writers and font maker need it
    // started.
    WriterRuntime runtime;
    if (!runtime.start()) {
        err << "morvane_content: cannot start the engine services (platform or file thread)\n";
        return 1;
    }
    return writeContentTree(arguments[0], err) ? 0 : 1;
}
