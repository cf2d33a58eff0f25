/*
 * Draws the panel in memory, encodes it as PNG and returns the bytes in a block from the main
 * heap.
 */
#include "tools/content/access_code_content.h"

#include <cstring>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/render/png_writer.h"
#include "tools/writers/anime_sheet_writer.h"

RRef<RMemBlock> makeAccessCodeBackground() {
    constexpr std::int32_t W = ACCESS_CODE_BACKGROUND_WIDTH;
    constexpr std::int32_t H = ACCESS_CODE_BACKGROUND_HEIGHT;
    // On the 960 by 560 page the mark starts at x 420, y 450, so it ends 30 above the bottom.
    const anime_sheet::PageCell cells[] = {
        {0, 0, W, H, ACCESS_CODE_BACKGROUND_FILL, anime_sheet::rgba(200, 210, 230)},
        // The reader mark, below the texts.
        {W / 2 - 60, H - 110, 120, 80, anime_sheet::rgba(40, 60, 100),
         anime_sheet::rgba(200, 210, 230)},
    };
    const std::vector<std::uint8_t> pixels = anime_sheet::drawPage(W, H, cells);
    std::vector<std::uint8_t> png;
    if (!encodePngRgba(W, H, pixels, png))
        return nullptr;
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(png.size()), 4, MAIN_HEAP_ID);
    // A failed allocation skips the copy and returns null.
    if (block)
        std::memcpy(block->data(), png.data(), png.size());
    return block;
}
