// Sprite sheets for the interface tests, made by the project's writers: a temporary data root
// (the platform, the main queue and a file system over a fresh folder, whose "fsroot" is data
// root 1) to write sheets and their pages into.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/mem_block.h"
#include "tools/writers/anime_sheet_writer.h"

class RTaskQueue;

class SheetDataRoot {
public:
    // Needs the heaps (the UI or battle fixture's); starts the platform.
    SheetDataRoot();
    // Stops the file system and the platform and removes the folder.
    ~SheetDataRoot();
    SheetDataRoot(const SheetDataRoot&) = delete;
    SheetDataRoot& operator=(const SheetDataRoot&) = delete;

    // The file fsroot/<virtual path without its leading "/">, folders made as needed.
    void put(std::u16string_view virtualPath, const RRef<RMemBlock>& bytes);
    void put(std::u16string_view virtualPath, const std::string& bytes);
    // A PNG page of the size with the cells (anime_sheet::drawPage).
    void putPage(std::u16string_view virtualPath, std::int32_t width, std::int32_t height,
                 std::span<const anime_sheet::PageCell> cells, std::uint32_t background = 0);
    void remove(std::u16string_view virtualPath);

    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<RTaskQueue> m_mainQueue;
    std::unique_ptr<RFileSystem> m_files;
};
