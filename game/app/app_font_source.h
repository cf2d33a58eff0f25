// The text layers' font metrics over the application's loaded fonts: a font id names the
// application's font of that id, and a font without data is no font.
#pragma once

#include "game/ui/text_layer.h"

class GameApp;

class AppFontSource final : public LTextFontSource {
public:
    explicit AppFontSource(const GameApp& app) : m_app(app) {}

    bool hasFont(std::int32_t fontId) const override;
    float advance(std::int32_t fontId, char16_t code) const override;
    float cellHeight(std::int32_t fontId, char16_t code) const override;
    std::int32_t spaceAdvance(std::int32_t fontId) const override;
    std::int32_t lineHeight(std::int32_t fontId) const override;

private:
    const GameApp& m_app;
};
