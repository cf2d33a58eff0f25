/*
 * Builds a throwaway data root on disk and runs the engine's file system over it, so that a test
 * can write a file and have the engine load it by virtual path. The constructor brings up the
 * platform, the folder, the main queue and the file system in that order; the destructor takes the
 * services down and deletes the folder last. Writing and removing turn a virtual path into a disk
 * path through the same helper, so both reach the same file.
 */
#include "tests/support/ui/sheet_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "engine/render/png_writer.h"

namespace fs = std::filesystem;

namespace {

fs::path dataFile(const fs::path& folder, std::u16string_view virtualPath) {
    std::string relative = utf16ToUtf8(std::u16string(virtualPath));
    // Appending a path that starts with "/" would replace the folder instead of extending it, so
    // "/a/b.png" has to become "a/b.png" first.
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    return folder / "fsroot" / relative;
}

} // namespace

SheetDataRoot::SheetDataRoot() {
    PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
    EXPECT_TRUE(startPlatformWith(facts));
    std::random_device random;
    m_folder = fs::temp_directory_path() /
               ("sheet_test." + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(m_folder / "fsroot");
    m_mainQueue =
        std::make_unique<RTaskQueue>(platformState().mainThreadId, u"MainThread's taskQueue");
    m_files = std::make_unique<RFileSystem>();
    publishFileSystem(m_files.get());
    EXPECT_TRUE(m_files->start(utf8ToUtf16(m_folder.string())));
}

SheetDataRoot::~SheetDataRoot() {
    // Withdrawn before the object dies, so the published pointer never dangles.
    publishFileSystem(nullptr);
    m_files.reset();
    m_mainQueue.reset();
    shutdownPlatform();
    // The error_code overload does not throw on a file system error, which matters inside a
    // destructor.
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

void SheetDataRoot::put(std::u16string_view virtualPath, const std::string& bytes) {
    const fs::path path = dataFile(m_folder, virtualPath);
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // put returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SheetDataRoot::put(std::u16string_view virtualPath, const RRef<RMemBlock>& bytes) {
    // A null block ends only this call with a failure; the calling test runs on.
    ASSERT_TRUE(bytes);
    put(virtualPath, std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void SheetDataRoot::putPage(std::u16string_view virtualPath, std::int32_t width,
                            std::int32_t height, std::span<const anime_sheet::PageCell> cells,
                            std::uint32_t background) {
    const std::vector<std::uint8_t> rgba = anime_sheet::drawPage(width, height, cells, background);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePngRgba(width, height, rgba, png));
    put(virtualPath, std::string(png.begin(), png.end()));
}

void SheetDataRoot::remove(std::u16string_view virtualPath) {
    std::error_code ignored;
    fs::remove(dataFile(m_folder, virtualPath), ignored);
}
