// Fuzz target: sprite sheets. The input's first byte chooses the form (".rson" document,
// ".json" document or the KEY=value text form, by the path's extension) and the rest is the
// definition, read from memory at a path of the fuzz data root whose folder holds a small
// picture of the sheet's own name (what a version 101 document without texture names finds).
// The loaded sheet loads its textures and answers every row, frame and texture query.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/render/graphics_system.h"
#include "engine/render/texture.h"
#include "fuzz/fuzz_files.h"
#include "game/ui/anime_data.h"

namespace {

constexpr std::size_t MAX_INPUT_BYTES = 1 << 14;
// Rows and frames past these are sampled at their ends only.
constexpr std::uint32_t ROW_LIMIT = 512;
constexpr std::int32_t FRAME_LIMIT = 512;

const char16_t* const SHEET_PATHS[] = {u"/sheet/s.rson", u"/sheet/s.json", u"/sheet/s.txt"};

void dropErrorBox(const std::u16string&, const std::u16string&) {}

// An uncompressed 1 x 1 32-bit TGA: the picture beside the sheet.
void writeSiblingPicture(const std::filesystem::path& folder) {
    const std::uint8_t tga[] = {0, 0, 2, 0, 0, 0,  0, 0,    0,    0,    0,
                                0, 1, 0, 1, 0, 32, 8, 0x20, 0x40, 0x80, 0xFF};
    for (const char* name : {"s.png", "s.tga"})
        writeFuzzHostFile(folder / name, tga, sizeof tga);
}

void ensureSheetState() {
    static const bool ready = [] {
        const std::filesystem::path folder = ensureFuzzFileSystem("fuzz_anime_data") / "sheet";
        std::filesystem::create_directories(folder);
        writeSiblingPicture(folder);
        auto* graphics = new RGraphicsSystem;
        graphics->setTextureReleaseDelay(1);
        graphics->initResources(nullptr);
        setAnimeDataErrorBox(&dropErrorBox);
        return true;
    }();
    (void)ready;
}

// A texture name that is an array, a table or binary data reads as its printed form, which
// names where its storage lies; a packed document's value may lie elsewhere on every read.
bool printsStorage(std::u16string_view name) {
    for (std::u16string_view kind : {u"(array: 0x", u"(table: 0x", u"(binary: 0x"})
        if (name.starts_with(kind))
            return true;
    return false;
}

void checkFrame(const LAnimeData& sheet, std::int32_t row, std::int32_t index,
                std::uint16_t count) {
    LAnimeFrame frame;
    frame.textureIndex = 0xABCD;
    const bool found = sheet.getFrame(row, index, frame);
    // Only a frame the row has can be found; a frame not found leaves out untouched.
    if (found && (index < 0 || index >= count))
        __builtin_trap();
    if (!found && frame.textureIndex != 0xABCD)
        __builtin_trap();
}

void queryRow(const LAnimeData& sheet, std::int32_t row) {
    const std::uint16_t count = sheet.frameCount(row);
    const std::int32_t end = count;
    for (std::int32_t i = -1; i <= end; ++i) {
        if (i == FRAME_LIMIT && end > FRAME_LIMIT + 1)
            i = end - 1;
        checkFrame(sheet, row, i, count);
    }
}

void querySheet(const LAnimeData& sheet) {
    const std::uint32_t rows = sheet.rowCount();
    for (std::int32_t row : {-1, std::int32_t(rows), std::int32_t(rows) + 1})
        if (sheet.frameCount(row) != 0)
            __builtin_trap(); // a row the sheet does not have has no frames
    for (std::uint32_t row = 0; row < rows; ++row) {
        if (row == ROW_LIMIT && rows > ROW_LIMIT + 1)
            row = rows - 1;
        queryRow(sheet, std::int32_t(row));
    }
    const std::uint16_t textures = sheet.textureCount();
    for (std::int32_t i = -1; i <= textures; ++i) {
        (void)sheet.texture(i);
        const std::u16string name = sheet.texturePath(i);
        if (i < 0 || i >= textures || printsStorage(name))
            continue;
        // A name finds itself or an earlier entry of the same name.
        const std::uint16_t first = sheet.textureIndexOf(name);
        if (first > i || sheet.texturePath(first) != name)
            __builtin_trap();
    }
    (void)sheet.patternNames().size();
    (void)sheet.animeNameToIndexTable().tableSize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureSheetState();
    if (size < 1 || size > MAX_INPUT_BYTES)
        return 0;
    const char16_t* path = SHEET_PATHS[data[0] % 3];
    const RRef<RMemBlock> block =
        RMemBlock_unsafe::create(data + 1, static_cast<std::uint32_t>(size - 1));
    {
        RRef<LAnimeData> sheet = createAnimeData();
        if (!sheet)
            return 0;
        if (sheet->load(path, block)) {
            querySheet(*sheet);
            (void)sheet->loadTextures();
            querySheet(*sheet);
        } else if (sheet->isLoaded() || sheet->rowCount() != 0 || sheet->textureCount() != 0) {
            __builtin_trap(); // a refused sheet is left cleared
        }
        sheet->clear();
        querySheet(*sheet);
    }
    releaseAllUnusedTextures();
    return 0;
}
