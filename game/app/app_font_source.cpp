#include "game/app/app_font_source.h"

#include "game/app/game_app.h"

bool AppFontSource::hasFont(std::int32_t fontId) const {
    const RRef<RFont> font = m_app.font(fontId);
    return font && font->data();
}

float AppFontSource::advance(std::int32_t fontId, char16_t code) const {
    const RRef<RFont> font = m_app.font(fontId);
    return font ? font->glyphAdvance(code) : 0.0f;
}

// Every glyph of a bitmap font has the font's cell height.
float AppFontSource::cellHeight(std::int32_t fontId, char16_t code) const {
    const RRef<RFont> font = m_app.font(fontId);
    if (!font || !font->data() || font->glyphIndex(code) < 0)
        return 0.0f;
    return font->data()->cellHeight();
}

std::int32_t AppFontSource::spaceAdvance(std::int32_t fontId) const {
    const RRef<RFont> font = m_app.font(fontId);
    return font ? static_cast<std::int32_t>(font->glyphAdvance(u' ')) : 0;
}

std::int32_t AppFontSource::lineHeight(std::int32_t fontId) const {
    const RRef<RFont> font = m_app.font(fontId);
    return font && font->data() ? static_cast<std::int32_t>(font->data()->cellHeight()) : 0;
}
