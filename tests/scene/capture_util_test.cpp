// Screen capture: the ring and its advance, the effect slots, the default flash, and the
// rebuild on a scale change. Built over the post-process chain's screens in a real context.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/core/random.h"
#include "engine/render/capture_util.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/post_process.h"
#include "engine/scene/world_node.h"
#include "tests/render/gl_test_context.h"
#include "tests/support/small_heaps.h"

namespace {

// Counts its calls; finishes after a set number of steps (never with 0).
class CountingEffect : public RCaptureEffectFunc {
public:
    explicit CountingEffect(int steps) : m_steps(steps) {}
    void start() override { ++starts; }
    void stop() override { ++stops; }
    // Increments before comparing. With m_steps 2 the first call gives 1 and returns true, the
    // second gives 2 and returns false, which ends the effect. With 0 the count has already passed
    // 0 at the first comparison, so the effect keeps running until something stops it.
    bool step(RSprite&, bool, RCaptureUtil&) override { return ++steps != m_steps; }
    int starts = 0;
    int stops = 0;
    int steps = 0;

private:
    int m_steps;
};

// Each test gets its own GL context, graphics system, post-process chain and capture object. The
// capture is bound to viewport 0 with continuous capture on, so a test that wants the idle ring
// has to switch that off itself.
class CaptureUtil : public ::testing::Test {
protected:
    // The order matters: the context opens before anything makes GL objects, the layout and
    // shaders are in place before the chain, and the chain is set up on both screens before init()
    // places the capture's sprites there.
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        // These settings outlive a test, so they go back to their defaults before the chain reads
        // them.
        postProcessSettings() = PostProcessSettings{};
        graphics = std::make_unique<RGraphicsSystem>();
        defaultNodes(*graphics);
        const LayoutRect layout{0, 0, 1280, 720};
        graphics->setScreenLayout(std::span(&layout, 1));
        graphics->setCurrentViewport(0);
        graphics->setShaderProgramsEnabled(true);
        graphics->initResources(RExpandedMemfsFileLoader::create(builtInShaderArchive()));
        world = RRef<RWorldNode>(new RWorldNode);
        captureScreen = RRef<R2dScreen>(new R2dScreen(0, 64, u"uiWorld0"));
        overlayScreen = RRef<R2dScreen>(new R2dScreen(2, 64, u"uiWorld0_fg"));
        setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
        capture = std::make_unique<RCaptureUtil>();
        // Viewport 0 and screen id 2, the id overlayScreen was made with. The display sprite is
        // expected on that screen.
        capture->init(0, 2);
        capture->setContinuousCapture(true);
    }
    void TearDown() override {
        // googletest runs TearDown after a skipped or failed SetUp too. A null graphics pointer
        // means that SetUp stopped before building anything, so there is nothing to release.
        if (!graphics)
            return;
        // Teardown goes from user to used: the capture with its sprites, the chain, the node tree,
        // the two screens, then the graphics resources and targets. The context closes last
        // because releasing GL objects needs it.
        capture.reset();
        releasePostProcessChain();
        releaseNodeTree(world);
        captureScreen.reset();
        overlayScreen.reset();
        resetFrameBufferStack();
        graphics->releaseResources();
        dropRenderTargets();
        graphics.reset();
        releaseAllUnusedTextures();
        gl.close();
    }

    // Declared first and so destroyed last: members are destroyed in reverse order, and the
    // objects below must be gone before the heaps are.
    SmallHeaps heaps{64 << 20, 64 << 20};
    GlTestContext gl;
    std::unique_ptr<RGraphicsSystem> graphics;
    RRef<RWorldNode> world;
    RRef<R2dScreen> captureScreen;
    RRef<R2dScreen> overlayScreen;
    std::unique_ptr<RCaptureUtil> capture;
};

// At scale 1 the ring textures have the size of the 1280 by 720 layout. The begin sprite sits on
// the captured screen and the end sprite on the overlay screen, so what the first screen draws
// falls between the two.
TEST_F(CaptureUtil, InitBuildsTheRingAndPlacesTheSprites) {
    EXPECT_EQ(capture->viewportIndex(), 0);
    EXPECT_EQ(capture->screenId(), 2);
    for (int i = 0; i < RCaptureUtil::RING_SIZE; ++i) {
        ASSERT_TRUE(capture->ringTexture(i));
        EXPECT_EQ(capture->ringTexture(i)->imageWidth(), 1280);
        EXPECT_EQ(capture->ringTexture(i)->imageHeight(), 720);
    }
    const RRef<RSprite>& display = capture->displaySprite();
    ASSERT_TRUE(display);
    EXPECT_EQ(display->screen(), overlayScreen.get());
    EXPECT_EQ(display->priority(), 511);
    EXPECT_EQ(display->drawLayer(), 5);
    EXPECT_EQ(capture->effectSprite(3)->priority(), 486);
    ASSERT_TRUE(capture->captureBeginSprite() && capture->captureEndSprite());
    EXPECT_EQ(capture->captureBeginSprite()->screen(), captureScreen.get());
    EXPECT_EQ(capture->captureBeginSprite()->drawLayer(), 4);
    EXPECT_EQ(capture->captureEndSprite()->screen(), overlayScreen.get());
    EXPECT_FALSE(capture->captureBeginSprite()->isVisible());

    // init() leaves the begin sprite hidden. The first update() shows it, marks it to begin a pass
    // and gives it the frame buffer of ring index 0, the current one.
    capture->update();
    EXPECT_TRUE(capture->captureBeginSprite()->isVisible());
    EXPECT_TRUE(capture->captureBeginSprite()->beginPass());
    EXPECT_EQ(capture->captureBeginSprite()->frameBuffer().get(),
              capture->ringFrameBuffer(0).get());
    EXPECT_TRUE(display->isVisible());
}

// With index 1 frozen the ring goes 0, 2, 0: the first advance steps over 1, the second wraps.
// previousIndex() is the index that was current before the advance, 0 here, and not the current
// index minus one.
TEST_F(CaptureUtil, RingAdvanceSkipsTheFrozenIndex) {
    capture->setFrozenIndex(1);
    capture->advanceRing();
    EXPECT_EQ(capture->currentIndex(), 2);
    EXPECT_EQ(capture->previousIndex(), 0);
    capture->advanceRing();
    EXPECT_EQ(capture->currentIndex(), 0);

    // Neither continuous capture nor a request: the ring stands and there is no capture.
    capture->setContinuousCapture(false);
    capture->advanceRing();
    EXPECT_EQ(capture->currentIndex(), 0);
    EXPECT_FALSE(capture->currentCapture());
    // A single request stands in for continuous capture: the current texture is available again,
    // and the next advance marks it delivered and clears the request.
    capture->setCaptureRequested(true);
    EXPECT_EQ(capture->currentCapture().get(), capture->ringTexture(0).get());
    capture->advanceRing();
    EXPECT_TRUE(capture->captureDelivered());
    EXPECT_FALSE(capture->captureRequested());
}

// A null effect installs the built-in flash. At step 16 it is half way: alpha is 0.75 - 0.375 =
// 0.375 and the scale is 1 + 0.5 / 8 = 1.0625.
TEST_F(CaptureUtil, DefaultFlashEndsOnStep33AndNeverWhileHeld) {
    capture->setEffect(nullptr, RCaptureUtil::KIND_CURRENT, 0);
    ASSERT_TRUE(capture->isEffectActive(0));
    const RRef<RSprite>& sprite = capture->effectSprite(0);
    int steps = 0;
    // The limit of 100 keeps a flash that does not end from hanging the test; the comparison with
    // 33 below then fails instead.
    while (capture->isEffectActive(0) && steps < 100) {
        capture->update();
        ++steps;
        if (steps == 16) {
            EXPECT_TRUE(sprite->isVisible());
            EXPECT_NEAR(sprite->extendedColor()[3], 0.75f - 0.75f * 0.5f, 1e-6f);
            EXPECT_NEAR(sprite->scaleX(), 1.0f + 0.5f / 8.0f, 1e-6f);
            EXPECT_EQ(sprite->effectMode(), RSprite::EFFECT_BLUR);
        }
    }
    EXPECT_EQ(steps, 33);
    // Ending hides the sprite and puts its alpha back to 1, so the next effect in the slot does
    // not start from a faded sprite.
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->extendedColor()[3], 1.0f);

    capture->setEffect(nullptr, RCaptureUtil::KIND_CURRENT, 1);
    // The hold has to follow setEffect(), because installing an effect clears the hold of its
    // slot. While held, the progress stays at exactly 0 through 100 updates.
    capture->setHold(true, 1);
    for (int i = 0; i < 100; ++i)
        capture->update();
    EXPECT_TRUE(capture->isEffectActive(1));
    EXPECT_EQ(capture->effect(1)->progress, 0.0f);
}

// Both global generators are compared by their full four-word state before and after two flashes
// are installed, so even one draw from either would show.
TEST_F(CaptureUtil, DefaultFlashLeavesTheGlobalGeneratorsAlone) {
    std::uint32_t before[2][4];
    std::uint32_t after[2][4];
    firstGlobalRandom().getState(before[0][0], before[0][1], before[0][2], before[0][3]);
    secondGlobalRandom().getState(before[1][0], before[1][1], before[1][2], before[1][3]);
    capture->setEffect(nullptr, RCaptureUtil::KIND_CURRENT, 0);
    capture->setEffect(nullptr, RCaptureUtil::KIND_PREVIOUS, 1);
    firstGlobalRandom().getState(after[0][0], after[0][1], after[0][2], after[0][3]);
    secondGlobalRandom().getState(after[1][0], after[1][1], after[1][2], after[1][3]);
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(before[g][i], after[g][i]);
    // Two draws each, from the capture's own generator: the two centres differ.
    auto* a = static_cast<RCaptureUtil::DefaultCaptureEffectFunc*>(capture->effect(0).get());
    // The unchecked casts rely on the null effects passed above, for which setEffect() installs a
    // DefaultCaptureEffectFunc.
    auto* b = static_cast<RCaptureUtil::DefaultCaptureEffectFunc*>(capture->effect(1).get());
    EXPECT_NE(a->centreX, b->centreX);
    EXPECT_GE(a->centreX, 0.0f);
    EXPECT_LE(a->centreX, 1280.0f);
    EXPECT_LE(a->centreY, 720.0f);
}

TEST_F(CaptureUtil, HoldSlotsAndStops) {
    // The result is the hold state from before the call, so the first call gives false and the
    // same call again gives true. Slot -1 addresses the four slots together; slot 4 is out of
    // range and gives false.
    EXPECT_FALSE(capture->setHold(true, -1));
    EXPECT_TRUE(capture->setHold(true, -1));
    EXPECT_TRUE(capture->setHold(false, 2));
    EXPECT_FALSE(capture->setHold(true, 4));

    RRef<CountingEffect> effect(new CountingEffect(0));
    // Slots run from 0 to 3. Installing into 4 is ignored and does not call start(), while -1 asks
    // whether some slot is active.
    capture->setEffect(effect, RCaptureUtil::KIND_CURRENT, 4);
    EXPECT_FALSE(capture->isEffectActive(-1));
    EXPECT_EQ(effect->starts, 0);
    capture->setEffect(effect, RCaptureUtil::KIND_CURRENT, 3);
    EXPECT_EQ(effect->starts, 1);
    // Slot 3 was still held from the call with -1, since only slot 2 was released, so a false here
    // comes from the installation.
    EXPECT_FALSE(capture->holdFlag(3)); // installing clears the hold
    // An out-of-range slot stops nothing. Slot -1 stops the running effect and calls its stop()
    // once.
    capture->stopEffect(7);
    EXPECT_TRUE(capture->isEffectActive(3));
    EXPECT_EQ(effect->stops, 0);
    capture->stopEffect(-1);
    EXPECT_FALSE(capture->isEffectActive(-1));
    EXPECT_EQ(effect->stops, 1);

    // A finishing effect stops every slot, not only its own.
    RRef<CountingEffect> quick(new CountingEffect(2));
    RRef<CountingEffect> slow(new CountingEffect(0));
    // quick returns false on its second step and slow does not return false at all, so the one
    // stop counted on slow can only come from quick finishing in the other slot.
    capture->setEffect(slow, RCaptureUtil::KIND_CURRENT, 0);
    capture->setEffect(quick, RCaptureUtil::KIND_PREVIOUS, 1);
    capture->update();
    EXPECT_TRUE(capture->isEffectActive(-1));
    capture->update();
    EXPECT_FALSE(capture->isEffectActive(-1));
    EXPECT_EQ(slow->stops, 1);
}

TEST_F(CaptureUtil, FreezingKindsPickTheFrozenIndex) {
    capture->advanceRing(); // current 1, previous 0
    RRef<CountingEffect> effect(new CountingEffect(0));
    // Freezing the current index picks 1 and also requests a capture. Freezing the previous one
    // picks 0, and after update() the effect sprite shows that ring texture.
    capture->setEffect(effect, RCaptureUtil::KIND_FREEZE_CURRENT, 0);
    EXPECT_EQ(capture->frozenIndex(), 1);
    EXPECT_TRUE(capture->captureRequested());
    capture->setEffect(effect, RCaptureUtil::KIND_FREEZE_PREVIOUS, 1);
    EXPECT_EQ(capture->frozenIndex(), 0);
    capture->update();
    EXPECT_EQ(capture->effectSprite(1)->texture().get(), capture->ringTexture(0).get());
    // With continuous capture off, the same kind picks index 1 where it picked 0 before.
    capture->setContinuousCapture(false);
    capture->setEffect(effect, RCaptureUtil::KIND_FREEZE_PREVIOUS, 1);
    EXPECT_EQ(capture->frozenIndex(), 1);
}

TEST_F(CaptureUtil, HalfScaleRebuildsAtHalfSize) {
    // Setting the scale only records it, so the textures keep 1280 until update() rebuilds them.
    // At 0.5 they become 640 by 360, and the sprites are scaled by 1 / 0.5 = 2 to cover the same
    // area of the screen.
    capture->setRequestedScale(0.5f);
    EXPECT_EQ(capture->ringTexture(0)->imageWidth(), 1280);
    capture->update();
    EXPECT_EQ(capture->currentScale(), 0.5f);
    for (int i = 0; i < RCaptureUtil::RING_SIZE; ++i) {
        EXPECT_EQ(capture->ringTexture(i)->imageWidth(), 640);
        EXPECT_EQ(capture->ringTexture(i)->imageHeight(), 360);
    }
    EXPECT_EQ(capture->displaySprite()->scaleX(), 2.0f);
    EXPECT_EQ(capture->effectSprite(0)->scaleY(), 2.0f);
    EXPECT_EQ(capture->currentIndex(), 0);
}

// Resetting drops the running effect, the ring textures and the sprites, and sets the viewport
// index to -1. An update() after that has to return without touching them.
TEST_F(CaptureUtil, ResetUnbinds) {
    capture->setEffect(nullptr, RCaptureUtil::KIND_CURRENT, 0);
    capture->reset();
    EXPECT_EQ(capture->viewportIndex(), -1);
    EXPECT_FALSE(capture->isEffectActive(-1));
    EXPECT_FALSE(capture->ringTexture(0));
    EXPECT_FALSE(capture->displaySprite());
    capture->update(); // unbound: nothing to do
}

} // namespace
