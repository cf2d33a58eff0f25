/*
 * Keeps a fixed set of sprite slots for the select screens, together with the textures they draw
 * and small counter-driven effects on them. initSlots makes the hidden sprites and loadTextures
 * fills a list searched by id; showSprite then dresses a slot from that list and startEffect sets
 * an animation going. Each update call advances the active slots by one step, so effect lengths
 * are counted in updates. An effect that ends only marks its slot as stopped, and the following
 * update clears it. Slot calls with an index out of range do nothing.
 */
#include "game/screens/select_sprite_slots.h"

#include <algorithm>
#include <iterator>

#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "engine/render/texture_loader.h"
#include "game/ui/ss_layer.h"

namespace select_sprite_slot_curves {

// Read at counter / 2; 0 ends the animation.
constexpr std::uint8_t POP_SCALE[] = {100, 90, 80, 90, 100, 120, 116, 112, 108, 104, 100, 0};
// Read at counter / 2 as well, so the seven values last 14 updates. A 0 would end the effect, so
// the curve cannot hold a fully transparent step.
constexpr std::uint8_t BLINK_ALPHA[] = {100, 60, 20, 100, 60, 20, 100, 0};
constexpr std::uint16_t FADE_LENGTH = 60;
constexpr float FADE_HALF = 30.0f;
constexpr float SLOW_FADE_STEPS = 75.0f;
constexpr std::uint16_t SLOW_FADE_LAST = 7580;
constexpr std::uint16_t MAIN_SCREEN_ID = 0;

// Each value holds for two steps: counters 10 and 11 both read index 5. Past the end it returns 0,
// the same value that ends a curve.
template <std::size_t N>
std::uint8_t curveAt(const std::uint8_t (&curve)[N], std::uint16_t counter) {
    const std::size_t index = counter / 2u;
    return index < N ? curve[index] : 0;
}

// Up over 30 steps, then down over the next 30; never above 1.
float riseAndFall(std::uint16_t counter) {
    const float c = static_cast<float>(counter);
    // Counter 15 gives 0.5, 30 gives 1, 45 gives 0.5 and 60 gives 0. Beyond 60 the result turns
    // negative, so callers stop or wrap the counter first.
    const float e = counter < 30 ? c / FADE_HALF : 1.0f - (c - FADE_HALF) / FADE_HALF;
    return std::min(e, 1.0f);
}

// Rewrites the sprite's current red, green and blue, so only the transparency changes.
void setAlpha(RSprite& sprite, float alpha) {
    const float* colour = sprite.vertexColor();
    sprite.setColor(colour[0], colour[1], colour[2], alpha);
}

// The second value is the id that showSprite takes as textureIndex. The END_ID row must stay last,
// since loadTextures walks the table until it meets it.
constexpr SelectTextureDesc SELECT_SCREEN_TEXTURES[] = {
    {u"/spec_win/ui/charaselect/cursor_1p_base02.rtex", 0, SelectTextureDesc::KIND_FILE, 0},
    {u"/spec_win/ui/charaselect/cursor_1p_base01.rtex", 1, SelectTextureDesc::KIND_FILE, 0},
    {u"/spec_win/ui/charaselect/cursor_2p_base02.rtex", 2, SelectTextureDesc::KIND_FILE, 0},
    {u"/spec_win/ui/charaselect/cursor_2p_base01.rtex", 3, SelectTextureDesc::KIND_FILE, 0},
    {u"/spec_win/ui/charaselect/cursor_1p_moji02.rtex", 4, SelectTextureDesc::KIND_FILE, 0},
    {u"/spec_win/ui/charaselect/cursor_1p_moji01.rtex", 5, SelectTextureDesc::KIND_FILE, 0},
    {u"/spec_win/ui/charaselect/cursor_2p_moji02.rtex", 6, SelectTextureDesc::KIND_FILE, 0},
    {u"/spec_win/ui/charaselect/cursor_2p_moji01.rtex", 7, SelectTextureDesc::KIND_FILE, 0},
    {u"", 8, SelectTextureDesc::KIND_SHEET_FRAME, 26},
    {u"", SelectTextureDesc::END_ID, 0, 0},
};

} // namespace select_sprite_slot_curves

using namespace select_sprite_slot_curves;

const SelectTextureDesc* selectScreenTextureTable() {
    return SELECT_SCREEN_TEXTURES;
}

// Replaces any earlier slots, so pointers obtained from slot() before this call are no longer
// valid. Loaded textures are not touched.
void SelectSpriteSlots::initSlots() {
    slotCount = SLOT_COUNT;
    slots.clear();
    slots.reserve(SLOT_COUNT);
    for (std::int32_t i = 0; i < SLOT_COUNT; ++i) {
        Slot slot;
        slot.sprite = RRef<RSprite>(new RSprite(0));
        if (slot.sprite)
            slot.sprite->setVisible(false);
        slots.push_back(std::move(slot));
    }
}

// Appends to the textures already held. An id loaded twice keeps answering with its first entry,
// because texture() returns the first match.
void SelectSpriteSlots::loadTextures(const SelectTextureDesc* table, const LSsLayer* layer,
                                     std::int32_t animation) {
    if (!table)
        return;
    for (const SelectTextureDesc* entry = table; entry->id != SelectTextureDesc::END_ID; ++entry) {
        TextureEntry loaded;
        loaded.id = entry->id;
        if (entry->kind == SelectTextureDesc::KIND_FILE) {
            if (entry->path && entry->path[0])
                loaded.texture =
                    loadTexture(entry->path, TEXTURE_FORMAT_HINT, true, TEXTURE_OPEN_MODE);
        } else if (entry->kind == SelectTextureDesc::KIND_SHEET_FRAME && layer) {
            // Needs the layer: without one the entry is still added, but with no texture.
            loaded.texture =
                layer->frameTexture(static_cast<std::uint16_t>(entry->frame), animation);
        }
        // Added even when nothing was loaded; showSprite then falls back to the white texture for
        // that id.
        textures.push_back(std::move(loaded));
    }
}

RRef<RTexture> SelectSpriteSlots::texture(std::int32_t id) const {
    for (const TextureEntry& entry : textures)
        if (entry.id == id)
            return entry.texture;
    return nullptr;
}

SelectSpriteSlots::Slot* SelectSpriteSlots::slot(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(slots.size()))
        return nullptr;
    return &slots[static_cast<std::size_t>(index)];
}

// Starting again on a busy slot replaces its effect and begins at counter 0. The sprite's scale
// and colour stay as they are until the next update.
void SelectSpriteSlots::startEffect(std::int32_t index, std::int32_t kind) {
    Slot* s = slot(index);
    if (!s || !s->sprite)
        return;
    s->active = 1;
    s->kind = static_cast<std::uint8_t>(kind);
    s->counter = 0;
}

void SelectSpriteSlots::showSprite(std::int32_t index, std::int32_t priority,
                                   std::int32_t textureIndex, std::int16_t x, std::int16_t y,
                                   std::int16_t u, std::int16_t v, std::int16_t w, std::int16_t h,
                                   const float (&colour)[4]) {
    Slot* s = slot(index);
    if (!s)
        return;
    // Reuses the slot's sprite and makes a new one only if the slot has none; it is stored back at
    // the end.
    RRef<RSprite> sprite = s->sprite ? s->sprite : RRef<RSprite>(new RSprite(0));
    if (!sprite)
        return;
    // Needed on each show, because hideSprite takes the sprite off its screen.
    sprite->setScreen(findScreenById(MAIN_SCREEN_ID));
    RRef<RTexture> shown = texture(textureIndex);
    // With an unknown or unloaded id the white texture stands in, so the sprite appears as a plain
    // area in the given colour.
    if (!shown)
        if (const RGraphicsSystem* graphics = graphicsSystem())
            shown = graphics->whiteTexture();
    if (sprite->texture() != shown)
        sprite->setTexture(shown);
    sprite->setPriority(priority);
    sprite->setUvRectPixels(u, v, w, h);
    sprite->setPosition(static_cast<float>(x), static_cast<float>(y));
    sprite->setDepth(0.0f);
    sprite->setColor(colour[0], colour[1], colour[2], colour[3]);
    sprite->setVisible(true);
    s->sprite = std::move(sprite);
}

// Also ends a running effect. The sprite object stays in the slot for the next show, while its
// screen and texture are let go.
void SelectSpriteSlots::hideSprite(std::int32_t index) {
    Slot* s = slot(index);
    if (!s || !s->sprite)
        return;
    s->sprite->setVisible(false);
    s->sprite->setScreen(nullptr);
    s->sprite->setTexture(nullptr);
    s->active = 0;
    s->kind = 0;
}

void SelectSpriteSlots::update() {
    // Bounded by both slotCount and the real number of slots, with a negative slotCount taken as
    // 0, so it is harmless before initSlots has run.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(slotCount, 0)), slots.size());
    for (std::size_t i = 0; i < count; ++i)
        if (slots[i].active)
            stepSlot(slots[i]);
}

void SelectSpriteSlots::stepSlot(Slot& s) {
    RSprite* sprite = s.sprite.get();
    // The value before this step's increment, so the first update after startEffect draws step 0.
    const std::uint16_t c = s.counter;
    switch (s.kind) {
    case EFFECT_POP: {
        const std::uint8_t b = curveAt(POP_SCALE, c);
        // The curve's last value before the 0 is 100, so a pop that runs to its end leaves the
        // sprite at full size after 22 steps.
        if (b == 0 || !sprite)
            s.kind = EFFECT_STOP;
        else
            sprite->setScale(static_cast<float>(b) / 100.0f, static_cast<float>(b) / 100.0f);
        break;
    }
    case EFFECT_BLINK: {
        const std::uint8_t b = curveAt(BLINK_ALPHA, c);
        if (b == 0 || !sprite)
            s.kind = EFFECT_STOP;
        else
            setAlpha(*sprite, static_cast<float>(b) / 100.0f);
        break;
    }
    case EFFECT_FADE_IN_OUT:
        if (!sprite) {
            s.kind = EFFECT_STOP;
        } else if (c <= FADE_LENGTH) {
            // Alpha is 0 at counter 0 and again at 60; the step at 61 hides the sprite.
            setAlpha(*sprite, riseAndFall(c));
        } else {
            // Hidden but left on its screen: the next show only clears the hidden bit.
            s.kind = EFFECT_STOP;
            sprite->setVisible(false);
        }
        break;
    // Both kinds share one endless cycle, which runs until another effect is started on the slot
    // or the sprite is hidden.
    case EFFECT_BREATHE_1P:
    case EFFECT_BREATHE_2P: {
        if (!sprite) {
            s.kind = EFFECT_STOP;
            break;
        }
        // Wraps before the shade is computed, which is why s.counter is read below instead of the
        // copy c.
        if (s.counter > FADE_LENGTH)
            s.counter = 0;
        // The shade falls from 1 at counter 0 to 2/3 at 30 and is back at 1 at 60, so the wrap
        // causes no jump.
        const float shade = 1.0f - riseAndFall(s.counter) / 3.0f;
        sprite->setColor(shade, shade, shade, sprite->vertexColor()[3]);
        break;
    }
    case EFFECT_SLOW_FADE_IN:
        // Alpha reaches 1 at counter 75 and holds there; the slot stays active until the counter
        // passes SLOW_FADE_LAST.
        if (!sprite || c > SLOW_FADE_LAST)
            s.kind = EFFECT_STOP;
        else
            setAlpha(*sprite, std::min(static_cast<float>(c) / SLOW_FADE_STEPS, 1.0f));
        break;
    default:
        // A stopped slot keeps its active byte until this update clears the three together.
        s.active = 0;
        s.kind = EFFECT_STOP;
        s.counter = 0;
        // Returns past the increment below, so the cleared counter stays 0.
        return;
    }
    ++s.counter;
}
