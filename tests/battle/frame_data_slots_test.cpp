// The frame-data player's cell texture slots over writer-made animation data and a loader that
// counts its uploads: the free-slot choice with and without history, cells of 65535 on either
// layer, each layer's palette, rewrites on a new look or after a reset, the getters, and the
// per-step hash staying the same however often the cells are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/image_buffer.h"
#include "game/battle/character.h"
#include "game/battle/frame_data_hash.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/state_hasher.h"
#include "tests/battle/fake_rani_source.h"
#include "tests/battle/rani_test_data.h"
#include "tests/battle/rbox_test_data.h"

namespace frame_slot_tests {

using namespace rani_test_data;

// Animes added to the test character: a run of ten different one-layer cells, and a two-layer
// anime with frames (3, 4), (65535, 5) and (6, 65535).
constexpr std::uint16_t RUN_ANIME = 4;
constexpr std::uint16_t LAYERED_ANIME = 5;
constexpr std::uint16_t FIRST_RUN_CELL = 3;
constexpr int RUN_CELLS = 10;

RaniDesc slotCharacter() {
    RaniDesc d = raniTestCharacter();
    RaniAnimeDesc run;
    run.loop = true;
    for (int i = 0; i < RUN_CELLS; ++i) {
        d.cells.push_back(RaniCellDesc{0, 0, 0, 0, {0}});
        run.layer0.push_back(static_cast<std::uint16_t>(FIRST_RUN_CELL + i));
    }
    d.animes.push_back(run);
    d.animes.push_back(RaniAnimeDesc{false, true, {3, RANI_NO_CELL, 6}, {4, 5, RANI_NO_CELL}});
    return d;
}

// The real loader, with every upload recorded; page textures can be made to fail in turn.
class CountingRaniLoader : public VOXA_RRaniLoader8888 {
public:
    struct Upload {
        const RTexture* texture;
        std::uint16_t cell;
    };

    bool uploadCell(RTexture* texture, std::uint16_t cell, const std::uint8_t* palette,
                    RaniSlotPicture* held) override {
        uploads.push_back(Upload{texture, cell});
        return VOXA_RRaniLoader8888::uploadCell(texture, cell, palette, held);
    }
    bool buildCellMesh(RMesh* mesh, std::uint16_t cell) const override {
        ++meshBuilds;
        return VOXA_RRaniLoader8888::buildCellMesh(mesh, cell);
    }
    RRef<RTexture> createPageTexture() const override {
        if (failEveryOtherTexture && (m_created++ & 1))
            return RRef<RTexture>();
        return VOXA_RRaniLoader8888::createPageTexture();
    }

    std::vector<Upload> uploads;
    mutable int meshBuilds = 0;
    bool failEveryOtherTexture = false;

private:
    mutable int m_created = 0;
};

class FrameSlotsTest : public RaniGraphicsTest {
protected:
    void TearDown() override {
        player.reset();
        file.reset();
        RaniGraphicsTest::TearDown();
    }

    void bindPlayer(int slotCount, bool failTextures = false) {
        player.reset();
        file.reset();
        counting = new CountingRaniLoader;
        counting->failEveryOtherTexture = failTextures;
        file =
            std::make_unique<RaniMemoryFile>(slotCharacter(), RRef<VOXA_RRaniLoader8888>(counting));
        ASSERT_TRUE(file->accepted);
        player = std::make_unique<FrameDataPlayer>();
        player->bind(file->loader, nullptr, slotCount);
    }
    // The render of a frame: the presented frame of an anime, then its cells written.
    bool show(std::uint16_t anime, std::uint16_t frame) {
        player->animeId = anime;
        player->shownFrame = frame;
        return player->updateCells();
    }
    // A logic step's history push, the render and the snapshot after drawing.
    bool step(std::uint16_t anime, std::uint16_t frame) {
        player->pushSlotHistory();
        const bool wrote = show(anime, frame);
        player->snapshotSlotHistory();
        return wrote;
    }
    const RTexture* texture(int layer, int slot) const {
        return player->slotLayers[layer].slotTexture[slot].get();
    }
    int current(int layer) const { return player->slotLayers[layer].currentSlot; }
    // The texture's pixel (x, y) as R, G, B, A.
    static std::vector<std::uint8_t> rgbaAt(const RTexture& t, std::uint32_t x, std::uint32_t y) {
        ImageBuffer image;
        EXPECT_TRUE(t.describePixels(image));
        std::uint8_t out[4] = {};
        image.readPixel(x, y, out);
        return {out[0], out[1], out[2], out[3]};
    }

    CountingRaniLoader* counting = nullptr; // held by file
    std::unique_ptr<RaniMemoryFile> file;
    std::unique_ptr<FrameDataPlayer> player;
};

TEST_F(FrameSlotsTest, WithoutHistoryTheTwoSlotsTakeTurns) {
    bindPlayer(0);
    struct Row {
        std::uint16_t frame; // of the run: cell FIRST_RUN_CELL + frame
        bool wrote;
        int slot;
    };
    const Row rows[] = {{0, true, 1}, {1, true, 0}, {1, false, 0}, {2, true, 1}, {0, true, 0}};
    for (const Row& r : rows) {
        const std::size_t before = counting->uploads.size();
        EXPECT_EQ(step(RUN_ANIME, r.frame), r.wrote) << r.frame;
        ASSERT_EQ(current(0), r.slot) << r.frame;
        EXPECT_EQ(current(1), r.slot) << r.frame; // a one-layer anime: the same cell on layer 1
        if (r.wrote) {
            ASSERT_EQ(counting->uploads.size(), before + 2);
            EXPECT_EQ(counting->uploads[before].texture, texture(0, r.slot));
            EXPECT_EQ(counting->uploads[before + 1].texture, texture(1, r.slot));
            EXPECT_EQ(counting->uploads[before].cell, FIRST_RUN_CELL + r.frame);
        } else {
            EXPECT_EQ(counting->uploads.size(), before);
        }
        EXPECT_EQ(player->currentTexture(0).get(), texture(0, r.slot));
        EXPECT_EQ(player->currentMesh(0).get(), player->slotLayers[0].slotMesh[r.slot].get());
        // Without history there are no after-image pictures to ask for.
        EXPECT_FALSE(player->historyTexture(0, 0));
        EXPECT_FALSE(player->historyMesh(1, 0));
        EXPECT_FALSE(player->slotTextureAt(0, 0));
        EXPECT_FALSE(player->slotMeshAt(0, 1));
    }
}

// A cell written again into a slot whose mesh holds its quads keeps the mesh, and the slots
// draw what building it anew gives; once the loader has taken other data, it is built again.
TEST_F(FrameSlotsTest, ASlotMeshIsBuiltOnlyForACellItDoesNotHold) {
    bindPlayer(0);
    const RRef<RMesh> fresh = file->loader->createCellMesh();
    ASSERT_TRUE(fresh);
    // Anime 0 runs cells 0, 1, 0 (one part, then two): the slots take turns.
    const auto run = [&](int steps) {
        for (int s = 0; s < steps; ++s) {
            const auto frame = static_cast<std::uint16_t>(s % 2);
            ASSERT_TRUE(step(0, frame)) << s;
            for (int layer = 0; layer < 2; ++layer) {
                ASSERT_TRUE(counting->VOXA_RRaniLoader8888::buildCellMesh(fresh.get(), frame));
                EXPECT_EQ(raniDrawnQuads(*player->currentMesh(layer)), raniDrawnQuads(*fresh))
                    << s << " layer " << layer;
            }
        }
    };
    run(6);
    EXPECT_EQ(counting->meshBuilds, 4); // each cell once in its slot, on both layers

    // The same bytes adopted again are other data: every slot mesh is built anew.
    const auto again =
        std::make_unique<RaniMemoryFile>(slotCharacter(), RRef<VOXA_RRaniLoader8888>(counting));
    ASSERT_TRUE(again->accepted);
    counting->meshBuilds = 0;
    run(4);
    EXPECT_EQ(counting->meshBuilds, 4);
    counting->unload(); // before the adopted bytes go
}

TEST_F(FrameSlotsTest, ANewCellGoesToASlotNoHistoryUses) {
    bindPlayer(6);
    // A new cell every step takes a new slot until the history holds six different ones.
    for (int s = 0; s < 6; ++s) {
        ASSERT_TRUE(step(RUN_ANIME, static_cast<std::uint16_t>(s)));
        EXPECT_EQ(current(0), s + 1);
        EXPECT_EQ(counting->uploads.back().texture, texture(1, s + 1));
    }
    const FrameDataPlayer::SlotLayer& l = player->slotLayers[0];
    for (int age = 0; age < 6; ++age) {
        EXPECT_EQ(l.slotHistory[age], 5 - age);
        EXPECT_EQ(player->historyTexture(0, age).get(), texture(0, 5 - age));
        EXPECT_EQ(player->historyMesh(1, age).get(), player->slotMeshAt(1, 5 - age).get());
    }
    EXPECT_FALSE(player->historyTexture(0, 6));

    // The next cell: slot 6 is current, 1 to 6 are in the history, 0 to 5 in the drawn
    // history; only 7 is in neither.
    player->pushSlotHistory();
    ASSERT_TRUE(show(RUN_ANIME, 6));
    EXPECT_EQ(current(0), 7);
    EXPECT_EQ(counting->uploads.back().texture, texture(1, 7));
    // Another render before that one was drawn: all eight are taken, so the current slot is
    // written again and the older pictures stay.
    const std::size_t before = counting->uploads.size();
    ASSERT_TRUE(show(RUN_ANIME, 7));
    EXPECT_EQ(current(0), 7);
    ASSERT_EQ(counting->uploads.size(), before + 2);
    EXPECT_EQ(counting->uploads[before].texture, texture(0, 7));
    EXPECT_EQ(l.slotCell[7], FIRST_RUN_CELL + 7);
    for (int slot = 1; slot < 7; ++slot)
        EXPECT_EQ(l.slotCell[slot], FIRST_RUN_CELL + slot - 1) << slot;
}

TEST_F(FrameSlotsTest, EmptyCellsOnEitherLayer) {
    bindPlayer(0);
    ASSERT_TRUE(show(LAYERED_ANIME, 0)); // cells 3 and 4 into slot 1 of each layer
    ASSERT_EQ(counting->uploads.size(), 2u);
    // Layer 1's other slot has an old picture that the empty cell must not leave showing.
    RTexture* other = player->slotLayers[1].slotTexture[0].get();
    ASSERT_TRUE(other);
    std::fill(other->pixelBuffer(), other->pixelBuffer() + other->bufferSize(), 0xAB);
    other->setUploadPending(false);

    struct Row {
        std::uint16_t frame;
        bool wrote;
        std::size_t uploads; // added by the call
        int slot0;
        int slot1;
        std::uint16_t cell1; // of layer 1's current slot
    };
    const Row rows[] = {
        // Layer 0 has no cell: nothing is written on either layer, the pictures stay.
        {1, false, 0, 1, 1, 4},
        // Layer 1 has no cell: its new current slot is cleared.
        {2, true, 1, 0, 0, FrameDataPlayer::NO_CELL},
    };
    for (const Row& r : rows) {
        const std::size_t before = counting->uploads.size();
        EXPECT_EQ(show(LAYERED_ANIME, r.frame), r.wrote) << r.frame;
        EXPECT_EQ(counting->uploads.size(), before + r.uploads) << r.frame;
        EXPECT_EQ(current(0), r.slot0) << r.frame;
        EXPECT_EQ(current(1), r.slot1) << r.frame;
        EXPECT_EQ(player->slotLayers[1].slotCell[current(1)], r.cell1) << r.frame;
    }
    EXPECT_EQ(player->currentTexture(1).get(), other);
    EXPECT_TRUE(other->uploadPending());
    EXPECT_TRUE(std::all_of(other->pixelBuffer(), other->pixelBuffer() + other->bufferSize(),
                            [](std::uint8_t b) { return b == 0; }));
    // Layer 1's earlier picture in slot 1 is kept.
    EXPECT_EQ(player->slotLayers[1].slotCell[1], 4);
}

TEST_F(FrameSlotsTest, AOneLayerAnimeShowsItsCellThroughEachLayersPalette) {
    bindPlayer(0);
    // Cell 0 names palette 1: layer 0's second palette (seed 20); layer 1 has one palette, so
    // its palette 0 (seed 30).
    ASSERT_TRUE(show(0, 0));
    ASSERT_EQ(counting->uploads.size(), 2u);
    EXPECT_EQ(counting->uploads[0].cell, 0);
    EXPECT_EQ(counting->uploads[1].cell, 0);
    const RRef<RTexture> layer0 = player->currentTexture(0);
    const RRef<RTexture> layer1 = player->currentTexture(1);
    ASSERT_TRUE(layer0);
    ASSERT_TRUE(layer1);
    ASSERT_NE(layer0.get(), layer1.get());
    const std::vector<std::uint8_t> p0 = raniTestPalette(20);
    const std::vector<std::uint8_t> p1 = raniTestPalette(30);
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            const std::uint32_t k = 8 * y + x; // the page's index inside part 0
            EXPECT_EQ(rgbaAt(*layer0, x, y),
                      (std::vector<std::uint8_t>{p0[4 * k + 3], p0[4 * k + 2], p0[4 * k + 1],
                                                 p0[4 * k]}));
            EXPECT_EQ(rgbaAt(*layer1, x, y),
                      (std::vector<std::uint8_t>{p1[4 * k + 3], p1[4 * k + 2], p1[4 * k + 1],
                                                 p1[4 * k]}));
        }
    // Cell 0 has one part: one quad.
    EXPECT_EQ(player->currentMesh(0)->indexBuffer()->storage().usedCount, 6u);
    EXPECT_EQ(player->currentMesh(1)->indexBuffer()->storage().usedCount, 6u);
}

TEST_F(FrameSlotsTest, ANewLookOrAResetWritesBothLayersAgain) {
    struct Row {
        const char* name;
        void (*change)(FrameDataPlayer&);
        std::size_t uploads;
    };
    const Row rows[] = {
        {"nothing", [](FrameDataPlayer&) {}, 0},
        {"palette number", [](FrameDataPlayer& p) { p.paletteNumber = 1; }, 2},
        {"tint code", [](FrameDataPlayer& p) { p.tintCode = -3; }, 2},
        {"reset", [](FrameDataPlayer& p) { p.reset(); }, 2},
    };
    for (const Row& r : rows) {
        bindPlayer(6);
        ASSERT_TRUE(step(LAYERED_ANIME, 0)) << r.name;
        const std::size_t before = counting->uploads.size();
        const int slot = current(0);
        r.change(*player);
        EXPECT_EQ(step(LAYERED_ANIME, 0), r.uploads != 0) << r.name;
        ASSERT_EQ(counting->uploads.size(), before + r.uploads) << r.name;
        if (r.uploads != 0) {
            EXPECT_NE(current(0), slot) << r.name; // into a free slot, the old picture kept
            EXPECT_EQ(counting->uploads[before].cell, 3) << r.name;
            EXPECT_EQ(counting->uploads[before + 1].cell, 4) << r.name;
        }
    }
}

TEST_F(FrameSlotsTest, BindSizesTheSlotsAndTheGettersAnswerInsideThem) {
    struct Row {
        int requested;
        int count;
    };
    const Row rows[] = {{-3, 0}, {0, 0}, {1, 1}, {6, 6}, {9, 6}};
    for (const Row& r : rows) {
        bindPlayer(r.requested);
        EXPECT_EQ(player->slotCount, r.count) << r.requested;
        EXPECT_EQ(player->slotCapacity, r.count + 2) << r.requested;
        for (int layer = 0; layer < 2; ++layer) {
            for (int slot = 0; slot < FrameDataPlayer::SLOT_ARRAY; ++slot) {
                const bool inside = slot < r.count + 2;
                EXPECT_EQ(static_cast<bool>(player->slotLayers[layer].slotTexture[slot]), inside);
                EXPECT_EQ(static_cast<bool>(player->slotLayers[layer].slotMesh[slot]), inside);
                EXPECT_EQ(static_cast<bool>(player->slotTextureAt(layer, slot)),
                          inside && r.count != 0);
                EXPECT_EQ(static_cast<bool>(player->slotMeshAt(layer, slot)),
                          inside && r.count != 0);
            }
            EXPECT_FALSE(player->slotTextureAt(layer, -1));
            // Empty history entries give nothing; a pushed one gives the slot that was current.
            EXPECT_FALSE(player->historyTexture(layer, 0));
            EXPECT_FALSE(player->historyMesh(layer, 0));
        }
        EXPECT_FALSE(player->currentTexture(2));
        player->pushSlotHistory();
        EXPECT_EQ(player->historyTexture(0, 0).get(),
                  r.count != 0 ? player->currentTexture(0).get() : nullptr);
        EXPECT_EQ(player->historyMesh(1, 0).get(),
                  r.count != 0 ? player->currentMesh(1).get() : nullptr);
        EXPECT_FALSE(player->historyTexture(0, 1));
    }

    // Slots whose textures cannot be made stay empty and are never written.
    bindPlayer(0, true);
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_TRUE(player->slotLayers[0].slotTexture[slot]);
        EXPECT_FALSE(player->slotLayers[1].slotTexture[slot]);
        EXPECT_FALSE(player->slotLayers[1].slotMesh[slot]);
    }
    EXPECT_TRUE(show(LAYERED_ANIME, 0));
    EXPECT_EQ(counting->uploads.size(), 1u);
    EXPECT_FALSE(player->currentTexture(1));
    EXPECT_TRUE(show(LAYERED_ANIME, 2)); // layer 1 has no cell and no texture to clear
    EXPECT_FALSE(player->currentTexture(1));

    // Animation data that is not a .rani loader has no pictures; releasing drops the slots.
    const RRef<fake_rani::FakeRaniSource> fake(new fake_rani::FakeRaniSource);
    fake->setAnime(LAYERED_ANIME, 3, false);
    player->bind(fake, nullptr, 6);
    EXPECT_FALSE(show(LAYERED_ANIME, 0));
    EXPECT_FALSE(player->currentTexture(0));
    bindPlayer(6);
    ASSERT_TRUE(show(LAYERED_ANIME, 0));
    player->releaseCells();
    EXPECT_FALSE(player->animationData());
    EXPECT_FALSE(player->currentTexture(0));
    EXPECT_FALSE(show(LAYERED_ANIME, 0));
}

// A seeded script of anime changes and advances with the box data of the same animes; the
// render writes the cells every step, every third step or never.
std::vector<std::uint64_t> playSlotScript(int renderEvery, std::size_t* uploads) {
    using namespace rbox_test_data;
    RboxDesc boxes;
    boxes.boxes = numberedBoxes(4);
    boxes.payloads = {boxKey({0}, 2), boxKey({1}, 1), boxKey({2}, 3)};
    boxes.tracks = {RboxTrackDesc{RBOX_TRACK_HURT_BOXES, {0, 1, 2}}};
    boxes.animes = {RboxAnimeDesc{0, 3, {0}}, RboxAnimeDesc{RUN_ANIME, 10, {0}},
                    RboxAnimeDesc{LAYERED_ANIME, 3, {0}}};
    const RboxFile box(boxes);
    EXPECT_TRUE(box.accepted);
    CountingRaniLoader* counting = new CountingRaniLoader;
    const RaniMemoryFile animation(slotCharacter(), RRef<VOXA_RRaniLoader8888>(counting));
    EXPECT_TRUE(animation.accepted);

    std::vector<std::uint64_t> hashes;
    {
        FrameDataPlayer player;
        player.bind(animation.loader, box.loader, 6);
        LHit object;
        std::mt19937 script(77);
        const std::uint16_t animes[] = {0, 1, 3, RUN_ANIME, LAYERED_ANIME};
        const float speeds[] = {0.5f, 1.0f, 1.5f, 2.0f};
        for (int s = 0; s < 240; ++s) {
            if (script() % 6 == 0)
                object.motionId = animes[script() % 5];
            if (script() % 5 == 0)
                object.animationSpeed = speeds[script() % 4];
            if (script() % 9 == 0)
                object.displayParams.paletteNumber = static_cast<std::uint8_t>(script() % 3);
            object.displayParams.setMirrorX(script() % 3 == 0);
            object.pendingHitStop = script() % 7 == 0 ? 2.0f : 0.0f;
            if (script() % 50 == 0)
                player.reset();
            player.applyFrameFor(object);
            player.advanceWithHitStop(object);
            if (s % 2 == 0)
                player.pushSlotHistory();
            if (renderEvery != 0 && s % renderEvery == 0) {
                player.updateCells();
                player.snapshotSlotHistory();
            }
            StateHasher h;
            hashFrameDataPlayer(player, h);
            h.addBytes(&object.frameEvents, sizeof object.frameEvents);
            for (const FrameBoxGroup& g : object.frameBoxes.groups) {
                h.add(g.count);
                for (int i = 0; i < g.count; ++i)
                    for (int axis = 0; axis < 3; ++axis) {
                        h.add(g.boxes[i].centre[axis]);
                        h.add(g.boxes[i].halfExtents[axis]);
                    }
            }
            hashes.push_back(h.value());
        }
    }
    *uploads = counting->uploads.size();
    return hashes;
}

TEST_F(FrameSlotsTest, TheHashIsTheSameHoweverOftenTheCellsAreWritten) {
    std::size_t everyStepUploads = 0;
    std::size_t thirdStepUploads = 0;
    std::size_t neverUploads = 0;
    const std::vector<std::uint64_t> everyStep = playSlotScript(1, &everyStepUploads);
    const std::vector<std::uint64_t> everyThird = playSlotScript(3, &thirdStepUploads);
    const std::vector<std::uint64_t> never = playSlotScript(0, &neverUploads);
    EXPECT_GT(everyStepUploads, thirdStepUploads);
    EXPECT_GT(thirdStepUploads, 0u);
    EXPECT_EQ(neverUploads, 0u);
    ASSERT_EQ(everyStep.size(), never.size());
    ASSERT_EQ(everyThird.size(), never.size());
    for (std::size_t i = 0; i < never.size(); ++i) {
        ASSERT_EQ(everyStep[i], never[i]) << "step " << i;
        ASSERT_EQ(everyThird[i], never[i]) << "step " << i;
    }
}

} // namespace frame_slot_tests
