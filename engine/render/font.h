// Bitmap fonts as game code holds them: the glyph lookup with its one-entry cache and '?'
// fallback, text measuring, extra glyphs (pictures from other textures standing in for chosen
// code units) and the process-wide list through which fonts are found by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/render/font_data.h"
#include "engine/render/intrusive_list.h"
#include "engine/render/texture.h"

class RSprite;

// A picture standing in for a code unit: a rectangle in texels of its texture.
struct ExtraGlyph {
    RRef<RTexture> texture;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
};

// What a sprite shows for one code unit: its texture, the rectangle in that texture and the
// drawing offset from the pen position (font glyphs in the font's scaled units, extra glyphs in
// texels with offset 0).
struct GlyphPicture {
    RRef<RTexture> texture;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    FontVec2 offset;
};

class RFont : public RObject, public RIntrusiveListNode<RFont, 1> {
public:
    static constexpr std::int32_t NO_ID = -1;
    static constexpr char16_t FALLBACK_CODE = u'?';
    // Glyph sprites of a loaded font get this 2D blend mode.
    static constexpr std::int32_t LOADED_BLEND_MODE = 1;

    // Listed at the head of the font list, with no data and id -1.
    RFont();
    // Discards the extra glyphs and the data, and leaves the font list.
    ~RFont() override;
    RFont(const RFont&) = delete;
    RFont& operator=(const RFont&) = delete;

    // Fonts come from heap 0; null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Reads the font file (through the file system under the open mode) over the page texture,
    // which gets clamp wrap and nearest filter; the fallback becomes '?'. Whatever the font
    // held before is discarded first. False, with the font unloaded, when the file cannot be
    // read or has no valid layout.
    bool load(std::int32_t id, const RRef<RTexture>& pageTexture, std::u16string_view fontPath,
              std::uint32_t openMode);
    // The same over a font file already in memory (a font made in code); the block stays
    // referenced by the font's data. False, with the font unloaded, for a null block or one
    // without a valid layout.
    bool loadFromBlock(std::int32_t id, const RRef<RTexture>& pageTexture,
                       const RRef<RMemBlock>& file);
    // Back to the state of a new font (nothing happens without data).
    void unload();

    // The glyph of the code unit, else of the fallback code, else -1.
    std::int32_t glyphIndex(char16_t code);
    // The advance of the glyph glyphIndex finds (0 without one or without data).
    float glyphAdvance(char16_t code);
    // The sum of the glyph advances up to the end of the text or its first 0 unit. Extra
    // glyphs are not consulted.
    float textAdvance(std::u16string_view text);
    RRef<RTexture> pageTexture() const;

    // What a glyph sprite of the code shows: its extra glyph when it has one, else its font
    // glyph (or the fallback's). False without data or without a glyph. The sprite functions
    // of the 2D objects build on it.
    bool glyphPicture(char16_t code, GlyphPicture& out);

    // Points the sprite at the code's picture (texture, then UV rectangle); the drawing offset
    // goes to outOffset when given. False without data, sprite or glyph.
    bool setSpriteGlyph(RSprite* sprite, char16_t code, FontVec2* outOffset = nullptr);
    // A new sprite of the code on the screen with that id, shown at (x, y) with the depth, the
    // colour as its extended colour (when given), the glyph blend mode, ids from the back of
    // the screen and the priority and sort bias. Null without data, glyph or screen.
    RRef<RSprite> createGlyphSprite(char16_t code, std::uint16_t screenId, float x, float y,
                                    float depth, const float* colour, std::uint16_t tag,
                                    std::int16_t priority, std::int16_t sortBias,
                                    FontVec2* outOffset = nullptr);

    // Replaces the extra-glyph table by an empty one for n codes; false (with no table) when
    // it cannot be had.
    bool reserveExtraGlyphs(std::uint16_t n);
    // Replaces the entry of a code already in the table (also when the table is full), else
    // appends one; false when the table is full or absent.
    bool setExtraGlyph(char16_t code, const ExtraGlyph& glyph);
    // The code's entry, or null.
    const ExtraGlyph* findExtraGlyph(char16_t code) const;
    void clearExtraGlyphs();

    std::int32_t id() const { return m_id; }
    RFontData* data() const { return m_data; }
    std::int32_t glyphBlendMode() const { return m_glyphBlendMode; }
    // The 2D blend mode of the glyph sprites made from now on (a load resets it to
    // LOADED_BLEND_MODE).
    void setGlyphBlendMode(std::int32_t mode) { m_glyphBlendMode = mode; }
    bool fallbackOn() const { return m_fallbackOn != 0; }
    char16_t fallbackCode() const { return m_fallbackCode; }
    std::uint16_t extraCapacity() const { return m_extraCapacity; }
    std::uint16_t extraCount() const { return m_extraCount; }

private:
    void discardData();

    std::int32_t m_id = NO_ID;
    RFontData* m_data = nullptr; // owned
    std::int32_t m_glyphBlendMode = 0;
    std::uint8_t m_fallbackOn = 0;
    char16_t m_fallbackCode = 0;
    char16_t m_cachedCode = 0;
    std::int32_t m_cachedIndex = -1;
    std::uint16_t m_extraCapacity = 0;
    std::uint16_t m_extraCount = 0;
    char16_t* m_extraCodes = nullptr;    // capacity + 1 units from heap 0
    ExtraGlyph* m_extraGlyphs = nullptr; // capacity entries from heap 0
};

// The first font of the list (the newest), null when there is none; RFont::listNext walks on.
// Fonts live on the main thread only.
RFont* fontListHead();
// The first listed font with the id, or null.
RFont* findFont(std::int32_t id);

// Loads the page texture (the file's own pixel format) and then the font under the game-data
// mode; null when either fails.
RRef<RFont> loadFont(std::int32_t id, std::u16string_view fontPath,
                     std::u16string_view texturePath);

// The text when its plain width (the sum of the font's advances, RFont::textAdvance) is at most
// maxWidth pixels with the font of that id; else its longest proper prefix whose width plus the
// suffix's is at most maxWidth, followed by the suffix; else the suffix alone. Unchanged when no
// font has the id or maxWidth is negative. Both texts end at their first 0 unit. Linear in the
// text's length.
std::u16string fitTextToWidth(std::uint16_t fontId, float maxWidth, std::u16string_view text,
                              std::u16string_view suffix);
