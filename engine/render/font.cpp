/*
 * Loads bitmap fonts, looks up and measures their glyphs, and shortens text to a width. Loading by
 * path reads the file into a memory block and continues through the in-memory load, which builds
 * the font data that the lookups need. Glyph lookups share a one-entry cache that is reset
 * whenever the data is discarded. Extra glyphs live in a separate table that affects pictures but
 * not advances. Text fitting finds its font by id in a list that each font joins on construction
 * and leaves on destruction.
 */
#include "engine/render/font.h"

#include <mutex>
#include <new>

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/render/texture_loader.h"

namespace {

// Filled by the constructor, so a font is listed even before it has data; it then carries NO_ID.
RIntrusiveList<RFont> theFonts;

// The font file stays in memory as read; its tables are read in place.
constexpr std::uint32_t FONT_FILE_ALIGNMENT = 4;

// A view may run past a 0 unit, which ends the text for measuring and fitting.
std::u16string_view untilTerminator(std::u16string_view text) {
    const std::size_t end = text.find(u'\0');
    return end == std::u16string_view::npos ? text : text.substr(0, end);
}

} // namespace

RFont::RFont() {
    theFonts.pushFront(this);
}

RFont::~RFont() {
    // The extra glyphs go even without data: a table reserved on an unloaded font holds
    // texture references too.
    clearExtraGlyphs();
    delete m_data;
    m_data = nullptr;
    theFonts.remove(this);
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, which is why loadFont tests the new font.
void* RFont::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void RFont::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

// Resets the lookup state along with the data, because cached glyph indices belong to the old font
// file. The fallback stays off until the next successful load.
void RFont::discardData() {
    clearExtraGlyphs();
    delete m_data;
    m_data = nullptr;
    m_cachedIndex = -1;
    m_cachedCode = 0;
    m_fallbackCode = 0;
    m_fallbackOn = 0;
    m_id = NO_ID;
}

bool RFont::load(std::int32_t id, const RRef<RTexture>& pageTexture, std::u16string_view fontPath,
                 std::uint32_t openMode) {
    // Only a loaded font is discarded, so extra glyphs reserved before the first load survive a
    // successful one.
    if (m_data)
        discardData();
    RRef<RMemBlock> file =
        loadFileToMemBlock(fontPath, MAIN_HEAP_ID, FONT_FILE_ALIGNMENT, openMode, nullptr, nullptr);
    if (!file) {
        unload();
        return false;
    }
    return loadFromBlock(id, pageTexture, file);
}

bool RFont::loadFromBlock(std::int32_t id, const RRef<RTexture>& pageTexture,
                          const RRef<RMemBlock>& file) {
    // Needed for direct callers; when reached through load, the old data is already gone.
    if (m_data)
        discardData();
    if (!file)
        return false;
    m_id = id;
    m_data = new kq::fmt_rfnt1::FontData(file, pageTexture);
    if (!m_data || !m_data->isValid()) {
        unload();
        // unload does nothing when m_data is null, so the id set above has to be taken back here
        // as well.
        m_id = NO_ID;
        return false;
    }
    m_glyphBlendMode = LOADED_BLEND_MODE;
    if (pageTexture) {
        // Both settings change under one hold of the texture lock.
        std::lock_guard<kq::platform::RecursiveMutex> guard(textureLock());
        pageTexture->setWrap(RTexture::WRAP_CLAMP);
        pageTexture->setFilter(RTexture::FILTER_NEAREST);
    }
    m_fallbackOn = 1;
    m_fallbackCode = FALLBACK_CODE;
    return true;
}

void RFont::unload() {
    if (m_data)
        discardData();
}

std::int32_t RFont::glyphIndex(char16_t code) {
    if (!m_data)
        return -1;
    // Runs at most twice. If a code is missing and '?' has index 31, the first pass caches the
    // code with -1 and the second caches '?' with 31 and returns 31. The test against
    // m_fallbackCode ends the loop when the fallback itself has no glyph.
    for (;;) {
        if (code == m_cachedCode)
            return m_cachedIndex;
        m_cachedCode = code;
        m_cachedIndex = m_data->glyphIndex(code);
        if (m_cachedIndex != -1 || !m_fallbackOn || code == m_fallbackCode)
            return m_cachedIndex;
        code = m_fallbackCode;
    }
}

float RFont::glyphAdvance(char16_t code) {
    if (!m_data)
        return 0.0f;
    return m_data->advance(glyphIndex(code));
}

float RFont::textAdvance(std::u16string_view text) {
    float total = 0.0f;
    for (char16_t code : untilTerminator(text))
        total += glyphAdvance(code);
    return total;
}

RRef<RTexture> RFont::pageTexture() const {
    return m_data ? m_data->texture() : nullptr;
}

bool RFont::glyphPicture(char16_t code, GlyphPicture& out) {
    if (!m_data)
        return false;
    // The extra table is matched against the requested code only. A code that falls back to '?'
    // shows the font's own '?', even if '?' has an extra entry.
    if (const ExtraGlyph* extra = findExtraGlyph(code)) {
        out.texture = extra->texture;
        out.x = extra->x;
        out.y = extra->y;
        out.width = extra->width;
        out.height = extra->height;
        out.offset = {};
        return true;
    }
    const std::int32_t index = glyphIndex(code);
    // The cell queries below need a real index, so a miss ends here.
    if (index == -1)
        return false;
    const FontVec2 position = m_data->cellPosition(index);
    const FontVec2 size = m_data->cellSize(index);
    out.texture = m_data->textureForGlyph(index);
    out.x = position.x;
    out.y = position.y;
    out.width = size.x;
    out.height = size.y;
    out.offset = m_data->glyphOffset(index);
    return true;
}

bool RFont::reserveExtraGlyphs(std::uint16_t n) {
    clearExtraGlyphs();
    // Set before the allocations; if one fails, clearExtraGlyphs puts it back to 0.
    m_extraCapacity = n;
    m_extraCount = 0;
    if (n == 0)
        return true;
    m_extraCodes = static_cast<char16_t*>(
        heapAlloc(MAIN_HEAP_ID, sizeof(char16_t) * (std::size_t{n} + 1), alignof(char16_t)));
    void* glyphs = heapAlloc(MAIN_HEAP_ID, sizeof(ExtraGlyph) * n, alignof(ExtraGlyph));
    if (!m_extraCodes || !glyphs) {
        // The raw block is freed directly and not through m_extraGlyphs, because clearExtraGlyphs
        // would run destructors on entries that were never constructed.
        if (glyphs)
            heapFree(MAIN_HEAP_ID, glyphs);
        clearExtraGlyphs();
        return false;
    }
    m_extraGlyphs = static_cast<ExtraGlyph*>(glyphs);
    // Every slot is constructed up front, so setExtraGlyph can assign to it and clearExtraGlyphs
    // can destroy the full capacity.
    for (std::uint16_t i = 0; i < n; ++i)
        new (&m_extraGlyphs[i]) ExtraGlyph();
    // Covers the additional unit too. The counter is wider than n because a 16-bit one would wrap
    // at n = 65535 and never pass it.
    for (std::size_t i = 0; i <= n; ++i)
        m_extraCodes[i] = 0;
    return true;
}

bool RFont::setExtraGlyph(char16_t code, const ExtraGlyph& glyph) {
    if (!m_extraCodes || !m_extraGlyphs)
        return false;
    // Searched before the capacity test so that a full table still accepts a new picture for a
    // code it holds.
    for (std::uint16_t i = 0; i < m_extraCount; ++i) {
        if (m_extraCodes[i] == code) {
            m_extraGlyphs[i] = glyph;
            return true;
        }
    }
    if (m_extraCount >= m_extraCapacity)
        return false;
    m_extraCodes[m_extraCount] = code;
    m_extraGlyphs[m_extraCount] = glyph;
    ++m_extraCount;
    return true;
}

const ExtraGlyph* RFont::findExtraGlyph(char16_t code) const {
    if (!m_extraCodes || !m_extraGlyphs)
        return nullptr;
    // Stops at the count, not the capacity, so the zeroed spare slots never match code 0.
    for (std::uint16_t i = 0; i < m_extraCount; ++i)
        if (m_extraCodes[i] == code)
            return &m_extraGlyphs[i];
    return nullptr;
}

void RFont::clearExtraGlyphs() {
    if (m_extraGlyphs) {
        // Goes to the capacity, not the count, because unused slots hold constructed objects too.
        // Nulling the pointers afterwards makes a repeated call harmless.
        for (std::uint16_t i = 0; i < m_extraCapacity; ++i)
            m_extraGlyphs[i].~ExtraGlyph();
        heapFree(MAIN_HEAP_ID, m_extraGlyphs);
        m_extraGlyphs = nullptr;
    }
    if (m_extraCodes) {
        heapFree(MAIN_HEAP_ID, m_extraCodes);
        m_extraCodes = nullptr;
    }
    m_extraCapacity = 0;
    m_extraCount = 0;
}

RFont* fontListHead() {
    return theFonts.head();
}

RFont* findFont(std::int32_t id) {
    // New fonts go to the front, so of two fonts with the same id the newer one is found.
    for (RFont* font = theFonts.head(); font; font = font->listNext())
        if (font->id() == id)
            return font;
    return nullptr;
}

RRef<RFont> loadFont(std::int32_t id, std::u16string_view fontPath,
                     std::u16string_view texturePath) {
    RRef<RTexture> texture =
        loadTexture(texturePath, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_SOURCE_BASE);
    if (!texture)
        return nullptr;
    // If the load fails, the returning function drops its reference to the font.
    RRef<RFont> font(new RFont);
    if (!font || !font->load(id, texture, fontPath, FILE_MODE_SOURCE_BASE))
        return nullptr;
    return font;
}

// One pass over the text: the width of every proper prefix is the running sum of the advances,
// and each candidate adds the suffix's advances to it in order, so the sums are the same floats
// as measuring every candidate string again (RFont::textAdvance adds from the left).
std::u16string fitTextToWidth(std::uint16_t fontId, float maxWidth, std::u16string_view text,
                              std::u16string_view suffix) {
    text = untilTerminator(text);
    suffix = untilTerminator(suffix);
    // The id is 16 bits wide here, so it can never equal NO_ID and match an unloaded font.
    RFont* font = findFont(fontId);
    if (!font || maxWidth < 0.0f)
        return std::u16string(text);
    // Up to 8 suffix units are measured once and kept; a longer suffix is measured again for each
    // candidate.
    constexpr std::size_t SUFFIX_ADVANCES = 8;
    float suffixAdvances[SUFFIX_ADVANCES];
    const bool shortSuffix = suffix.size() <= SUFFIX_ADVANCES;
    if (shortSuffix)
        for (std::size_t i = 0; i < suffix.size(); ++i)
            suffixAdvances[i] = font->glyphAdvance(suffix[i]);
    const auto withSuffix = [&](float width) {
        for (std::size_t i = 0; i < suffix.size(); ++i)
            width += shortSuffix ? suffixAdvances[i] : font->glyphAdvance(suffix[i]);
        return width;
    };
    std::size_t longest = 0;
    bool prefixFits = false;
    float prefixWidth = 0.0f;
    // The test precedes the addition, so prefixWidth covers exactly n units. With advances of 10,
    // five units, a suffix of 12 and a limit of 45, n = 3 fits at 42 and n = 4 fails at 52,
    // leaving three units plus the suffix. The loop runs to the end because the full width is
    // needed below.
    for (std::size_t n = 0; n < text.size(); ++n) {
        if (withSuffix(prefixWidth) <= maxWidth) {
            longest = n;
            prefixFits = true;
        }
        prefixWidth += font->glyphAdvance(text[n]);
    }
    // The whole text is compared without the suffix and takes precedence over any shortened form;
    // an empty text has width 0 and returns here.
    if (prefixWidth <= maxWidth)
        return std::u16string(text);
    if (!prefixFits)
        return std::u16string(suffix);
    std::u16string fitted(text.substr(0, longest));
    fitted.append(suffix);
    return fitted;
}
