/*
 * Makes the art and animations of the result and game over screens in code, from flat coloured
 * cells and drawn lettering. For each screen a manifest brings together the page's cells, the
 * animations that place them and a function that letters the page. The pictures kept outside the
 * page (winners, icons, plates, gauge bars) come from one static list, built on first use, and two
 * small sprite fonts come from another. appendResultScreenFiles pairs each path with a maker
 * function that finds its entry by a number fixed at compile time, so the order of both lists
 * matters.
 */
#include "tools/content/result_screen_content.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <string_view>
#include <utility>

#include "game/app/screen_text_tables.h"
#include "tools/content/fighter_content.h"
#include "tools/content/page_cells.h"
#include "tools/content/picture_cells.h"
#include "tools/content/ui_sheet_content.h"

// A namespace of its own: the generator's sources are built together.
namespace result_content {

using anime_sheet::PageCell;
using anime_sheet::rgba;
using page_cells::opaque;
using page_cells::shaded;
using page_cells::solid;
using ss_writer::DrawRecord;

constexpr std::int32_t ROSTER_SIZE = 16;
constexpr std::int32_t COLOUR_COUNT = 8; // the screens take colour ids modulo 8
// Counts plate 0 as well: the numbers run from 0 to 499, and the picture list starts at 1.
constexpr std::int32_t PLATE_COUNT = 500;
constexpr std::uint32_t INK = rgba(20, 18, 26);
constexpr std::uint32_t GOLD = rgba(250, 210, 60);
constexpr std::uint32_t CLEAR = 0;
constexpr std::uint32_t STAND_IN = rgba(150, 150, 150);

// Picture keys of the result page. The keys the screen replaces (icons, name plates, plate,
// winner picture, emblem) are cut from the page's top-left corner, as their own pictures are;
// the page keeps a grey stand-in there for a picture that is missing.
constexpr std::uint16_t KEY_PARTNER_ICON = 0;
// A key is also the index of its cell in PAGE_CELLS, so a key and its row there have to be added
// or moved together.
constexpr std::uint16_t KEY_MAIN_ICON = 1;
constexpr std::uint16_t KEY_BACKGROUND = 2;
constexpr std::uint16_t KEY_PARTNER_NAME = 3;
constexpr std::uint16_t KEY_MAIN_NAME = 4;
constexpr std::uint16_t KEY_PLATE = 5;
constexpr std::uint16_t KEY_WIN = 6;
constexpr std::uint16_t KEY_CPU_WIN = 7;
constexpr std::uint16_t KEY_SHADE = 8;
constexpr std::uint16_t KEY_PANEL = 9;
constexpr std::uint16_t KEY_GAUGE_FRAME = 10;
constexpr std::uint16_t KEY_WINNER = 11;
constexpr std::uint16_t KEY_EMBLEM = 12;
constexpr std::uint16_t KEY_BAND = 13;
constexpr std::uint16_t KEY_MARK_BOX = 14;
constexpr std::uint16_t KEY_MARK_TICK = 15;
constexpr std::uint16_t KEY_PLACEHOLDER = 16;
constexpr std::uint16_t KEY_PROMPT = 17;
constexpr std::uint16_t KEY_DIGITS = 18;
constexpr std::uint16_t KEY_GUEST = 19;

constexpr std::int32_t PAGE_WIDTH = 1024;
constexpr std::int32_t PAGE_HEIGHT = 512;
constexpr std::int32_t DIGIT_CELL_WIDTH = 64;
constexpr std::int32_t DIGIT_CELL_HEIGHT = 96;
// The ten digits lie side by side from here down, 640 by 96 pixels in all. drawResultLettering
// draws them and digits() cuts them out again by the same constants.
constexpr std::int32_t DIGIT_STRIP_Y = 224;

// Indexed by picture key: row 13, at (544, 0), is KEY_BAND. The cells that begin at (0, 0) have to
// stay within 288 by 224 pixels, or they would run into the cells to their right or the digit
// strip below. For the same reason the prompt, which begins at y = 160, can be at most 64 high.
constexpr PageCell PAGE_CELLS[] = {
    {0, 0, 64, 64, STAND_IN, STAND_IN},
    {0, 0, 64, 64, STAND_IN, STAND_IN},
    {288, 0, 64, 64, RESULT_BACKGROUND_COLOUR, RESULT_BACKGROUND_COLOUR},
    {0, 0, 256, 48, STAND_IN, STAND_IN},
    {0, 0, 256, 48, STAND_IN, STAND_IN},
    {0, 0, 184, 40, STAND_IN, STAND_IN},
    {288, 64, 256, 48, GOLD, INK},
    {288, 112, 256, 48, rgba(190, 196, 210), INK},
    {352, 0, 64, 64, rgba(0, 0, 0, 170), rgba(0, 0, 0, 170)},
    {416, 0, 64, 64, rgba(44, 52, 80, 235), rgba(150, 160, 200)},
    {480, 0, 64, 16, rgba(16, 16, 24), rgba(220, 220, 230)},
    {0, 0, RESULT_WINNER_WIDTH, RESULT_WINNER_HEIGHT, STAND_IN, STAND_IN},
    {0, 0, 64, 64, STAND_IN, STAND_IN},
    {544, 0, 64, 64, RESULT_BAND_COLOUR, RESULT_BAND_COLOUR},
    {608, 0, 24, 24, rgba(30, 30, 40), rgba(220, 220, 230)},
    {632, 0, 24, 24, rgba(60, 210, 90), INK},
    {656, 0, 8, 8, CLEAR, CLEAR},
    {288, 160, RESULT_PROMPT_WIDTH, RESULT_PROMPT_HEIGHT, rgba(24, 24, 36, 230), GOLD},
    {0, DIGIT_STRIP_Y, 10 * DIGIT_CELL_WIDTH, DIGIT_CELL_HEIGHT, CLEAR, CLEAR},
    {672, 0, 128, 32, rgba(90, 90, 100), INK},
};

// Letters the page by the same cells the animations draw from, so moving a row of PAGE_CELLS moves
// its word too.
void drawResultLettering(std::vector<std::uint8_t>& pixels, std::int32_t width,
                         std::int32_t height) {
    picture_cells::Canvas canvas{pixels, width, height};
    // Splits the space left over in the cell evenly on both sides, rounding to whole pixels. A
    // label larger than its cell would start outside it and spill over the neighbours, so a longer
    // word may need a smaller scale.
    const auto centred = [&canvas](const PageCell& cell, std::string_view label, std::int32_t scale,
                                   std::uint32_t colour) {
        picture_cells::drawLabel(
            canvas, cell.x + (cell.width - picture_cells::labelWidth(label, scale)) / 2,
            cell.y + (cell.height - picture_cells::labelHeight(scale)) / 2, scale, label, colour);
    };
    centred(PAGE_CELLS[KEY_WIN], "WIN", 5, INK);
    centred(PAGE_CELLS[KEY_CPU_WIN], "WIN", 5, INK);
    centred(PAGE_CELLS[KEY_PROMPT], "CONTINUE", 6, RESULT_PROMPT_LETTERS);
    centred(PAGE_CELLS[KEY_GUEST], "GUEST", 3, rgba(240, 240, 240));
    for (std::int32_t d = 0; d < 10; ++d) {
        // A cell for this digit alone, since PAGE_CELLS has just one for the whole strip; digit 7
        // starts at x = 448.
        const PageCell cell{
            d * DIGIT_CELL_WIDTH, DIGIT_STRIP_Y, DIGIT_CELL_WIDTH, DIGIT_CELL_HEIGHT, 0, 0};
        // The second character ends the string, as the conversion to a string view needs.
        const char digit[2] = {static_cast<char>('0' + d), 0};
        centred(cell, digit, 10, RESULT_DIGIT_COLOUR);
    }
}

// Makes the record for one cell of the result page. The position is relative to the layer's origin
// and loses its fraction toward zero, so -450.5 becomes -450. The part is an index into the
// animation's parts, not a picture key.
DrawRecord at(std::uint16_t part, std::uint16_t key, float x, float y, float scaleX = 1.0f,
              float scaleY = 1.0f, std::uint16_t alpha = 255) {
    return cellRecord(part, PAGE_CELLS[key], static_cast<std::int32_t>(x),
                      static_cast<std::int32_t>(y), scaleX, scaleY, alpha);
}

// A placed part of an animation: its name, key, screen position and scale; the layer's draw
// offset is taken off when the records are made.
struct Piece {
    std::string name;
    std::uint16_t key;
    float x, y;
    // Factors on the cell's own size: a 64 pixel wide cell at 264 / 64 is drawn 264 pixels wide.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// The pieces, frames long, fading in over fadeFrames from a quarter alpha (never 0: the screens
// look the parts up from the first frame on), about the layer origin.
ss_writer::Animation still(const std::vector<Piece>& pieces, std::int32_t frames,
                           float originX = 640.0f, float originY = 360.0f,
                           std::int32_t fadeFrames = 15) {
    ss_writer::Animation animation;
    animation.framesPerSecond = 60;
    // Parts are added in the order of the pieces, because the records below name their part by the
    // piece's index.
    for (const Piece& piece : pieces)
        animation.parts.push_back({piece.name, piece.key});
    for (std::int32_t f = 0; f < frames; ++f) {
        // Multiplied before it is divided, as whole numbers would lose the fade otherwise: with 15
        // fade frames, frame 0 gives 0, frame 7 gives 89 and frame 15 onward 192, for alphas of
        // 63, 152 and 255. With fadeFrames 0 the division is skipped and the piece has full alpha
        // at once.
        const std::int32_t fade = fadeFrames > 0 ? std::min(f, fadeFrames) * 192 / fadeFrames : 192;
        ss_writer::Frame frame;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const Piece& piece = pieces[p];
            frame.records.push_back(at(static_cast<std::uint16_t>(p), piece.key, piece.x - originX,
                                       piece.y - originY, piece.scaleX, piece.scaleY,
                                       static_cast<std::uint16_t>(63 + fade)));
        }
        animation.frames.push_back(frame);
    }
    return animation;
}

// The winner picture sliding in from its side, then held.
ss_writer::Animation winnerPicture(int side) {
    // Moves the picture in a straight line for 20 frames and holds it for the other 20. The start
    // points, -200 and 1480, are each 200 pixels beyond the edge of a 1280 wide screen; on frame
    // 10 the picture is halfway to its place.
    ss_writer::Animation animation;
    animation.framesPerSecond = 60;
    animation.parts = {{"chara", KEY_WINNER}};
    const float x = static_cast<float>(RESULT_WINNER_CENTRE_X[side]);
    const float from = side == 0 ? -200.0f : 1480.0f;
    for (std::int32_t f = 0; f < 40; ++f) {
        const float t = std::min(1.0f, static_cast<float>(f) / 20.0f);
        animation.frames.push_back({{at(0, KEY_WINNER, from + (x - from) * t - 640.0f,
                                        static_cast<float>(RESULT_WINNER_CENTRE_Y) - 360.0f,
                                        RESULT_WINNER_SCALE, RESULT_WINNER_SCALE)}});
    }
    return animation;
}

// The quote band rising in; frame 71 is its rest.
ss_writer::Animation quoteBand() {
    // Position and height are the same on every frame; the width grows from 0 to the full 1280
    // pixels (64 times 20) on the last one. RESULT_BAND_FRAMES has to be above 1, since the step
    // divides by one less.
    ss_writer::Animation animation;
    animation.framesPerSecond = 60;
    animation.parts = {{"band", KEY_BAND}};
    const float y = static_cast<float>(RESULT_BAND_TOP + RESULT_BAND_HEIGHT / 2) - 360.0f;
    for (std::int32_t f = 0; f < RESULT_BAND_FRAMES; ++f) {
        const float t = static_cast<float>(f) / static_cast<float>(RESULT_BAND_FRAMES - 1);
        animation.frames.push_back({{at(0, KEY_BAND, 0.0f, y, 20.0f * t,
                                        static_cast<float>(RESULT_BAND_HEIGHT) / 64.0f)}});
    }
    return animation;
}

// The panel of side s, centred on x = 330 + 640 s: 181 frames, its last 30 a gentle pulse.
ss_writer::Animation panel(int side, bool winner) {
    ss_writer::Animation animation;
    animation.framesPerSecond = 60;
    animation.parts = {{"panel", KEY_PANEL}};
    const float x = 330.0f + 640.0f * static_cast<float>(side) - 640.0f;
    for (std::int32_t f = 0; f <= 180; ++f) {
        // Fades in from 63 by 12 a frame, reaching 231 on frame 14 and 255 on frame 15. The pulse
        // goes from 255 on frame 150 down to 225 on frame 165 and back to 255 on frame 180, so it
        // ends at the alpha it began with.
        const std::int32_t alpha = f < 15     ? 63 + 12 * f
                                   : f >= 150 ? 255 - (f < 165 ? f - 150 : 180 - f) * 2
                                              : 255;
        // The 64 pixel cell at 9 times its size makes a panel of 576 by 576, which fits in one 640
        // pixel half of the screen.
        DrawRecord r = at(0, KEY_PANEL, x, 20.0f, 9.0f, 9.0f, static_cast<std::uint16_t>(alpha));
        if (winner)
            r.colour = 0xFFE8D070u;
        animation.frames.push_back({{r}});
    }
    return animation;
}

// Panel rows, in screen pixels for side 0 (side 1 is 640 to the right).
constexpr float ROW_PLATE = 190.0f;
constexpr float ROW_RECORD = 250.0f;
constexpr float ROW_USER_GAUGE = 318.0f;
constexpr float ROW_MAIN = 395.0f;
constexpr float ROW_MAIN_GAUGE = 440.0f;
constexpr float ROW_PARTNER = 495.0f;
constexpr float ROW_PARTNER_GAUGE = 540.0f;
constexpr float ROW_MARKS = 600.0f;
// One x for the point and level parts of the user, main and partner rows, so that they line up in
// a column.
constexpr float LABEL_RIGHT = 600.0f;

// Side 1 takes the ending "_1": "win_number" becomes "win_number_1". Just the record layer's
// numbers go through here; the gauge and character layers use the same names on both sides.
std::string suffixed(std::string_view name, int side) {
    return std::string(name) + (side == 1 ? "_1" : "");
}

// Shifts a side 0 position into the right half of the screen for side 1: 330 becomes 970.
float sideX(int side, float x) {
    return x + 640.0f * static_cast<float>(side);
}

// The three numbers are clear placeholder cells: the layer fixes their names and places but shows
// nothing there itself.
ss_writer::Animation recordLayer(int side) {
    return still(
        {{"plate", KEY_PLATE, sideX(side, 330), ROW_PLATE},
         {"rank", KEY_EMBLEM, sideX(side, 110), ROW_RECORD},
         {suffixed("battle_number", side), KEY_PLACEHOLDER, sideX(side, 260), ROW_RECORD},
         {suffixed("win_number", side), KEY_PLACEHOLDER, sideX(side, 400), ROW_RECORD},
         {suffixed("syouritu_number", side), KEY_PLACEHOLDER, sideX(side, 560), ROW_RECORD}},
        60);
}

// The frame is 264 pixels wide about x = 212, so its left edge lies at 80, where the gauge part is
// placed. A change to the frame's width or centre has to move that part too.
ss_writer::Animation userGaugeLayer(int side) {
    return still({{"user_waku", KEY_GAUGE_FRAME, sideX(side, 212), ROW_USER_GAUGE, 264.0f / 64.0f},
                  {"user_guage32", KEY_PLACEHOLDER, sideX(side, 80), ROW_USER_GAUGE},
                  {"user_exp", KEY_PLACEHOLDER, sideX(side, LABEL_RIGHT), ROW_USER_GAUGE - 24}},
                 60);
}

// Built as the user's gauge is: 280 pixels about x = 260 put the left edge at 120, the gauge
// part's place. The partner's row has other names for its frame and its points, but the gauge part
// is "main_guage33" in both.
ss_writer::Animation charaGaugeLayer(int side, bool partner) {
    const float row = partner ? ROW_PARTNER_GAUGE : ROW_MAIN_GAUGE;
    return still(
        {{partner ? "main_waku_1" : "main_waku", KEY_GAUGE_FRAME, sideX(side, 260), row,
          280.0f / 64.0f},
         {"main_guage33", KEY_PLACEHOLDER, sideX(side, 120), row},
         {partner ? "sub_exp" : "main_exp", KEY_PLACEHOLDER, sideX(side, LABEL_RIGHT), row - 22}},
        60);
}

// A character's row: icon, name plate and level placeholder.
ss_writer::Animation characterLayer(int side, bool partner) {
    const float row = partner ? ROW_PARTNER : ROW_MAIN;
    // At three quarters of its size the 256 pixel name plate covers x = 144 to 336, clear of the
    // icon, which ends at 102. The icon's centre lies 20 pixels below that of the plate.
    return still(
        {{"icon", partner ? KEY_PARTNER_ICON : KEY_MAIN_ICON, sideX(side, 70), row + 20},
         {"name", partner ? KEY_PARTNER_NAME : KEY_MAIN_NAME, sideX(side, 240), row, 0.75f, 0.75f},
         {partner ? "subchara_lv_00" : "mainchara_lv_00", KEY_PLACEHOLDER, sideX(side, LABEL_RIGHT),
          row}},
        60);
}

// The marks: a box and its tick per day (check_1 .. check_1_1_1_1_1_1, then check for day 6)
// or per period (check, check_1, check_1_1).
ss_writer::Animation marks(int side, bool days) {
    static const char* const DAY_NAMES[7] = {"_1",         "_1_1",         "_1_1_1", "_1_1_1_1",
                                             "_1_1_1_1_1", "_1_1_1_1_1_1", ""};
    static const char* const PERIOD_NAMES[3] = {"", "_1", "_1_1"};
    std::vector<Piece> pieces;
    const int count = days ? 7 : 3;
    for (int k = 0; k < count; ++k) {
        const std::string tail = days ? DAY_NAMES[k] : PERIOD_NAMES[k];
        // Days and periods share one row: the seven days stand at 80 to 284 in steps of 34 and the
        // three periods at 420, 454 and 488, so both layers can be shown together.
        const float x = sideX(side, (days ? 80.0f : 420.0f) + 34.0f * static_cast<float>(k));
        pieces.push_back({"check" + tail, KEY_MARK_BOX, x, ROW_MARKS});
        // The tick shares the box's centre and is drawn at 0.7, about 17 pixels in a box of 24, so
        // the box's edge stays visible around it.
        pieces.push_back({"check2" + tail, KEY_MARK_TICK, x, ROW_MARKS, 0.7f, 0.7f});
    }
    return still(pieces, 60);
}

ss_writer::Animation digits() {
    ss_writer::Animation animation;
    animation.framesPerSecond = 60;
    animation.parts = {{"digit", KEY_DIGITS}};
    for (std::int32_t f = 0; f < RESULT_DIGIT_FRAMES; ++f) {
        // Counts down, 30 frames a digit: frames 0 to 29 show 9, frames 30 to 59 show 8, and 0
        // starts at frame 270. The lower bound holds it at 0 after that, where a negative digit
        // would give a cell outside the strip.
        const std::int32_t digit = std::max(9 - f / 30, 0);
        // Filled in by hand, not through at(), which would draw the key's whole cell, all ten
        // digits at once. The animation has a single part, and each frame picks another 64 by 96
        // piece of the strip.
        DrawRecord r;
        r.cellX = static_cast<std::uint16_t>(digit * DIGIT_CELL_WIDTH);
        r.cellY = static_cast<std::uint16_t>(DIGIT_STRIP_Y);
        r.cellWidth = DIGIT_CELL_WIDTH;
        r.cellHeight = DIGIT_CELL_HEIGHT;
        r.y = -40;
        animation.frames.push_back({{r}});
    }
    return animation;
}

ss_writer::File buildResultFile() {
    ss_writer::File file;
    std::vector<ss_writer::Animation>& a = file.animations;
    // Slots are filled by number, and the code below sets each of the 41. Inserting one in the
    // middle would renumber those after it.
    a.resize(41);
    // The 64 by 64 cell at 20 by 11.25 fills 1280 by 720. With no fade the backdrop is opaque from
    // its first frame.
    a[0] = still({{"bg", KEY_BACKGROUND, 640, 360, 20.0f, 11.25f}}, 2, 640, 360, 0);
    // Side 1 comes first here, in slot 1, and side 0 second.
    a[1] = winnerPicture(1);
    a[2] = winnerPicture(0);
    // Layers 2 to 4 are drawn about (20, 360) for a side 0 winner and (1260, 360) for side 1.
    a[3] = still({{"win", KEY_CPU_WIN, 340, 60}}, 30, 20, 360);
    // The two origins mirror the sides: 340 - 20 puts side 0 at 320 in its layer, and 940 - 1260
    // puts side 1 at -320.
    a[4] = still({{"win", KEY_WIN, 340, 60}}, 30, 20, 360);
    a[5] = still({{"win", KEY_CPU_WIN, 940, 60}}, 30, 1260, 360);
    a[6] = still({{"win", KEY_WIN, 940, 60}}, 30, 1260, 360);
    // Takes the same origins as the WIN lettering, by side, but does not fade: the name plates
    // have full alpha from the first frame.
    const auto name = [](std::uint16_t key, int side, bool partner) {
        return still({{partner ? "sub_name" : "main_name", key,
                       static_cast<float>(RESULT_NAME_CENTRE_X[side]),
                       static_cast<float>(partner ? RESULT_PARTNER_NAME_Y : RESULT_MAIN_NAME_Y)}},
                     30, side == 0 ? 20.0f : 1260.0f, 360.0f, 0);
    };
    a[7] = name(KEY_MAIN_NAME, 0, false);
    a[8] = name(KEY_PARTNER_NAME, 0, true);
    a[9] = name(KEY_MAIN_NAME, 1, false);
    a[10] = name(KEY_PARTNER_NAME, 1, true);
    a[11] = quoteBand();
    a[12] = still({{"shade", KEY_SHADE, 640, 360, 20.0f, 11.25f}}, 20);
    // Not in the order of the sides: slots 13 and 14 are the plain panels of sides 1 and 0, slots
    // 15 and 16 the winner's panels of sides 0 and 1.
    a[13] = panel(1, false);
    a[14] = panel(0, false);
    a[15] = panel(0, true);
    a[16] = panel(1, true);
    a[17] = recordLayer(0);
    a[18] = recordLayer(1);
    // Centred where recordLayer puts the plate of the same side.
    a[19] = still({{"guest", KEY_GUEST, 330, ROW_PLATE}}, 60);
    a[20] = still({{"guest", KEY_GUEST, 970, ROW_PLATE}}, 60);
    a[21] = charaGaugeLayer(0, false);
    a[22] = charaGaugeLayer(0, true);
    a[23] = userGaugeLayer(0);
    a[24] = charaGaugeLayer(1, false);
    a[25] = charaGaugeLayer(1, true);
    a[26] = userGaugeLayer(1);
    a[27] = characterLayer(0, false);
    a[28] = characterLayer(0, true);
    a[29] = characterLayer(1, false);
    a[30] = characterLayer(1, true);
    a[31] = marks(0, true);
    a[32] = marks(0, false);
    a[33] = marks(1, true);
    a[34] = marks(1, false);
    // These four slots hold one clear part on one frame, so they show nothing but are not empty
    // animations.
    for (int n = 35; n <= 38; ++n)
        a[std::size_t(n)] = still({{"none", KEY_PLACEHOLDER, 640, 360}}, 1);
    // Each answer has its tick and its box at the same point, 560 for yes and 720 for no. The
    // "select" part starts 30 pixels below yes.
    a[39] = still({{"band", KEY_PROMPT, RESULT_PROMPT_CENTRE_X, RESULT_PROMPT_CENTRE_Y},
                   {"yes_0", KEY_MARK_TICK, 560, 320},
                   {"yes_x", KEY_MARK_BOX, 560, 320},
                   {"no_0", KEY_MARK_TICK, 720, 320},
                   {"no_x", KEY_MARK_BOX, 720, 320},
                   {"select", KEY_MARK_BOX, 560, 350}},
                  30);
    a[40] = digits();
    return file;
}

// Game over: a dark backdrop (key 0) and the lettering (key 1), which drops into place while it
// fades in.
constexpr PageCell GAME_OVER_CELLS[] = {
    {0, 0, 64, 64, GAME_OVER_BACKGROUND, GAME_OVER_BACKGROUND},
    {0, 64, 512, 96, CLEAR, CLEAR},
};

// The cell is clear, so the words alone show over the backdrop. They are centred in it, so the
// animation can place them by the cell's middle.
void drawGameOverLettering(std::vector<std::uint8_t>& pixels, std::int32_t width,
                           std::int32_t height) {
    picture_cells::Canvas canvas{pixels, width, height};
    const PageCell& cell = GAME_OVER_CELLS[1];
    constexpr std::string_view WORDS = "GAME OVER";
    constexpr std::int32_t SCALE = 9;
    picture_cells::drawLabel(canvas,
                             cell.x + (cell.width - picture_cells::labelWidth(WORDS, SCALE)) / 2,
                             cell.y + (cell.height - picture_cells::labelHeight(SCALE)) / 2, SCALE,
                             WORDS, GAME_OVER_LETTERS);
}

ss_writer::File buildGameOverFile() {
    ss_writer::File file;
    // Does what at() does, but with this page's cells and with x fixed at the centre.
    const auto record = [](std::uint16_t part, std::uint16_t key, float y, float scaleX,
                           float scaleY, std::uint16_t alpha) {
        return cellRecord(part, GAME_OVER_CELLS[key], 0, static_cast<std::int32_t>(y), scaleX,
                          scaleY, alpha);
    };
    ss_writer::Animation backdrop;
    backdrop.framesPerSecond = 60;
    backdrop.parts = {{"bg", 0}};
    backdrop.frames.push_back({{record(0, 0, 0, 20.0f, 11.25f, 255)}});
    ss_writer::Animation words;
    words.framesPerSecond = 60;
    words.parts = {{"bg", 0}, {"gameover", 1}};
    for (std::int32_t f = 0; f < GAME_OVER_FRAMES; ++f) {
        // Runs from 0 to 1 over the animation, so GAME_OVER_FRAMES has to be above 1. The words
        // start 80 pixels above their place with alpha 0; halfway they are 40 above it with alpha
        // 127, and on the last frame they are at rest and opaque.
        const float t = static_cast<float>(f) / static_cast<float>(GAME_OVER_FRAMES - 1);
        const float y = static_cast<float>(GAME_OVER_LETTERS_Y - 360) - 80.0f * (1.0f - t);
        // The backdrop is repeated in every frame as part 0, so this animation covers the screen
        // without the other one.
        words.frames.push_back(
            {{record(0, 0, 0, 20.0f, 11.25f, 255),
              record(1, 1, y, 1.5f, 1.5f, static_cast<std::uint16_t>(255.0f * t))}});
    }
    file.animations = {backdrop, words};
    return file;
}

// The pictures.

// A standing figure on a panel of the darker body colour: the torso in the body colour under
// the head.
std::vector<PageCell> winnerCells(const FigureColours& colours) {
    // The panel comes first because it is as large as the picture and the figure stands on it.
    // Head and limbs are laid out evenly about x = 64, so another picture width would need them
    // moved.
    const std::uint32_t body = opaque(colours.body);
    return {{0, 0, RESULT_WINNER_WIDTH, RESULT_WINNER_HEIGHT, shaded(body, 2, 5), INK},
            solid(RESULT_TORSO_X, RESULT_TORSO_Y, RESULT_TORSO_WIDTH, RESULT_TORSO_HEIGHT, body),
            {40, 20, 48, 56, opaque(colours.head), INK},
            solid(8, 90, 14, 70, opaque(colours.limbs)),
            solid(106, 90, 14, 70, opaque(colours.limbs))};
}

// The head ends at y = 32, where the body begins, and both are centred on x = 32.
std::vector<PageCell> iconCells(const FigureColours& colours) {
    return {{0, 0, 64, 64, shaded(opaque(colours.body), 1, 2), GOLD},
            solid(12, 32, 40, 32, opaque(colours.body)),
            {20, 8, 24, 24, opaque(colours.head), INK}};
}

// A plate: its own colour by number and as many notches as its last digit.
std::vector<PageCell> plateCells(std::int32_t number) {
    // Gives 50 to 230 in steps of 30, which fits a byte. Plate 123 gets the levels 170, 200 and
    // 230 and three notches. The colours repeat after 343 numbers, but the notches then differ:
    // plates 1 and 344 share a colour and have one and four.
    const auto level = [](std::int32_t v) { return static_cast<std::uint8_t>(50 + (v % 7) * 30); };
    std::vector<PageCell> cells = {
        {0, 0, 184, 40, rgba(level(number), level(number / 7 + 2), level(number / 49 + 4)),
         rgba(230, 230, 240)}};
    for (std::int32_t n = 0; n < number % 10; ++n)
        cells.push_back(solid(10 + 16 * n, 28, 10, 6, rgba(240, 240, 240)));
    return cells;
}

// Writes the digits from the right and leaves zeros in front: number(7, 3) is "007". A value with
// more digits loses its leading ones, so 1234 in three digits would be "234". The value must not
// be negative.
std::u16string number(std::int32_t value, int digits) {
    std::u16string text(static_cast<std::size_t>(digits), u'0');
    for (int k = digits - 1; k >= 0; --k, value /= 10)
        text[std::size_t(k)] = static_cast<char16_t>(u'0' + value % 10);
    return text;
}

// Built once, on the first call, and kept until the program ends. Its order is what the makers'
// numbers refer to: winner and icon by turns for each colour of each character (0 to 255), then
// plates 1 to 499 (256 to 754), then the two gauge bars. A picture added here needs PICTURE_COUNT
// raised as well.
const HudPictureList& pictureList() {
    static const HudPictureList list = [] {
        HudPictureList all;
        for (std::int32_t id = 1; id <= ROSTER_SIZE; ++id) {
            const ResultCharaName names = resultCharaName(ScreenFamily::ARCADE, id);
            for (std::int32_t colour = 0; colour < COLOUR_COUNT; ++colour) {
                // Colour ids start at 0 but the file names at 01, so colour 7 ends in "08".
                const FigureColours colours = fighterColours(id, colour);
                all.add(u"/spec_win/ui/result/chara/" + std::u16string(names.prefix) +
                            number(colour + 1, 2) + u".rtex",
                        RESULT_WINNER_WIDTH, RESULT_WINNER_HEIGHT, winnerCells(colours));
                all.add(u"/spec_win/ui/result/charaicon/" + std::u16string(names.icon) +
                            number(colour + 1, 2) + u".rtex",
                        64, 64, iconCells(colours));
            }
        }
        // plate000 comes with the HUD's pictures.
        for (std::int32_t plate = 1; plate < PLATE_COUNT; ++plate)
            all.add(u"/spec_win/ui/plate/plate" + number(plate, 3) + u".rtex", 184, 40,
                    plateCells(plate));
        // The gauge bars: the user bar at (43, 47, 250, 3), the character bar at (27, 37, 265, 7).
        all.add(u"/spec_win/ui/result/result_tesk_userguage.rtex", 320, 64,
                {solid(43, 47, 250, 3, rgba(250, 200, 50))});
        all.add(u"/spec_win/ui/result/result_tesk_charaguage.rtex", 320, 64,
                {solid(27, 37, 265, 7, rgba(80, 200, 250))});
        return all;
    }();
    return list;
}

// 16 characters x 8 colours x (picture, icon), 499 plates, 2 gauge bars.
constexpr std::size_t PICTURE_COUNT = 16 * 8 * 2 + 499 + 2;

// The point labels' sprite fonts: "0123456789E+=-" on row 0, lettered.
constexpr std::string_view LABEL_GLYPHS = "0123456789E+=-";

// Size is a template parameter so that each size is a plain function with the signature drawMarks
// takes. At 16 the glyphs are drawn at scale 2 in cells of 16 by 24.
template <std::int32_t Size>
void drawLabelGlyphs(std::vector<std::uint8_t>& pixels, std::int32_t width, std::int32_t height) {
    picture_cells::Canvas canvas{pixels, width, height};
    const std::int32_t scale = Size / 8;
    for (std::size_t k = 0; k < LABEL_GLYPHS.size(); ++k) {
        const std::int32_t x = static_cast<std::int32_t>(k) * Size;
        const char c = LABEL_GLYPHS[k];
        // Put together from two dashes, three scale steps apart: 6 pixels at size 16. The centred
        // drawing below is skipped for it.
        if (c == '=') {
            picture_cells::drawLabel(canvas, x + Size / 4, Size / 2 - scale * 2, scale, "-", INK);
            picture_cells::drawLabel(canvas, x + Size / 4, Size / 2 + scale, scale, "-", INK);
            continue;
        }
        const char glyph[2] = {c, 0};
        picture_cells::drawLabel(canvas, x + (Size - picture_cells::labelWidth(glyph, scale)) / 2,
                                 (Size + Size / 2 - picture_cells::labelHeight(scale)) / 2, scale,
                                 glyph, INK);
    }
}

// The 14 glyph cells take 14 times Size of a page 16 times Size wide, and are one and a half times
// Size high on a page of twice Size. Cells and lettering share the one Size, so each glyph lands
// in its own cell.
template <std::int32_t Size>
UiSheetContent labelFont(std::int32_t id, const char16_t* sheet, const char16_t* page,
                         std::uint32_t fill) {
    std::vector<PageCell> row;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(LABEL_GLYPHS.size()); ++k)
        row.push_back({k * Size, 0, Size, Size + Size / 2, fill, INK});
    UiSheetContent content{id, sheet, page, 100, 16 * Size, 2 * Size, {row}};
    content.drawMarks = &drawLabelGlyphs<Size>;
    return content;
}

// The order counts: the font makers and appendResultScreenFiles pick the user's font as 0 and the
// character's as 1.
const std::vector<UiSheetContent>& fonts() {
    static const std::vector<UiSheetContent> all = {
        labelFont<16>(11, u"/spec_win/ui/result/result_user_exp_number.rson",
                      u"/spec_win/ui/result/result_user_exp_number.png", rgba(250, 220, 120)),
        labelFont<16>(12, u"/spec_win/ui/result/result_chara_exp_number.rson",
                      u"/spec_win/ui/result/result_chara_exp_number.png", rgba(160, 230, 250))};
    return all;
}

// A maker takes no arguments, so the picture's number has to be part of its type. The picture is
// made when the maker is called; adding it to the file list takes just its path.
template <std::size_t N> RRef<RMemBlock> makePictureAt() {
    return makeHudPicture(pictureList().pictures[N]);
}
// The makers as a table: a list this long is past what a fold expression may expand to.
using PictureMaker = RRef<RMemBlock> (*)();
// Turns the sequence 0, 1, 2 and so on into an array whose element n is makePictureAt<n>.
template <std::size_t... N>
constexpr std::array<PictureMaker, sizeof...(N)> pictureMakers(std::index_sequence<N...>) {
    return {&makePictureAt<N>...};
}
void appendPictures(std::vector<ContentFile>& files) {
    static constexpr auto makers = pictureMakers(std::make_index_sequence<PICTURE_COUNT>{});
    // Path and maker are taken by the same n, which keeps each file name with its own picture.
    for (std::size_t n = 0; n < makers.size(); ++n)
        files.push_back({pictureList().pictures[n].path, makers[n]});
}
template <std::size_t N> RRef<RMemBlock> makeFontDocument() {
    return makeUiSheetDocument(fonts()[N]);
}
template <std::size_t N> RRef<RMemBlock> makeFontPage() {
    return makeUiSheetPage(fonts()[N]);
}

} // namespace result_content

namespace rc = result_content;

// The same opaque body colour winnerCells gives the torso, so it can be looked for in that
// picture.
std::uint32_t resultWinnerColour(std::int32_t character, std::int32_t colour) {
    return rc::opaque(fighterColours(character, colour).body);
}

PartAnimeManifest resultScreenManifest() {
    PartAnimeManifest manifest = partAnimeManifestAt(31, 46, u"/spec_win/ssdata/result/result",
                                                     rc::PAGE_WIDTH, rc::PAGE_HEIGHT);
    // The loop index becomes the picture's key, which is why the rows of PAGE_CELLS have to follow
    // the key order.
    for (std::uint16_t key = 0; key < std::size(rc::PAGE_CELLS); ++key)
        manifest.pictures.push_back({key, rc::PAGE_CELLS[key]});
    manifest.file = rc::buildResultFile();
    manifest.drawMarks = &rc::drawResultLettering;
    return manifest;
}

PartAnimeManifest gameOverManifest() {
    PartAnimeManifest manifest =
        partAnimeManifestAt(32, 47, u"/spec_win/ssdata/gameover/gameover", 512, 256);
    // Key 0 is the backdrop and key 1 the lettering, the numbers buildGameOverFile puts in its
    // parts.
    for (std::uint16_t key = 0; key < std::size(rc::GAME_OVER_CELLS); ++key)
        manifest.pictures.push_back({key, rc::GAME_OVER_CELLS[key]});
    manifest.file = rc::buildGameOverFile();
    manifest.drawMarks = &rc::drawGameOverLettering;
    return manifest;
}

// A view of the static list, so it stays valid after the call and copies nothing.
std::span<const HudPicture> resultScreenPictures() {
    return rc::pictureList().pictures;
}

void appendResultScreenFiles(std::vector<ContentFile>& files) {
    // The makers index the list by number, so a list shorter than PICTURE_COUNT would be read past
    // its end and a longer one would leave pictures without a file.
    assert(rc::pictureList().pictures.size() == rc::PICTURE_COUNT && "every picture has its maker");
    rc::appendPictures(files);
    // Each font gives two files, its sheet document and its page. The index in the path and the
    // one in the maker have to agree, and another font would need its own two lines.
    files.push_back({rc::fonts()[0].sheetPath, &rc::makeFontDocument<0>});
    files.push_back({rc::fonts()[0].pagePath, &rc::makeFontPage<0>});
    files.push_back({rc::fonts()[1].sheetPath, &rc::makeFontDocument<1>});
    files.push_back({rc::fonts()[1].pagePath, &rc::makeFontPage<1>});
}
