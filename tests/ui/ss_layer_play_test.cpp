// The part-animation layer's playback, read through the screen probe after each update: the
// binding steps, the play calls and their end modes, the pause frame, the frame step, the start
// delay, stop and the written play state, the sprites kept between plays, frameless animations
// and the invalid layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/ui_resource_tables.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/ss_layer.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/ss_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace ss_layer_play_tests {

using ss_writer::DrawRecord;

constexpr int MAIN = FrameDrawPasses::MAIN_SCREEN;
// The last frame is therefore 19, which the cases below count on when a play starts, ends or is
// set beyond the file.
constexpr std::int32_t COUNTED_FRAMES = 20;
// Part "a" of animation 0 stands at x = FRAME_SPACING * frame, which the tests read back.
constexpr std::int16_t FRAME_SPACING = 10;

// Builds one 8 by 8 draw entry for a part at a given place; fields not set here keep the writer's
// defaults.
DrawRecord cell(std::uint16_t part, std::int16_t x, std::int16_t y) {
    DrawRecord record;
    record.part = part;
    record.cellWidth = 8;
    record.cellHeight = 8;
    record.x = x;
    record.y = y;
    return record;
}

// Animation 0: 20 frames at 60 per second, two parts a frame ("a" and "b"). Animation 1: 4
// frames of three parts; animation 2: 3 frames of two parts; animation 3: no frames.
ss_writer::File countedFile() {
    ss_writer::File file;
    ss_writer::Animation counted;
    counted.framesPerSecond = 60;
    counted.parts = {{"a", 0}, {"b", 1}};
    // Only part "a" moves, from x = 0 in frame 0 to x = 190 in frame 19. Part "b" stays at (0,
    // 50), so it tells nothing about the frame.
    for (std::int16_t f = 0; f < COUNTED_FRAMES; ++f)
        counted.frames.push_back(
            {{cell(0, static_cast<std::int16_t>(FRAME_SPACING * f), 0), cell(1, 0, 50)}});
    ss_writer::Animation three;
    three.framesPerSecond = 30;
    three.parts = {{"c", 0}, {"d", 1}, {"e", 0}};
    for (int f = 0; f < 4; ++f)
        three.frames.push_back({{cell(0, 0, 0), cell(1, 20, 0), cell(2, 40, 0)}});
    ss_writer::Animation two;
    two.parts = {{"f", 0}, {"g", 1}};
    for (int f = 0; f < 3; ++f)
        two.frames.push_back({{cell(0, 0, 0), cell(1, 20, 0)}});
    ss_writer::Animation empty;
    // The part is still named although no frame draws it, so a test can ask for "h" and be refused
    // for want of frames, not for an unknown name.
    empty.parts = {{"h", 0}};
    // The position in this list is the animation number the tests pass, so the order matters: the
    // three-part animation is 1 and the two-part one is 2.
    file.animations = {counted, three, two, empty};
    return file;
}

class SsLayerPlay : public SsLayerUiTest {
protected:
    // Binds the file's bytes directly, without a table index. The 10 is the priority that the
    // tests later read back from the sprites and the part overrides.
    RRef<LSsLayer> makeLayer(const ss_writer::File& file) {
        return RRef<LSsLayer>(
            new LSsLayer(0, 10, makeKeySheet(4, {0, 1}, pages), ssFileBytes(file)));
    }

    // The frame of animation 0 the layer draws (from part "a"'s place), -1 when it draws none.
    int shownFrame(const LSsLayer& layer) {
        // Works back from the screen to the frame: the first sprite's probed x divided by the
        // spacing, so x = 70 gives frame 7. This holds only while the layer stands at x = 0,
        // unscaled, and plays animation 0; the other animations keep their first part at x = 0 and
        // would read as frame 0.
        const ScreenProbe seen = probe();
        if (layer.sprites().empty())
            return -1;
        const ProbedObject* first = seen.find(layer.sprites()[0].get());
        // A sprite the probe doesn't list and one that is listed but won't draw both count as
        // showing nothing.
        if (!first || !first->willDraw)
            return -1;
        return static_cast<int>(first->x) / FRAME_SPACING;
    }
};

// Both ends are included and the direction follows from their order: counting(19, 0) gives 20
// values going down, and equal ends give one value.
std::vector<int> counting(int from, int to) {
    std::vector<int> frames;
    for (int f = from; from <= to ? f <= to : f >= to; f += from <= to ? 1 : -1)
        frames.push_back(f);
    return frames;
}

// Joins two expected sequences. The left one is taken by value, so appending changes a copy and
// not the caller's vector.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each case starts a play, then does one update per expected entry and records what the probe
// sees, so the length of the list sets the number of updates.
TEST_F(SsLayerPlay, EachPlayShowsItsFramesUpdateByUpdate) {
    struct Case {
        const char* name;
        // Runs before the first update, so frames[0] is what the first update shows.
        std::function<void(LSsLayer&)> start;
        std::vector<int> frames; // shown after each update, -1 for nothing
        std::int16_t state;      // after the last update
    };
    const auto fromStart = [](std::int32_t endMode, float stop, float loop = 0.0f) {
        // Captures by value because the returned function runs after fromStart has returned, when
        // references to its parameters would dangle.
        return [=](LSsLayer& l) {
            l.playFromStart(0, endMode);
            l.setStopFrame(stop);
            l.setLoopFrame(loop);
        };
    };
    // Values repeated at the end of a list are deliberate. In {5, 4, 3, 2, 2} the fourth update
    // reaches the end and the fifth proves it is held. In the looping cases the stop frame 4 must
    // never appear: the update after 3 shows 0 in mode 2 and the loop frame 2 in mode 3.
    const Case cases[] = {
        {"playRange 5 to 2 plays backward and holds 2",
         [](LSsLayer& l) { l.playRange(0, 5, 2); },
         {5, 4, 3, 2, 2},
         LSsLayer::STATE_HOLDING},
        {"playRange from beyond the last frame starts at 0",
         [](LSsLayer& l) { l.playRange(0, 99, 3); },
         {0, 1, 2, 3, 3},
         LSsLayer::STATE_HOLDING},
        {"playRange to beyond the last frame stops at the last",
         [](LSsLayer& l) { l.playRange(0, 17, 99); },
         {17, 18, 19, 19},
         LSsLayer::STATE_HOLDING},
        {"showFrame shows its frame from the next update and keeps it",
         [](LSsLayer& l) { l.showFrame(0, 7); },
         {7, 7, 7},
         LSsLayer::STATE_PLAYING},
        {"playReverseFromEnd reaches 0 and holds it", [](LSsLayer& l) { l.playReverseFromEnd(0); },
         counting(19, 0) + std::vector<int>{0}, LSsLayer::STATE_HOLDING},
        {"end mode 0 shows 0 to N-1, then hides",
         fromStart(0, 4.0f),
         {0, 1, 2, 3, -1, -1},
         LSsLayer::STATE_IDLE},
        {"end mode 1 shows N from the next update on",
         fromStart(1, 4.0f),
         {0, 1, 2, 3, 4, 4},
         LSsLayer::STATE_HOLDING},
        {"end mode 2 jumps back to the start without N",
         fromStart(2, 4.0f),
         {0, 1, 2, 3, 0, 1, 2, 3, 0},
         LSsLayer::STATE_PLAYING},
        {"end mode 3 jumps back to the loop frame without N",
         fromStart(3, 4.0f, 2.0f),
         {0, 1, 2, 3, 2, 3, 2, 3},
         LSsLayer::STATE_PLAYING},
        {"a pause frame of 15 pauses on 15",
         [](LSsLayer& l) {
             l.playFromStart(0, 1);
             // Sixteen updates show 0 to 15, and two more must still show 15 where an unpaused
             // play would have gone on to 17.
             l.setPauseFrame(15);
         },
         counting(0, 15) + std::vector<int>{15, 15}, LSsLayer::STATE_PAUSED},
        {"a frame step of 0.5 shows each frame for two updates",
         [](LSsLayer& l) {
             l.playFromStart(0, 1);
             // The expected list fits positions 0, 0.5, 1, 1.5 and so on with the fraction
             // dropped: 0, 0, 1, 1, 2, 2, 3.
             l.setFrameStep(0.5f);
         },
         {0, 0, 1, 1, 2, 2, 3},
         LSsLayer::STATE_PLAYING},
        {"delayStartBy40 shows nothing for 40 updates, then the start frame",
         [](LSsLayer& l) {
             l.playFromStart(0, 1);
             // The delay uses up no frames: update 41 shows frame 0, not frame 40 or the last one.
             l.delayStartBy40();
         },
         std::vector<int>(40, -1) + std::vector<int>{0, 1, 2}, LSsLayer::STATE_PLAYING},
        {"a frame beyond the last is shown as the last",
         [](LSsLayer& l) {
             l.showFrame(0, 3);
             // The current frame and the loop frame are both put past 19, so a jump back to the
             // loop frame on the second update would also land on 40 and must still be shown as
             // 19.
             l.setCurrentFrame(40.0f);
             l.setLoopFrame(40.0f);
         },
         {19, 19},
         LSsLayer::STATE_PLAYING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layer for each case keeps the stop frame, frame step or delay of one case out of
        // the next.
        const RRef<LSsLayer> layer = makeLayer(countedFile());
        c.start(*layer);
        std::vector<int> shown;
        for (std::size_t u = 0; u < c.frames.size(); ++u) {
            updateAllLayers();
            shown.push_back(shownFrame(*layer));
        }
        EXPECT_EQ(shown, c.frames);
        // The state is compared once, after the last update, so a case must list enough updates to
        // reach the state it expects.
        EXPECT_EQ(layer->playState(), c.state);
    }
}

TEST_F(SsLayerPlay, ThePauseFrameIsSpentAndWritingStateOneResumes) {
    const RRef<LSsLayer> layer = makeLayer(countedFile());
    layer->playFromStart(0, LSsLayer::END_HOLD);
    layer->setPauseFrame(5);
    // The updates show 0, 1, 2, 3, 4, 5, 5: the sixth reaches the pause frame and the seventh
    // checks that the play stays there.
    for (int u = 0; u < 7; ++u)
        updateAllLayers();
    EXPECT_EQ(layer->playState(), LSsLayer::STATE_PAUSED);
    // The pause frame is cleared once reached. If it stayed at 5, the resumed play would meet it
    // again on its first update.
    EXPECT_EQ(layer->pauseFrame(), -1);
    EXPECT_EQ(shownFrame(*layer), 5);
    // Writing the state is enough to resume, with no new play call. The first update afterwards
    // shows 5 once more before the play moves on to 6.
    layer->setPlayState(LSsLayer::STATE_PLAYING);
    std::vector<int> shown;
    for (int u = 0; u < 3; ++u) {
        updateAllLayers();
        shown.push_back(shownFrame(*layer));
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 6, 7}));
}

TEST_F(SsLayerPlay, StopHidesAtTheNextUpdateAndGoesIdle) {
    const RRef<LSsLayer> layer = makeLayer(countedFile());
    layer->playFromStart(0, LSsLayer::END_HOLD);
    updateAllLayers();
    updateAllLayers();
    EXPECT_EQ(shownFrame(*layer), 1);
    // Stopping only records a request. The sprites stay as they are until an update carries it
    // out, which is why the state and the picture are checked both before and after the next
    // update.
    layer->stop();
    EXPECT_EQ(layer->playState(), LSsLayer::STATE_STOP_REQUESTED);
    EXPECT_EQ(shownFrame(*layer), 1) << "the stop shows at the next update";
    updateAllLayers();
    EXPECT_EQ(shownFrame(*layer), -1);
    EXPECT_EQ(layer->playState(), LSsLayer::STATE_IDLE);
    // The layer itself is hidden, not just its sprites, and its current and stop frames go back to
    // 0.
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->currentFrame(), 0.0f);
    EXPECT_EQ(layer->stopFrame(), 0.0f);
    // A new play shows the layer again.
    layer->showFrame(0, 4);
    updateAllLayers();
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(shownFrame(*layer), 4);
}

TEST_F(SsLayerPlay, SpritesAreMadeAgainOnlyWhenTheLargestEntryCountDiffers) {
    const RRef<LSsLayer> layer = makeLayer(countedFile());
    ASSERT_EQ(layer->spriteCount(), 2) << "animation 0 is bound with its sprites";
    // These references keep the old sprites alive after the layer drops them. That lets their
    // screen be read later, and no new sprite can reuse an old address and pass for a kept one.
    const std::vector<RRef<RSprite>> first = layer->sprites();
    for (const RRef<RSprite>& sprite : first) {
        EXPECT_EQ(sprite->screen(), ui().screen(MAIN));
        // Sprites are made hidden; binding alone shows nothing.
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_EQ(sprite->priority(), 10);
    }
    // The entry count stays at two, so the same sprites must remain, in the same order, though the
    // animation changed.
    layer->playFromStart(2, LSsLayer::END_HOLD); // two entries too
    EXPECT_EQ(layer->sprites(), first);
    // Going from two entries to three replaces the whole set; the loop below checks that no old
    // sprite is among the new ones.
    layer->playFromStart(1, LSsLayer::END_HOLD); // three entries
    ASSERT_EQ(layer->spriteCount(), 3);
    for (const RRef<RSprite>& sprite : layer->sprites())
        EXPECT_EQ(std::find(first.begin(), first.end(), sprite), first.end());
    for (const RRef<RSprite>& old : first)
        EXPECT_FALSE(old->screen()) << "the old sprites left the screen";
    updateAllLayers();
    // Exactly three drawn objects also shows that the two old sprites no longer draw.
    EXPECT_EQ(probe().drawn().size(), 3u);
}

TEST_F(SsLayerPlay, BindingResetsTheLayerAndSetsTheFrameStepFromAnimationZero) {
    SsEntries entries;
    ss_writer::File slow = countedFile();
    slow.animations[0].framesPerSecond = 30;
    // The entry must be filled before setData below is given index 7.
    SsEntries::entries[7] = ssFileBytes(slow);
    const RRef<LSsLayer> layer = makeLayer(countedFile());
    // Animation 0 runs at 60 frames per second and animation 1 at 30, so a step of 1.0 shows that
    // the rate is taken from animation 0.
    EXPECT_EQ(layer->frameStep(), 1.0f);
    // From here to the part colour, the layer is moved away from the values checked after binding;
    // a field left at its default would pass even if binding never reset it. Playing animation 1
    // also changes the sprite count to three.
    layer->playFromStart(1, LSsLayer::END_HOLD);
    layer->setPauseFrame(3);
    layer->setFlip(true, true);
    layer->setDrawOffset(5, 6);
    layer->setScale(2.0f, 3.0f);
    layer->setPosition(100.0f, 200.0f, 4.0f);
    layer->setColor(0.5f, 0.5f, 0.5f, 0.5f);
    layer->setColor2(0.25f, 0.25f, 0.25f, 0.25f);
    layer->setPartImage(1, pages[0]);
    // Asserted because the override checks below would prove nothing if this colour had not been
    // taken.
    ASSERT_TRUE(layer->setPartColor("c", 0x80808080));

    EXPECT_TRUE(layer->setData(makeKeySheet(4, {0, 1}, pages), 7));
    EXPECT_FALSE(layer->isInvalid());
    EXPECT_EQ(layer->tableIndex(), 7);
    // The new file's animation 0 runs at 30 frames per second, and 30 / 60 gives half a frame per
    // update.
    EXPECT_EQ(layer->frameStep(), 0.5f);
    EXPECT_EQ(layer->currentAnimation(), 0);
    EXPECT_EQ(layer->spriteCount(), 2);
    EXPECT_EQ(layer->playState(), LSsLayer::STATE_IDLE);
    EXPECT_EQ(layer->pauseFrame(), -1);
    EXPECT_FALSE(layer->flipX());
    EXPECT_FALSE(layer->flipY());
    EXPECT_EQ(layer->drawOffsetX(), 0);
    EXPECT_EQ(layer->drawOffsetY(), 0);
    EXPECT_EQ(layer->appliedScaleX(), 1.0f);
    EXPECT_EQ(layer->appliedScaleY(), 1.0f);
    EXPECT_EQ(layer->x(), 0.0f);
    EXPECT_EQ(layer->y(), 0.0f);
    EXPECT_EQ(layer->z(), 4.0f) << "depth is kept";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layer->color()[i], 1.0f);
        EXPECT_EQ(layer->color2()[i], 1.0f);
    }
    EXPECT_FALSE(layer->partImage(1));
    // Three comes from animation 1, though animation 0 is current and has only two parts: the
    // overrides are sized for the whole file.
    ASSERT_EQ(layer->partOverrides().size(), 3u) << "the largest part count of the file";
    for (const LSsLayer::PartOverride& entry : layer->partOverrides()) {
        EXPECT_EQ(entry.colourMode, LSsLayer::NO_COLOUR_MODE);
        EXPECT_EQ(entry.visible, 1);
        EXPECT_EQ(entry.priority, 10);
        EXPECT_EQ(entry.red, 1.0f);
    }
    EXPECT_TRUE(layer->isDirty());
}

TEST_F(SsLayerPlay, AnAnimationWithoutFramesEndsAtOnceAndDrawsNothing) {
    ss_writer::File file = countedFile();
    // Written by hand instead of through makeLayer because the layout is needed to find the bytes
    // to change.
    ss_writer::Written written = ss_writer::writeSsData(file);
    ASSERT_TRUE(written.bytes) << written.error;
    // Animation 3 has no frames as written; animation 2's count made negative has none too.
    std::uint8_t* count = written.bytes->data() + written.layout.animations[2].record + 30;
    // The count is a signed 16-bit value with its low byte first, so FE FF reads as -2. It is
    // changed before the layer is built from these bytes.
    count[0] = 0xFE;
    count[1] = 0xFF;
    const RRef<LSsLayer> layer(new LSsLayer(0, 10, makeKeySheet(4, {0, 1}, pages), written.bytes));
    ASSERT_FALSE(layer->isInvalid()) << "a frame count of 0 or below is no fault";
    for (const std::int32_t animation : {2, 3}) {
        SCOPED_TRACE(animation);
        // The last frame is given as 0 and does not drop to -1 or below, as the count less one
        // would.
        EXPECT_EQ(layer->lastFrame(animation), 0);
        layer->playFromStart(animation, LSsLayer::END_HOLD);
        // The play is finished within the call itself, before any update; the next update then
        // turns it idle.
        EXPECT_EQ(layer->playState(), LSsLayer::STATE_FINISHED);
        EXPECT_EQ(layer->spriteCount(), 0);
        updateAllLayers();
        EXPECT_EQ(layer->playState(), LSsLayer::STATE_IDLE);
        // Forcing the playing state checks that an update with no frame to show still draws
        // nothing.
        layer->setPlayState(LSsLayer::STATE_PLAYING);
        updateAllLayers();
        EXPECT_TRUE(probe().drawn().empty());
        // Each name does belong to its animation, so the null result comes from the lack of
        // frames.
        EXPECT_FALSE(layer->createPartSprite(animation, animation == 3 ? "h" : "f", -1));
    }
}

TEST_F(SsLayerPlay, ALayerWithoutDataIsInvalidAndEveryOperationDoesNothing) {
    SsEntries entries; // entry 3 has no data
    const RRef<LSsLayer> layer(new LSsLayer(0, 10, makeKeySheet(4, {0, 1}, pages), 3));
    const RRef<LSsLayer> empty(new LSsLayer(0, 10, nullptr, RRef<RMemBlock>()));
    // One layer failed through its table index and the other through an empty block; both must
    // behave alike. The raw pointers are borrowed from the two references above.
    for (LSsLayer* l : {layer.get(), empty.get()}) {
        EXPECT_TRUE(l->isInvalid());
        l->playFromStart(0, LSsLayer::END_HOLD);
        l->showFrame(0, 1);
        l->playRange(0, 0, 3);
        l->playReverseFromEnd(0);
        l->setPlayState(LSsLayer::STATE_PLAYING);
        l->stop();
        l->delayStartBy40();
        updateAllLayers();
        EXPECT_EQ(l->playState(), LSsLayer::STATE_IDLE);
        EXPECT_EQ(l->startDelay(), 0);
        EXPECT_EQ(l->lastFrame(0), 0);
        // A caller still gets a usable texture, the white one, instead of null.
        EXPECT_EQ(l->frameTexture(0, 0), ui().graphics().whiteTexture());
        EXPECT_FALSE(l->setPartColor("a", 0xFF0000FF));
        EXPECT_FALSE(l->setPartVisible("a", 0));
        EXPECT_FALSE(l->showOnlyPart("a"));
        EXPECT_FALSE(l->setPartPriority("a", 3));
        l->setPartImage(0, pages[0]);
        EXPECT_FALSE(l->partImage(0));
        EXPECT_FALSE(l->createPartSprite(0, "a", -1));
        EXPECT_FALSE(l->createPartSpriteInCurrent("a", -1));
        EXPECT_EQ(l->spriteCount(), 0);
    }
    // The requested index is kept even though binding failed, while a layer given its data
    // directly has none.
    EXPECT_EQ(layer->tableIndex(), 3);
    EXPECT_EQ(empty->tableIndex(), LSsLayer::NO_TABLE_INDEX);
    EXPECT_TRUE(probe().objects().empty());
}

// The application's table: entry 2's path read through the application's factory reader.
class SsLayerFromTable : public SsLayerPlay {
protected:
    // Static because the reader is passed as a plain function pointer and has no fixture object to
    // reach. It outlives each test for that reason, so TearDown clears it.
    static inline RRef<RMemBlock> nowLoading;
    static RRef<RMemBlock> readFile(std::u16string_view path) {
        // Only entry 2's path yields data. Any other path gives null, which is how entry 3 comes
        // to have no file.
        return path == ssDataTable()[2].path ? nowLoading : nullptr;
    }
    UiAppOptions options() const override {
        UiAppOptions options;
        options.uiResourceFile = &readFile;
        return options;
    }
    void TearDown() override {
        // Releases the block before the base class tears down the rest of the fixture.
        nowLoading.reset();
        SsLayerPlay::TearDown();
    }
};

TEST_F(SsLayerFromTable, TheTableIndexConstructorTakesTheApplicationsEntry) {
    // Must be set before the layer is built, since the reader hands out whatever this holds when
    // it is called.
    nowLoading = ssFileBytes(countedFile());
    const RRef<LSsLayer> layer(new LSsLayer(0, 10, nullptr, 2));
    EXPECT_FALSE(layer->isInvalid());
    // The layer holds the very block the reader returned. The null key sheet did not make it
    // invalid.
    EXPECT_EQ(layer->data(), nowLoading);
    EXPECT_EQ(layer->animationCount(), 4);
    const RRef<LSsLayer> other(new LSsLayer(0, 10, nullptr, 3));
    EXPECT_TRUE(other->isInvalid()) << "entry 3 has no file";
    EXPECT_FALSE(other->setData(nullptr, 46));
    // A failed binding is not final: the same layer becomes valid again once it is given an index
    // with data.
    EXPECT_TRUE(other->setData(nullptr, 2));
    EXPECT_FALSE(other->isInvalid());
    EXPECT_FALSE(other->setData(nullptr, 47)) << "beyond the table";
    // A failed binding also invalidates a layer that was valid a moment before; it does not fall
    // back to its earlier data.
    EXPECT_TRUE(other->isInvalid());
}

} // namespace ss_layer_play_tests
