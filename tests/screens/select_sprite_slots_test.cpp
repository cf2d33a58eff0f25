// The select screens' sprite slots: the texture table (files and a sheet frame), showing and
// hiding a slot's sprite on screen 0, and the canned animations stepped update by update
// against their curves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "game/screens/select_sprite_slots.h"
#include "game/ui/ss_layer.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ss_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tools/content/hud_content.h"
#include "tools/content/hud_icon_content.h"

namespace select_sprite_slots_tests {

constexpr float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Owns the slots under test on top of the interface fixture. Each test shows a sprite in a slot,
// starts an effect, calls update by hand and reads the result straight from the sprite, so one
// update call is one step of the curve.
class SpriteSlots : public SsLayerUiTest {
protected:
    // The base set-up runs first because the slots' sprites come from what it creates. No texture
    // table is loaded here, so a test that needs real textures calls loadTextures itself.
    void SetUp() override {
        SsLayerUiTest::SetUp();
        slots.initSlots();
    }
    void TearDown() override {
        // The sprites and textures go before the pools and heaps they came from.
        slots.slots.clear();
        // The slots object is a member of the fixture and is destroyed after TearDown returns.
        // Without these explicit clears its sprites and textures would still be held when the base
        // class shuts down.
        slots.textures.clear();
        SsLayerUiTest::TearDown();
    }
    // A slot shown at (100, 50) with the white texture.
    RSprite& shown(std::int32_t index) {
        // Index 99 lies outside both the empty table and the nine-entry one loaded in the last
        // test, so the slot falls back to the white texture. The numbers after it are the position
        // and then the cut rectangle.
        slots.showSprite(index, 20, 99, 100, 50, 0, 0, 8, 8, WHITE);
        return *slots.slots[static_cast<std::size_t>(index)].sprite;
    }
    SelectSpriteSlots slots;
};

TEST_F(SpriteSlots, SlotsStartHiddenOffScreenAndShowingOnePutsItOnScreenZero) {
    // Both counts are asserted rather than expected, because the tests go on to index slots by
    // number.
    ASSERT_EQ(slots.slotCount, 50);
    ASSERT_EQ(slots.slots.size(), 50u);
    for (const SelectSpriteSlots::Slot& slot : slots.slots) {
        ASSERT_TRUE(slot.sprite);
        EXPECT_FALSE(slot.sprite->isVisible());
        EXPECT_EQ(slot.sprite->screen(), nullptr);
        EXPECT_FALSE(slot.sprite->texture());
    }
    // An empty texture index shows the white texture cut to the rectangle.
    const float colour[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    // The arguments after the slot are priority 40, texture index 5, position (120, 64), then the
    // rectangle's corner (2, 1) and size 5 by 6. Every value differs from its neighbours, so two
    // swapped arguments would show up below.
    slots.showSprite(3, 40, 5, 120, 64, 2, 1, 5, 6, colour);
    const RSprite& sprite = *slots.slots[3].sprite;
    EXPECT_EQ(sprite.screen(), findScreenById(0));
    EXPECT_EQ(sprite.texture(), ui().graphics().whiteTexture());
    EXPECT_TRUE(sprite.isVisible());
    EXPECT_EQ(sprite.priority(), 40);
    EXPECT_EQ(sprite.uvU(), 2.0f);
    EXPECT_EQ(sprite.uvV(), 1.0f);
    EXPECT_EQ(sprite.uvWidth(), 5.0f);
    EXPECT_EQ(sprite.uvHeight(), 6.0f);
    EXPECT_EQ(sprite.positionX(), 120.0f);
    EXPECT_EQ(sprite.positionY(), 64.0f);
    EXPECT_EQ(sprite.depth(), 0.0f);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(sprite.vertexColor()[k], colour[k]);
    // Hiding takes it off its screen and drops its texture; the next show puts it back.
    slots.startEffect(3, SelectSpriteSlots::EFFECT_POP);
    // The pop started just above has not been stepped yet, so the hide itself has to end it;
    // otherwise active would still be set when the slot is shown again.
    slots.hideSprite(3);
    EXPECT_FALSE(sprite.isVisible());
    EXPECT_EQ(sprite.screen(), nullptr);
    EXPECT_FALSE(sprite.texture());
    EXPECT_EQ(slots.slots[3].active, 0);
    // The returned reference is ignored on purpose: the checks go through the reference taken
    // before the hide, which also shows that the slot reuses the same sprite object.
    shown(3);
    EXPECT_EQ(sprite.screen(), findScreenById(0));
    EXPECT_TRUE(sprite.isVisible());
}

TEST_F(SpriteSlots, StartingAnEffectOnASlotWithoutASpriteChangesNothing) {
    // An empty sprite pointer must be noticed before the effect is recorded, so both kind and
    // active stay 0.
    slots.slots[7].sprite.reset();
    slots.startEffect(7, SelectSpriteSlots::EFFECT_BLINK);
    EXPECT_EQ(slots.slots[7].active, 0);
    EXPECT_EQ(slots.slots[7].kind, 0);
    slots.startEffect(70, SelectSpriteSlots::EFFECT_BLINK); // beyond the slots: nothing
    // The update walks over slot 7 while its sprite is still null; getting through it without a
    // crash is the check.
    slots.update();
}

TEST_F(SpriteSlots, APopScalesAlongItsCurveForTwentyTwoStepsThenTheSlotClears) {
    RSprite& sprite = shown(0);
    slots.startEffect(0, SelectSpriteSlots::EFFECT_POP);
    // The curve changes every second update, so each value is listed twice. It dips to 0.8, jumps
    // to 1.2, then falls by 0.04 at a time back to 1.
    const float scales[22] = {1.0f,  1.0f,  0.9f,  0.9f,  0.8f,  0.8f,  0.9f,  0.9f,
                              1.0f,  1.0f,  1.2f,  1.2f,  1.16f, 1.16f, 1.12f, 1.12f,
                              1.08f, 1.08f, 1.04f, 1.04f, 1.0f,  1.0f};
    // The kind must still be set after the 22nd update, although the scale is already back at 1 by
    // then.
    for (int c = 0; c < 22; ++c) {
        slots.update();
        EXPECT_FLOAT_EQ(sprite.scaleX(), scales[c]) << c;
        EXPECT_FLOAT_EQ(sprite.scaleY(), scales[c]) << c;
        EXPECT_EQ(slots.slots[0].kind, SelectSpriteSlots::EFFECT_POP) << c;
    }
    // Ending takes two updates: the 23rd clears the kind, and the 24th, which finds no kind,
    // clears active and the counter.
    slots.update();
    EXPECT_EQ(slots.slots[0].kind, 0);
    EXPECT_EQ(slots.slots[0].active, 1) << "the stop keeps active until the next update";
    slots.update();
    EXPECT_EQ(slots.slots[0].active, 0);
    EXPECT_EQ(slots.slots[0].counter, 0);
    EXPECT_FLOAT_EQ(sprite.scaleX(), 1.0f);
}

TEST_F(SpriteSlots, FadesBlinksAndBreathingFollowTheirCurves) {
    // Blink: 14 steps of 100, 60, 20 percent alpha.
    RSprite& blink = shown(1);
    slots.startEffect(1, SelectSpriteSlots::EFFECT_BLINK);
    const float alphas[7] = {1.0f, 0.6f, 0.2f, 1.0f, 0.6f, 0.2f, 1.0f};
    // Each alpha lasts two updates, so c / 2 picks the entry: updates 12 and 13 both read index 6,
    // which leaves the blink at full alpha. The 15th update then clears the kind.
    for (int c = 0; c < 14; ++c) {
        slots.update();
        EXPECT_FLOAT_EQ(blink.vertexColor()[3], alphas[c / 2]) << c;
    }
    slots.update();
    EXPECT_EQ(slots.slots[1].kind, 0);

    // Fade in and out: up over 30 steps, down over 30, hidden on the update that sees 61 but
    // left on its screen.
    RSprite& fade = shown(2);
    slots.startEffect(2, SelectSpriteSlots::EFFECT_FADE_IN_OUT);
    // The loop makes 61 updates, c being the counter value each one sees. At 15 the alpha is 0.5,
    // at 30 it peaks at 1, and at 60 it is back to 0 with the sprite still flagged visible.
    for (int c = 0; c <= 60; ++c) {
        slots.update();
        const float expected = c < 30 ? c / 30.0f : 1.0f - (c - 30) / 30.0f;
        EXPECT_NEAR(fade.vertexColor()[3], expected, 1e-5f) << c;
        EXPECT_TRUE(fade.isVisible()) << c;
    }
    // This is the 62nd update. Unlike hideSprite, the end of the fade clears visibility and kind
    // but leaves the sprite attached to screen 0.
    slots.update();
    EXPECT_FALSE(fade.isVisible());
    EXPECT_EQ(fade.screen(), findScreenById(0));
    EXPECT_EQ(slots.slots[2].kind, 0);

    // Breathing (both sides' kinds): to two thirds and back every 61 steps, alpha kept.
    for (const std::uint8_t kind :
         {SelectSpriteSlots::EFFECT_BREATHE_1P, SelectSpriteSlots::EFFECT_BREATHE_2P}) {
        const float colour[4] = {1.0f, 1.0f, 1.0f, 0.5f};
        // Both passes use slot 4. Breathing does not stop by itself, so on the second pass the new
        // show and start replace an effect that is still running.
        slots.showSprite(4, 20, 99, 0, 0, 0, 0, 8, 8, colour);
        RSprite& breathe = *slots.slots[4].sprite;
        slots.startEffect(4, kind);
        // 183 updates are three full periods of 61, enough to see the counter wrap twice. At c =
        // 30 e is 1 and the colour is 2/3; at c = 60 and again at the following c = 0 it is 1, so
        // full colour lasts two updates.
        for (int step = 0; step < 183; ++step) {
            slots.update();
            const int c = step % 61;
            const float e = c < 30 ? c / 30.0f : 1.0f - (c - 30) / 30.0f;
            EXPECT_NEAR(breathe.vertexColor()[0], 1.0f - e / 3.0f, 1e-5f) << step;
            // The sprite was shown at half alpha, so an effect that wrote alpha as well as colour
            // would be caught here.
            EXPECT_FLOAT_EQ(breathe.vertexColor()[3], 0.5f) << step;
        }
        EXPECT_EQ(slots.slots[4].kind, kind);
    }
}

TEST_F(SpriteSlots, TheSlowFadeReachesFullAlphaAtSeventyFiveAndStopsAfter7580) {
    RSprite& sprite = shown(5);
    slots.startEffect(5, SelectSpriteSlots::EFFECT_SLOW_FADE_IN);
    // Counter values 0 to 7580 take 7581 updates, and the kind must survive them all; the next
    // update ends the effect.
    for (int c = 0; c <= 7580; ++c) {
        slots.update();
        // The sampled points are 30 / 75 = 0.4, the last step below full alpha (74), the first at
        // full alpha (75) and the last one before the stop, where the ratio is capped at 1.
        if (c == 30 || c == 74 || c == 75 || c == 7580) {
            EXPECT_FLOAT_EQ(sprite.vertexColor()[3], std::min(c / 75.0f, 1.0f)) << c;
        }
        // An assertion is used so that an early stop ends the test at once instead of reporting
        // thousands of failures.
        ASSERT_EQ(slots.slots[5].kind, SelectSpriteSlots::EFFECT_SLOW_FADE_IN) << c;
    }
    slots.update();
    EXPECT_EQ(slots.slots[5].kind, 0);
    EXPECT_FLOAT_EQ(sprite.vertexColor()[3], 1.0f);
}

TEST_F(SpriteSlots, TheTextureTableLoadsTheCursorFilesAndTheCountdownFrame) {
    SheetDataRoot root;
    // Every cursor but the 2P "01" label.
    for (const HudPicture& picture : hudIconPictures()) {
        const std::u16string_view path = picture.path;
        // The files have to be in the data root before loadTextures runs. The one left out belongs
        // to id 7.
        if (path.find(u"/charaselect/") != std::u16string_view::npos &&
            path != u"/spec_win/ui/charaselect/cursor_2p_moji01.rtex")
            root.put(path, makeHudPicture(picture));
    }
    // A select sheet whose rows stand for animations 0..27; key 26 names page 1.
    std::vector<std::int32_t> pageOfKey(27, 0);
    // Every other key stays on page 0, so finding page 1 at id 8 proves the countdown frame was
    // looked up through key 26 and not through some default.
    pageOfKey[26] = 1;
    ss_writer::File file;
    ss_writer::Animation animation;
    animation.parts = {{"digit", 26}};
    ss_writer::DrawRecord record;
    record.cellWidth = 8;
    record.cellHeight = 8;
    animation.frames.push_back({{record}});
    file.animations = {animation};
    const RRef<LSsLayer> layer(
        new LSsLayer(0, 1, makeKeySheet(28, pageOfKey, pages), ssFileBytes(file)));
    ASSERT_FALSE(layer->isInvalid());
    slots.loadTextures(selectScreenTextureTable(), layer.get(), SELECT_COUNTDOWN_ANIMATION);
    // Ids 0 to 7 come from files and id 8 from the sheet frame. The failed load keeps its place in
    // the table, so later ids do not shift.
    ASSERT_EQ(slots.textures.size(), 9u);
    EXPECT_EQ(slots.texture(8), pages[1]);
    for (std::int32_t id = 0; id < 8; ++id) {
        const RRef<RTexture> texture = slots.texture(id);
        if (id == 7) {
            EXPECT_FALSE(texture) << "a missing file leaves its id empty";
            continue;
        }
        ASSERT_TRUE(texture) << id;
        // Ids 0 to 3 are the 200-pixel-high pictures, and 4 to 6 are the 24-pixel-high ones.
        const bool base = id < 4;
        EXPECT_EQ(texture->imageWidth(), 100) << id;
        EXPECT_EQ(texture->imageHeight(), base ? 200 : 24) << id;
    }
    // The empty id shows the white texture.
    slots.showSprite(9, 10, 7, 0, 0, 0, 0, 4, 4, WHITE);
    EXPECT_EQ(slots.slots[9].sprite->texture(), ui().graphics().whiteTexture());
    // Showing the same slot again without hiding it must replace the white texture with the new
    // one.
    slots.showSprite(9, 10, 8, 0, 0, 0, 0, 4, 4, WHITE);
    EXPECT_EQ(slots.slots[9].sprite->texture(), pages[1]);
}

} // namespace select_sprite_slots_tests
