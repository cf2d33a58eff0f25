/*
 * Builds the part-animation description of the character select: one page of flat-coloured cells
 * and a numbered list of short animations that place those cells on the screen.
 * characterSelectManifest lists the page, hooks in the digit drawing, then makes one animation per
 * number, asking portraitOf first and falling back to fixed numbers and finally to an empty
 * animation. The page list and recordOf both read selectPageCell, so a cell that moves there moves
 * in both. Layout points on the 1280 x 720 screen become offsets from its centre by subtracting
 * 640 and 360, and the 2P side flips the sign of x.
 */
#include "tools/content/select_screen_manifest.h"

#include <string>

#include "game/screens/select_chara_grid.h"
#include "tools/content/picture_cells.h"

namespace {

using anime_sheet::rgba;
using ss_writer::DrawRecord;

// Numbers run from 0 to 175, and 175 is the last one characterSelectManifest names, a 2P panel; a
// smaller count would drop it.
constexpr std::int32_t ANIMATION_COUNT = 176;

// drawSelectDigits calls its pixel parameter rgba, which hides the colour function there, so this
// white has to be made outside it.
constexpr std::uint32_t LETTERING = rgba(255, 255, 255);

// The part number is an index into the same animation's part list, so records and parts must be
// kept in step. x and y are offsets from the screen centre, with y growing downwards.
DrawRecord recordOf(std::uint16_t part, std::uint16_t key, std::int32_t x, std::int32_t y,
                    float scaleX = 1.0f, float scaleY = 1.0f) {
    const anime_sheet::PageCell cell = selectPageCell(key);
    DrawRecord record;
    record.part = part;
    record.cellX = static_cast<std::uint16_t>(cell.x);
    record.cellY = static_cast<std::uint16_t>(cell.y);
    record.cellWidth = static_cast<std::uint16_t>(cell.width);
    record.cellHeight = static_cast<std::uint16_t>(cell.height);
    if (key == SELECT_KEY_PLATE || key == SELECT_KEY_EMBLEM) {
        // Drawn only with the profile's own picture in place (a picture of just that size):
        // the part cuts it from its top-left corner.
        record.cellX = 0;
        // Only the corner changes: the size stays that of the page cell, 184 x 40 for the plate
        // and 64 x 64 for the emblem.
        record.cellY = 0;
    }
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
    // Each frame gets its own copy of the records, which lets portrait shift the early frames and
    // leave the later ones at rest.
    for (std::int32_t f = 0; f < frames; ++f)
        animation.frames.push_back({records});
    return animation;
}

// Ids start at 1: 1 gives key 10 and 16 gives key 25. Id 0 would give key 9, the preview's, so
// callers must rule it out first.
std::uint16_t characterKey(std::int32_t id) {
    return static_cast<std::uint16_t>(SELECT_KEY_FIRST_CHARACTER + id - 1);
}

ss_writer::Animation background() {
    // Part 1 is a thin bar: 64 pixels scaled by 16 and 0.25 make 1024 x 16, centred 300 above the
    // middle, at screen height 60.
    std::vector<ss_writer::Part> parts = {{"bg", SELECT_KEY_BACKGROUND}, {"main-ber", 4}};
    std::vector<DrawRecord> records = {recordOf(0, SELECT_KEY_BACKGROUND, 0, 0,
                                                SELECT_BACKGROUND_SCALE_X,
                                                SELECT_BACKGROUND_SCALE_Y),
                                       recordOf(1, 4, 0, -300, 16.0f, 0.25f)};
    for (const auto& row : SELECT_GRID_TEMPLATE)
        for (const SelectGridCell& cell : row) {
            if (cell.characterId == 0)
                continue;
            // Read before the push, so it is the index the new part is about to get; the first
            // grid cell becomes part 2, after the two fixed parts.
            const auto part = static_cast<std::uint16_t>(parts.size());
            parts.push_back(
                {"cell_" + std::to_string(cell.characterId), characterKey(cell.characterId)});
            // The offset leads from the cursor position to the picture's centre: a cursor at (590,
            // 260) gives 590 + 50 - 640 = 0 and 260 + 100 - 360 = 0, the middle of the screen.
            records.push_back(recordOf(part, characterKey(cell.characterId),
                                       cell.cursorX + SELECT_GRID_CELL_OFFSET_X - 640,
                                       cell.cursorY + SELECT_GRID_CELL_OFFSET_Y - 360));
        }
    return held(std::move(parts), std::move(records), 2);
}

// The portrait animations of a character: which variant, side and character each one is.
struct PortraitOf {
    // Zero means that the animation is no character's portrait; characterSelectManifest tests for
    // it.
    std::int32_t characterId = 0;
    int variant = 0;
    int side = 0;
};
// The four slots of a cell are read as variant k / 2 and side k % 2, so slot 3 is variant 1 for 2P
// and slot 0 is variant 0 for 1P. Counting down makes variant 1 win when a cell lists one number
// under both variants. Between cells, the first match in grid order wins.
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
    // 200 becomes -440 for 1P and 440 for 2P.
    const std::int32_t x =
        of.side == 0 ? SELECT_PORTRAIT_CENTRE_X - 640 : 640 - SELECT_PORTRAIT_CENTRE_X;
    std::vector<ss_writer::Part> parts = {{"face", characterKey(of.characterId)}};
    std::vector<DrawRecord> records = {recordOf(0, characterKey(of.characterId), x,
                                                SELECT_PORTRAIT_CENTRE_Y - 360,
                                                SELECT_PORTRAIT_SCALE, SELECT_PORTRAIT_SCALE)};
    if (of.variant == 1) {
        // The player panel's level digits sit on these parts: the label, the ones, the tens.
        const std::int32_t mirror = of.side == 0 ? 1 : -1;
        // Mirrors a 1P layout x about the screen centre: 180 gives -460 for 1P and 460 for 2P.
        const auto at = [&](std::int32_t layoutX) { return mirror * (layoutX - 640); };
        parts.push_back({"chr_lv", 5});
        records.push_back(
            recordOf(1, 5, at(SELECT_LEVEL_TENS_X - 44), SELECT_LEVEL_DIGITS_Y - 360, 0.5f, 0.5f));
        // The tens left of the ones on both sides.
        const std::int32_t onesX = of.side == 0 ? SELECT_LEVEL_ONES_X : SELECT_LEVEL_TENS_X;
        // Mirroring alone would reverse the digits for 2P, as 180 becomes 460 and 216 becomes 424.
        // With the two swapped, the tens stand at 424 and the ones at 460; for 1P they are at -460
        // and -424.
        const std::int32_t tensX = of.side == 0 ? SELECT_LEVEL_TENS_X : SELECT_LEVEL_ONES_X;
        parts.push_back({"chr_lv_0", SELECT_KEY_LEVEL_DIGITS});
        records.push_back(
            recordOf(2, SELECT_KEY_LEVEL_DIGITS, at(onesX), SELECT_LEVEL_DIGITS_Y - 360));
        parts.push_back({"chr_lv_0_1", SELECT_KEY_LEVEL_DIGITS});
        records.push_back(
            recordOf(3, SELECT_KEY_LEVEL_DIGITS, at(tensX), SELECT_LEVEL_DIGITS_Y - 360));
        // The label and the digits drop into place over the first frames, so that the digit
        // sprites have a moving part to follow.
        ss_writer::Animation animation = held(std::move(parts), records, 41);
        // The resting height is 150 - 360 = -210. Frame 0 starts 40 higher at -250, frame 9 is 4
        // higher at -214, and from frame 10 on the parts rest. Record 0, the face, never moves.
        // The loop still reads records, so the call above must copy and not move them, and its 41
        // frames must not fall below the drop's ten.
        for (std::int32_t f = 0; f < SELECT_LEVEL_DROP_FRAMES; ++f)
            for (std::size_t r = 1; r < records.size(); ++r)
                animation.frames[static_cast<std::size_t>(f)].records[r].y =
                    static_cast<std::int16_t>(records[r].y - SELECT_LEVEL_DROP_STEP *
                                                                 (SELECT_LEVEL_DROP_FRAMES - f));
        return animation;
    }
    return held(std::move(parts), std::move(records), 41);
}

// side and which are each 0 or 1, so the name index stays within 0 to 3.
ss_writer::Animation chooser(int side, int which) {
    static constexpr const char* ARROWS[4] = {"_1", "_1_1", "_1_1", "_1_1_1"};
    const std::string suffix = ARROWS[2 * side + which];
    const std::int32_t x = (side == 0 ? -420 : 420);
    // The rows are 90 apart and the preview is 64 high, which leaves 26 pixels between them.
    const std::int32_t y = which == 0 ? 200 : 290;
    return held({{"preview", SELECT_KEY_PREVIEW},
                 {"color-yajirusi_left" + suffix, 7},
                 {"color-yajirusi_right" + suffix, 7}},
                {recordOf(0, SELECT_KEY_PREVIEW, x, y), recordOf(1, 7, x - 60, y, 0.4f, 0.4f),
                 recordOf(2, 7, x + 60, y, 0.4f, 0.4f)},
                70);
}

// The player panel with a profile: its ground, the plate and the emblem, mirrored for 2P; the
// animation with a comment has a taller ground.
ss_writer::Animation profilePanel(int side, bool withComment) {
    // For 1P the ground is centred at -400, the plate at -390 and the emblem at -510; 2P has the
    // same values positive, so its emblem stands right of the plate.
    const std::int32_t mirror = side == 0 ? 1 : -1;
    const auto at = [&](std::int32_t layoutX) { return mirror * (layoutX - 640); };
    return held(
        {{"panel", SELECT_KEY_PANEL}, {"plate", SELECT_KEY_PLATE}, {"emblem", SELECT_KEY_EMBLEM}},
        {recordOf(0, SELECT_KEY_PANEL, at(SELECT_PANEL_CENTRE_X), SELECT_PANEL_CENTRE_Y - 360, 4.0f,
                  withComment ? 2.0f : 1.6f),
         recordOf(1, SELECT_KEY_PLATE, at(SELECT_PLATE_CENTRE_X), SELECT_PLATE_CENTRE_Y - 360),
         recordOf(2, SELECT_KEY_EMBLEM, at(SELECT_PLATE_CENTRE_X - 120),
                  SELECT_PLATE_CENTRE_Y - 360, 0.5f, 0.5f)},
        2);
}

// The digits of both strips, white on their cells.
void drawSelectDigits(std::vector<std::uint8_t>& rgba, std::int32_t width, std::int32_t height) {
    picture_cells::Canvas canvas{rgba, width, height};
    for (int d = 0; d < 10; ++d) {
        const char glyph[2] = {static_cast<char>('0' + d), 0};
        const std::int32_t big = SELECT_COUNTDOWN_DIGIT_SCALE;
        // Centres the digit in its 64 x 48 countdown cell; digit 3's cell starts at x 192.
        picture_cells::drawLabel(canvas, 64 * d + (64 - picture_cells::labelWidth(glyph, big)) / 2,
                                 SELECT_COUNTDOWN_DIGIT_Y +
                                     (48 - picture_cells::labelHeight(big)) / 2,
                                 big, glyph, LETTERING);
        // Each level digit on the strip's own ground, as digit 0's cell has it.
        const std::uint32_t ground = selectPictureColour(SELECT_KEY_LEVEL_DIGITS);
        // The page list holds only digit 0's cell of this strip, so the grounds of 1 to 9 have to
        // be painted here.
        for (std::int32_t y = 0; y < SELECT_LEVEL_DIGIT_HEIGHT; ++y)
            for (std::int32_t x = 0; x < SELECT_LEVEL_DIGIT_WIDTH; ++x) {
                const std::int32_t px = SELECT_LEVEL_DIGIT_STRIDE_X * d + x;
                const std::int32_t py = SELECT_LEVEL_DIGIT_Y + y;
                // Drops pixels beyond the right or bottom edge, which would otherwise land in the
                // next row or past the buffer.
                if (px >= width || py >= height)
                    continue;
                // Rows follow each other at four bytes a pixel. The cast comes first so that the
                // product is computed in the wider type.
                const std::size_t at = (static_cast<std::size_t>(py) * width + px) * 4;
                for (int k = 0; k < 4; ++k)
                    rgba[at + k] = static_cast<std::uint8_t>(ground >> (8 * k));
            }
        // Must follow the ground fill, which would paint over the digit.
        const std::int32_t small = 4;
        picture_cells::drawLabel(
            canvas,
            SELECT_LEVEL_DIGIT_STRIDE_X * d +
                (SELECT_LEVEL_DIGIT_WIDTH - picture_cells::labelWidth(glyph, small)) / 2,
            SELECT_LEVEL_DIGIT_Y +
                (SELECT_LEVEL_DIGIT_HEIGHT - picture_cells::labelHeight(small)) / 2,
            small, glyph, LETTERING);
    }
}

} // namespace

// Ordinary keys fill y 0 to 255, the level strip starts at 256, the countdown strip at 352, and
// the plate and emblem at 416, so these bands stay apart.
anime_sheet::PageCell selectPageCell(std::uint16_t key) {
    const std::uint32_t fill = selectPictureColour(key);
    switch (key) {
    case SELECT_KEY_DIGITS:
        // Key 26 gives column 2 and row 3: a cell at (128, 192), twice the usual width.
        return {(key % 8) * SELECT_CELL,
                (key / 8) * SELECT_CELL,
                2 * SELECT_CELL,
                SELECT_CELL,
                fill,
                fill};
    case SELECT_KEY_PLATE:
        return {0, 416, SELECT_PLATE_WIDTH, SELECT_PLATE_HEIGHT, fill, fill};
    case SELECT_KEY_EMBLEM:
        return {192, 416, SELECT_CELL, SELECT_CELL, fill, fill};
    case SELECT_KEY_LEVEL_DIGITS:
        return {
            0,   SELECT_LEVEL_DIGIT_Y, SELECT_LEVEL_DIGIT_WIDTH, SELECT_LEVEL_DIGIT_HEIGHT, fill,
            fill};
    default:
        // Key 10 lands at (128, 64). A new key above 32 would fall on the level digit strip and
        // needs a case of its own.
        return {
            (key % 8) * SELECT_CELL, (key / 8) * SELECT_CELL, SELECT_CELL, SELECT_CELL, fill, fill};
    }
}

std::uint32_t selectPictureColour(std::uint16_t key) {
    static constexpr std::uint32_t CHARACTER_FILLS[16] = {
        rgba(220, 40, 40),   rgba(40, 180, 60),  rgba(50, 80, 220),   rgba(230, 200, 40),
        rgba(200, 60, 200),  rgba(40, 200, 210), rgba(240, 140, 30),  rgba(140, 90, 40),
        rgba(120, 230, 120), rgba(90, 40, 150),  rgba(250, 160, 190), rgba(30, 110, 110),
        rgba(180, 220, 60),  rgba(110, 30, 40),  rgba(70, 160, 250),  rgba(250, 100, 80)};
    // Keys 10 to 25 map to entries 0 to 15; the bounds keep the index inside the table.
    if (key >= SELECT_KEY_FIRST_CHARACTER && key < SELECT_KEY_FIRST_CHARACTER + 16)
        return CHARACTER_FILLS[key - SELECT_KEY_FIRST_CHARACTER];
    switch (key) {
    case SELECT_KEY_BACKGROUND:
        return rgba(24, 28, 52);
    case SELECT_KEY_PANEL:
        return rgba(60, 60, 90, 200);
    case SELECT_KEY_DIGITS:
        return rgba(240, 240, 240);
    case SELECT_KEY_LEVEL_DIGITS:
        return rgba(30, 30, 40);
    default:
        // The cast wraps from key 16 on: key 3 gets red 130, while key 27 reaches 370 and gets
        // 114.
        return rgba(static_cast<std::uint8_t>(100 + 10 * key), 100, 140);
    }
}

PartAnimeManifest characterSelectManifest() {
    PartAnimeManifest manifest = partAnimeManifestAt(
        27, 42, u"/spec_win/ssdata/charaselect/charaselect", SELECT_PAGE_WIDTH, SELECT_PAGE_HEIGHT);
    // Keys 27 to 29 are spare cells, listed so that every key up to the highest has its cell.
    for (std::uint16_t key = 0; key <= SELECT_KEY_LEVEL_DIGITS; ++key)
        manifest.pictures.push_back({key, selectPageCell(key)});
    manifest.drawMarks = &drawSelectDigits;
    for (std::int32_t a = 0; a < ANIMATION_COUNT; ++a) {
        ss_writer::Animation animation;
        // The grid table is asked first, so a number it lists becomes a portrait even if a branch
        // below names it too.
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
        else if (a == 104 || a == 105 || a == 172 || a == 173)
            animation = profilePanel(a < 172 ? 0 : 1, a == 105 || a == 173);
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
        // The position in this list is the animation's number, so each pass must push exactly one,
        // including the empty one for numbers that draw nothing.
        manifest.file.animations.push_back(std::move(animation));
    }
    return manifest;
}
