// The captions of the button-guide strip in Japanese (language 0) and English (language 1). The
// gaps are ideographic spaces (U+3000); the circled letters and arrows are glyphs of the engine
// font that stand for buttons and directions.
#include "game/ui/button_guide.h"

#include <new>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/render/graphics_system.h"
#include "engine/render/texture_loader.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer_behaviors.h"
#include "game/ui/text_layer.h"

namespace {

constexpr const char16_t* PRESET_CAPTIONS[ButtonGuide::PRESET_COUNT][2] = {
    {u"",
     u""},
    {u"⇕\u3000選択\u3000/\u3000対応するボタンを押す\u3000",
     u"⇕\u3000Select\u3000/\u3000Press Change Buttons\u3000"},
    {u"⇕\u3000選択\u3000Ⓓ\u3000決定\u3000Ⓒ\u3000戻る\u3000/ Ⓑ\u3000メニュー\u3000",
     u"⇕\u3000Select\u3000Ⓓ\u3000Confirm\u3000Ⓒ\u3000Back\u3000/ Ⓑ\u3000Menu\u3000"},
    {u"⇕\u3000スクロール\u3000\u3000⇔\u3000キャラクター変更\u3000\u3000Ⓒ\u3000戻る\u3000",
     u"⇕\u3000Scroll\u3000\u3000⇔\u3000Change Charcter\u3000\u3000Ⓒ\u3000Back\u3000"},
    {u"Ⓓ\u3000次へ\u3000Ⓒ\u3000戻る\u3000",
     u"Ⓓ\u3000Confirm\u3000Ⓒ\u3000Back\u3000"},
    {u"Ⓒ\u3000/ Ⓓ\u3000閉じる\u3000",
     u"Ⓒ\u3000/ Ⓓ\u3000Close\u3000"},
    {u"⇕\u3000選択\u3000Ⓓ\u3000決定\u3000Ⓒ\u3000閉じる\u3000",
     u"⇕\u3000Select\u3000Ⓓ\u3000Confirm\u3000Ⓒ\u3000Close\u3000"},
    {u"↻\u3000選択\u3000Ⓓ\u3000決定\u3000Ⓒ\u3000閉じる\u3000",
     u"↻\u3000Select\u3000Ⓓ\u3000Confirm\u3000Ⓒ\u3000Close\u3000"},
    {u"/ Ⓐ\u3000再検索\u3000",
     u"/ Ⓐ\u3000Search again\u3000"},
};

// The standard items in the order they join.
enum StandardItem { ITEM_ROTATE, ITEM_VERTICAL, ITEM_HORIZONTAL, ITEM_CONFIRM, ITEM_CLOSE, ITEM_BACK, ITEM_CANCEL, ITEM_SEARCH, ITEM_COUNT };
// Rows are indexed by StandardItem, whose names repeat those of the ButtonGuide flags with other
// values: ITEM_CONFIRM is row 3 here and bit 0x01 there. Inside a ButtonGuide method the
// unqualified name would mean the flag, not the row.
constexpr const char16_t* STANDARD_ITEMS[ITEM_COUNT][2] = {
    {u"↻\u3000選択・変更\u3000", u"↻\u3000Select\u3000"},
    {u"⇕\u3000選択\u3000", u"⇕\u3000Select\u3000"},
    {u"⇔\u3000選択\u3000", u"⇔\u3000Select\u3000"},
    {u"Ⓓ\u3000決定\u3000", u"Ⓓ\u3000Confirm\u3000"},
    {u"Ⓓ\u3000閉じる\u3000", u"Ⓓ\u3000Close\u3000"},
    {u"Ⓒ\u3000戻る\u3000", u"Ⓒ\u3000Back\u3000"},
    {u"Ⓒ\u3000キャンセル\u3000", u"Ⓒ\u3000Cancel\u3000"},
    {u"/ Ⓐ\u3000再検索\u3000", u"/ Ⓐ\u3000Search again\u3000"},
};

constexpr std::uint16_t GUIDE_RENDER_GROUP = 2;
constexpr std::int32_t STRIP_PRIORITY = 4;
constexpr std::int32_t TEXT_PRIORITY = 3;
constexpr std::uint16_t TEXT_FONT = 4;
constexpr std::int16_t TEXT_CHARACTER_SPACING = -1;
constexpr std::int16_t TEXT_LINE_SPACING = -2;
constexpr float TEXT_SCALE = 0.5f;
constexpr float SCREEN_WIDTH = 1280.0f;

struct StyleRow {
    const char16_t* texture; // null: the graphics system's black texture
    float scaleX;
    float scaleY;
    std::int32_t anchorY;
};

// Row n belongs to style n, so the order must follow STYLE_LONG, STYLE_SMALL, STYLE_NONE. setStyle
// forces its argument into 0..2 before indexing here.
constexpr StyleRow STYLES[3] = {
    {u"/spec_win/ui/button_guide_long.rtex", 1.0f, 1.0f, 680},
    // The file name is kept as the data has it.
    {u"/spec_win/ui/botton_contlole_minigide.rtex", 1.0f, 0.5f, 696},
    {nullptr, 0.1f, 0.1f, 680},
};

int languageColumn(std::int16_t language) {
    return language == ButtonGuide::LANGUAGE_JAPANESE ? 0 : 1;
}

RRef<RTexture> styleTexture(const StyleRow& row) {
    if (!row.texture) {
        const RGraphicsSystem* graphics = graphicsSystem();
        return graphics ? graphics->blackTexture() : nullptr;
    }
    return loadTexture(row.texture, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

} // namespace

// The view points at string literals, so it stays valid for the whole run. An outside preset gives
// the same empty text as preset 0, which setCaption turns into a hidden guide.
std::u16string_view buttonGuidePresetCaption(std::int16_t language, std::int32_t preset) {
    if (preset < 0 || preset >= ButtonGuide::PRESET_COUNT)
        return {};
    return PRESET_CAPTIONS[preset][languageColumn(language)];
}

std::u16string buttonGuideStandardCaption(std::int16_t language, std::uint32_t flags) {
    const int column = languageColumn(language);
    const bool vertical = (flags & ButtonGuide::ITEM_VERTICAL) != 0;
    const bool horizontal = (flags & ButtonGuide::ITEM_HORIZONTAL) != 0;
    const bool confirm = (flags & ButtonGuide::ITEM_CONFIRM) != 0;
    // Both axis flags merge into the rotate item, and Close gives way to Confirm, so Ⓓ never
    // carries two meanings in one caption. Flags 0x33 (vertical, horizontal, confirm, back) give ↻
    // Select, Ⓓ Confirm, Ⓒ Back in English.
    const bool items[ITEM_COUNT] = {
        vertical && horizontal,
        vertical && !horizontal,
        horizontal && !vertical,
        confirm,
        (flags & ButtonGuide::ITEM_CLOSE) != 0 && !confirm,
        (flags & ButtonGuide::ITEM_BACK) != 0,
        (flags & ButtonGuide::ITEM_CANCEL) != 0,
        (flags & ButtonGuide::ITEM_SEARCH) != 0,
    };
    std::u16string caption;
    for (int item = 0; item < ITEM_COUNT; ++item)
        if (items[item])
            caption += STANDARD_ITEMS[item][column];
    return caption;
}

// Returns 34 views, two languages for nine presets and eight items, the two empty texts of preset
// 0 among them.
std::vector<std::u16string_view> buttonGuideCaptionTexts() {
    std::vector<std::u16string_view> texts;
    for (const auto& row : PRESET_CAPTIONS)
        texts.insert(texts.end(), {row[0], row[1]});
    for (const auto& row : STANDARD_ITEMS)
        texts.insert(texts.end(), {row[0], row[1]});
    return texts;
}

ButtonGuide::ButtonGuide(std::int16_t language)
    : m_language(language),
      m_strip(new LImageLayer(GUIDE_RENDER_GROUP, STRIP_PRIORITY)),
      m_text(new LTextLayer(GUIDE_RENDER_GROUP, TEXT_PRIORITY, TEXT_FONT,
                                           TEXT_CHARACTER_SPACING, TEXT_LINE_SPACING)) {
    recordCall("ButtonGuide::ButtonGuide");
    if (m_text) {
        m_text->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
        m_text->setUniformScale(TEXT_SCALE);
    }
    hideAll();
    // Besides the look, this sets the style's anchor and the layout anchor, which the first show
    // needs.
    setStyle(STYLE_LONG);
    clearCaption();
}

ButtonGuide::~ButtonGuide() {
    recordCall("ButtonGuide::~ButtonGuide");
    // The slide behaviours were built on plain layer pointers, so they are taken off before the
    // members drop their references.
    if (m_strip)
        removeLayerBehaviorsOf(m_strip.get());
    if (m_text)
        removeLayerBehaviorsOf(m_text.get());
}

void ButtonGuide::hideAll() {
    if (m_strip)
        m_strip->setVisible(false);
    if (m_text)
        m_text->setVisible(false);
}

// Unlike clearCaption this leaves the caption stack alone, so a caption pushed before a style
// change can still be popped after it.
void ButtonGuide::setStyle(std::int16_t style) {
    m_captionState = CAPTION_NONE;
    if (m_text)
        m_text->clearText();
    hideAll();
    m_style = style >= STYLE_LONG && style <= STYLE_NONE ? style : STYLE_LONG;
    const StyleRow& row = STYLES[m_style];
    if (m_strip) {
        m_strip->setTextureRef(styleTexture(row));
        m_strip->setScale(row.scaleX, row.scaleY);
        m_strip->setCentered();
        m_strip->setPosition(0.0f, 0.0f, 0.0f);
    }
    // The style's own anchor is kept apart from the layout anchor, which showCaptionAt overwrites;
    // popCaption returns to it.
    m_stripX = STRIP_ANCHOR_X;
    m_stripY = row.anchorY;
    // Reads the strip's width and m_style, so it has to follow the texture, the scale and the new
    // style. It also replaces the position set above.
    setStripPosition(m_stripX, m_stripY);
}

void ButtonGuide::resetStyle() {
    setStyle(STYLE_LONG);
    clearCaption();
}

void ButtonGuide::clear() {
    recordCall("ButtonGuide::clear");
    clearCaption();
}

void ButtonGuide::clearCaption() {
    m_captionState = CAPTION_NONE;
    if (m_text)
        m_text->clearText();
    hideAll();
    m_captionStack.clear();
}

// Hiding cannot be undone by setVisible(true): the state is then CAPTION_NONE, so that call hides
// again, and a new show or popCaption is needed.
void ButtonGuide::setVisible(bool visible) {
    const bool show = visible && m_captionState != CAPTION_NONE;
    if (!show) {
        m_captionState = CAPTION_NONE;
        if (m_text)
            m_text->clearText();
    }
    if (m_strip)
        m_strip->setVisible(show);
    if (m_text)
        m_text->setVisible(show);
}

bool ButtonGuide::pushCaption() {
    // An empty entry is pushed when nothing is shown, so each push has an entry to pop; popping it
    // hides the guide again.
    m_captionStack.push_back(m_captionState != CAPTION_NONE ? m_caption : std::u16string());
    return true;
}

void ButtonGuide::popCaption() {
    if (m_captionStack.empty())
        return;
    setStripPosition(m_stripX, m_stripY);
    // Set before setCaption, which would otherwise end in setVisible(false). A caption first shown
    // by showStandard therefore comes back as CAPTION_SET.
    m_captionState = CAPTION_SET;
    // setCaption takes only a view, so the text is moved into a local string that outlives the
    // stack entry.
    const std::u16string caption = std::move(m_captionStack.back());
    m_captionStack.pop_back();
    setCaption(caption);
}

void ButtonGuide::showPreset(std::int32_t preset) {
    m_captionState = CAPTION_SET;
    setCaption(buttonGuidePresetCaption(m_language, preset));
}

void ButtonGuide::showStandard(std::uint32_t flags) {
    // The state has to be set first, since setCaption never raises it itself. Flags that select no
    // item give an empty text, and setCaption puts the state back to CAPTION_NONE.
    m_captionState = CAPTION_STANDARD;
    setCaption(buttonGuideStandardCaption(m_language, flags));
}

// A non-empty text does not go through setCaption, because that ends in setVisible, which would
// show the strip as well.
void ButtonGuide::showCaptionAt(std::u16string_view text, std::int32_t y) {
    m_captionState = CAPTION_SET;
    if (text.empty()) {
        setCaption(text);
        return;
    }
    if (m_text)
        m_text->setText(text);
    m_caption = text;
    m_layoutX = CAPTION_AT_X;
    m_layoutY = y;
    layOutCaption(false);
    if (m_text)
        m_text->setVisible(true);
    if (m_strip)
        m_strip->setVisible(false);
}

void ButtonGuide::showPresetAt(std::int32_t preset, std::int32_t y) {
    showCaptionAt(buttonGuidePresetCaption(m_language, preset), y);
}

// The text layer must hold the new text before layOutCaption measures it. Called directly while
// the state is CAPTION_NONE, a non-empty text is stored in m_caption, but setVisible(false)
// empties the text layer again.
void ButtonGuide::setCaption(std::u16string_view text) {
    if (text.empty()) {
        m_caption.clear();
        m_captionState = CAPTION_NONE;
    } else {
        if (m_text)
            m_text->setText(text);
        m_caption = text;
        layOutCaption(m_style != STYLE_NONE);
    }
    setVisible(m_captionState != CAPTION_NONE);
}

void ButtonGuide::setStripPosition(std::int32_t x, std::int32_t y) {
    // The anchor is stored even without a strip. Here x serves only the caption's right edge; the
    // strip's own x comes from its width.
    m_layoutX = x;
    m_layoutY = y;
    if (!m_strip)
        return;
    const float width = static_cast<float>(m_strip->width());
    switch (m_style) {
    case STYLE_LONG:
        // The sum equals 1280 less half the width, plus 96: a strip 800 wide goes to x 976, and in
        // the small style, without the 96, to 880. For the long style's anchor of 680, y becomes
        // 678.
        m_strip->setPosition((SCREEN_WIDTH - width) * 0.5f + 640.0f + 96.0f,
                             static_cast<float>(y - 2), 0.0f);
        break;
    case STYLE_SMALL:
        m_strip->setPosition((SCREEN_WIDTH - width) * 0.5f + 640.0f, static_cast<float>(y + 1),
                             0.0f);
        break;
    default:
        // In this style setVisible still turns the strip on along with the text; what sets it
        // apart is this fixed place, far below the 680 anchor.
        m_strip->setPosition(0.0f, 800.0f);
        break;
    }
}

void ButtonGuide::layOutCaption(bool slide) {
    if (!m_text || !m_strip)
        return;
    // An earlier slide may still be running. Its behaviours are removed and the offsets zeroed, so
    // slides do not pile up and a caption laid out without a slide is not left part of the way.
    removeLayerBehaviorsOf(m_text.get());
    removeLayerBehaviorsOf(m_strip.get());
    m_text->setOffset(0.0f, 0.0f);
    m_strip->setOffset(0.0f, 0.0f);
    // The glyphs are rebuilt before measuring, so that width and height belong to the current
    // text.
    m_text->rebuildGlyphs();
    const float width = m_text->measuredWidth();
    const float height = m_text->measuredHeight();
    // The anchor is the right edge and vertical middle of the text: at (1220, 680) a caption
    // measuring 300 by 24 is placed at (920, 668).
    m_text->setPosition(static_cast<float>(m_layoutX) - width,
                        static_cast<float>(m_layoutY) - height * 0.5f);
    if (!slide)
        return;
    // Both layers get the same movement, from an offset of 600 to 0, so text and strip travel
    // together. The offset leaves the positions set above untouched.
    for (LLayer* layer : {static_cast<LLayer*>(m_text.get()), static_cast<LLayer*>(m_strip.get())})
        linkLayerBehavior(new (std::nothrow) LLayerBehavior_moveOffset(
            layer, SLIDE_DISTANCE, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, SLIDE_STEPS));
}
