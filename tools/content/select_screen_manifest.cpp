#include "tools/content/select_screen_manifest.h"

#include <string>

#include "game/screens/select_chara_grid.h"

namespace {

using anime_sheet::rgba;
using ss_writer::DrawRecord;

constexpr std::int32_t ANIMATION_COUNT = 176;

DrawRecord recordOf(std::uint16_t part, std::uint16_t key, std::int32_t x, std::int32_t y,
                    float scaleX = 1.0f, float scaleY = 1.0f) {
    DrawRecord record;
    record.part = part;
    record.cellX = static_cast<std::uint16_t>((key % 8) * SELECT_CELL);
    record.cellY = static_cast<std::uint16_t>((key / 8) * SELECT_CELL);
    record.cellWidth = SELECT_CELL;
    record.cellHeight = SELECT_CELL;
    if (key == SELECT_KEY_DIGITS)
        record.cellWidth = 2 * SELECT_CELL; // the countdown digit strip
    record.x = static_cast<std::int16_t>(x);
    record.y = static_cast<std::int16_t>(y);
    record.scaleX = scaleX;
    record.scaleY = scaleY;
    return record;
}

// An animation of `frames` frames that draws the same records in each.
ss_writer::Animation held(std::vector<ss_writer::Part> parts, std::vector<DrawRecord> records,
                          std::int32_t frames) {
    ss_writer::Animation animation;
    animation.framesPerSecond = 60;
    animation.parts = std::move(parts);
    for (std::int32_t f = 0; f < frames; ++f)
        animation.frames.push_back({records});
    return animation;
}

std::uint16_t characterKey(std::int32_t id) {
    return static_cast<std::uint16_t>(SELECT_KEY_FIRST_CHARACTER + id - 1);
}

ss_writer::Animation background() {
    std::vector<ss_writer::Part> parts = {{"bg", SELECT_KEY_BACKGROUND}, {"main-ber", 4}};
    std::vector<DrawRecord> records = {recordOf(0, SELECT_KEY_BACKGROUND, 0, 0,
                                                SELECT_BACKGROUND_SCALE_X,
                                                SELECT_BACKGROUND_SCALE_Y),
                                       recordOf(1, 4, 0, -300, 16.0f, 0.25f)};
    for (const auto& row : SELECT_GRID_TEMPLATE)
        for (const SelectGridCell& cell : row) {
            if (cell.characterId == 0)
                continue;
            const auto part = static_cast<std::uint16_t>(parts.size());
            parts.push_back(
                {"cell_" + std::to_string(cell.characterId), characterKey(cell.characterId)});
            records.push_back(recordOf(part, characterKey(cell.characterId),
                                       cell.cursorX + SELECT_GRID_CELL_OFFSET_X - 640,
                                       cell.cursorY + SELECT_GRID_CELL_OFFSET_Y - 360));
        }
    return held(std::move(parts), std::move(records), 2);
}

// The portrait animations of a character: which variant, side and character each one is.
struct PortraitOf {
    std::int32_t characterId = 0;
    int variant = 0;
    int side = 0;
};
PortraitOf portraitOf(std::int32_t animation) {
    for (const auto& row : SELECT_GRID_TEMPLATE)
        for (const SelectGridCell& cell : row)
            for (int k = 3; k >= 0; --k) // a variant-1 portrait carries the level parts
                if (cell.characterId != 0 &&
                    (cell.mainPortraits[k] == animation || cell.partnerPortraits[k] == animation))
                    return {cell.characterId, k / 2, k % 2};
    return {};
}

ss_writer::Animation portrait(const PortraitOf& of) {
    const std::int32_t x =
        of.side == 0 ? SELECT_PORTRAIT_CENTRE_X - 640 : 640 - SELECT_PORTRAIT_CENTRE_X;
    std::vector<ss_writer::Part> parts = {{"face", characterKey(of.characterId)}};
    std::vector<DrawRecord> records = {recordOf(0, characterKey(of.characterId), x,
                                                SELECT_PORTRAIT_CENTRE_Y - 360,
                                                SELECT_PORTRAIT_SCALE, SELECT_PORTRAIT_SCALE)};
    if (of.variant == 1) {
        // The player panel's level digits sit on these parts.
        for (const char* name : {"chr_lv", "chr_lv_0", "chr_lv_0_1"}) {
            const auto part = static_cast<std::uint16_t>(parts.size());
            parts.push_back({name, 5});
            records.push_back(recordOf(part, 5, x - 60 + 40 * (part - 1), 120 - 360, 0.5f, 0.5f));
        }
    }
    return held(std::move(parts), std::move(records), 41);
}

ss_writer::Animation chooser(int side, int which) {
    static constexpr const char* ARROWS[4] = {"_1", "_1_1", "_1_1", "_1_1_1"};
    const std::string suffix = ARROWS[2 * side + which];
    const std::int32_t x = (side == 0 ? -420 : 420);
    const std::int32_t y = which == 0 ? 200 : 290;
    return held({{"preview", SELECT_KEY_PREVIEW},
                 {"color-yajirusi_left" + suffix, 7},
                 {"color-yajirusi_right" + suffix, 7}},
                {recordOf(0, SELECT_KEY_PREVIEW, x, y), recordOf(1, 7, x - 60, y, 0.4f, 0.4f),
                 recordOf(2, 7, x + 60, y, 0.4f, 0.4f)},
                70);
}

} // namespace

std::uint32_t selectPictureColour(std::uint16_t key) {
    static constexpr std::uint32_t CHARACTER_FILLS[16] = {
        rgba(220, 40, 40),   rgba(40, 180, 60),  rgba(50, 80, 220),   rgba(230, 200, 40),
        rgba(200, 60, 200),  rgba(40, 200, 210), rgba(240, 140, 30),  rgba(140, 90, 40),
        rgba(120, 230, 120), rgba(90, 40, 150),  rgba(250, 160, 190), rgba(30, 110, 110),
        rgba(180, 220, 60),  rgba(110, 30, 40),  rgba(70, 160, 250),  rgba(250, 100, 80)};
    if (key >= SELECT_KEY_FIRST_CHARACTER && key < SELECT_KEY_FIRST_CHARACTER + 16)
        return CHARACTER_FILLS[key - SELECT_KEY_FIRST_CHARACTER];
    switch (key) {
    case SELECT_KEY_BACKGROUND:
        return rgba(24, 28, 52);
    case SELECT_KEY_PANEL:
        return rgba(60, 60, 90, 200);
    case SELECT_KEY_DIGITS:
        return rgba(240, 240, 240);
    default:
        return rgba(static_cast<std::uint8_t>(100 + 10 * key), 100, 140);
    }
}

PartAnimeManifest characterSelectManifest() {
    PartAnimeManifest manifest =
        partAnimeManifestAt(27, 42, u"/spec_win/ssdata/charaselect/charaselect",
                            SELECT_PAGE_WIDTH, SELECT_PAGE_HEIGHT);
    for (std::uint16_t key = 0; key <= SELECT_KEY_DIGITS; ++key) {
        const std::int32_t width = key == SELECT_KEY_DIGITS ? 2 * SELECT_CELL : SELECT_CELL;
        const std::uint32_t fill = selectPictureColour(key);
        manifest.pictures.push_back(
            {key,
             {(key % 8) * SELECT_CELL, (key / 8) * SELECT_CELL, width, SELECT_CELL, fill, fill}});
    }
    for (std::int32_t a = 0; a < ANIMATION_COUNT; ++a) {
        ss_writer::Animation animation;
        const PortraitOf of = portraitOf(a);
        if (of.characterId != 0)
            animation = portrait(of);
        else if (a == 26)
            animation = background();
        else if (a == 27)
            animation = held({{"digits", SELECT_KEY_DIGITS}},
                             {recordOf(0, SELECT_KEY_DIGITS, 0, 300 - 360, 0.5f, 0.5f)}, 60);
        else if (a == 29)
            animation = held(
                {{"9", 6}, {"9_1", 6}},
                {recordOf(0, 6, -600, -320, 0.3f, 0.3f), recordOf(1, 6, 600, -320, 0.3f, 0.3f)},
                161);
        else if (a >= 31 && a <= 34)
            animation = chooser((a - 31) / 2, (a - 31) % 2);
        else if (a == 106 || a == 107 || a == 174 || a == 175)
            animation =
                held({{"panel", SELECT_KEY_PANEL}},
                     {recordOf(0, SELECT_KEY_PANEL, a < 174 ? -420 : 420, 220, 3.0f, 1.5f)}, 2);
        else if (a == 40 || a == 41 || a == 108 || a == 109)
            animation = held({{"option", 3}},
                             {recordOf(0, 3, a < 108 ? -420 : 420, 320, 1.0f + (a % 2), 0.3f)}, 2);
        else if (a == 30 || a == 39)
            animation = held({{"title", 2}}, {recordOf(0, 2, 0, -330, 4.0f, 0.4f)}, 2);
        else
            animation = held({{"none", 8}}, {}, 1);
        manifest.file.animations.push_back(std::move(animation));
    }
    return manifest;
}
