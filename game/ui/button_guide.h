// The button guide: the one strip along the bottom of menu screens that tells which buttons do
// what. Screens show one of nine fixed captions, compose one from standard items by flag bits,
// or pass a text of their own; each show slides the caption and its strip in from the right
// over 10 steps (no strip and no slide in style 2 or for a text shown at a height of its own).
// The strip is an image layer and the caption a text layer, both on render group 2 (strip
// priority 4 behind the text's 3). One instance, made by the application. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

class LImageLayer;
class LTextLayer;

class ButtonGuide {
public:
    static constexpr std::int32_t PRESET_COUNT = 9;
    static constexpr std::int16_t LANGUAGE_JAPANESE = 0;
    static constexpr std::int16_t LANGUAGE_ENGLISH = 1;
    // Styles: the long strip, the small strip, no visible strip.
    static constexpr std::int16_t STYLE_LONG = 0;
    static constexpr std::int16_t STYLE_SMALL = 1;
    static constexpr std::int16_t STYLE_NONE = 2;
    // Caption states.
    static constexpr std::int16_t CAPTION_NONE = 0;
    static constexpr std::int16_t CAPTION_STANDARD = 1;
    static constexpr std::int16_t CAPTION_SET = 2;
    // Standard item flags.
    static constexpr std::uint32_t ITEM_CONFIRM = 0x01;
    static constexpr std::uint32_t ITEM_BACK = 0x02;
    static constexpr std::uint32_t ITEM_CLOSE = 0x04;
    static constexpr std::uint32_t ITEM_CANCEL = 0x08;
    static constexpr std::uint32_t ITEM_VERTICAL = 0x10;
    static constexpr std::uint32_t ITEM_HORIZONTAL = 0x20;
    static constexpr std::uint32_t ITEM_SEARCH = 0x1000;
    // Where a caption without strip ends on the right.
    static constexpr std::int32_t CAPTION_AT_X = 1150;
    static constexpr std::int32_t STRIP_ANCHOR_X = 1220;
    static constexpr float SLIDE_DISTANCE = 600.0f;
    static constexpr std::int32_t SLIDE_STEPS = 10;

    // Both layers made hidden, style 0 applied, cleared. language: 0 Japanese, 1 English.
    explicit ButtonGuide(std::int16_t language);
    virtual ~ButtonGuide();
    ButtonGuide(const ButtonGuide&) = delete;
    ButtonGuide& operator=(const ButtonGuide&) = delete;

    // Clears and hides the caption, then takes the style's strip texture, scale and anchor
    // (a style outside 0..2 counts as 0) and places the strip at the anchor.
    void setStyle(std::int16_t style);
    // Style 0, then clear.
    void resetStyle();
    // Caption state 0, text layer emptied, both layers hidden, caption stack emptied; the
    // caption string itself is kept. The mode driver calls it whenever a game mode ends.
    virtual void clear();
    // Shows only while a caption is set; hiding also forgets the caption state and text.
    void setVisible(bool visible);
    // Saves the current caption (an empty one when none is shown); true.
    bool pushCaption();
    // Shows the last saved caption at the style's anchor and drops it; nothing when none.
    void popCaption();
    // A preset outside 0..8 shows nothing, as preset 0 (clears and hides the strip).
    void showPreset(std::int32_t preset);
    void showStandard(std::uint32_t flags);
    // The text without strip and without slide, its right edge at 1150 and its centre at y;
    // following shows keep that anchor until the style is set again. Empty: clears and hides.
    void showCaptionAt(std::u16string_view text, std::int32_t y);
    void showPresetAt(std::int32_t preset, std::int32_t y);
    // The common step of the shows: an empty text clears and hides; else the text is laid out
    // with the current style and both layers show while a caption state is set.
    void setCaption(std::u16string_view text);
    // The layout anchor, and the strip placed for the current style from the strip's width.
    void setStripPosition(std::int32_t x, std::int32_t y);

    std::int16_t style() const { return m_style; }
    std::int16_t language() const { return m_language; }
    std::int16_t captionState() const { return m_captionState; }
    const std::u16string& caption() const { return m_caption; }
    std::size_t savedCaptionCount() const { return m_captionStack.size(); }
    std::int32_t layoutX() const { return m_layoutX; }
    std::int32_t layoutY() const { return m_layoutY; }
    std::int32_t stripX() const { return m_stripX; }
    std::int32_t stripY() const { return m_stripY; }
    const RRef<LImageLayer>& stripLayer() const { return m_strip; }
    const RRef<LTextLayer>& textLayer() const { return m_text; }

private:
    void hideAll();
    // clear without recording the call (the constructor and resetStyle).
    void clearCaption();
    void layOutCaption(bool slide);

    std::int32_t m_stripX = STRIP_ANCHOR_X;
    std::int32_t m_stripY = 0;
    std::int32_t m_layoutX = 0;
    std::int32_t m_layoutY = 0;
    std::int16_t m_captionState = CAPTION_NONE;
    std::int16_t m_language;
    std::int16_t m_style = STYLE_LONG;
    std::u16string m_caption;
    std::vector<std::u16string> m_captionStack;
    RRef<LImageLayer> m_strip;
    RRef<LTextLayer> m_text;
};

// Preset n (0..8) in the language (0 Japanese, anything else English); "" outside the table.
std::u16string_view buttonGuidePresetCaption(std::int16_t language, std::int32_t preset);
// The standard items of the flags joined in their order.
std::u16string buttonGuideStandardCaption(std::int16_t language, std::uint32_t flags);
// Every preset and item text of both languages (the fonts must cover them).
std::vector<std::u16string_view> buttonGuideCaptionTexts();
