// The main menu's and the guide background's part animations, drawn as plain coloured cells.
#include "tools/content/main_menu_manifest.h"

#include <array>

// A namespace of its own: the generator's sources are built together.
namespace main_menu_content {

using anime_sheet::PageCell;
using anime_sheet::rgba;
using ss_writer::DrawRecord;

// Indexed by row number in cellOf and mainMenuRowColour. With fewer entries than MAIN_MENU_ROWS
// the rest would silently be 0, so a new row needs its own entry.
constexpr std::array<std::uint32_t, MAIN_MENU_ROWS> ROW_COLOURS = {
    rgba(230, 70, 60),  rgba(240, 170, 40), rgba(90, 200, 80),   rgba(60, 150, 240),
    rgba(170, 90, 230), rgba(60, 210, 200), rgba(240, 240, 240),
};

// Keys run without gaps from 0, because mainMenuManifest registers a picture for each by counting
// up.
constexpr std::uint16_t KEY_BACKGROUND = 0;
constexpr std::uint16_t KEY_GLOW = 1;
constexpr std::uint16_t KEY_PLATE = 2;
constexpr std::uint16_t KEY_STRIP = 3;
constexpr std::uint16_t KEY_ACCENT = 4;
// Must stay above the fixed keys: cellOf takes whatever they don't match as a lit row.
constexpr std::uint16_t KEY_FIRST_LIT = 5; // rows 0..6 lit: keys 5..11

// Cells reach 448 both ways: the accent ends at x 384 + 64, the last lit row at y 112 + 7 * 48.
constexpr std::int32_t PAGE_WIDTH = 512;
constexpr std::int32_t PAGE_HEIGHT = 512;

// The one source of cell rectangles, read both for the picture list and for the draw records, so
// the two can't drift apart. The key must be below KEY_FIRST_LIT + MAIN_MENU_ROWS, as the default
// case indexes ROW_COLOURS unchecked.
PageCell cellOf(std::uint16_t key) {
    switch (key) {
    case KEY_BACKGROUND:
        return {0, 0, 64, 64, MAIN_MENU_BACKGROUND_COLOUR, MAIN_MENU_BACKGROUND_COLOUR};
    case KEY_GLOW:
        return {64, 0, 64, 64, rgba(60, 80, 160), rgba(60, 80, 160)};
    case KEY_PLATE:
        return {0,
                64,
                MAIN_MENU_ROW_WIDTH,
                MAIN_MENU_ROW_HEIGHT,
                MAIN_MENU_PLATE_COLOUR,
                rgba(120, 130, 170)};
    case KEY_STRIP:
        return {128, 0, 256, 32, rgba(30, 30, 40), rgba(200, 200, 210)};
    case KEY_ACCENT:
        return {384, 0, 64, 16, rgba(214, 60, 44), rgba(214, 60, 44)};
    default: {
        // Key 7 is row 2, whose cell starts at y 112 + 2 * 48 = 208.
        const std::int32_t row = key - KEY_FIRST_LIT;
        return {0,
                112 + row * MAIN_MENU_ROW_HEIGHT,
                MAIN_MENU_ROW_WIDTH,
                MAIN_MENU_ROW_HEIGHT,
                ROW_COLOURS[row],
                rgba(250, 250, 250)};
    }
    }
}

DrawRecord recordOf(std::uint16_t part, std::uint16_t key, std::int32_t x, std::int32_t y,
                    float scaleX = 1.0f, float scaleY = 1.0f, std::uint16_t alpha = 255) {
    return cellRecord(part, cellOf(key), x, y, scaleX, scaleY, alpha);
}

// Screen position to layer position (the layer's draw offset is the screen centre).
constexpr std::int32_t rowY(std::int32_t row) {
    // Row 0 lands at 180 - 360 = -180, row 6 at 180 + 384 - 360 = 204.
    return MAIN_MENU_ROW_Y + row * MAIN_MENU_ROW_STEP - 360;
}
constexpr std::int32_t ROW_X = MAIN_MENU_ROW_X - 640;

ss_writer::Animation backgroundLoop() {
    ss_writer::Animation animation;
    animation.parts = {{"bg", KEY_BACKGROUND}};
    // The 64-pixel cell scaled by 20 and 11.25 covers 1280 by 720, the whole screen.
    for (std::int32_t f = 0; f < 120; ++f)
        animation.frames.push_back({{recordOf(0, KEY_BACKGROUND, 0, 0, 20.0f, 11.25f)}});
    return animation;
}

ss_writer::Animation introFlash() {
    ss_writer::Animation animation;
    animation.parts = {{"flash", KEY_GLOW}};
    // Dividing by 29, the last frame's index, brings alpha from 120 to exactly 0 on the final
    // frame.
    for (std::int32_t f = 0; f < 30; ++f)
        animation.frames.push_back({{recordOf(0, KEY_GLOW, 0, 0, 20.0f, 11.25f,
                                              static_cast<std::uint16_t>(120 - 120 * f / 29))}});
    return animation;
}

// A glow band crossing the right half; after frame 840 it only pulses, which the menu loops.
ss_writer::Animation sweep() {
    ss_writer::Animation animation;
    animation.parts = {{"sweep", KEY_GLOW}};
    for (std::int32_t f = 0; f < 900; ++f) {
        // Seven passes of 120 frames, each from x 100 to 576 in steps of 4; the last 60 frames
        // hold x at 340.
        const std::int32_t x = f < 840 ? 100 + (f % 120) * 4 : 340;
        animation.frames.push_back(
            {{recordOf(0, KEY_GLOW, x, -300, 0.5f, 1.0f, static_cast<std::uint16_t>(40))}});
    }
    return animation;
}

// Seven plates; lit is the row drawn in its colour (-1 none); slide moves them in from the left.
ss_writer::Frame listFrame(std::int32_t lit, std::int32_t slide) {
    ss_writer::Frame frame;
    for (std::int32_t row = 0; row < MAIN_MENU_ROWS; ++row) {
        const std::uint16_t key =
            row == lit ? static_cast<std::uint16_t>(KEY_FIRST_LIT + row) : KEY_PLATE;
        // The row doubles as the part index, so listParts must keep the same order.
        frame.records.push_back(
            recordOf(static_cast<std::uint16_t>(row), key, ROW_X - slide, rowY(row)));
    }
    return frame;
}

// Shared by itemList and highlights, since listFrame fills the frames of both.
std::vector<ss_writer::Part> listParts() {
    std::vector<ss_writer::Part> parts;
    for (std::int32_t row = 0; row < MAIN_MENU_ROWS; ++row)
        parts.push_back({"row_" + std::to_string(row), KEY_PLATE});
    return parts;
}

ss_writer::Animation itemList() {
    ss_writer::Animation animation;
    animation.parts = listParts();
    // The slide shrinks from 600 on frame 0 to 20 on frame 29, then stays 0. At 600 the plate's
    // centre is x -910 and its right edge -718, still left of the screen's edge at -640.
    for (std::int32_t f = 0; f <= 60; ++f)
        animation.frames.push_back(listFrame(-1, f < 30 ? (30 - f) * 20 : 0));
    return animation;
}

ss_writer::Animation highlights() {
    ss_writer::Animation animation;
    animation.parts = listParts();
    // Frame 0 passes -1, which matches no row, so the list starts unlit; frame 3 lights row 2.
    for (std::int32_t f = 0; f <= MAIN_MENU_ROWS; ++f)
        animation.frames.push_back(listFrame(f - 1, 0));
    return animation;
}

ss_writer::Animation guidePlate() {
    ss_writer::Animation animation;
    animation.parts = {{"plate", KEY_ACCENT}, {"button_guide", KEY_STRIP}};
    // The accent's width scale grows from 0 through 3 on frame 30 to 6, or 384 pixels, on frame
    // 60, while the strip stays still.
    for (std::int32_t f = 0; f <= 60; ++f)
        animation.frames.push_back({{recordOf(0, KEY_ACCENT, 240, 300, 6.0f * f / 60.0f, 0.5f),
                                     recordOf(1, KEY_STRIP, 400, 320)}});
    return animation;
}

} // namespace main_menu_content

using namespace main_menu_content;

std::uint32_t mainMenuRowColour(std::int32_t row) {
    // A row outside the table gives 0 instead of reading past the array.
    return row >= 0 && row < MAIN_MENU_ROWS ? ROW_COLOURS[row] : 0;
}

PartAnimeManifest mainMenuManifest() {
    PartAnimeManifest manifest =
        partAnimeManifestAt(33, 48, u"/spec_win/ssdata/pc_menu/pc_menu", PAGE_WIDTH, PAGE_HEIGHT);
    for (std::uint16_t key = 0; key < KEY_FIRST_LIT + MAIN_MENU_ROWS; ++key)
        manifest.pictures.push_back({key, cellOf(key)});
    // An animation's number is its position here, so reordering them changes what each number
    // plays.
    manifest.file.animations = {backgroundLoop(), introFlash(), sweep(),
                                itemList(),       highlights(), guidePlate()};
    return manifest;
}

PartAnimeManifest guideBackgroundManifest() {
    PartAnimeManifest manifest =
        partAnimeManifestAt(45, 61, u"/spec_win/ssdata/guide_back/guide_back", 128, 64);
    // The two cells fill the 128 by 64 page exactly. Their keys, 0 and 1, belong to this file
    // alone and are unrelated to the menu's KEY_ constants.
    const PageCell field{0, 0, 64, 64, GUIDE_BACKGROUND_COLOUR, GUIDE_BACKGROUND_COLOUR};
    const PageCell glow{64, 0, 64, 64, rgba(50, 90, 110), rgba(50, 90, 110)};
    manifest.pictures = {{0, field}, {1, glow}};
    ss_writer::Animation loop;
    loop.parts = {{"bg", 0}, {"glow", 1}};
    // The glow moves 10 pixels a frame, from x -600 to 590, over a field that fills the screen.
    for (std::int32_t f = 0; f < 120; ++f)
        loop.frames.push_back({{cellRecord(0, field, 0, 0, 20.0f, 11.25f),
                                cellRecord(1, glow, -600 + 10 * f, 300, 2.0f, 0.2f, 90)}});
    manifest.file.animations = {loop};
    return manifest;
}
