/*
 * Builds the content of the versus screen in code: its pictures as lists of coloured cells, one
 * animation file and two digit fonts. The descriptions are built once, at first use, and kept in
 * static objects; the makers turn them into file bytes when called. The animations name their
 * pictures by key and cut cells out of them, so a cell rectangle in a draw record has to agree
 * with the layout in the picture list. The last function registers each path with its maker, and
 * since makers take no arguments, the index of a picture or font is a template argument fixed at
 * compile time.
 */
#include "tools/content/versus_intro_content.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <string>
#include <utility>

#include "game/app/screen_text_tables.h"
#include "tools/content/fighter_content.h"
#include "tools/content/page_cells.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/ui_sheet_content.h"

namespace versus_intro_content {

using anime_sheet::PageCell;
using anime_sheet::rgba;
using page_cells::opaque;
using page_cells::shaded;
using page_cells::solid;
using ss_writer::DrawRecord;

// Pictures are made for ids 1 to 16. The picture count further down spells the same 16 as a
// literal, so both have to change together.
constexpr std::int32_t ROSTER_SIZE = 16;
// The colours a side can show (0..3 and 6; the others become 2), named 01..04 and 07.
constexpr int COLOURS[] = {0, 1, 2, 3, 6};
constexpr std::uint32_t INK = rgba(20, 18, 26);
constexpr std::uint32_t GOLD = rgba(250, 210, 60);
// Both back colours also leave through versusBackColour, so a caller gets the very value painted
// into the background picture.
constexpr std::uint32_t LEFT_BACK = rgba(30, 44, 120);
constexpr std::uint32_t RIGHT_BACK = rgba(120, 30, 44);

// Picture keys.
constexpr std::uint16_t KEY_PARTNER_NAME = 0;
// The main and the partner name have separate keys, because both plates of a side use the same
// cell layout but show different pictures.
constexpr std::uint16_t KEY_MAIN_NAME = 1;
constexpr std::uint16_t KEY_USER_PLATE = 2;
constexpr std::uint16_t KEY_RANK = 3;
constexpr std::uint16_t KEY_UI = 4;
constexpr std::uint16_t KEY_UI2 = 5;
constexpr std::uint16_t KEY_TESK = 6;
constexpr std::uint16_t KEY_BACK = 7;
constexpr std::uint16_t KEY_CUT_IN = 8;
constexpr std::uint16_t KEY_ICON = 9;

constexpr std::int32_t ICON_SIZE = 128;
constexpr std::int32_t PLATE_WIDTH = 256;
constexpr std::int32_t PLATE_HEIGHT = 48;

// A cut-in: a panel in the darker body colour with the character's bust, the head in the skin
// colour over the torso in the body colour.
std::vector<PageCell> cutInCells(const FigureColours& colours) {
    // The body colour is made opaque first, and the panel and its strip are derived from that. The
    // torso's outline equals its fill, so it shows no edge, and versusCutInColour returns this
    // same value.
    const std::uint32_t body = opaque(colours.body);
    return {{0, 0, VS_CUT_IN_WIDTH, VS_CUT_IN_HEIGHT, shaded(body, 2, 5), INK},
            solid(8, 200, VS_CUT_IN_WIDTH - 16, 12, shaded(body, 3, 5)),
            {VS_TORSO_X, VS_TORSO_Y, VS_TORSO_WIDTH, VS_TORSO_HEIGHT, body, body},
            {206, 24, 100, 96, opaque(colours.head), INK},
            solid(96, 180, 40, 76, opaque(colours.limbs)),
            solid(376, 180, 40, 76, opaque(colours.limbs))};
}

// The same figure as the cut-in reduced to head and torso. Both are centred on x = 64 of the 128
// pixel square, and the torso runs down to the bottom edge.
std::vector<PageCell> iconCells(const FigureColours& colours) {
    return {{0, 0, ICON_SIZE, ICON_SIZE, shaded(opaque(colours.body), 1, 2), GOLD},
            solid(24, 64, 80, 64, opaque(colours.body)),
            {40, 16, 48, 48, opaque(colours.head), INK}};
}

// A plate: a bar in the character's colour with light strokes standing for the name.
std::vector<PageCell> plateCells(std::int32_t id) {
    // Colour 0 is used throughout, so a character has one plate whatever colour the side has
    // picked.
    const std::uint32_t body = opaque(fighterColours(id, 0).body);
    std::vector<PageCell> cells = {{0, 0, PLATE_WIDTH, PLATE_HEIGHT, shaded(body, 1, 2), GOLD}};
    // The number of strokes varies with the id to tell plates apart, from 5 to 8. With 8, as for
    // id 7, the last one covers x 198 to 216 and still fits the 256 pixel plate.
    for (std::int32_t s = 0; s < 5 + id % 4; ++s)
        cells.push_back(solid(16 + 26 * s, 12, 18, 24, rgba(240, 240, 230)));
    return cells;
}

// "VS" in bars, gold on a dark outline: the V's arms step in towards its point.
std::vector<PageCell> emblemCells() {
    std::vector<PageCell> cells;
    // Each step goes down 15 pixels while a bar is 22 high, so neighbours overlap by 7 and the arm
    // has no gaps. At i = 5 the arms start at x 49 and 53 and overlap, which forms the point.
    for (std::int32_t i = 0; i < 6; ++i) {
        cells.push_back({4 + 9 * i, 6 + 15 * i, 26, 22, GOLD, INK});
        cells.push_back({98 - 9 * i, 6 + 15 * i, 26, 22, GOLD, INK});
    }
    // The S as five bars: top, upper left, middle, lower right and bottom.
    for (const PageCell& bar :
         {PageCell{136, 8, 112, 22, GOLD, INK}, PageCell{136, 8, 22, 58, GOLD, INK},
          PageCell{136, 48, 112, 22, GOLD, INK}, PageCell{226, 48, 22, 58, GOLD, INK},
          PageCell{136, 90, 112, 22, GOLD, INK}})
        cells.push_back(bar);
    return cells;
}

using PictureList = HudPictureList;

// Two decimal digits with a leading zero, for values 0 to 99 only; beyond that the first character
// is no longer a digit. Colour 6 is passed in as 7 and gives "07".
std::u16string number2(int value) {
    return {static_cast<char16_t>(u'0' + value / 10), static_cast<char16_t>(u'0' + value % 10)};
}

// Built on the first call and kept until the program ends, so spans and references into it stay
// valid. The order of the entries matters, because the makers find their picture by its index
// here.
const PictureList& pictureList() {
    static const PictureList list = [] {
        PictureList all;
        const std::u16string vs = u"/spec_win/ssdata/vs/";
        all.add(vs + u"vs_UI.rtex", 256, 128, emblemCells());
        // The two button icons, the prompt strip and the panel under them.
        all.add(vs + u"vs_UI2.rtex", 256, 64,
                {{0, 0, 32, 32, rgba(60, 200, 90), INK},
                 {32, 0, 32, 32, rgba(220, 70, 70), INK},
                 {64, 0, 192, 32, rgba(240, 240, 240), INK},
                 {0, 32, 256, 32, rgba(24, 24, 36, 220), GOLD}});
        // The flash and the info plate.
        all.add(
            vs + u"vs_tesk.rtex", 128, 64,
            {solid(0, 0, 64, 64, rgba(255, 255, 255)), {64, 0, 64, 64, rgba(70, 70, 90), GOLD}});
        // The two halves meet at the middle under a gold seam of 6 pixels, 3 on either side, and a
        // dark band closes the bottom 20 rows.
        all.add(vs + u"vs_back.rtex", VS_BACK_WIDTH, VS_BACK_HEIGHT,
                {solid(0, 0, VS_BACK_WIDTH / 2, VS_BACK_HEIGHT, LEFT_BACK),
                 solid(VS_BACK_WIDTH / 2, 0, VS_BACK_WIDTH / 2, VS_BACK_HEIGHT, RIGHT_BACK),
                 solid(VS_BACK_WIDTH / 2 - 3, 0, 6, VS_BACK_HEIGHT, GOLD),
                 solid(0, VS_BACK_HEIGHT - 20, VS_BACK_WIDTH, 20, rgba(12, 12, 18))});
        for (std::int32_t id = 1; id <= ROSTER_SIZE; ++id) {
            // The file names use the character's short code, so the code has to differ between ids
            // for the paths to be distinct.
            const std::u16string code(charaShortCode(ScreenFamily::ARCADE, id));
            for (const int colour : COLOURS) {
                const FigureColours colours = fighterColours(id, colour);
                all.add(u"/spec_win/ui/vs/cutin/vs_" + code + u"_" + number2(colour + 1) + u".rtex",
                        VS_CUT_IN_WIDTH, VS_CUT_IN_HEIGHT, cutInCells(colours));
                all.add(u"/spec_win/ui/vs/subicon/vs_sub_" + code + u"_" + number2(colour + 1) +
                            u".rtex",
                        ICON_SIZE, ICON_SIZE, iconCells(colours));
            }
            // This screen names its plates by short code, the result screens by long name.
            const std::u16string folder = u"/spec_win/ui/chara_name/";
            const std::u16string shortPlate = folder + u"Tesk_name_" + code + u".rtex";
            const std::u16string longPlate =
                folder + std::u16string(namePlateTexture(ScreenFamily::ARCADE, id));
            all.add(shortPlate, PLATE_WIDTH, PLATE_HEIGHT, plateCells(id));
            // For most characters both names give the same path, and adding it twice would
            // register one file two times. The extra plates that do get added are the 3 in the
            // picture count, so a changed long name can change that count.
            if (longPlate != shortPlate)
                all.add(longPlate, PLATE_WIDTH, PLATE_HEIGHT, plateCells(id));
        }
        return all;
    }();
    return list;
}

// Animations.

DrawRecord record(std::uint16_t part, PageCell cell, std::int32_t x, std::int32_t y,
                  float scaleX = 1.0f, float scaleY = 1.0f, std::uint16_t alpha = 255) {
    DrawRecord r;
    // The index into the parts list of the animation the record goes into. Reordering such a list
    // means renumbering the records that refer to it.
    r.part = part;
    r.cellX = static_cast<std::uint16_t>(cell.x);
    r.cellY = static_cast<std::uint16_t>(cell.y);
    r.cellWidth = static_cast<std::uint16_t>(cell.width);
    r.cellHeight = static_cast<std::uint16_t>(cell.height);
    // Callers give positions in pixels of a 1280 by 720 screen from its top left corner, while the
    // record counts from the screen's centre: (640, 360) becomes (0, 0). The position is that of
    // the cell's middle, which is why the background placed there fills the screen.
    r.x = static_cast<std::int16_t>(x - 640);
    r.y = static_cast<std::int16_t>(y - 360);
    r.scaleX = scaleX;
    r.scaleY = scaleY;
    r.alpha = alpha;
    return r;
}

// A bare rectangle for use in a record. The two colours are zero because record() reads only the
// position and the size.
PageCell cell(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return {x, y, w, h, 0, 0};
}

ss_writer::Animation held(std::vector<ss_writer::Part> parts, std::vector<DrawRecord> records,
                          std::int32_t frames) {
    ss_writer::Animation animation;
    animation.parts = std::move(parts);
    // Every frame gets its own copy of the same records, so the picture stands still for the given
    // number of frames.
    for (std::int32_t f = 0; f < frames; ++f)
        animation.frames.push_back({records});
    return animation;
}

// A picture sliding in from off screen to its resting place (screen pixels), then held.
ss_writer::Animation slideIn(const char* name, std::uint16_t key, PageCell picture,
                             std::int32_t fromX, std::int32_t x, std::int32_t y, float scale,
                             std::int32_t delay, std::int32_t frames, bool mirror) {
    ss_writer::Animation animation;
    animation.parts = {{name, key}};
    for (std::int32_t f = 0; f < frames; ++f) {
        // Time since the start of the slide, held at 0 during the delay and at the slide's length
        // afterwards. The picture therefore comes to rest at frame delay + VS_CUT_IN_SLIDE_FRAMES,
        // which has to be below the frame count for the rest position to be shown.
        const std::int32_t t = std::min(std::max(f - delay, 0), VS_CUT_IN_SLIDE_FRAMES);
        // Multiplying before dividing keeps the steps in between, which integer division would
        // otherwise lose, and makes the last one land exactly on x.
        const std::int32_t px = fromX + (x - fromX) * t / VS_CUT_IN_SLIDE_FRAMES;
        // During the delay the record is still written, but with alpha 0, so each frame has
        // exactly one record.
        DrawRecord r = record(0, picture, px, y, scale, scale, f < delay ? 0 : 255);
        r.mirrorX = mirror;
        animation.frames.push_back({{r}});
    }
    return animation;
}

ss_writer::Animation cutIn(int side) {
    const std::int32_t x = VS_CUT_IN_CENTRE_X[side];
    // Both sides start 300 pixels beyond their edge of the screen, at -300 and at 1280 + 300. Side
    // 1 is mirrored, so one picture per character and colour serves both sides.
    return slideIn("cutin", KEY_CUT_IN, cell(0, 0, VS_CUT_IN_WIDTH, VS_CUT_IN_HEIGHT),
                   side == 0 ? -300 : 1580, x, VS_CUT_IN_CENTRE_Y, 1.0f, 0, VS_CUT_IN_FRAMES,
                   side == 1);
}

// Reflects a left side position about the middle of the screen: 340 becomes 940 and the off-screen
// -100 becomes 1380. Only side 0 keeps the value as given.
std::int32_t sideX(int side, std::int32_t leftX) {
    return side == 0 ? leftX : 1280 - leftX;
}

ss_writer::Animation partnerIcon(int side) {
    // Starts to move at frame 10, after the name plates' 4 and 8. For side 1 it runs from 1380 to
    // 1170; the position is reflected but the picture is not.
    return slideIn("subicon", KEY_ICON, cell(0, 0, ICON_SIZE, ICON_SIZE), sideX(side, -100),
                   sideX(side, 110), 560, 1.0f, 10, 60, false);
}

ss_writer::Animation namePlate(int side, bool partner) {
    // The partner's plate sits 90 pixels below the main one and is drawn at three quarters of its
    // size, 192 by 36 instead of 256 by 48.
    const std::int32_t y = partner ? 600 : 510;
    return slideIn(partner ? "subname" : "name", partner ? KEY_PARTNER_NAME : KEY_MAIN_NAME,
                   cell(0, 0, PLATE_WIDTH, PLATE_HEIGHT), sideX(side, -200),
                   sideX(side, partner ? 360 : 340), y, partner ? 0.75f : 1.0f, partner ? 8 : 4, 60,
                   false);
}

// The prompt panel: the panel bar with the two button icons, or for the computer's side the
// bar alone.
ss_writer::Animation promptPanel(int side, bool computer) {
    // Only the panel's centre is reflected for side 1. The icons keep their offsets from it, so
    // icon_A is on the left on both sides.
    const std::int32_t x = sideX(side, 340);
    std::vector<ss_writer::Part> parts = {{"panel", KEY_UI2}};
    std::vector<DrawRecord> records = {record(0, cell(0, 32, 256, 32), x, 660, 1.25f, 1.0f)};
    // The parts and their records are added together, since records 1 and 2 refer to the two parts
    // pushed here.
    if (!computer) {
        parts.push_back({"icon_A", KEY_UI2});
        parts.push_back({"icon_B", KEY_UI2});
        records.push_back(record(1, cell(0, 0, 32, 32), x - 80, 660));
        records.push_back(record(2, cell(32, 0, 32, 32), x + 80, 660));
    }
    return held(std::move(parts), std::move(records), 30);
}

// The online information plate with the placeholders of its side's texts, which appear once
// the plate has settled.
ss_writer::Animation infoPlate(int side) {
    const std::int32_t x = sideX(side, 300);
    ss_writer::Animation animation;
    // The position in this list is the number the records below use: 3 is mainchrara_lv_0, 7 is
    // syouritsu and 8 is userplate.
    animation.parts = {
        {"plate", KEY_TESK},           {"username_pos", KEY_RANK},   {"comment_pos", KEY_RANK},
        {"mainchrara_lv_0", KEY_RANK}, {"subchrara_lv_0", KEY_RANK}, {"battle_1", KEY_RANK},
        {"battle", KEY_RANK},          {"syouritsu", KEY_RANK},      {"userplate", KEY_USER_PLATE}};
    for (std::int32_t f = 0; f < 30; ++f) {
        ss_writer::Frame frame;
        // The 64 pixel plate cell is stretched to 384 by about 141 pixels.
        frame.records.push_back(record(0, cell(64, 0, 64, 64), x, 110, 6.0f, 2.2f));
        // Earlier frames hold the plate alone. The threshold has to stay below the 30 frames of
        // the loop, or the placeholders would not appear at all.
        if (f >= VS_PLACEHOLDER_FIRST_FRAME) {
            const PageCell mark = cell(0, 0, 8, 8);
            frame.records.push_back(record(1, mark, x, 60));
            frame.records.push_back(record(2, mark, x, 90));
            frame.records.push_back(record(3, mark, x - 120, 130));
            frame.records.push_back(record(4, mark, x - 60, 130));
            DrawRecord battles = record(5, mark, x + 40, 160, 0.9f, 0.9f);
            DrawRecord wins = record(6, mark, x + 110, 160, 0.9f, 0.9f);
            DrawRecord rate = record(7, mark, x + 170, 130, 1.2f, 1.2f);
            // The rate is the one placeholder with a colour and a scale above 1; the two battle
            // counts are drawn at 0.9.
            rate.colour = 0xFFD040u;
            frame.records.push_back(battles);
            frame.records.push_back(wins);
            frame.records.push_back(rate);
            frame.records.push_back(record(8, cell(0, 0, 64, 64), x - 150, 110));
        }
        animation.frames.push_back(frame);
    }
    return animation;
}

// The online information plate played in place of the prompt panel (layer 6, animation 5 for
// side 0; layer 9, animation 13 for side 1): the plate with the user plate (key 2) and the rank
// emblem (key 3), the placeholders of the side's texts once the plate has settled, the prompt
// icons, and the plate's own number and level parts that the screen hides under its texts.
ss_writer::Animation onlinePlate(int side) {
    const std::int32_t x = sideX(side, VS_ONLINE_PLATE_X);
    ss_writer::Animation animation;
    // Numbered like the other plate's parts, but in a different order: here 10 is syouritsu, 11
    // and 12 are the icons, and 13 to 18 are the six number and level parts.
    animation.parts = {{"plate", KEY_TESK},
                       {"userplate", KEY_USER_PLATE},
                       {"rank", KEY_RANK},
                       {"username_pos", KEY_RANK},
                       {"comment_bar", KEY_RANK},
                       {"comment_pos", KEY_RANK},
                       {"mainchrara_lv_0", KEY_RANK},
                       {"subchrara_lv_0", KEY_RANK},
                       {"battle_1", KEY_RANK},
                       {"battle", KEY_RANK},
                       {"syouritsu", KEY_RANK},
                       {"icon_A", KEY_UI2},
                       {"icon_B", KEY_UI2},
                       {"0", KEY_TESK},
                       {"0_1", KEY_TESK},
                       {"0_2", KEY_TESK},
                       {"0_1_1", KEY_TESK},
                       {"lv", KEY_TESK},
                       {"lv_1", KEY_TESK}};
    for (std::int32_t f = 0; f < 30; ++f) {
        ss_writer::Frame frame;
        // Plate, user plate and rank emblem are there from the first frame, with the plate cell
        // stretched to 448 by 192 pixels.
        frame.records.push_back(record(0, cell(64, 0, 64, 64), x, VS_ONLINE_PLATE_Y, 7.0f, 3.0f));
        frame.records.push_back(record(1, cell(0, 0, VS_USER_PLATE_WIDTH, VS_USER_PLATE_HEIGHT),
                                       x + VS_USER_PLATE_DX, VS_ONLINE_PLATE_Y + VS_USER_PLATE_DY));
        frame.records.push_back(record(2, cell(0, 0, 64, 64), x + 170, VS_ONLINE_PLATE_Y - 40));
        if (f >= VS_PLACEHOLDER_FIRST_FRAME) {
            const PageCell mark = cell(0, 0, 8, 8);
            frame.records.push_back(
                record(3, mark, x + VS_NAME_DX, VS_ONLINE_PLATE_Y + VS_NAME_DY));
            // The comment's bar is an anchor only: nothing of it is drawn.
            frame.records.push_back(
                record(4, mark, x + VS_NAME_DX, VS_ONLINE_PLATE_Y + 28, 1.0f, 1.0f, 0));
            // Shares its position with the bar above but keeps full alpha, so bar and text anchor
            // have to be moved together.
            frame.records.push_back(record(5, mark, x + VS_NAME_DX, VS_ONLINE_PLATE_Y + 28));
            frame.records.push_back(record(6, mark, x - 120, VS_ONLINE_PLATE_Y + 60));
            frame.records.push_back(record(7, mark, x - 60, VS_ONLINE_PLATE_Y + 60));
            frame.records.push_back(record(8, mark, x + 40, VS_ONLINE_PLATE_Y + 60, 0.9f, 0.9f));
            frame.records.push_back(record(9, mark, x + 110, VS_ONLINE_PLATE_Y + 60, 0.9f, 0.9f));
            DrawRecord rate = record(10, mark, x + VS_RATE_DX, VS_ONLINE_PLATE_Y + VS_RATE_DY);
            rate.colour = 0xFFD040u;
            frame.records.push_back(rate);
            // Covers parts 13 to 18, spaced 20 pixels apart from x - 150 to x - 50. The cell is
            // cut from the white square of the plate's picture. A change in the number of these
            // parts has to be matched in the loop's limit.
            for (std::uint16_t digit = 0; digit < 6; ++digit)
                frame.records.push_back(record(static_cast<std::uint16_t>(13 + digit),
                                               cell(0, 0, 12, 16), x - 150 + 20 * digit,
                                               VS_ONLINE_PLATE_Y + 90));
        }
        // Outside the placeholder condition, so the icons show from frame 0. Records may come in
        // another order than the parts: 11 and 12 follow 13 to 18 here.
        frame.records.push_back(record(11, cell(0, 0, 32, 32), x - VS_ICON_DX, VS_ICON_Y));
        frame.records.push_back(record(12, cell(32, 0, 32, 32), x + VS_ICON_DX, VS_ICON_Y));
        animation.frames.push_back(frame);
    }
    return animation;
}

ss_writer::File buildFile() {
    ss_writer::File file;
    // Sized up front because the animations are assigned by index and not in rising order. Slots 0
    // to 3 are shared by both sides, 4 to 11 belong to side 0 and 12 to 19 to side 1, so a side 1
    // animation is its side 0 counterpart plus 8.
    file.animations.resize(20);
    auto& a = file.animations;
    // 0: the background, 3: the emblem zooming in.
    a[0] = held({{"back", KEY_BACK}},
                {record(0, cell(0, 0, VS_BACK_WIDTH, VS_BACK_HEIGHT), 640, 360,
                        1280.0f / VS_BACK_WIDTH, 720.0f / VS_BACK_HEIGHT)},
                2);
    a[3].parts = {{"vs", KEY_UI}};
    for (std::int32_t f = 0; f < 30; ++f) {
        // The scale falls evenly from 3 to 1 over 20 frames, being 2 at frame 10, and then holds.
        // The alpha rises alongside from 60 by 13 a frame and is capped at 255 from frame 15.
        const float scale = f < 20 ? 3.0f - 2.0f * static_cast<float>(f) / 20.0f : 1.0f;
        a[3].frames.push_back({{record(0, cell(0, 0, 256, 128), 640, 300, scale, scale,
                                       static_cast<std::uint16_t>(std::min(255, 60 + 13 * f)))}});
    }
    // 1: a white flash fading out as the intro starts.
    a[1].parts = {{"flash", KEY_TESK}};
    // The white 64 pixel square is scaled by 20 and 11.25 to cover exactly 1280 by 720. The alpha
    // drops from 200 to 10 in the last frame.
    for (std::int32_t f = 0; f < 20; ++f)
        a[1].frames.push_back({{record(0, cell(0, 0, 64, 64), 640, 360, 20.0f, 11.25f,
                                       static_cast<std::uint16_t>(200 - 10 * f))}});
    // 2: the "press" strip: fades in, pauses, then blinks from frame 40 to 100.
    a[2].parts = {{"press", KEY_UI2}};
    for (std::int32_t f = 0; f <= 100; ++f) {
        // Rises by 6 a frame to 234 at frame 39, then changes every ten frames: 255 for 40 to 49,
        // 90 for 50 to 59, and so on. The loop includes frame 100, which is at 255 again, so there
        // are 101 frames.
        const std::int32_t alpha = f < 40 ? 6 * f : (f / 10) % 2 == 0 ? 255 : 90;
        a[2].frames.push_back({{record(0, cell(64, 0, 192, 32), 640, 700, 1.0f, 0.8f,
                                       static_cast<std::uint16_t>(std::min(alpha, 255)))}});
    }
    a[4] = infoPlate(0);
    a[12] = infoPlate(1);
    a[5] = onlinePlate(0);
    a[13] = onlinePlate(1);
    // Of each pair, the lower slot is the computer's panel without icons and the next one the
    // player's.
    a[6] = promptPanel(0, true);
    a[7] = promptPanel(0, false);
    a[14] = promptPanel(1, true);
    a[15] = promptPanel(1, false);
    a[8] = namePlate(0, false);
    a[9] = namePlate(0, true);
    a[16] = namePlate(1, false);
    a[17] = namePlate(1, true);
    a[10] = cutIn(0);
    a[11] = partnerIcon(0);
    a[18] = cutIn(1);
    a[19] = partnerIcon(1);
    return file;
}

// The sprite fonts of the count (row 0: "0123456789" on UI anime 9) and win-rate texts (10).
UiSheetContent digitFont(std::int32_t id, const char16_t* sheet, const char16_t* page,
                         std::int32_t size, std::uint32_t fill) {
    std::vector<PageCell> row;
    // Cells are one and a half times as high as wide and stand side by side from the left, so a
    // digit's column is its value. At size 16 they are 16 by 24 pixels and take up 160 of the 256
    // pixels that 16 * size gives.
    for (std::int32_t digit = 0; digit < 10; ++digit)
        row.push_back({digit * size, 0, size, size + size / 2, fill, INK});
    return {id, sheet, page, 100, 16 * size, 2 * size, {row}};
}

// The makers address this list by position, 0 for the counts and 1 for the win rate, and not by
// the ids 9 and 10.
const std::vector<UiSheetContent>& fonts() {
    static const std::vector<UiSheetContent> all = {
        digitFont(9, u"/spec_win/ui/vs/vs_battle_num.rson", u"/spec_win/ui/vs/vs_battle_num.png",
                  16, rgba(240, 240, 240)),
        digitFont(10, u"/spec_win/ui/vs/vs_winrate_num.rson", u"/spec_win/ui/vs/vs_winrate_num.png",
                  24, rgba(250, 210, 60))};
    return all;
}

RRef<RMemBlock> makeFile() {
    return ss_writer::writeSsData(versusIntroFile()).bytes;
}
// The sheet document and the page image of a font come from the same entry, so the cell layout in
// one matches the drawing in the other.
template <std::size_t N> RRef<RMemBlock> makeFontDocument() {
    return makeUiSheetDocument(fonts()[N]);
}
template <std::size_t N> RRef<RMemBlock> makeFontPage() {
    return makeUiSheetPage(fonts()[N]);
}
template <std::size_t N> RRef<RMemBlock> makePictureAt() {
    return makeHudPicture(pictureList().pictures[N]);
}
// Instantiates one maker per index and pushes them in list order. The list is read at every N, so
// it needs at least as many entries as the sequence has indices.
template <std::size_t... N>
void appendPictures(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({pictureList().pictures[N].path, &makePictureAt<N>}), ...);
}

// The four screen pictures, then per character five cut-ins, five icons and its plates (a
// second plate for the three whose long name differs from the short code).
constexpr std::size_t PICTURE_COUNT = 4 + 16 * 11 + 3;

} // namespace versus_intro_content

namespace vic = versus_intro_content;

std::uint32_t versusCutInColour(std::int32_t character, std::int32_t colour) {
    return vic::opaque(fighterColours(character, colour).body);
}

// Any side other than 0 counts as the right one.
std::uint32_t versusBackColour(int side) {
    return side == 0 ? vic::LEFT_BACK : vic::RIGHT_BACK;
}

const ss_writer::File& versusIntroFile() {
    static const ss_writer::File file = vic::buildFile();
    return file;
}

// A view into the static list; it owns nothing and stays valid for the rest of the run.
std::span<const HudPicture> versusIntroPictures() {
    return vic::pictureList().pictures;
}

void appendVersusIntroFiles(std::vector<ContentFile>& files) {
    // The count is a compile-time constant while the list is filled at run time, 4 + 176 + 3 = 183
    // entries. With a shorter list the indices would run past its end, and with a longer one the
    // last pictures would not be registered.
    assert(vic::pictureList().pictures.size() == vic::PICTURE_COUNT &&
           "every picture has its maker");
    files.push_back({u"/spec_win/ssdata/vs/vs.bin", &vic::makeFile});
    vic::appendPictures(files, std::make_index_sequence<vic::PICTURE_COUNT>{});
    // The template index has to equal the index of the path beside it, or a path would deliver the
    // other font's data.
    files.push_back({vic::fonts()[0].sheetPath, &vic::makeFontDocument<0>});
    files.push_back({vic::fonts()[0].pagePath, &vic::makeFontPage<0>});
    files.push_back({vic::fonts()[1].sheetPath, &vic::makeFontDocument<1>});
    files.push_back({vic::fonts()[1].pagePath, &vic::makeFontPage<1>});
}
