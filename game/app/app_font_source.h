// The text layers' fonts over the application's font list: a font id names the first listed font
// with that id (the application's fonts 0, 1, 3 and 4 once they are loaded).
#pragma once

#include "game/ui/text_layer.h"

class AppFontSource final : public LTextFontSource {
public:
    RRef<RFont> font(std::int32_t fontId) const override;
};
