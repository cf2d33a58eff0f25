// Sprite-sheet data that the interface layers draw from, shared through the application's UI
// resource caches: rows of cells, each cell a rectangle of one of the sheet's textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

// One cell of a sheet: which of the sheet's textures, and the rectangle in it in texels.
struct LAnimeFrame {
    std::int32_t textureIndex = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class LAnimeData : public RObject {
public:
    // Sheets live on heap 0; new answers null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Reads the definition of the sheet at path: the path decides the document form (".rson" or
    // ".json") and the folder its textures are read from; block holds the file's bytes, or is
    // null to have the path read. False when nothing usable was read; the sheet is then empty.
    virtual bool load(std::u16string_view path, const RRef<RMemBlock>& block) = 0;
    // Loads the textures the definition names; false when one of them fails (its index then
    // answers null).
    virtual bool loadTextures() = 0;
    // Cells in the row; 0 for a row the sheet does not have.
    virtual std::int32_t frameCount(std::int32_t row) const = 0;
    // The cell; false (out untouched) for a row or index the sheet does not have.
    virtual bool getFrame(std::int32_t row, std::int32_t index, LAnimeFrame& out) const = 0;
    // The sheet's texture of that index, null when it has none or it did not load.
    virtual RRef<RTexture> texture(std::int32_t index) const = 0;
};

// The sheet the program makes for a UI resource id. Until the sheet format's reader exists it
// is an empty sheet: it loads nothing and has no rows, so its users draw empty pictures.
RRef<LAnimeData> createAnimeData();
