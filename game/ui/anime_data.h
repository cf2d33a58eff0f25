// Sprite sheets: the textures and animation rows of a screen element, each row a list of frames
// and each frame a rectangle of one of the sheet's textures. A sheet is read once from a value
// document (".rson" or ".json": file type "LAnimeData" or "LAnimeDataBinary", version 100 or
// 101) or from the older KEY=value text form, then only read. Document sheets answer every query
// from the document itself (packed RSON values are read in place); text-form sheets keep their
// frames as compact records. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"

// One frame: which of the sheet's textures and the rectangle in it in texture pixels. Width or
// height 0 means the texture's whole width or height. The delay is the frame's display length
// in logic steps, carried with the frame; the anime sprite does not use it.
struct LAnimeFrame {
    std::uint16_t textureIndex = 0;
    std::uint16_t delay = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
};

class LAnimeData : public RObject {
public:
    static constexpr std::uint16_t NO_TEXTURE = 0xFFFF;
    // The caption word of the reader's error boxes.
    static constexpr const char16_t* ERROR_CAPTION = u"アニメ定義ファイルエラー";

    // Sheets live on heap 0; new answers null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Empty: not loaded, no path, no textures, no document.
    LAnimeData();
    ~LAnimeData() override;
    LAnimeData(const LAnimeData&) = delete;
    LAnimeData& operator=(const LAnimeData&) = delete;

    // Clears the sheet, keeps the path and reads the definition from block, or from the file at
    // path (data root 2 before root 1) when block is null. The lower-cased extension of the path
    // chooses the form: ".rson" and ".json" are value documents, anything else the text form.
    // False with the sheet cleared when the file cannot be read (no message), when a document
    // is not a valid sheet (an error box through the installed error box says why) or when a
    // text-form line has no "=" or the text does not end in a line break (no message).
    bool load(std::u16string_view path, const RRef<RMemBlock>& block = nullptr);
    // Loads one texture per texture name from the sheet's folder; a text-form texture that does
    // not load is tried once more under its stem with ".rtx". A texture that still fails leaves
    // a null entry. Always true.
    bool loadTextures();
    // Empties everything load and loadTextures filled.
    void clear();

    bool isLoaded() const { return m_loaded != 0; }
    const std::u16string& path() const { return m_path; }
    // The parsed document, null for a text-form or empty sheet.
    const RVariant& document() const { return m_document; }
    // Kept with a document sheet for its owners; the sheet itself never reads it.
    const RVariant& animeNameToIndexTable() const { return m_animeNameToIndexTable; }
    // The text form's row names in file order (kept, not read).
    const std::vector<std::u16string>& patternNames() const { return m_patternNames; }

    // The number of texture names (at most 0xFFFF).
    std::uint16_t textureCount() const;
    // The loaded texture of that index; null out of range or when it did not load.
    RRef<RTexture> texture(std::int32_t index) const;
    // The texture name of that index, relative to the sheet's folder; empty out of range.
    std::u16string texturePath(std::int32_t index) const;
    // The first index whose name equals name (case-sensitive); NO_TEXTURE when none.
    std::uint16_t textureIndexOf(std::u16string_view name) const;
    // The number of rows, and of frames in a row (0 for a row the sheet does not have).
    std::uint32_t rowCount() const;
    std::uint16_t frameCount(std::int32_t row) const;
    // The frame; false, out untouched, for a row or index the sheet does not have and for a
    // document frame that is not an array of 4 or 6 values.
    bool getFrame(std::int32_t row, std::int32_t index, LAnimeFrame& out) const;

    // Replaces the loaded texture of an index below textureCount (the list is sized when
    // needed): for sheets whose pictures are made in memory rather than read from files.
    void setTexture(std::int32_t index, RRef<RTexture> texture);

    // Counts the changes of the content (every load, clear, loadTextures and setTexture), so a
    // user that laid something out from the sheet can tell whether it still holds.
    std::uint32_t revision() const { return m_revision; }

private:
    bool readDocument(const RRef<RMemBlock>& block);
    bool readText(const RRef<RMemBlock>& block);
    bool findSiblingPicture();
    RVariant frameList(std::int32_t row) const;

    std::uint8_t m_loaded = 0;
    std::uint32_t m_revision = 0;
    std::u16string m_path;
    std::vector<RRef<RTexture>> m_textures;
    RVariant m_document;
    RVariant m_animeList;
    RVariant m_animeNameToIndexTable;
    RVariant m_texurePathList;
    std::vector<std::vector<LAnimeFrame>> m_textRows;
    std::vector<std::u16string> m_patternNames;
    std::vector<std::u16string> m_textureNames;
};

// A new empty sheet: the maker the application's UI caches use.
RRef<LAnimeData> createAnimeData();

// Where the reader's error boxes go: the application installs its error box; by default they
// go to the platform's message box (standard error without a display). Null restores the
// default. Answers the previous one.
using AnimeDataErrorBox = void (*)(const std::u16string& caption, const std::u16string& text);
AnimeDataErrorBox setAnimeDataErrorBox(AnimeDataErrorBox box);
