// Test doubles of the UI resource caches: a file reader that counts what it reads and answers
// from a table of made-up files, and a sprite sheet whose file says how many cells its row 0
// has.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"
#include "engine/render/texture.h"
#include "game/ui/anime_data.h"

// Every path reads as a small block holding its cell count as text ("4" unless cells says
// otherwise); paths in missing read as nothing. Each read is counted.
struct CountingUiFiles {
    static inline std::map<std::u16string, int> reads;
    static inline std::map<std::u16string, int> cells;
    static inline std::set<std::u16string> missing;

    static void reset() {
        reads.clear();
        cells.clear();
        missing.clear();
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
        const auto found = cells.find(key);
        const std::string text = std::to_string(found == cells.end() ? 4 : found->second);
        RRef<RMemBlock> block =
            RMemBlock_heap::create(static_cast<std::uint32_t>(text.size()), 4, MAIN_HEAP_ID);
        if (block)
            std::memcpy(block->data(), text.data(), text.size());
        return block;
    }
};

// Row 0 holds as many 16 x 16 cells side by side on texture 0 as its block says; without a
// block the sheet is empty. Counts the sheets made.
class FakeAnimeData : public LAnimeData {
public:
    static constexpr int CELL_SIZE = 16;
    static inline int made = 0;

    static RRef<LAnimeData> create() {
        ++made;
        return RRef<LAnimeData>(new FakeAnimeData);
    }

    bool load(std::u16string_view path, const RRef<RMemBlock>& block) override {
        loadedPath = path;
        loadedBlock = block;
        m_cells = 0;
        if (!block)
            return false;
        const std::string text(reinterpret_cast<const char*>(block->data()), block->size());
        m_cells = std::stoi(text);
        return true;
    }
    bool loadTextures() override {
        m_texture = RRef<RTexture>(new RTexture);
        return m_texture && m_texture->create(8, 8, 8, 8, 1, true);
    }
    std::int32_t frameCount(std::int32_t row) const override { return row == 0 ? m_cells : 0; }
    bool getFrame(std::int32_t row, std::int32_t index, LAnimeFrame& out) const override {
        if (row != 0 || index < 0 || index >= m_cells)
            return false;
        out = {0, index * CELL_SIZE, 0, CELL_SIZE, CELL_SIZE};
        return true;
    }
    RRef<RTexture> texture(std::int32_t index) const override {
        return index == 0 ? m_texture : nullptr;
    }

    std::u16string loadedPath;
    RRef<RMemBlock> loadedBlock;

private:
    std::int32_t m_cells = 0;
    RRef<RTexture> m_texture;
};
