// The part-animation layer's part sprites, read through the screen probe: one table over draw
// records (pivots and their defaults, rotation and scales, flips, colour modes, record colours,
// alpha, skipped and hidden parts, tints and overrides), then the part operations (visibility,
// part images, priorities, the stand-alone part sprites), the refresh test and the sheet's
// textures.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "game/app/frame_draw_passes.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/ss_layer.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/ss_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace ss_layer_parts_tests {

using ss_writer::DrawRecord;

constexpr int MAIN = FrameDrawPasses::MAIN_SCREEN;
// Sprites show it as 511 - priority, so this layer's parts are expected at 501 unless a part has
// its own.
constexpr std::int32_t LAYER_PRIORITY = 10;
// Pi / 180: records give degrees, sprites hold radians.
constexpr float RADIANS_PER_DEGREE = 0.017453292f;

// Parts of every animation of the fixture's file, by index.
enum Part : std::uint16_t {
    // The order must match the list in parts(), because a draw record stores its part as an index
    // into that list.
    PLAIN,      // key 0 (page 0)
    SECOND,     // key 1 (page 1)
    HIDDEN,     // key 7, no picture; hidden in the file
    TINTED,     // key 0
    MULTIPLIED, // key 0, default colour mode 1
    KEY_FOUR,   // key 4 (page 0)
    ALSO_FOUR,  // key 4
    UNPICTURED, // key 7, no picture
};

std::vector<ss_writer::Part> parts() {
    // Each entry is name, picture key, hidden flag and default colour mode. Key 7 lies outside the
    // five keys of the fixture's sheet, which is what leaves two parts without a picture. Two
    // parts share key 4 so that replacing a key's picture can be seen on both.
    return {{"plain", 0},
            {"second", 1},
            {"hidden", 7, true},
            {"tinted", 0},
            {"multiplied", 0, false, 1},
            {"key_four", 4},
            {"also_four", 4},
            {"unpictured", 7}};
}

// A 41 x 21 cell at (2, 3) of its page, placed at (100, 50).
DrawRecord record(std::uint16_t part) {
    // The cell's sides are odd on purpose for the pivot cases: half of 41 is 20 and half of 21 is
    // 10 when rounded down, so a wrong rounding shows in the expected anchors.
    DrawRecord r;
    r.part = part;
    r.cellX = 2;
    r.cellY = 3;
    r.cellWidth = 41;
    r.cellHeight = 21;
    r.x = 100;
    r.y = 50;
    return r;
}

// Starts from the plain record and lets the caller change single fields, so that a case spells out
// only what it tests.
template <class Change> DrawRecord with(std::uint16_t part, Change change) {
    DrawRecord r = record(part);
    change(r);
    return r;
}

// Builds layers from descriptions written in the test: the lists become a file's bytes through the
// writer, and the layer reads those bytes as it would a loaded file.
class SsLayerParts : public SsLayerUiTest {
protected:
    // frames: the draw lists of animation 0; animation 1 has the same parts and one frame.
    RRef<LSsLayer> makeLayer(const std::vector<std::vector<DrawRecord>>& frames,
                             std::uint16_t group = 0) {
        ss_writer::File file;
        ss_writer::Animation first;
        first.parts = parts();
        for (const std::vector<DrawRecord>& list : frames)
            first.frames.push_back({list});
        ss_writer::Animation second;
        second.parts = parts();
        // Puts key_four at x = 300, away from the other records' 100, so that a sprite taken from
        // animation 1 can be told by its position.
        second.frames.push_back({{with(KEY_FOUR, [](DrawRecord& r) { r.x = 300; })}});
        file.animations = {first, second};
        // The list gives the page of each key from 0 up: key 1 is on page 1 and keys 0, 2, 3 and 4
        // are on page 0. Keys above 4 have no frame.
        return RRef<LSsLayer>(new LSsLayer(
            group, LAYER_PRIORITY, makeKeySheet(2, {0, 1, 0, 0, 0}, pages), ssFileBytes(file)));
    }
};

// What the probe saw of the layer's sprites, in sprite order.
struct Seen {
    // One entry for each of the layer's sprites, drawn or not, so index k here is sprite k of the
    // layer. The count takes in only those that will be drawn.
    std::vector<ProbedObject> sprites;
    int drawn = 0;
    const ProbedObject& operator[](std::size_t k) const { return sprites.at(k); }
};

// Looks up each sprite in the probe's snapshot. A sprite the probe doesn't know gets a default
// entry instead of being left out, which keeps the indices in step with the layer's.
Seen seenOf(const LSsLayer& layer, const ScreenProbe& probe) {
    Seen seen;
    for (const RRef<RSprite>& sprite : layer.sprites()) {
        const ProbedObject* found = probe.find(sprite.get());
        seen.sprites.push_back(found ? *found : ProbedObject{});
        seen.drawn += found && found->willDraw ? 1 : 0;
    }
    return seen;
}

// All cases share one file in which case i's records are frame i. Each case gets a new layer,
// shows its frame, applies its settings, runs one update and reads the sprites back. The setup
// therefore works on a layer already on its frame, and the one update has to bring in both.
TEST_F(SsLayerParts, EachRecordDressesItsSpriteAsTheStepsSay) {
    struct Case {
        const char* name;
        std::vector<DrawRecord> records;
        std::function<void(LSsLayer&)> setup;
        std::function<void(const Seen&, const std::vector<RRef<RTexture>>& pages)> check;
    };
    const auto none = [](LSsLayer&) {};
    const Case cases[] = {
        {"a plain record is centred at its place with its cell",
         {record(PLAIN)},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>& pages) {
             // An ASSERT inside a check leaves only the lambda, so the loop goes on to the next
             // case.
             ASSERT_EQ(s.drawn, 1);
             EXPECT_EQ(s[0].texture, pages[0].get());
             EXPECT_EQ(s[0].u, 2.0f);
             EXPECT_EQ(s[0].v, 3.0f);
             EXPECT_EQ(s[0].uvWidth, 41.0f);
             EXPECT_EQ(s[0].uvHeight, 21.0f);
             EXPECT_EQ(s[0].x, 100.0f);
             EXPECT_EQ(s[0].y, 50.0f);
             EXPECT_TRUE(s[0].centred);
             EXPECT_FALSE(s[0].screenFixed);
             EXPECT_EQ(s[0].scaleX, 1.0f);
             EXPECT_EQ(s[0].rotation, 0.0f);
             EXPECT_EQ(s[0].blendMode, 1);
             EXPECT_EQ(s[0].multiply, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
             // 511 - 10 = 501: the part has no priority of its own and shows the layer's.
             EXPECT_EQ(s[0].priorityField, 511 - LAYER_PRIORITY);
             EXPECT_FALSE(s[0].mirrorX);
         }},
        {"pivot x alone: y is half the height rounded down, from the bottom",
         {with(PLAIN, [](DrawRecord& r) { r.pivotX = 12; })},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // Giving either pivot ends the centring, and the missing one falls back to half the
             // cell. File pivots count up from the bottom while anchors count down from the top,
             // so y is 21 - 10 = 11.
             EXPECT_FALSE(s[0].centred);
             EXPECT_EQ(s[0].anchorX, 12.0f);
             EXPECT_EQ(s[0].anchorY, 21.0f - 10.0f);
         }},
        {"pivot y alone counts up from the bottom: x is half the width rounded down",
         {with(PLAIN, [](DrawRecord& r) { r.pivotY = 5; })},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             EXPECT_FALSE(s[0].centred);
             // 41 / 2 rounds down to 20, and y is 21 - 5 = 16 from the top.
             EXPECT_EQ(s[0].anchorX, 20.0f);
             EXPECT_EQ(s[0].anchorY, 16.0f);
         }},
        {"both pivots at 0 are the bottom-left corner",
         {with(PLAIN,
               [](DrawRecord& r) {
                   r.pivotX = 0;
                   r.pivotY = 0;
               })},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // Pivots of 0 are real values and not the same as absent ones, which would leave the
             // sprite centred. The bottom edge is 21 down from the top.
             EXPECT_EQ(s[0].anchorX, 0.0f);
             EXPECT_EQ(s[0].anchorY, 21.0f);
         }},
        {"the ignored flag bits announce no field",
         {with(PLAIN,
               [](DrawRecord& r) {
                   r.pivotX = 12;
                   r.ignoredFlags = ss_writer::IGNORED_FLAG_BITS;
               })},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // The same anchors as for pivot x alone. Had one of the ignored bits been taken for a
             // field, the values read after it would have shifted.
             EXPECT_EQ(s[0].anchorX, 12.0f);
             EXPECT_EQ(s[0].anchorY, 11.0f);
             EXPECT_FALSE(s[0].mirrorX);
         }},
        {"rotation 90 and the scale fields, with the layer's scale, offset and position",
         {with(PLAIN,
               [](DrawRecord& r) {
                   r.rotation = 90.0f;
                   r.scaleX = 2.0f;
                   r.scaleY = 0.5f;
               })},
         [](LSsLayer& l) {
             // Four settings with different roles: the scale multiplies the draw offset together
             // with the record's place, while position and offset are added afterwards, unscaled.
             l.setScale(1.5f, 1.5f);
             l.setDrawOffset(10, 20);
             l.setPosition(300.0f, 200.0f);
             l.setOffset(4.0f, 6.0f);
         },
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // x is 304 + 1.5 * 110 = 469, and y below is 206 + 1.5 * 70 = 311. Scaling the offset
             // as well would give 471 for x.
             EXPECT_FLOAT_EQ(s[0].x, 300.0f + 4.0f + 1.5f * (10 + 100));
             EXPECT_FLOAT_EQ(s[0].y, 200.0f + 6.0f + 1.5f * (20 + 50));
             // The layer's scale and the record's multiply: 1.5 * 2 = 3 and 1.5 * 0.5 = 0.75.
             EXPECT_FLOAT_EQ(s[0].scaleX, 3.0f);
             EXPECT_FLOAT_EQ(s[0].scaleY, 0.75f);
             EXPECT_FLOAT_EQ(s[0].rotation, 90.0f * RADIANS_PER_DEGREE);
         }},
        {"flip x mirrors the place about the draw offset, the pivot in the cell, the mirror bit",
         {with(PLAIN,
               [](DrawRecord& r) {
                   r.mirrorX = true;
                   r.pivotX = 12;
                   r.pivotY = 5;
               }),
          with(SECOND, [](DrawRecord& r) { r.x = -30; })},
         [](LSsLayer& l) {
             // The draw offset is the axis of the mirror: a place x lands at offset - x, so 640
             // keeps a layout made for the left side on the screen when it is flipped.
             l.setFlip(true, false);
             l.setDrawOffset(640, 0);
         },
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // The place becomes 540 and the anchor is measured from the cell's other side, 41 -
             // 12 = 29. The y values stay as they are without the flip.
             EXPECT_EQ(s[0].x, 640.0f - 100.0f);
             EXPECT_EQ(s[0].y, 50.0f);
             EXPECT_EQ(s[0].anchorX, 41.0f - 12.0f);
             EXPECT_EQ(s[0].anchorY, 21.0f - 5.0f);
             EXPECT_FALSE(s[0].mirrorX) << "the record's mirror, flipped back";
             // A negative place crosses the axis: 640 - (-30) = 670. This record has no mirror of
             // its own, so the flip sets the bit, and without pivots it stays centred.
             EXPECT_EQ(s[1].x, 640.0f + 30.0f);
             EXPECT_TRUE(s[1].mirrorX);
             EXPECT_TRUE(s[1].centred);
         }},
        {"flip y mirrors y about the draw offset and keeps the pivot as counted from the top",
         {with(PLAIN,
               [](DrawRecord& r) {
                   r.pivotX = 12;
                   r.pivotY = 5;
               })},
         [](LSsLayer& l) {
             l.setFlip(false, true);
             l.setDrawOffset(0, 360);
         },
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // y becomes 360 - 50 = 310. The anchor was 21 - 5 = 16 from the top, and turning the
             // cell over makes it 21 - 16 = 5, the pivot's own number.
             EXPECT_EQ(s[0].y, 360.0f - 50.0f);
             EXPECT_EQ(s[0].anchorX, 12.0f);
             EXPECT_EQ(s[0].anchorY, 5.0f);
             EXPECT_TRUE(s[0].mirrorY);
             EXPECT_FALSE(s[0].mirrorX);
         }},
        {"colour modes 1 to 3 select draw modes 4, 2 and 3",
         {with(PLAIN, [](DrawRecord& r) { r.colourMode = 1; }),
          with(PLAIN, [](DrawRecord& r) { r.colourMode = 2; }),
          with(PLAIN, [](DrawRecord& r) { r.colourMode = 3; })},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // The same part three times: the draw mode belongs to the record, and one part may
             // appear more than once in a list.
             ASSERT_EQ(s.drawn, 3);
             EXPECT_EQ(s[0].blendMode, 4);
             EXPECT_EQ(s[1].blendMode, 2);
             EXPECT_EQ(s[2].blendMode, 3);
             EXPECT_EQ(s[2].multiply, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
         }},
        {"a record's colour is alpha-blended; a part's own colour mode applies without a block",
         {with(PLAIN, [](DrawRecord& r) { r.colour = 0x336699; }), record(MULTIPLIED),
          with(MULTIPLIED,
               [](DrawRecord& r) {
                   r.colour = 0xFF8000;
                   r.colourMode = 3;
               })},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // 0x336699 splits into red 51, green 102 and blue 153, which divided by 255 are 0.2,
             // 0.4 and 0.6.
             EXPECT_EQ(s[0].blendMode, 1);
             EXPECT_FLOAT_EQ(s[0].multiply[0], 0x33 / 255.0f);
             EXPECT_FLOAT_EQ(s[0].multiply[1], 0x66 / 255.0f);
             EXPECT_FLOAT_EQ(s[0].multiply[2], 0x99 / 255.0f);
             // MULTIPLIED has default mode 1, so a record without a mode draws with 4, just as a
             // record that asks for mode 1 does.
             EXPECT_EQ(s[1].blendMode, 4);
             // Both the record's mode 3 and the part's default 1 give way to the colour.
             EXPECT_EQ(s[2].blendMode, 1) << "a colour makes the mode 0";
             EXPECT_FLOAT_EQ(s[2].multiply[1], 0x80 / 255.0f);
         }},
        {"the record's alpha times the second colour's alpha",
         {with(PLAIN, [](DrawRecord& r) { r.alpha = 128; })},
         [](LSsLayer& l) { l.setColor2(0.5f, 1.0f, 1.0f, 0.5f); },
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // The two alphas multiply to about 0.25. The second colour's red comes through in the
             // next check, since a record without a colour counts as white.
             EXPECT_FLOAT_EQ(s[0].multiply[3], 128.0f / 255.0f * 0.5f);
             EXPECT_FLOAT_EQ(s[0].multiply[0], 0.5f);
         }},
        {"an alpha-0 record draws nothing and the next entry takes its sprite",
         {with(PLAIN, [](DrawRecord& r) { r.alpha = 0; }),
          with(SECOND, [](DrawRecord& r) { r.x = 200; })},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>& pages) {
             // Sprites are handed out to drawn entries, not to list positions: the skipped record
             // uses none, the second record appears on sprite 0, and sprite 1 is left over and
             // hidden.
             ASSERT_EQ(s.drawn, 1);
             EXPECT_EQ(s[0].texture, pages[1].get());
             EXPECT_EQ(s[0].x, 200.0f);
             EXPECT_FALSE(s[1].visible);
         }},
        {"a zero-size record is skipped",
         {with(PLAIN,
               [](DrawRecord& r) {
                   r.cellWidth = 0;
                   r.cellHeight = 0;
               }),
          record(SECOND)},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>& pages) {
             // As with alpha 0, the skipped record takes no sprite and SECOND moves up to sprite
             // 0.
             ASSERT_EQ(s.drawn, 1);
             EXPECT_EQ(s[0].texture, pages[1].get());
         }},
        {"parts hidden in the file or without a picture are not drawn",
         {record(HIDDEN), record(UNPICTURED), record(SECOND)},
         none,
         [](const Seen& s, const std::vector<RRef<RTexture>>& pages) {
             // Two of the three records drop out for different reasons: the hidden flag, and a key
             // without a frame in the sheet.
             ASSERT_EQ(s.drawn, 1);
             EXPECT_EQ(s[0].texture, pages[1].get());
         }},
        {"setPartColor tints red at the frame's opacity; the tint wins over a record colour",
         {with(TINTED,
               [](DrawRecord& r) {
                   r.alpha = 128;
                   r.colour = 0x00FF00;
                   r.colourMode = 2;
               })},
         [](LSsLayer& l) { ASSERT_TRUE(l.setPartColor("tinted", 0xFF000080)); },
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // Mode 1 and no green show that the record's colour mode 2 and its colour 0x00FF00
             // were both passed over.
             EXPECT_EQ(s[0].blendMode, 1);
             EXPECT_EQ(s[0].multiply[0], 1.0f);
             EXPECT_EQ(s[0].multiply[1], 0.0f);
             EXPECT_EQ(s[0].multiply[2], 0.0f);
             // The expected alpha is 128 / 255 once. It is not multiplied again by the tint's low
             // byte 0x80, which would give about 0.25.
             EXPECT_FLOAT_EQ(s[0].multiply[3], 128.0f / 255.0f);
         }},
        {"a part priority reaches its sprite",
         {record(PLAIN), record(SECOND)},
         [](LSsLayer& l) { ASSERT_TRUE(l.setPartPriority("second", 3)); },
         [](const Seen& s, const std::vector<RRef<RTexture>>&) {
             // The first sprite keeps the layer's 10 and the second shows 511 - 3 = 508, so the
             // setting reaches the named part alone.
             EXPECT_EQ(s[0].priorityField, 511 - LAYER_PRIORITY);
             EXPECT_EQ(s[1].priorityField, 511 - 3);
         }},
    };
    // Gathers the cases' records into one set of frames, with the case's index as the frame
    // number.
    std::vector<std::vector<DrawRecord>> frames;
    for (const Case& c : cases)
        frames.push_back(c.records);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A new layer for each case, because flips, tints and scales would otherwise carry over
        // into the next.
        const RRef<LSsLayer> layer = makeLayer(frames);
        layer->showFrame(0, static_cast<std::int32_t>(i));
        c.setup(*layer);
        updateAllLayers();
        c.check(seenOf(*layer, probe()), pages);
    }
}

// Visibility is kept for each part and applied at the next update, so each change here is followed
// by one before the count is read.
TEST_F(SsLayerParts, ShowOnlyPartHidesTheOthersAndAnUnknownNameHidesAll) {
    const RRef<LSsLayer> layer = makeLayer({{record(PLAIN), record(SECOND), record(TINTED)}});
    layer->showFrame(0, 0);
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe()).drawn, 3);
    EXPECT_TRUE(layer->showOnlyPart("second"));
    updateAllLayers();
    Seen seen = seenOf(*layer, probe());
    ASSERT_EQ(seen.drawn, 1);
    // The one visible part is second in the list and still gets sprite 0.
    EXPECT_EQ(seen[0].texture, pages[1].get());
    // False only reports that the name wasn't found. The other parts are hidden all the same, so a
    // caller can't take it to mean that nothing happened.
    EXPECT_FALSE(layer->showOnlyPart("no such part"));
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe()).drawn, 0);
    // The low byte only: 0x100 hides.
    EXPECT_TRUE(layer->setPartVisible("plain", 1));
    EXPECT_TRUE(layer->setPartVisible("tinted", 0x101));
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe()).drawn, 2);
    // 0x100 has a low byte of 0 and hides the part, while 0x101 above has 1 and shows it. Only
    // "plain" is left afterwards.
    EXPECT_TRUE(layer->setPartVisible("tinted", 0x100));
    EXPECT_FALSE(layer->setPartVisible("Plain", 1)) << "names match exactly";
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe()).drawn, 1);
    // Returns the parts to the state in the file, which also brings back "second", hidden since
    // showOnlyPart.
    layer->resetParts();
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe()).drawn, 3);
}

// A replacement picture belongs to a key, not to a part or an animation. The test follows key 4
// through both parts that share it, a change of animation, a second setting and the two ways of
// removing it.
TEST_F(SsLayerParts, APartImageReplacesEveryPartOfItsKeyInEveryAnimation) {
    const RRef<LSsLayer> layer = makeLayer({{record(KEY_FOUR), record(ALSO_FOUR), record(PLAIN)}});
    const RRef<RTexture> picture = ui().makeTexture(16, 16);
    // Set before any frame is shown; the first update must already use it.
    layer->setPartImage(4, picture);
    layer->showFrame(0, 0);
    updateAllLayers();
    Seen seen = seenOf(*layer, probe());
    EXPECT_EQ(seen[0].texture, picture.get());
    EXPECT_EQ(seen[1].texture, picture.get());
    // PLAIN has key 0 and keeps its page.
    EXPECT_EQ(seen[2].texture, pages[0].get());
    layer->showFrame(1, 0);
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe())[0].texture, picture.get()) << "in animation 1 too";
    // Set again: the pair keeps its key with the new texture.
    layer->setPartImage(4, pages[1]);
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe())[0].texture, pages[1].get());
    // Without the replacement, key 4 goes back to the sheet's own picture on page 0.
    layer->clearPartImages();
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe())[0].texture, pages[0].get());
    // Set once more to show that resetParts drops the replacements too, not just visibility and
    // priorities.
    layer->setPartImage(4, picture);
    layer->resetParts();
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe())[0].texture, pages[0].get());
    EXPECT_FALSE(layer->partImage(4));
}

// Each part carries a priority of its own, filled from the layer's when the parts are reset.
// Changing the layer's marks it dirty, but the refresh that follows still reads the parts' copies:
// 501 stays until resetParts, then 511 - 40 = 471.
TEST_F(SsLayerParts, ALayerPriorityReachesThePartsOnlyAtTheNextReset) {
    const RRef<LSsLayer> layer = makeLayer({{record(PLAIN)}});
    layer->showFrame(0, 0);
    updateAllLayers();
    layer->setPriority(40);
    EXPECT_TRUE(layer->isDirty());
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe())[0].priorityField, 511 - LAYER_PRIORITY);
    layer->resetParts();
    updateAllLayers();
    EXPECT_EQ(seenOf(*layer, probe())[0].priorityField, 511 - 40);
}

// Counts refreshes over a chain of small changes to one layer. The steps build on each other and
// their order matters: "the same frame again" needs the step before it, and the hidden layer comes
// last because it ends the drawing.
TEST_F(SsLayerParts, ARefreshRunsOnlyWhenFrameAlphaPositionOrASettingChanged) {
    const RRef<LSsLayer> layer = makeLayer({{record(PLAIN)}, {record(SECOND)}});
    // Starts on frame 1 so that the later step to frame 0 is a real change.
    layer->showFrame(0, 1);
    // Read before the first update, so the test depends on differences only and not on refreshes
    // made while the layer was built.
    const std::uint32_t start = layer->buildCount();
    const struct {
        const char* name;
        std::function<void(LSsLayer&)> change;
        bool builds;
    } steps[] = {
        {"the first update", [](LSsLayer&) {}, true},
        {"nothing changed", [](LSsLayer&) {}, false},
        {"the second colour's red", [](LSsLayer& l) { l.setColor2(0.5f, 1.0f, 1.0f, 1.0f); },
         false},
        {"the first colour", [](LSsLayer& l) { l.setColor(0.5f, 0.5f, 0.5f, 1.0f); }, false},
        {"the rotation", [](LSsLayer& l) { l.setRotation(1.0f); }, false},
        {"the second colour's alpha", [](LSsLayer& l) { l.setAlpha(0.5f); }, true},
        {"the position", [](LSsLayer& l) { l.setPosition(3.0f, 0.0f); }, true},
        {"the offset", [](LSsLayer& l) { l.setOffset(0.0f, 2.0f); }, true},
        {"the depth alone", [](LSsLayer& l) { l.setPositionZ(5.0f); }, false},
        {"the frame", [](LSsLayer& l) { l.setCurrentFrame(0.0f); }, true},
        {"the same frame again", [](LSsLayer& l) { l.setCurrentFrame(0.0f); }, false},
        {"the draw offset", [](LSsLayer& l) { l.setDrawOffset(1, 1); }, true},
        {"the scale", [](LSsLayer& l) { l.setScale(2.0f, 2.0f); }, true},
        {"a part setter", [](LSsLayer& l) { l.setPartVisible("plain", 1); }, true},
        {"the draw layer", [](LSsLayer& l) { l.setDrawLayer(3); }, true},
        {"the visibility", [](LSsLayer& l) { l.setVisible(false); }, true},
    };
    // The expected count goes up only for steps marked true, so a refresh too many and one too few
    // both fail at the step that caused them. "plain" is already visible when the part setter
    // runs, yet a refresh is expected: a setter counts as a change even when the value stays the
    // same.
    std::uint32_t expected = start;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*layer);
        updateAllLayers();
        expected += step.builds ? 1 : 0;
        EXPECT_EQ(layer->buildCount(), expected);
    }
    EXPECT_EQ(seenOf(*layer, probe()).drawn, 0) << "a hidden layer draws nothing";
    // The draw layer set one step earlier has reached the sprite.
    EXPECT_EQ(layer->sprites()[0]->drawLayer(), 3);
}

TEST_F(SsLayerParts, APartSpriteIsFoundAsTheLayerWouldDrawItEvenWhenHidden) {
    // Frame 0 has "plain"; frame 1 "hidden" at 20 and "second" at 30; frame 2 "second" at 40 and
    // "plain" with alpha 0; frame 3 "tinted" with no size at 7. The different x values tell which
    // record a sprite was made from.
    const RRef<LSsLayer> layer = makeLayer({{record(PLAIN)},
                                            {with(HIDDEN, [](DrawRecord& r) { r.x = 20; }),
                                             with(SECOND, [](DrawRecord& r) { r.x = 30; })},
                                            {with(SECOND, [](DrawRecord& r) { r.x = 40; }),
                                             with(PLAIN, [](DrawRecord& r) { r.alpha = 0; })},
                                            {with(TINTED, [](DrawRecord& r) {
                                                r.cellWidth = 0;
                                                r.cellHeight = 0;
                                                r.x = 7;
                                            })}});
    // Moves the expected positions by 5: 20 is found at 25, 30 at 35, 40 at 45 and 7 at 12.
    layer->setDrawOffset(5, 0);
    // -1 searches the frames from the first. The part's hidden flag makes the sprite invisible but
    // doesn't keep it from being made.
    const RRef<RSprite> hidden = layer->createPartSpriteInCurrent("hidden", -1);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->texture(), ui().graphics().whiteTexture()) << "no picture: the white one";
    EXPECT_EQ(hidden->positionX(), 25.0f);
    EXPECT_EQ(hidden->screen(), ui().screen(MAIN));

    // The first frame holding the part, or only the frame asked for.
    const RRef<RSprite> anyFrame = layer->createPartSprite(0, "second", -1);
    ASSERT_TRUE(anyFrame);
    // 30 + 5: frame 1 is the first that holds the part.
    EXPECT_EQ(anyFrame->positionX(), 35.0f);
    EXPECT_EQ(anyFrame->texture(), pages[1]);
    const RRef<RSprite> inFrame = layer->createPartSprite(0, "second", 2);
    ASSERT_TRUE(inFrame);
    EXPECT_EQ(inFrame->positionX(), 45.0f);
    const RRef<RSprite> beyond = layer->createPartSprite(0, "second", 99);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->positionX(), 35.0f) << "a frame beyond the last searches them all";
    // Zero-size records are found; an alpha-0 record gives none; other names none.
    const RRef<RSprite> zeroSize = layer->createPartSprite(0, "tinted", -1);
    ASSERT_TRUE(zeroSize);
    EXPECT_EQ(zeroSize->positionX(), 12.0f);
    // Asking for one frame doesn't fall back to others: "plain" has alpha 0 in frame 2, so there
    // is no sprite, although the next line finds the part in frame 0.
    EXPECT_FALSE(layer->createPartSprite(0, "plain", 2));
    EXPECT_TRUE(layer->createPartSprite(0, "plain", -1));
    EXPECT_FALSE(layer->createPartSprite(0, "nowhere", -1));
    EXPECT_FALSE(layer->createPartSprite(0, "unpictured", -1)) << "no record of it";
    EXPECT_FALSE(layer->createPartSprite(5, "plain", -1)) << "no such animation";
    // Animation 1's record with the current animation's pictures.
    layer->setPartImage(4, pages[1]);
    const RRef<RSprite> other = layer->createPartSprite(1, "key_four", -1);
    ASSERT_TRUE(other);
    // 300 from animation 1's record plus the draw offset of 5.
    EXPECT_EQ(other->positionX(), 305.0f);
    EXPECT_EQ(other->texture(), pages[1]);
    // Nothing of them is drawn by the layer.
    updateAllLayers();
    EXPECT_TRUE(probe().drawn().empty());
}

// The placement query answers, without a sprite, what createPartSprite's sprite holds of its
// place, colour and priority, whatever moved, scaled, mirrored or tinted the part.
TEST_F(SsLayerParts, APartsPlacementIsWhatItsPartSpriteHolds) {
    // "plain" sets scale, rotation, alpha and colour at once and "second" has only a place, so
    // both filled and default fields are compared. Frame 1 holds "plain" with alpha 0, for the
    // case without a result.
    const RRef<LSsLayer> layer = makeLayer({{with(PLAIN,
                                                  [](DrawRecord& r) {
                                                      r.scaleX = 1.5f;
                                                      r.scaleY = 0.5f;
                                                      r.rotation = 30.0f;
                                                      r.alpha = 128;
                                                      r.colour = 0x336699u;
                                                  }),
                                             with(SECOND, [](DrawRecord& r) { r.x = -30; })},
                                            {with(PLAIN, [](DrawRecord& r) { r.alpha = 0; })}});
    // The settings pile up from step to step: the last one compares a part that is moved, scaled,
    // mirrored, faded and tinted together.
    const struct {
        const char* name;
        std::function<void(LSsLayer&)> change;
    } steps[] = {
        {"as made", [](LSsLayer&) {}},
        {"moved and offset",
         [](LSsLayer& l) {
             l.setPosition(7.0f, -3.0f);
             l.setOffset(2.0f, 4.0f);
             l.setDrawOffset(640, 360);
         }},
        {"scaled", [](LSsLayer& l) { l.setScale(2.0f, 0.5f); }},
        {"mirrored", [](LSsLayer& l) { l.setFlip(true, true); }},
        {"faded and re-prioritised",
         [](LSsLayer& l) {
             l.setColor2(0.5f, 1.0f, 1.0f, 0.25f);
             l.setPartPriority("plain", 77);
             l.setPartPriority("second", 511);
         }},
        {"tinted", [](LSsLayer& l) { l.setPartColor("second", 0x80FF40FFu); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*layer);
        for (const char* name : {"plain", "second"}) {
            // The sprite is made again after each change, so that both answers come from the same
            // settings.
            const RRef<RSprite> sprite = layer->createPartSprite(0, name, 0);
            const std::optional<LSsLayer::PartPlacement> place = layer->partPlacement(0, name, 0);
            ASSERT_TRUE(sprite);
            ASSERT_TRUE(place);
            EXPECT_FLOAT_EQ(place->x, sprite->positionX()) << name;
            EXPECT_FLOAT_EQ(place->y, sprite->positionY()) << name;
            EXPECT_FLOAT_EQ(place->scaleX, sprite->scaleX()) << name;
            EXPECT_FLOAT_EQ(place->scaleY, sprite->scaleY()) << name;
            EXPECT_FLOAT_EQ(place->rotation, sprite->rotation()) << name;
            for (int k = 0; k < 4; ++k)
                EXPECT_FLOAT_EQ(place->colour[k], sprite->vertexColor()[k]) << name << k;
            EXPECT_EQ(place->priority, sprite->priority()) << name;
            // The layer is still on animation 0, so the shorter call must agree with the one that
            // names it.
            const auto current = layer->partPlacementInCurrent(name, 0);
            ASSERT_TRUE(current);
            EXPECT_FLOAT_EQ(current->x, place->x);
        }
    }
    // No sprite, no placement: an alpha-0 record, an unknown name, an unknown animation.
    EXPECT_FALSE(layer->createPartSprite(0, "plain", 1));
    EXPECT_FALSE(layer->partPlacement(0, "plain", 1));
    EXPECT_FALSE(layer->partPlacement(0, "nowhere", -1));
    EXPECT_FALSE(layer->partPlacement(5, "plain", -1));
}

TEST_F(SsLayerParts, FrameTexturesComeFromTheSheetRowOfTheAnimation) {
    const RRef<LSsLayer> layer = makeLayer({{record(PLAIN)}});
    // The first argument is the key and the second the animation's row. The two checks tell them
    // apart: swapped, this would read key 0 and give page 0, and the next would read key 1 and
    // give page 1.
    EXPECT_EQ(layer->frameTexture(1, 0), pages[1]);
    EXPECT_EQ(layer->frameTexture(0, 1), pages[0]);
    EXPECT_FALSE(layer->frameTexture(7, 0)) << "no frame for the key";
    EXPECT_FALSE(layer->frameTexture(0, 5)) << "no such row";
    // Uses the first layer's bytes again without a sheet, so the missing sheet is the only
    // difference.
    const RRef<LSsLayer> bare(new LSsLayer(0, 1, nullptr, layer->data()));
    EXPECT_FALSE(bare->frameTexture(0, 0)) << "no sheet";
}

TEST_F(SsLayerParts, ARenderGroupWithoutAScreenMakesSpritesOnNoScreen) {
    const RRef<LSsLayer> layer = makeLayer({{record(PLAIN)}}, 9);
    // The sprite exists before a frame is shown. It is asserted because the checks below index
    // sprite 0.
    ASSERT_EQ(layer->spriteCount(), 1);
    layer->showFrame(0, 0);
    updateAllLayers();
    // Updating must work without a screen: the sprite is set up and marked visible as usual and
    // just belongs to none.
    EXPECT_FALSE(layer->sprites()[0]->screen());
    EXPECT_TRUE(layer->sprites()[0]->isVisible());
}

} // namespace ss_layer_parts_tests
