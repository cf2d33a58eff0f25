#include "tools/content/effect_set_content.h"

#include <cstdint>

#include "game/battle/character_assets.h"
#include "game/battle/rbox_format.h"
#include "tools/writers/rani_writer.h"
#include "tools/writers/rbox_writer.h"

namespace {

constexpr std::uint16_t EFFECT_SET_PAGE = 64;
constexpr int EFFECT_SET_ANIMES = 5;
constexpr int EFFECT_SET_CELLS = 4;
constexpr std::uint16_t EFFECT_SET_CELL = 32; // each cell one quarter of the page

// A ring of palette indices that grows outward from each cell's centre.
RaniPageDesc effectSetPage() {
    RaniPageDesc page;
    page.format = 121;
    page.width = EFFECT_SET_PAGE;
    page.height = EFFECT_SET_PAGE;
    page.pixels.resize(EFFECT_SET_PAGE * EFFECT_SET_PAGE);
    for (int y = 0; y < EFFECT_SET_PAGE; ++y) {
        for (int x = 0; x < EFFECT_SET_PAGE; ++x) {
            const int cx = x % EFFECT_SET_CELL - EFFECT_SET_CELL / 2;
            const int cy = y % EFFECT_SET_CELL - EFFECT_SET_CELL / 2;
            const int cell = (y / EFFECT_SET_CELL) * 2 + x / EFFECT_SET_CELL;
            const int radius = 4 + cell * 3;
            const int d2 = cx * cx + cy * cy;
            const bool lit = d2 <= radius * radius && d2 >= (radius - 3) * (radius - 3);
            page.pixels[y * EFFECT_SET_PAGE + x] = static_cast<std::uint8_t>(lit ? 200 + cell : 0);
        }
    }
    return page;
}

// Entry 0 transparent, the rest a white-to-blue glow (alpha, blue, green, red).
std::vector<std::uint8_t> effectSetPalette() {
    std::vector<std::uint8_t> palette(1024, 0);
    for (int i = 1; i < 256; ++i) {
        palette[4 * i + 0] = 255;
        palette[4 * i + 1] = 255;
        palette[4 * i + 2] = static_cast<std::uint8_t>(i);
        palette[4 * i + 3] = static_cast<std::uint8_t>(i / 2);
    }
    return palette;
}

} // namespace

RRef<RMemBlock> makeSharedEffectSetAnimation() {
    RaniDesc d;
    d.pageWidth = EFFECT_SET_PAGE;
    d.pageHeight = EFFECT_SET_PAGE;
    d.pages = {effectSetPage()};
    for (int cell = 0; cell < EFFECT_SET_CELLS; ++cell) {
        const auto x = static_cast<std::uint16_t>((cell % 2) * EFFECT_SET_CELL);
        const auto y = static_cast<std::uint16_t>((cell / 2) * EFFECT_SET_CELL);
        d.parts.push_back(RaniPartDesc{x, y, -EFFECT_SET_CELL / 2, -EFFECT_SET_CELL / 2,
                                       EFFECT_SET_CELL, EFFECT_SET_CELL});
        d.cells.push_back(RaniCellDesc{0, 0, 1, 1, {static_cast<std::uint16_t>(cell)}});
    }
    for (int anime = 0; anime < EFFECT_SET_ANIMES; ++anime) {
        RaniAnimeDesc a;
        a.loop = anime < 3;
        for (int frame = 0; frame < 4 + anime; ++frame)
            a.layer0.push_back(static_cast<std::uint16_t>((anime + frame) % EFFECT_SET_CELLS));
        d.animes.push_back(a);
    }
    RaniPaletteTableDesc palettes;
    palettes.palettes = {effectSetPalette()};
    d.palette0 = palettes;
    return encodeRani(d);
}

RRef<RMemBlock> makeSharedEffectSetBoxes() {
    RboxDesc d;
    RboxBoxDesc body;
    body.centre = Vec3{0.0f, 0.5f, 0.0f};
    body.halfExtents = Vec3{0.5f, 0.5f, 0.1f};
    RboxBoxDesc strike;
    strike.centre = Vec3{0.5f, 0.5f, 0.0f};
    strike.halfExtents = Vec3{0.75f, 0.75f, 0.1f};
    d.boxes = {body, strike};
    RboxPayloadDesc hurt;
    hurt.body = RboxBody::BOX_LIST;
    hurt.boxes = {0};
    RboxPayloadDesc attack;
    attack.body = RboxBody::BOX_LIST;
    attack.boxes = {1};
    d.payloads = {hurt, attack};
    d.tracks = {RboxTrackDesc{RBOX_TRACK_HURT_BOXES, {0}},
                RboxTrackDesc{RBOX_TRACK_ATTACK_BOXES, {1}}};
    for (int anime = 0; anime < EFFECT_SET_ANIMES; ++anime) {
        RboxAnimeDesc a;
        a.id = static_cast<std::uint16_t>(anime);
        a.frameCount = static_cast<std::uint16_t>(4 + anime);
        a.tracks = {0};
        if (anime >= 3)
            a.tracks.push_back(1);
        d.animes.push_back(a);
    }
    return encodeRbox(d);
}

void appendEffectSetFiles(std::vector<ContentFile>& files) {
    const CharacterAssetRecord& record = *characterAssetRecord(FIRST_EFFECT_ASSET);
    files.push_back({record.animePaths[0].c_str(), makeSharedEffectSetAnimation});
    files.push_back({record.boxPath.c_str(), makeSharedEffectSetBoxes});
}
