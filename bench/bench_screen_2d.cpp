// One frame of a full 2D screen: 1536 sprites of which a tenth move each frame, through the
// screen's update (quad writes, index placement, sort) and the draw-state pass that builds the
// batches. GL is not involved: no context exists, and only the CPU work is measured.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_draw_state.h"
#include "engine/render/texture.h"

namespace {

constexpr int SPRITES = 1536;

// The batches the draw would issue: each sprite's state as the draw fills it, compared with
// the batch in progress.
std::uint32_t countBatches(R2dScreen& screen) {
    SpriteDrawState pending;
    SpriteDrawState current;
    pending.reset();
    current.reset();
    std::uint32_t batches = 0;
    for (std::uint32_t i = 0; i < screen.drawListCount(); ++i) {
        auto* sprite = static_cast<RSprite*>(screen.drawList()[i]);
        if (!sprite || !sprite->isVisible())
            break;
        if (sprite->cachedIndexCount() != 6)
            continue;
        for (int t = 0; t < 3; ++t)
            pending.textures[t] = sprite->textureAt(t);
        for (int c = 0; c < 4; ++c)
            pending.extendedColor[c] = sprite->extendedColor()[c];
        pending.blendMode = sprite->blendMode();
        pending.store = &screen.vertexStore();
        pending.indexStart = sprite->cachedIndexPosition();
        pending.indexCount = 6;
        pending.compare(current);
        if (pending.changeMask & SpriteDrawState::CHANGE_BREAK)
            ++batches;
        current = pending;
    }
    return batches + 1;
}

void screenFrame(benchmark::State& state) {
    HeapTableSetup heaps(HeapTableConfig::sized(64 << 20, 32 << 20));
    heaps.create();
    {
        RGraphicsSystem graphics;
        const LayoutRect layout{0, 0, 1280, 720};
        graphics.setScreenLayout(std::span(&layout, 1));
        R2dScreen screen(0, SPRITES, u"uiWorld0");
        std::vector<RRef<RTexture>> textures;
        for (int i = 0; i < 8; ++i) {
            RRef<RTexture> t(new RTexture);
            t->create(64, 64, 64, 64, 1, true);
            textures.push_back(t);
        }
        std::vector<RRef<RSprite>> sprites;
        for (int i = 0; i < SPRITES; ++i) {
            RRef<RSprite> s(new RSprite(0));
            s->setScreen(&screen);
            s->setTexture(textures[static_cast<std::size_t>(i / 192)]);
            s->setPosition(float(i % 40) * 32.0f, float(i / 40) * 18.0f);
            s->setPriority(i % 3 == 0 ? 300 : 200);
            if (i % 4 == 0)
                s->useBackIds();
            s->setVisible(true);
            sprites.push_back(s);
        }
        screen.update(1.0f);
        int frame = 0;
        std::uint32_t batches = 0;
        for (auto _ : state) {
            for (int i = frame % 10; i < SPRITES; i += 10) {
                RSprite& s = *sprites[static_cast<std::size_t>(i)];
                s.setPosition(s.positionX() + (frame % 2 ? 1.0f : -1.0f), s.positionY());
            }
            // A few sprites change order as well.
            sprites[static_cast<std::size_t>(frame % SPRITES)]->setPriority(frame % 2 ? 250 : 200);
            screen.update(1.0f);
            batches = countBatches(screen);
            benchmark::DoNotOptimize(batches);
            ++frame;
        }
        state.counters["batches"] = batches;
    }
    releaseAllUnusedTextures();
    releaseAllPools();
    heaps.releaseRegions();
    heaps.destroyHeaps();
}

} // namespace

BENCHMARK(screenFrame)->Unit(benchmark::kMicrosecond);
