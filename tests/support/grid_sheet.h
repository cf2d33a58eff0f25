// In-memory sprite sheets of a grid of cells for tests: a real sheet read from a document that
// the project's sheet writer makes, with its texture set directly instead of read from a file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "game/ui/anime_data.h"
#include "tools/writers/anime_sheet_writer.h"

// rows x cells frames of cellWidth x cellHeight on texture 0 (named textureName), cell c of row
// r at (c x cellWidth, r x cellHeight), as a JSON text document.
inline RRef<RMemBlock> gridSheetDocument(std::int32_t rows, std::int32_t cells,
                                         std::int32_t cellWidth, std::int32_t cellHeight,
                                         std::u16string_view textureName = u"grid.png") {
    anime_sheet::SheetDocument sheet;
    sheet.texturePaths = std::vector<std::u16string>{std::u16string(textureName)};
    for (std::int32_t r = 0; r < rows; ++r) {
        anime_sheet::DocumentRow row;
        for (std::int32_t c = 0; c < cells; ++c)
            row.frames.push_back({c * cellWidth, r * cellHeight, cellWidth, cellHeight});
        sheet.rows.push_back(row);
    }
    return anime_sheet::writeSheetDocument(sheet, DocumentForm::jsonText);
}

// That grid loaded from memory, its texture set to texture (which may be null).
inline RRef<LAnimeData> makeGridSheet(std::int32_t rows, std::int32_t cells, std::int32_t cellWidth,
                                      std::int32_t cellHeight, RRef<RTexture> texture,
                                      std::u16string_view path = u"/memory/grid.json") {
    RRef<LAnimeData> sheet = createAnimeData();
    EXPECT_TRUE(sheet->load(path, gridSheetDocument(rows, cells, cellWidth, cellHeight)));
    sheet->setTexture(0, std::move(texture));
    return sheet;
}
