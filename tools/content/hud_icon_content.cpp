#include "tools/content/hud_icon_content.h"

#include <cassert>
#include <deque>
#include <string>
#include <utility>

#include "game/app/character_picture_paths.h"
#include "game/app/rank_tables.h"
#include "game/battle/character_assets.h"
#include "game/screens/select_chara_grid.h"
#include "tools/content/fighter_content.h"

namespace hud_icon_content {

using anime_sheet::PageCell;
using anime_sheet::rgba;

constexpr std::int32_t ROSTER_SIZE = 16;
constexpr std::uint32_t INK_DARK = rgba(24, 20, 28);

PageCell solid(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t fill) {
    return {x, y, w, h, fill, fill};
}

std::u16string decimal(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::uint32_t opaque(const FigureRgb& colour) {
    return rgba(colour[0], colour[1], colour[2]);
}

// A portrait: the torso block in the body colour, the head in the skin colour beside it and the
// limbs' colour below, on a transparent page. Nothing lies right of x 140 below row 60, where
// the life gauge passes over the portrait's corner.
std::vector<PageCell> portraitCells(const FigureColours& colours, bool support) {
    std::vector<PageCell> cells = {solid(PORTRAIT_BODY_X, PORTRAIT_BODY_Y, PORTRAIT_BODY_WIDTH,
                                         PORTRAIT_BODY_HEIGHT, opaque(colours.body)),
                                   solid(160, 10, 48, 48, opaque(colours.head)),
                                   solid(8, 76, support ? 110 : 130, 44, opaque(colours.limbs))};
    return cells;
}

// A name: an opaque block in the body colour with dark strokes, between transparent margins.
std::vector<PageCell> nameCells(std::int32_t characterId, const FigureColours& colours) {
    const std::int32_t ink = namePictureInkWidth(characterId);
    std::vector<PageCell> cells = {
        solid(NAME_MARGIN, NAME_INK_TOP, ink, NAME_PICTURE_HEIGHT - 4, opaque(colours.body))};
    // The strokes stay below the solid rows, which the render checks read.
    for (std::int32_t x = NAME_MARGIN + 4; x + 3 < NAME_MARGIN + ink; x += 9)
        cells.push_back(solid(x, NAME_INK_TOP + NAME_SOLID_ROWS, 3, 10, INK_DARK));
    return cells;
}

using PictureList = HudPictureList;

void addCharacterPictures(PictureList& list) {
    for (std::int32_t id = 1; id <= ROSTER_SIZE; ++id) {
        const HudPaths paths = hudPaths(id);
        const CharacterAssetRecord* row = characterAssetRecord(id);
        for (int colour = 0; row && colour < CharacterAssetRecord::COLOUR_COUNT; ++colour) {
            if (!firstColourOfPath(*row, colour))
                continue;
            const FigureColours colours = fighterColours(id, colour);
            // The HUD names a colour's portraits by colour id + 1 ("%1d").
            const std::u16string suffix = decimal(colour + 1);
            list.add(u"/spec_win" + std::u16string(paths.mainIcon) + suffix + u"p.rtex", 256, 128,
                     portraitCells(colours, false));
            list.add(u"/spec_win" + std::u16string(paths.supportIcon) + suffix + u"p.rtex", 256,
                     128, portraitCells(colours, true));
        }
        list.add(std::u16string(paths.namePlate), NAME_PICTURE_WIDTH, NAME_PICTURE_HEIGHT,
                 nameCells(id, fighterColours(id, 0)));
    }
}

void addPlatePictures(PictureList& list) {
    list.add(u"/spec_win/ui/battle_hud/gauge2/battle_chricon_under_verr2.0.rtex", 147, 200,
             {solid(0, 0, 147, 200, rgba(36, 40, 56, 220))});
    list.add(u"/spec_win/ui/battle_hud/gauge2/battle_username_ver2_03.rtex", 200, 28,
             {solid(0, 0, 200, 28, rgba(30, 30, 40, 200)), {0, 0, 200, 28, 0, rgba(200, 180, 90)}});
    // One cell with both: a second cell of fill 0 over the first would clear its inside.
    static_assert(FIRST_PLATE_FILL == rgba(90, 110, 150));
    static_assert(FIRST_PLATE_OUTLINE == rgba(230, 230, 240));
    list.add(u"/spec_win/ui/plate/plate000.rtex", 184, 40,
             {{0, 0, 184, 40, FIRST_PLATE_FILL, FIRST_PLATE_OUTLINE}});
    for (std::int32_t rank = 0; rank < RANK_COUNT; ++rank) {
        const auto shade = static_cast<std::uint8_t>(40 + 13 * rank);
        list.add(u"/spec_win/ui/userrank/" + rankRow(rank).textureId + u".rtex", 64, 64,
                 {solid(0, 0, 64, 64, rgba(shade, static_cast<std::uint8_t>(200 - shade), 120)),
                  solid(8, 8, 4 + 3 * rank, 8, INK_DARK)});
    }
    list.add(u"/spec_win/ui/levelNum/battle_chrlv_ver2.rtex", 48, 70,
             {solid(2, 38, 43, 29, rgba(200, 150, 60)), solid(6, 42, 20, 8, INK_DARK)});
}

// The select cursors: bases 100 x 200 and labels 100 x 24, 1P red and 2P blue, the "01" frames
// lighter than the "02" ones.
void addCursorPictures(PictureList& list) {
    static const char16_t* const PLAYERS[2] = {u"1p", u"2p"};
    for (int player = 0; player < 2; ++player) {
        const bool left = player == 0;
        for (int frame = 2; frame >= 1; --frame) {
            const auto light = static_cast<std::uint8_t>(frame == 1 ? 80 : 0);
            const std::uint32_t colour = left
                                             ? rgba(static_cast<std::uint8_t>(175 + light), 40, 40)
                                             : rgba(40, 80, static_cast<std::uint8_t>(175 + light));
            const std::u16string number = frame == 1 ? u"01" : u"02";
            const std::u16string stem =
                u"/spec_win/ui/charaselect/cursor_" + std::u16string(PLAYERS[player]);
            list.add(stem + u"_base" + number + u".rtex", 100, 200,
                     {{0, 0, 100, 200, 0, colour}, {1, 1, 98, 198, 0, colour}});
            list.add(stem + u"_moji" + number + u".rtex", 100, 24,
                     {solid(0, 0, 100, 24, colour), solid(10, 6, 30, 12, INK_DARK)});
        }
    }
}

// The select screen's colour previews: per character and colour 01 to 04 the fighter's body
// colour in that colour with its head colour in a corner.
void addColourPreviews(PictureList& list) {
    for (std::int32_t id = 1; id <= ROSTER_SIZE; ++id)
        for (int colour = 0; colour < 4; ++colour) {
            const FigureColours colours = fighterColours(id, colour);
            list.add(u"/spec_win/ui/charaselect/color/" + std::u16string(COLOR_STEMS[id]) + u"0" +
                         decimal(colour + 1) + u".rtex",
                     COLOUR_PREVIEW_SIZE, COLOUR_PREVIEW_SIZE,
                     {solid(0, 0, COLOUR_PREVIEW_SIZE, COLOUR_PREVIEW_SIZE, opaque(colours.body)),
                      solid(4, 4, 24, 24, opaque(colours.head))});
        }
}

const PictureList& pictureList() {
    static const PictureList list = [] {
        PictureList all;
        addCharacterPictures(all);
        addPlatePictures(all);
        addCursorPictures(all);
        addColourPreviews(all);
        return all;
    }();
    return list;
}

// 16 characters x 5 colour files x 2 portraits, 16 names, 4 plate pictures, 16 emblems, 8
// cursors and 16 x 4 colour previews.
constexpr std::size_t HUD_ICON_PICTURE_COUNT = 268;

template <std::size_t N> RRef<RMemBlock> makeHudIconPictureAt() {
    return makeHudPicture(pictureList().pictures[N]);
}
// The makers in an array rather than a fold over the calls: a fold of this many terms is deeper
// than clang lets an expression nest.
template <std::size_t... N>
void appendHudIconPictures(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    static constexpr RRef<RMemBlock> (*MAKERS[])() = {&makeHudIconPictureAt<N>...};
    for (std::size_t i = 0; i < sizeof...(N); ++i)
        files.push_back({pictureList().pictures[i].path, MAKERS[i]});
}

} // namespace hud_icon_content

using hud_icon_content::pictureList;

std::int32_t namePictureInkWidth(std::int32_t characterId) {
    return 60 + 3 * characterId;
}

std::span<const HudPicture> hudIconPictures() {
    return pictureList().pictures;
}

const HudPicture* hudIconPicture(std::u16string_view path) {
    for (const HudPicture& picture : pictureList().pictures)
        if (path == picture.path)
            return &picture;
    return nullptr;
}

void appendHudIconFiles(std::vector<ContentFile>& files) {
    assert(pictureList().pictures.size() == hud_icon_content::HUD_ICON_PICTURE_COUNT &&
           "every picture has its maker");
    hud_icon_content::appendHudIconPictures(
        files, std::make_index_sequence<hud_icon_content::HUD_ICON_PICTURE_COUNT>{});
}
