// Test doubles of the UI resource caches: a file reader that counts what it reads and answers
// from a table of made-up files, each a real sprite-sheet document whose row 0 holds as many
// 16 x 16 cells as the table says, and a sheet maker that counts the sheets it makes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "game/ui/anime_data.h"
#include "tests/support/grid_sheet.h"

// Every path reads as a one-row sheet of 16 x 16 cells side by side on the texture "cells.png"
// beside it (4 cells unless cells says otherwise); paths in files read as their bytes, paths in
// missing as nothing. Each read is counted.
struct CountingUiFiles {
    static constexpr std::int32_t CELL_SIZE = 16;
    static constexpr const char16_t* TEXTURE_NAME = u"cells.png";
    static inline std::map<std::u16string, int> reads;
    static inline std::map<std::u16string, int> cells;
    static inline std::set<std::u16string> missing;
    static inline std::map<std::u16string, RRef<RMemBlock>> files;

    static void reset() {
        reads.clear();
        cells.clear();
        missing.clear();
        files.clear();
    }
    static int totalReads() {
        int total = 0;
        for (const auto& [path, count] : reads)
            total += count;
        return total;
    }
    static RRef<RMemBlock> read(std::u16string_view path) {
        const std::u16string key(path);
        ++reads[key];
        if (missing.count(key))
            return nullptr;
        if (const auto file = files.find(key); file != files.end())
            return file->second;
        const auto found = cells.find(key);
        return gridSheetDocument(1, found == cells.end() ? 4 : found->second, CELL_SIZE, CELL_SIZE,
                                 TEXTURE_NAME);
    }
};

// The application's own sheets, counted as they are made.
struct CountedSheets {
    static inline int made = 0;

    static RRef<LAnimeData> create() {
        ++made;
        return createAnimeData();
    }
};
