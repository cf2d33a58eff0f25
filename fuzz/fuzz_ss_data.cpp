// Fuzz target: part-animation files. The input is bound, in place, as a part-animation layer's
// data with a small sheet; a file that passes the checks has every animation played from its
// start to its end and every part operation and stand-alone part sprite run over the names the
// file gives, so every read the layer makes of a checked file is exercised.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/render/graphics_system.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_heaps.h"
#include "game/ui/anime_data.h"
#include "game/ui/ss_layer.h"

namespace {

// Larger inputs only repeat what smaller ones reach.
constexpr std::size_t MAX_INPUT_BYTES = 1 << 16;
// Animations and parts past these are not walked: the work per input stays bounded.
constexpr std::int32_t ANIMATION_LIMIT = 32;
constexpr std::int32_t PART_LIMIT = 32;
// A play reaches its end in at most this many updates.
constexpr std::int32_t UPDATES_PER_PLAY = 48;

// Two rows of three frames on one page: picture keys 0 to 2 have a picture, others none.
constexpr char SHEET[] = R"({"@fileType": "LAnimeData", "@version": 100,
  "animeList": [{"frameList": [[0, 0, 0, 8, 8, 1], [0, 8, 0, 8, 8, 1], [0, 0, 8, 8, 8, 1]]},
                {"frameList": [[0, 0, 0, 4, 4, 1]]}],
  "texurePathList": ["page.png"]})";

void dropLine(const std::string&) {}

FUZZ_HARNESS_CODE void ensureState() {
    static const bool ready = [] {
        ensureFuzzHeaps();
        auto* graphics = new RGraphicsSystem;
        graphics->setTextureReleaseDelay(1);
        graphics->initResources(nullptr);
        setSsLayerLog(&dropLine);
        return true;
    }();
    (void)ready;
}

// Made for every input: a sheet on heap 0 kept across inputs would hide its strings from the
// leak check at exit.
FUZZ_HARNESS_CODE RRef<LAnimeData> makeSheet() {
    RRef<LAnimeData> sheet = createAnimeData();
    const RRef<RMemBlock> document = RMemBlock_unsafe::create(SHEET, sizeof SHEET - 1);
    if (!sheet || !sheet->load(u"/fuzz/parts.json", document))
        __builtin_trap();
    sheet->setTexture(0, graphicsSystem()->whiteTexture());
    return sheet;
}

// The layer's own promises about what it answers.
FUZZ_HARNESS_CODE void checkSprite(const RRef<RSprite>& sprite) {
    if (sprite && sprite->isVisible())
        __builtin_trap(); // a part sprite is handed out hidden
}

FUZZ_HARNESS_CODE void checkInvalid(LSsLayer& layer) {
    if (layer.playState() != LSsLayer::STATE_IDLE || layer.lastFrame(0) != 0 ||
        layer.spriteCount() != 0 || layer.createPartSprite(0, "a", -1) ||
        layer.setPartColor("a", 0xFFFFFFFF))
        __builtin_trap();
}

void playToTheEnd(LSsLayer& layer, std::int32_t animation, std::uint8_t choice) {
    const std::int32_t last = layer.lastFrame(animation);
    const float step = static_cast<float>(std::max(1, last / (UPDATES_PER_PLAY - 8)));
    switch (choice % 4) {
    case 0:
        layer.playFromStart(animation, choice / 4 % 4);
        break;
    case 1:
        layer.playReverseFromEnd(animation);
        break;
    case 2:
        layer.playRange(animation, last, choice);
        break;
    default:
        layer.showFrame(animation, choice);
        break;
    }
    layer.setFrameStep(step);
    layer.setFlip((choice & 0x10) != 0, (choice & 0x20) != 0);
    layer.setPauseFrame(choice & 0x40 ? last / 2 : -1);
    for (std::int32_t u = 0; u < UPDATES_PER_PLAY; ++u) {
        layer.update();
        if (layer.playState() == LSsLayer::STATE_PAUSED)
            layer.setPlayState(LSsLayer::STATE_PLAYING);
    }
    layer.stop();
    layer.update();
}

void partOperations(LSsLayer& layer, std::int32_t animation) {
    const SsDataFile& file = layer.file();
    const SsAnimationInfo info = file.animation(animation);
    const std::int32_t parts = std::min<std::int32_t>(info.partCount, PART_LIMIT);
    std::vector<std::string> names;
    for (std::int32_t p = 0; p < parts; ++p)
        names.emplace_back(file.part(info, p).name);
    for (std::int32_t p = 0; p < parts; ++p) {
        const std::string& name = names[static_cast<std::size_t>(p)];
        const std::uint16_t key = file.part(info, p).pictureKey;
        layer.setPartColor(name, 0xFF204080u + static_cast<std::uint32_t>(p));
        layer.setPartVisible(name, p & 1);
        layer.setPartPriority(name, p);
        layer.setPartImage(key, p & 2 ? graphicsSystem()->whiteTexture() : nullptr);
        (void)layer.frameTexture(key, animation);
        checkSprite(layer.createPartSprite(animation, name, -1));
        checkSprite(layer.createPartSprite(animation, name, p));
        checkSprite(layer.createPartSpriteInCurrent(name, 0));
    }
    layer.showOnlyPart(names.empty() ? std::string_view("none") : names.back());
    layer.update();
    layer.clearPartImages();
    layer.resetParts();
    layer.setDrawOffsetF(-12.5f, 40000.0f);
    layer.applyScale(0.5f, 2.0f);
    layer.update();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureState();
    if (size > MAX_INPUT_BYTES)
        return 0;
    const RRef<LAnimeData> sheet = makeSheet();
    // The bytes exactly as given, so that any read past them is caught.
    const RRef<RMemBlock> block = RMemBlock_unsafe::create(data, static_cast<std::uint32_t>(size));
    {
        RRef<LSsLayer> layer(new LSsLayer(0, 5, sheet, block));
        if (!layer)
            return 0;
        if (layer->isInvalid()) {
            checkInvalid(*layer);
            return 0;
        }
        const std::int32_t animations =
            std::min<std::int32_t>(layer->animationCount(), ANIMATION_LIMIT);
        for (std::int32_t a = 0; a < animations; ++a) {
            playToTheEnd(*layer, a, data[static_cast<std::size_t>(a) % size]);
            partOperations(*layer, a);
        }
        layer->playFromStart(animations, 0); // one past the last: nothing
    }
    return 0;
}
