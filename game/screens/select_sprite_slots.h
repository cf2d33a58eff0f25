// The loose sprites of the character-select screens (their cursors and countdown digits): a
// fixed row of sprite slots, the textures they can show, and the canned animations a screen
// starts on a slot with one call and that run once per logic step: a pop, a blink, a fade in
// and out, a breathing dim and a slow fade in. Every sprite is made when the screen starts and
// reused, so showing, hiding and animating allocate nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

class LSsLayer;

// One entry of a texture description table, ended by an entry whose id is -1.
struct SelectTextureDesc {
    static constexpr std::int16_t KIND_FILE = 0;
    static constexpr std::int16_t KIND_SHEET_FRAME = 1;
    static constexpr std::int16_t END_ID = -1;

    const char16_t* path; // kind 0
    std::int16_t id;
    std::int16_t kind;
    std::int16_t frame; // kind 1: the picture key in the sheet row of the animation
};

// The table the select screens pass: the eight cursor pictures (ids 0..7) and the countdown
// digits (id 8, picture key 26 of the select sheet; the screens pass animation 27).
const SelectTextureDesc* selectScreenTextureTable();
constexpr std::int32_t SELECT_COUNTDOWN_ANIMATION = 27;

class SelectSpriteSlots {
public:
    static constexpr std::int32_t SLOT_COUNT = 50;
    // The open mode and the format hint of the texture files.
    static constexpr std::uint32_t TEXTURE_OPEN_MODE = 0x40040000;
    static constexpr int TEXTURE_FORMAT_HINT = 11;

    // Kinds of startEffect.
    static constexpr std::uint8_t EFFECT_STOP = 0;
    static constexpr std::uint8_t EFFECT_POP = 1;         // 22 steps of scale
    static constexpr std::uint8_t EFFECT_BLINK = 2;       // 14 steps of alpha
    static constexpr std::uint8_t EFFECT_FADE_IN_OUT = 3; // 61 steps, then hidden
    static constexpr std::uint8_t EFFECT_BREATHE_1P = 4;  // dims to 2/3 and back every 61 steps
    static constexpr std::uint8_t EFFECT_BREATHE_2P = 5;
    static constexpr std::uint8_t EFFECT_SLOW_FADE_IN = 6; // alpha 1 at 75, stops after 7580

    struct TextureEntry {
        RRef<RTexture> texture; // null: the entry could not be had
        std::int16_t id = 0;
    };
    struct Slot {
        RRef<RSprite> sprite;
        std::uint8_t active = 0;
        std::uint8_t kind = 0;
        std::uint16_t counter = 0;
    };

    // Fifty hidden sprites without texture or screen, each in an idle slot.
    void initSlots();
    // Walks the table to its end: kind 0 loads the file, kind 1 takes the layer's frame texture
    // (frame, animation); each result is kept under the entry's id, an empty one too.
    void loadTextures(const SelectTextureDesc* table, const LSsLayer* layer,
                      std::int32_t animation);
    // Restarts an animation on a slot that has a sprite; other slots change nothing.
    void startEffect(std::int32_t slot, std::int32_t kind);
    // Places the slot's sprite on screen 0 and shows it: texture index t (the white texture for
    // an empty or unknown one), priority, source rectangle and position in pixels, depth 0 and
    // the colour as its multiply colour.
    void showSprite(std::int32_t slot, std::int32_t priority, std::int32_t textureIndex,
                    std::int16_t x, std::int16_t y, std::int16_t u, std::int16_t v, std::int16_t w,
                    std::int16_t h, const float (&colour)[4]);
    // Hides the slot's sprite, takes it off its screen and drops its texture; the slot stops.
    void hideSprite(std::int32_t slot);
    // One logic step of every running slot.
    void update();

    // The texture kept under the id; null when none is.
    RRef<RTexture> texture(std::int32_t id) const;
    Slot* slot(std::int32_t index);

    std::vector<TextureEntry> textures;
    std::vector<Slot> slots;
    std::int32_t slotCount = 0;

private:
    void stepSlot(Slot& slot);
};
