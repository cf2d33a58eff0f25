// The screen text log's lines and its two layers.
#include "game/ui/screen_text_log.h"

namespace {

constexpr std::uint16_t TEXT_LOG_GROUP = 2;
constexpr std::int32_t TEXT_LOG_PRIORITY = 2;
constexpr std::uint16_t TEXT_LOG_FONT = 0;
constexpr std::int16_t TEXT_LOG_CHARACTER_SPACING = 32;
constexpr std::int16_t TEXT_LOG_LINE_SPACING = 24;
constexpr float TEXT_LOG_INDENT = 20.0f;
constexpr float TEXT_LOG_TOP = 206.0f;

} // namespace

ScreenTextLog::ScreenTextLog(float x, float scale, RRef<LAnimeData> sheet) {
    // The box keeps the frame layer's own position and size.
    m_box = new LFrameLayer(TEXT_LOG_GROUP, TEXT_LOG_PRIORITY, std::move(sheet));
    m_text = new LTextLayer(TEXT_LOG_GROUP, TEXT_LOG_PRIORITY, TEXT_LOG_FONT,
                            TEXT_LOG_CHARACTER_SPACING, TEXT_LOG_LINE_SPACING);
    if (LTextLayer* text = m_text.get()) {
        // Sets red, green and blue of the second colour to 1 and passes its present fourth value
        // back unchanged.
        text->setColor2(1.0f, 1.0f, 1.0f, text->color2()[3]);
        // With x = 100 the text is placed at x 120, y 206.
        text->setPosition(x + TEXT_LOG_INDENT, TEXT_LOG_TOP);
        text->setScale(scale, scale);
        text->setVisible(false);
    }
    if (LFrameLayer* box = m_box.get())
        box->setVisible(false);
    // Comes after both layers are made, because setAlpha passes the value on at once and skips a
    // layer that is null.
    setAlpha(1.0f);
}

ScreenTextLog::~ScreenTextLog() {
    release();
}

void ScreenTextLog::setAlpha(float alpha) {
    m_alpha = alpha;
    if (LFrameLayer* box = m_box.get())
        box->setAlpha(alpha * BOX_ALPHA_FACTOR);
    if (LTextLayer* text = m_text.get())
        text->setAlpha(alpha);
}

void ScreenTextLog::addText(std::u16string_view text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u'\n', start);
        // The rest after the last newline is added even when empty: "a\nb" gives two lines, "a\n"
        // gives "a" and an empty line, and empty text gives one empty line.
        if (end == std::u16string_view::npos) {
            appendLine(text.substr(start));
            break;
        }
        appendLine(text.substr(start, end - start));
        start = end + 1;
    }
    redraw();
}

void ScreenTextLog::appendLine(std::u16string_view piece) {
    // The oldest lines go first. LINE_LIMIT must be at least 1, since with 0 the loop would pop
    // from an empty container.
    while (m_lines.size() >= static_cast<std::size_t>(LINE_LIMIT))
        m_lines.pop_front();
    std::u16string line(piece);
    // Each stored line carries its own newline, so redraw can simply concatenate them.
    line.push_back(u'\n');
    m_lines.push_back(std::move(line));
}

void ScreenTextLog::redraw() {
    std::u16string all;
    for (const std::u16string& line : m_lines)
        all += line;
    if (LTextLayer* text = m_text.get())
        text->setText(all);
}

void ScreenTextLog::clearLines() {
    m_lines.clear();
    redraw();
}

void ScreenTextLog::release() {
    // The other functions test both references, so calls after this still update the alpha and the
    // lines but reach no layer.
    m_box.reset();
    m_text.reset();
    m_lines.clear();
}
