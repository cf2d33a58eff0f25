/*
 * Builds a fixed list of plain-coloured placeholder pictures on first use and offers it in two
 * forms: as data, for looking up a picture or computing one of its pixels, and as content files.
 * For the files, each list index is bound at compile time to a maker function that draws its
 * picture when called. The pixel query and the maker draw through the same page routine, so they
 * agree on the image, but the maker then reorders the bytes for the file. The order of the list
 * therefore ties paths to makers.
 */
#include "tools/content/hud_content.h"

#include <cassert>
#include <string>
#include <utility>

#include "engine/render/rtex_writer.h"

namespace {

using anime_sheet::PageCell;
using anime_sheet::rgba;

// Tied to the byte order makeHudPicture produces: changing the format without its swap would
// exchange red and blue.
constexpr std::uint32_t HUD_RTEX_FORMAT = 1;
constexpr std::uint32_t HUD_DARK = rgba(16, 16, 16);

// The fill is passed as the outline too, so a cell has no edge of another colour and a sample
// anywhere inside it gives the same value.
PageCell hudCell(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t fill) {
    return {x, y, w, h, fill, fill};
}

// Digit d: a light plate with d + 1 dark bars, so each value differs.
std::vector<PageCell> hudDigitCells(std::int32_t x, std::int32_t w, std::int32_t h,
                                 std::int32_t digit, std::uint32_t fill) {
    // The plate must come first, since later cells are drawn over earlier ones.
    std::vector<PageCell> cells = {hudCell(x, 0, w, h, fill)};
    // The bars step by 4 from x + 2, so digit 3 at x 144 has bars at 146, 150, 154 and 158. Digit
    // 9's last bar ends 40 pixels in, which still fits the 46 and 47 pixel plates.
    for (std::int32_t bar = 0; bar <= digit; ++bar)
        cells.push_back(hudCell(x + 2 + 4 * bar, h / 4, 2, h / 2, HUD_DARK));
    return cells;
}

std::vector<HudPicture> buildHudPictures() {
    std::vector<HudPicture> all;
    // The lower frames: a band along their top edge, open below so the bars show through.
    all.push_back({u"/spec_win/ui/battle_hud/gauge2/sp_force_gauge_ver2.0_left.rtex", 454, 104,
                   {hudCell(0, 0, 454, 12, rgba(90, 60, 140))}});
    all.push_back({u"/spec_win/ui/battle_hud/gauge2/sp_force_gauge_ver2.0_right.rtex", 454, 104,
                   {hudCell(0, 0, 454, 12, rgba(140, 60, 90))}});
    // Rows: 0 the overlay (a thin rim only), 13 bar 2, 26 bar 0, 39 bar 1.
    all.push_back({u"/spec_win/ui/battle_hud/gauge2/force_gauge_ver2.0.rtex", 270, 52,
                   {hudCell(0, 0, 270, 1, rgba(250, 250, 250)), hudCell(0, 13, 270, 13, rgba(230, 80, 40)),
                    hudCell(0, 26, 270, 13, rgba(110, 220, 60)),
                    hudCell(0, 39, 270, 13, rgba(60, 140, 230))}});
    // Stock icon, partial fill, (spare) and glow cells, 37 x 40 each.
    all.push_back({u"/spec_win/ui/battle_hud/gauge2/support_gauge_ver2.0.rtex", 148, 40,
                   {hudCell(0, 0, 37, 40, rgba(240, 200, 40)), hudCell(37, 0, 37, 40, rgba(40, 200, 200)),
                    hudCell(74, 0, 37, 40, rgba(128, 128, 128)),
                    hudCell(111, 0, 37, 40, rgba(250, 250, 160))}});
    all.push_back({u"/spec_win/ui/battle_hud/gauge2/hp_gauge_ver2.0.rtex", 160, 64,
                   {hudCell(0, 0, 160, 64, rgba(70, 70, 110))}});
    // Rows 0 (limit), 17 (HP and the second limit) and 34 (the overlay's rim); the flash cell.
    all.push_back({u"/spec_win/ui/battle_hud/gauge2/hp_gauge_naka_ver2.0.rtex", 418, 106,
                   {hudCell(0, 0, 404, 17, rgba(220, 60, 60)), hudCell(0, 17, 404, 17, rgba(240, 220, 60)),
                    hudCell(0, 34, 404, 1, rgba(250, 250, 250)),
                    hudCell(34, 83, 384, 23, rgba(255, 255, 255))}});
    all.push_back({u"/spec_win/ui/battle_hud/gauge2/AP_gauge_ver2.0.rtex", 144, 39,
                   {hudCell(0, 0, 144, 13, rgba(60, 220, 240)), hudCell(0, 13, 144, 13, rgba(200, 120, 240)),
                    hudCell(0, 26, 144, 13, rgba(40, 40, 60))}});
    HudPicture clock{u"/spec_win/ui/battle_hud/gauge2/hp_time_ver2.rtex", 480, 72, {}};
    // Digits sit 48 apart but are 47 wide, which leaves one transparent column between neighbours;
    // ten of them fill the 480 pixel page.
    for (std::int32_t d = 0; d < 10; ++d) {
        std::vector<PageCell> cells = hudDigitCells(48 * d, 47, 65, d, rgba(250, 250, 230));
        clock.cells.insert(clock.cells.end(), cells.begin(), cells.end());
    }
    all.push_back(clock);
    all.push_back({u"/spec_win/ui/hp_time_mugen.rtex", 96, 48, {hudCell(0, 0, 96, 48, rgba(240, 160, 200))}});
    static const char16_t* const HIT_PATHS[11] = {
        u"/spec_win/ui/battle_hud/combo/hit00.rtex", u"/spec_win/ui/battle_hud/combo/hit01.rtex",
        u"/spec_win/ui/battle_hud/combo/hit02.rtex", u"/spec_win/ui/battle_hud/combo/hit03.rtex",
        u"/spec_win/ui/battle_hud/combo/hit04.rtex", u"/spec_win/ui/battle_hud/combo/hit05.rtex",
        u"/spec_win/ui/battle_hud/combo/hit06.rtex", u"/spec_win/ui/battle_hud/combo/hit07.rtex",
        u"/spec_win/ui/battle_hud/combo/hit08.rtex", u"/spec_win/ui/battle_hud/combo/hit09.rtex",
        u"/spec_win/ui/battle_hud/combo/hit10.rtex"};
    for (std::int32_t d = 0; d < 10; ++d)
        all.push_back({HIT_PATHS[d], 46, 64, hudDigitCells(0, 46, 64, d, rgba(255, 230, 120))});
    all.push_back({HIT_PATHS[10], 96, 40, {hudCell(0, 0, 96, 40, rgba(255, 150, 60))}});
    static const char16_t* const TEC_PATHS[9] = {
        u"/spec_win/ui/battle_hud/combo/tec_01.rtex", u"/spec_win/ui/battle_hud/combo/tec_02.rtex",
        u"/spec_win/ui/battle_hud/combo/tec_03.rtex", u"/spec_win/ui/battle_hud/combo/tec_04.rtex",
        u"/spec_win/ui/battle_hud/combo/tec_05.rtex", u"/spec_win/ui/battle_hud/combo/tec_06.rtex",
        u"/spec_win/ui/battle_hud/combo/tec_07.rtex", u"/spec_win/ui/battle_hud/combo/tec_08.rtex",
        u"/spec_win/ui/battle_hud/combo/tec_09.rtex"};
    for (std::int32_t k = 0; k < 9; ++k) {
        // The shade runs from 60 to 220, so neither it nor 255 - shade leaves the byte range. The
        // bar grows with it, from 8 to 72 pixels, so captions differ in shape as well as colour.
        const auto shade = static_cast<std::uint8_t>(60 + 20 * k);
        all.push_back({TEC_PATHS[k], 256, 32,
                       {hudCell(0, 0, 256, 32, rgba(shade, 200, static_cast<std::uint8_t>(255 - shade))),
                        hudCell(4, 12, 8 * (k + 1), 8, HUD_DARK)}});
    }
    return all;
}

// The list is never changed after it is built, so references and pointers into it hold for the
// whole run, and the paths are string literals.
const std::vector<HudPicture>& hudPictureList() {
    static const std::vector<HudPicture> all = buildHudPictures();
    return all;
}

// Must equal the length of the list and be known at compile time, because the makers are
// instantiated from it: 9 gauge and clock pictures, 11 combo pictures and 9 captions. Adding a
// picture means raising it.
constexpr std::size_t HUD_PICTURE_COUNT = 29;

// The index is a template argument because a ContentFile takes a plain function, which has no room
// to carry a picture along.
template <std::size_t N> RRef<RMemBlock> makeHudPictureAt() {
    return makeHudPicture(hudPictureList()[N]);
}
template <std::size_t... N>
void appendHudPictures(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({hudPictureList()[N].path, &makeHudPictureAt<N>}), ...);
}

} // namespace

std::span<const HudPicture> hudPictures() {
    return hudPictureList();
}

// Compares the whole path text, not the pointer, and is case-sensitive.
const HudPicture* hudPicture(std::u16string_view path) {
    for (const HudPicture& picture : hudPictureList())
        if (path == picture.path)
            return &picture;
    return nullptr;
}

// Draws the whole page for each call, so reading many pixels this way is slow. A point outside the
// picture gives 0, the same value as a fully transparent black pixel.
std::uint32_t hudPicturePixel(const HudPicture& picture, std::int32_t x, std::int32_t y) {
    const std::vector<std::uint8_t> pixels =
        anime_sheet::drawPage(picture.width, picture.height, picture.cells);
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return 0;
    const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
    // Alpha is widened before its shift because a byte promotes to a signed int, where 255 << 24
    // would not fit.
    return static_cast<std::uint32_t>(pixels[at]) | pixels[at + 1] << 8 | pixels[at + 2] << 16 |
           static_cast<std::uint32_t>(pixels[at + 3]) << 24;
}

RRef<RMemBlock> makeHudPicture(const HudPicture& picture) {
    std::vector<std::uint8_t> pixels =
        anime_sheet::drawPage(picture.width, picture.height, picture.cells);
    // The page is drawn with red first, so bytes 0 and 2 of each pixel are exchanged; green and
    // alpha stay in place.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return writeRtexFile(HUD_RTEX_FORMAT, picture.width, picture.height, picture.width,
                         picture.height, pixels.data(), static_cast<std::uint32_t>(pixels.size()),
                         true);
}

void appendHudFiles(std::vector<ContentFile>& files) {
    assert(hudPictureList().size() == HUD_PICTURE_COUNT && "every picture has its maker");
    appendHudPictures(files, std::make_index_sequence<HUD_PICTURE_COUNT>{});
}
