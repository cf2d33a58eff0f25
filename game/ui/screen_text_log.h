// A boxed, bounded scroll-back of text lines: the training mode's input display keeps one per
// side. The oldest line goes once the limit is reached; the text layer shows every line kept.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "game/ui/anime_data.h"
#include "game/ui/frame_layer.h"
#include "game/ui/text_layer.h"

class ScreenTextLog {
public:
    static constexpr std::int32_t LINE_LIMIT = 11;
    // The box's alpha relative to the text's (208/255).
    static constexpr float BOX_ALPHA_FACTOR = 0.8156863f;

    // x is the log's column (the text stands 20 pixels to its right, at y 206), scale the
    // text's scale; sheet is the box's sprite sheet (UI anime entry 0), which may be null. Both
    // layers start hidden, at alpha 1. A layer the pools cannot give stays null.
    explicit ScreenTextLog(float x, float scale = 1.0f, RRef<LAnimeData> sheet = {});
    ~ScreenTextLog();
    ScreenTextLog(const ScreenTextLog&) = delete;
    ScreenTextLog& operator=(const ScreenTextLog&) = delete;

    // The box's second-colour alpha becomes alpha * BOX_ALPHA_FACTOR, the text's alpha.
    void setAlpha(float alpha);
    float alpha() const { return m_alpha; }
    // Every piece between line feeds, the empty ones and the one after the last line feed
    // included, becomes a line; then the text layer shows the lines.
    void addText(std::u16string_view text);
    // Keeps piece as the newest line, dropping the oldest when LINE_LIMIT are kept; the text
    // layer is not updated until redraw.
    void appendLine(std::u16string_view piece);
    // Sets every kept line, oldest first, as the text layer's text.
    void redraw();
    // Empties the lines and redraws (the end of a battle).
    void clearLines();
    // Drops both layers and empties the lines.
    void release();

    // Kept lines, oldest first, each ending with a line feed.
    const std::deque<std::u16string>& lines() const { return m_lines; }
    const RRef<LFrameLayer>& box() const { return m_box; }
    const RRef<LTextLayer>& text() const { return m_text; }

private:
    std::deque<std::u16string> m_lines;
    float m_alpha = 1.0f;
    RRef<LFrameLayer> m_box;
    RRef<LTextLayer> m_text;
};
