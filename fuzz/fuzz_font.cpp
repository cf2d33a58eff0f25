// Fuzz target: ".fnt" font files read in place, every glyph's lookup and metrics queried, and
// the metrics again at another scale.
#include <cstddef>
#include <cstdint>

#include "engine/render/font_data.h"
#include "fuzz/fuzz_heaps.h"

namespace {

constexpr std::size_t MAX_BYTES = 1 << 18;

char16_t storedCode(const std::uint8_t* bytes, const kq::fmt_rfnt1::FontFileLayout& layout,
                    std::int32_t index) {
    const std::uint8_t* p = bytes + layout.codeTableOffset + 2 * std::size_t(index);
    return static_cast<char16_t>(p[0] | (p[1] << 8));
}

void queryAll(const kq::fmt_rfnt1::FontData& font, const std::uint8_t* bytes, std::size_t size) {
    kq::fmt_rfnt1::FontFileLayout layout;
    if (!kq::fmt_rfnt1::parseFontFile(bytes, size, layout))
        __builtin_trap(); // the data said it was valid
    for (std::int32_t i = -1; i <= font.glyphCount(); ++i) {
        (void)font.cellPosition(i);
        (void)font.cellSize(i);
        (void)font.advance(i);
        (void)font.lineHeight(i);
        // Every stored code finds a glyph that bears it.
        if (i >= 0 && i < font.glyphCount()) {
            const char16_t code = storedCode(bytes, layout, i);
            const std::int32_t found = font.glyphIndex(code);
            if (found < 0 || storedCode(bytes, layout, found) != code)
                __builtin_trap();
        }
    }
    for (char16_t code : {u' ', u'?', u'A', u'\u3042', u'\uFFFF', u'\0'})
        (void)font.glyphIndex(code);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    if (size > MAX_BYTES)
        return 0;
    const RRef<RMemBlock> block = RMemBlock_unsafe::create(data, static_cast<std::uint32_t>(size));
    kq::fmt_rfnt1::FontData font(block, nullptr);
    if (!font.isValid())
        return 0;
    queryAll(font, data, size);
    font.setScale(2.0f, 0.5f);
    queryAll(font, data, size);
    return 0;
}
