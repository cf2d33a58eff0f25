#include "game/app/app_font_source.h"

// A font that was unloaded has id -1 and is never found.
RRef<RFont> AppFontSource::font(std::int32_t fontId) const {
    return RRef<RFont>(findFont(fontId));
}
