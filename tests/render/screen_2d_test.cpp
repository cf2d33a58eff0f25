// 2D screens and sprites on the CPU: sort-key clamps, the id bitmap, registration and the
// over-full screen, draw order, sprite geometry and UV, the per-frame upload ranges, batching
// by draw-state comparison and the colour transform. Textures are made without a GL context
// (their GL calls are then no-ops).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/render_target_sprite.h"
#include "engine/render/screen_2d.h"
#include "engine/render/screen_camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_draw_state.h"
#include "engine/render/texture.h"
#include "tests/support/small_heaps.h"

namespace {

// Gives each test a graphics system with one 1280 x 720 layout, from which the screens take their
// size. Sprites and screens are then driven by hand through update, and their cached results are
// read back.
class Screen2d : public ::testing::Test {
protected:
    void SetUp() override {
        graphics = std::make_unique<RGraphicsSystem>();
        const LayoutRect layout{0, 0, 1280, 720};
        graphics->setScreenLayout(std::span(&layout, 1));
    }
    void TearDown() override {
        // The graphics system goes first, so any textures it still referred to count as unused
        // when the sweep runs.
        graphics.reset();
        releaseAllUnusedTextures();
    }

    // The picture is w x h inside a tw x th grid. UV values are fractions of the grid, so a test
    // that makes the two differ can tell them apart.
    static RRef<RTexture> texture(std::uint16_t w, std::uint16_t h, std::uint16_t tw,
                                  std::uint16_t th) {
        RRef<RTexture> t(new RTexture);
        EXPECT_TRUE(t->create(w, h, tw, th, 10, true));
        return t;
    }

    // A shown sprite with the texture at (x, y) on the screen.
    static RRef<RSprite> sprite(R2dScreen& screen, const RRef<RTexture>& t, float x = 0,
                                float y = 0) {
        // The sprite is given the screen's address, not a reference. The tests declare the screen
        // before its sprites, so the sprites are destroyed first.
        RRef<RSprite> s(new RSprite(0));
        s->setScreen(&screen);
        s->setTexture(t);
        s->setPosition(x, y);
        s->setVisible(true);
        return s;
    }

    // Declared ahead of graphics, so the heaps are built before it and destroyed after it.
    SmallHeaps heaps{32 << 20, 16 << 20};
    std::unique_ptr<RGraphicsSystem> graphics;
};

TEST_F(Screen2d, KeySettersClampTheirFields) {
    RSprite s(0);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.keyWordB(), 0xAE200000u);
    EXPECT_EQ(s.keyWordA(), 0u);

    // The key field holds 511 minus the clamped priority: 600 becomes 511 and is stored as 0,
    // while -5 becomes 0 and is stored as 511. Keys sort upwards, so a low priority comes later in
    // the list and draws on top.
    s.setPriority(600);
    EXPECT_EQ((s.keyWordB() >> 5) & 0x1FF, 0u);
    s.setPriority(-5);
    EXPECT_EQ((s.keyWordB() >> 5) & 0x1FF, 511u);
    s.setDrawLayer(20);
    EXPECT_EQ(s.drawLayer(), 15);
    s.setDepthMode(-1);
    EXPECT_EQ(s.depthMode(), 0);
    s.setSortBias(1000);
    EXPECT_EQ(s.sortBias(), 511);
    s.setVisible(true);
    // The top bit of the key marks a hidden object, which sorts it behind the visible ones.
    // Showing the sprite clears it.
    EXPECT_EQ(s.sortKey() >> 63, 0u);

    s.setDepthSorting(true);
    // Depth is held to -48 to 208, and the greatest depth gets the smallest key, so far sprites
    // draw first. The two ends are 256 units apart and the field reaches 65536. It starts at bit
    // 3, hence 65536 x 8 = 524288.
    s.setDepth(300);
    EXPECT_EQ(s.depth(), 208.0f);
    EXPECT_EQ(s.sortKey() & (0xFFFFFFFFull << 3), 0u);
    s.setDepth(-100);
    EXPECT_EQ(s.depth(), -48.0f);
    EXPECT_EQ(s.sortKey() & (0xFFFFFFFFull << 3), 524288u);
    // The other key fields are untouched by the depth.
    EXPECT_EQ(s.drawLayer(), 15);
    EXPECT_EQ(s.sortBias(), 511);
}

TEST_F(Screen2d, TheIdBitmapCoversExactlyTheCapacity) {
    R2dScreen small(5, 512);
    EXPECT_EQ(small.bitmapWordCount(), 16u);
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(small.bitmapWords()[i], 0u);

    // 1000 ids need 32 words, or 1024 bits. Word 31 starts at id 992, so its low 8 bits are real
    // ids and the 24 above are set in advance, which keeps the allocator from handing them out.
    R2dScreen odd(6, 1000);
    ASSERT_EQ(odd.bitmapWordCount(), 32u);
    EXPECT_EQ(odd.bitmapWords()[31], 0xFFFFFF00u); // ids 1000..1023
    EXPECT_EQ(odd.allocObjectId(true), 999);       // from the end: the highest real id
    // One id was already taken from the end, so 999 more use up the capacity. Both search
    // directions must then fail.
    for (int i = 0; i < 999; ++i)
        ASSERT_NE(odd.allocObjectId(false), R2dScreen::NO_ID) << i;
    EXPECT_EQ(odd.idsInUse(), 1000u);
    EXPECT_EQ(odd.allocObjectId(false), R2dScreen::NO_ID);
    EXPECT_EQ(odd.allocObjectId(true), R2dScreen::NO_ID);
    odd.freeObjectId(R2dScreen::NO_ID);
    odd.freeObjectId(1010); // a padding bit stays set
    EXPECT_EQ(odd.idsInUse(), 1000u);
    odd.freeObjectId(500);
    EXPECT_EQ(odd.allocObjectId(true), 500);

    R2dScreen big(7, 1536);
    EXPECT_EQ(big.allocObjectId(true), 1535);
    EXPECT_EQ(big.allocObjectId(false), 0);
}

TEST_F(Screen2d, ScreensAreFoundByIdAndKeepAShortName) {
    R2dScreen a(1, 32, u"uiWorld0_bg");
    R2dScreen b(0, 32, u"an unusually long name");
    // New screens go in at the head of the list, so the one constructed last is found first.
    EXPECT_EQ(screenListHead(), &b);
    EXPECT_EQ(findScreenById(1), &a);
    EXPECT_EQ(findScreenById(9), nullptr);
    // Names are cut to 15 characters.
    EXPECT_EQ(b.name(), std::u16string_view(u"an unusually lo"));
    EXPECT_EQ(a.halfWidth(), 640.0f);
    EXPECT_EQ(a.halfHeight(), 360.0f);
    ASSERT_TRUE(a.camera());
    // The camera stands 360 units away, half the screen height, so at 90 degrees one unit at depth
    // 0 covers one pixel. The depth range -48 to 208 then spans distances 312 to 568, and the far
    // plane lies one unit beyond.
    EXPECT_FLOAT_EQ(a.camera()->nearDistance(), 312.0f);
    EXPECT_FLOAT_EQ(a.camera()->farDistance(), 569.0f);
    EXPECT_FLOAT_EQ(a.camera()->fieldOfView(), 1.5707964f);

    RSprite s(0);
    attachToScreenById(s, 1);
    EXPECT_EQ(s.screen(), &a);
    EXPECT_EQ(a.chain().count(), 1u);
    EXPECT_EQ(a.chain().findByTag(0), &s);
    EXPECT_EQ(a.chain().findByTag(3), nullptr);
    attachToScreenById(s, 9); // no such screen: stays
    EXPECT_EQ(s.screen(), &a);
}

// Registers 64 sprites more than there are ids. The surplus must stay registered without spoiling
// the sprites that did get an id.
TEST_F(Screen2d, AnOverFullScreenDrawsEverySpriteThatGotAnId) {
    R2dScreen screen(0, 1536);
    RRef<RTexture> t = texture(8, 8, 8, 8);
    std::vector<RRef<RSprite>> sprites;
    for (int i = 0; i < 1600; ++i)
        sprites.push_back(sprite(screen, t, float(i % 1280), float(i % 720)));
    screen.update(1.0f);

    int placed = 0;
    for (int i = 0; i < 1600; ++i) {
        const bool hasId = i < 1536;
        EXPECT_EQ(sprites[i]->objectId() != R2dRenderObject::NO_ID, hasId) << i;
        // Six indices are the two triangles of one quad. A sprite without an id has no place in
        // the vertex store and must keep a count of 0.
        placed += sprites[i]->cachedIndexCount() == 6;
    }
    EXPECT_EQ(placed, 1536);
    EXPECT_EQ(screen.drawListCount(), 1536u);
    EXPECT_EQ(screen.overflowCount(), 64u);
    EXPECT_EQ(screen.chain().count(), 1600u);

    // A surplus sprite takes the id another one leaves when it is registered again.
    sprites[3].reset();
    sprites[1599]->setScreen(nullptr);
    // Ids are handed out on registration, so a surplus sprite has to leave the screen and join
    // again to pick up the id that was freed.
    sprites[1599]->setScreen(&screen);
    EXPECT_NE(sprites[1599]->objectId(), R2dRenderObject::NO_ID);
    sprites.erase(sprites.begin() + 3);
    screen.update(1.0f);
    EXPECT_EQ(screen.drawListCount(), 1536u);
}

TEST_F(Screen2d, TheListSortsByKeyThenByRegistrationAge) {
    R2dScreen screen(0, 16);
    RRef<RTexture> t = texture(8, 8, 8, 8);
    RRef<RSprite> older = sprite(screen, t);
    RRef<RSprite> newer = sprite(screen, t);
    RRef<RSprite> top = sprite(screen, t);
    RRef<RSprite> hidden = sprite(screen, t);
    top->setPriority(100); // a lower priority than the default 511 draws on top
    hidden->setVisible(false);
    screen.update(1.0f);
    // Hidden sprites stay in the list, sorted last, and are recognised by their index count of 0.
    ASSERT_EQ(screen.drawListCount(), 4u);
    EXPECT_EQ(screen.drawList()[0], older.get());
    EXPECT_EQ(screen.drawList()[1], newer.get());
    EXPECT_EQ(screen.drawList()[2], top.get());
    EXPECT_EQ(screen.drawList()[3], hidden.get());
    EXPECT_EQ(hidden->cachedIndexCount(), 0);

    // An object destroyed after the update leaves no dangling entry for the draw.
    newer.reset();
    // Destroying an object empties its slot instead of closing the gap, so the positions of the
    // others hold until the next update rebuilds the list. Code that walks the list has to skip
    // null entries.
    EXPECT_EQ(screen.drawList()[1], nullptr);
    EXPECT_TRUE(screen.needsRebuild());
}

TEST_F(Screen2d, ATextureStillLoadingLeavesTheUvUnset) {
    R2dScreen screen(0, 16);
    RRef<RTexture> pending(new RTexture);
    RRef<RSprite> s = sprite(screen, pending);
    // A texture without a size gives setTexture nothing to work from, so the UV is left for a
    // later update to fill in.
    EXPECT_FALSE(s->uvSet());
    screen.update(1.0f);
    EXPECT_FALSE(s->uvSet());
    EXPECT_EQ(s->cachedIndexCount(), 0);

    // The sprite already refers to this texture object, so creating it in place is enough and
    // setTexture is not called again.
    ASSERT_TRUE(pending->create(40, 20, 64, 32, 10, true));
    screen.update(1.0f);
    ASSERT_TRUE(s->uvSet());
    EXPECT_EQ(s->uvWidth(), 40.0f);
    EXPECT_EQ(s->uvHeight(), 20.0f);
    EXPECT_FLOAT_EQ(s->uvExtent(0), 40.0f / 64.0f);
    EXPECT_EQ(s->cachedIndexCount(), 6);
}

TEST_F(Screen2d, ColoursSplitIntoVertexAndExtendedColour) {
    RSprite s(0);
    // The vertex colour is clamped to 0 to 1 and the extended colour carries the excess: 1.5
    // splits into 1.0 and 1.5, while 0.5 leaves the extended value at 1. Alpha 2.5 shows the upper
    // limit of 2.
    s.setColor(1.5f, 1.0f, 0.5f, 2.5f);
    const float vertex[4] = {1.0f, 1.0f, 0.5f, 1.0f};
    const float extended[4] = {1.5f, 1.0f, 1.0f, 2.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.vertexColor()[i], vertex[i]) << i;
        EXPECT_EQ(s.extendedColor()[i], extended[i]) << i;
    }

    struct Case {
        float e[4];
        float multiply[4];
        float add[3];
    } cases[] = {
        {{1.5f, 0.5f, 1.0f, 1.0f}, {1, 1, 1, 1}, {0.5f, 0, 0}},
        {{0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0}},
        {{-0.25f, 1.0f, 1.0f, 0.5f}, {1, 1, 1, 0.5f}, {-0.25f, 0, 0}},
    };
    // One colour channel outside 0 to 1 switches all three to adding: 1.5 adds 0.5, -0.25 adds
    // itself, and a 0.5 beside them has no effect. With all three in range they multiply. Alpha
    // multiplies in either case.
    for (const Case& c : cases) {
        const SpriteColorTransform t = spriteColorTransform(c.e);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(t.multiply[i], c.multiply[i]) << c.e[0] << " " << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(t.addColor(i), c.add[i]) << c.e[0] << " " << i;
    }
}

TEST_F(Screen2d, GeometryFollowsDepthMirrorAndAnchor) {
    R2dScreen screen(0, 16);
    RRef<RTexture> t = texture(100, 50, 128, 64);
    RRef<RSprite> s = sprite(screen, t, 640, 360);
    s->setDepth(104);
    s->setFlagBits(R2dRenderObject::FLAG_MIRROR_U, true);
    s->setAnchor(50, 25);
    screen.update(1.0f);
    // At depth 104 the quad is 464 units from the camera instead of 360. Enlarging it by 464 / 360
    // cancels the perspective, so it still covers 100 x 50 pixels.
    const float scale = (360.0f + 104.0f) / 360.0f;
    EXPECT_FLOAT_EQ(s->quadWidth(), 100.0f * scale);
    EXPECT_FLOAT_EQ(s->quadHeight(), 50.0f * scale);
    // Mirroring starts at the right edge of the picture and runs backwards, so the extent is
    // negative and the origin is 100 / 128. The quad's corners do not move.
    EXPECT_FLOAT_EQ(s->uvExtent(0), -100.0f / 128.0f);
    EXPECT_FLOAT_EQ(s->uvOrigin(0), 100.0f / 128.0f);

    // Anchored at its centre on the screen centre: the corners straddle the origin.
    const Sprite2dVertex* v = screen.vertexStore().vertices + s->vertexSlot();
    // Positions count from the top left with y down, vertices from the screen centre with y up, so
    // (640, 360) becomes the origin. Corner 0 is the top left and corner 3 the bottom right.
    EXPECT_FLOAT_EQ(v[0].x, -50.0f * scale);
    EXPECT_FLOAT_EQ(v[0].y, 25.0f * scale);
    EXPECT_FLOAT_EQ(v[3].x, 50.0f * scale);
    EXPECT_FLOAT_EQ(v[3].y, -25.0f * scale);
    EXPECT_FLOAT_EQ(v[0].z, -104.0f);
    EXPECT_FLOAT_EQ(v[0].u, 100.0f / 128.0f);

    // A negative scale draws nothing.
    s->setScale(-1.0f, 1.0f);
    screen.update(1.0f);
    EXPECT_EQ(s->cachedIndexCount(), 0);
}

TEST_F(Screen2d, AStaticFrameWritesNothing) {
    R2dScreen screen(0, 64);
    RRef<RTexture> t = texture(8, 8, 8, 8);
    RRef<RSprite> front = sprite(screen, t, 10, 10);
    RRef<RSprite> back = sprite(screen, t, 20, 20);
    // Moves the sprite from the front ids to the highest free one. The two groups grow towards
    // each other from opposite ends of the same buffers.
    back->useBackIds();
    EXPECT_EQ(back->objectId(), 63);
    screen.update(1.0f);
    SpriteVertexStore& store = screen.vertexStore();
    EXPECT_TRUE(store.verticesDirty);
    EXPECT_TRUE(store.indicesDirty);
    // Each id owns 4 vertices and 6 indices. Front id 0 ends at vertex 4 and index 6; back id 63
    // starts at vertex 63 x 4 = 252 and index 63 x 6 = 378.
    EXPECT_EQ(store.frontVertexEnd, 4u);
    EXPECT_EQ(store.backVertexStart, 252u);
    EXPECT_EQ(store.frontIndexCursor, 6u);
    EXPECT_EQ(store.backIndexCursor, 378u);
    // No draw runs here, so the flags are cleared by hand. Otherwise the next update could not be
    // seen to leave them alone.
    store.verticesDirty = store.indicesDirty = 0; // as the draw's upload leaves them

    screen.update(1.0f);
    EXPECT_FALSE(store.verticesDirty);
    EXPECT_FALSE(store.indicesDirty);
    EXPECT_EQ(store.frontVertexEnd, 4u);
    EXPECT_EQ(store.backVertexStart, 252u);

    front->setPosition(11, 10);
    screen.update(1.0f);
    EXPECT_TRUE(store.verticesDirty);
}

// Draw states as the sprite draw fills them: one quad's six indices.
SpriteDrawState quadState(SpriteVertexStore* store, std::int32_t indexStart, RShader* shader) {
    SpriteDrawState s;
    // Comes before the fields are filled, and leaves the change mask reporting everything. Tests
    // that look for single differences therefore clear the mask before they compare.
    s.reset();
    s.store = store;
    s.indexStart = indexStart;
    s.indexCount = 6;
    s.shader = shader;
    s.blendMode = 1;
    return s;
}

TEST_F(Screen2d, CompatibleNeighboursMergeTheirRanges) {
    SpriteVertexStore store;
    RShader* shader = reinterpret_cast<RShader*>(0x1000); // compared, never used
    SpriteDrawState current = quadState(&store, 0, shader);
    current.compare(current); // first use after a reset: everything applies, no break
    EXPECT_EQ(current.changeMask, SpriteDrawState::CHANGE_ALL);

    SpriteDrawState next = quadState(&store, 6, shader);
    next.changeMask = 0;
    // The later state absorbs the earlier one: it takes over start 0 and 6 + 6 = 12 indices, and
    // the earlier count drops to 0 so that its quad is not drawn twice.
    next.compare(current);
    EXPECT_EQ(next.changeMask, 0u);
    EXPECT_EQ(next.indexStart, 0);
    EXPECT_EQ(next.indexCount, 12);
    EXPECT_EQ(current.indexCount, 0);

    SpriteDrawState other = quadState(&store, 12, shader);
    other.changeMask = 0;
    other.extendedColor[0] = 1.5f;
    next.indexCount = 12;
    other.compare(next);
    // A differing colour ends the batch, and the mask names the colour as the state to send again.
    // Both ranges stay as they were.
    EXPECT_EQ(other.changeMask, SpriteDrawState::CHANGE_BREAK | SpriteDrawState::CHANGE_COLOR);
    EXPECT_EQ(other.indexCount, 6);
    EXPECT_EQ(next.indexCount, 12);
}

TEST_F(Screen2d, BackGroupRangesMergeOnlyWithoutOverlap) {
    SpriteVertexStore store;
    RShader* shader = reinterpret_cast<RShader*>(0x1000);
    // Back-group blocks descend in draw order.
    SpriteDrawState current = quadState(&store, 96, shader);
    // Only the earlier state needs its batch bounds filled by hand, as it plays the batch that is
    // already open.
    current.batchBounds.add({0, 0, 10, 10});
    SpriteDrawState apart = quadState(&store, 90, shader);
    apart.changeMask = 0;
    apart.quadBounds = {10, 0, 20, 10}; // touches, does not overlap
    apart.compare(current);
    EXPECT_EQ(apart.changeMask, 0u);
    // The later quad lies in front of the earlier one in the index buffer, so the merged range
    // starts at 90 and draws the two in reverse. That is harmless only while they do not overlap.
    EXPECT_EQ(apart.indexStart, 90);
    EXPECT_EQ(apart.indexCount, 12);

    SpriteDrawState over = quadState(&store, 84, shader);
    over.changeMask = 0;
    over.quadBounds = {5, 5, 15, 15};
    over.compare(apart);
    // The draw state is identical, so only the break is reported. Merging would put this quad
    // underneath the ones it should cover.
    EXPECT_EQ(over.changeMask, SpriteDrawState::CHANGE_BREAK);
    EXPECT_EQ(over.indexCount, 6);
}

TEST_F(Screen2d, NewScreenSpritesAndTargetSwitchesAreSetUp) {
    R2dScreen screen(0, 16);
    const float colour[4] = {1.5f, 1.0f, 1.0f, 1.0f};
    RRef<RSprite> s =
        createScreenSprite(600, texture(32, 32, 32, 32), 10, 20, 4, 4, 8, 8, 2.0f, 2, 10, colour);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->screen(), &screen);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->priority(), 511);
    EXPECT_EQ(s->uvWidth(), 8.0f);
    EXPECT_EQ(s->blendMode(), 2);
    EXPECT_EQ(s->depth(), 10.0f);
    EXPECT_EQ(s->extendedColor()[0], 1.5f);
    EXPECT_EQ(s->objectId(), 0);

    RRenderTargetSprite target(1);
    target.setScreen(&screen);
    EXPECT_EQ(target.objectId(), R2dRenderObject::NO_ID); // only sprites take ids
    EXPECT_EQ(target.blendMode(), 1);
    target.setTarget(nullptr, false);
    EXPECT_TRUE(target.isVisible());

    // The sprites outlive this call through the test's own references, so the screen has to detach
    // each one and take back its id. Otherwise they would keep pointing at a screen that is going
    // away.
    screen.releaseResources();
    EXPECT_EQ(s->screen(), nullptr);
    EXPECT_EQ(target.screen(), nullptr);
    EXPECT_EQ(s->objectId(), R2dRenderObject::NO_ID);
}

} // namespace
