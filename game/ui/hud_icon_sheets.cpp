/*
 * Composes a side's portraits and name pictures into two fixed-size textures. Both builders make a
 * cleared sheet first, then ask the installed feed for the side's members and paste whatever
 * decodes, so one bad file costs only its own picture. Portraits go straight from the decoded file
 * into the texture. Names pass through a scratch image in memory, because the trim has to read
 * pixels before it knows what to copy and where.
 */
#include "game/ui/hud_icon_sheets.h"

#include <algorithm>

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/format.h"
#include "engine/core/heap_table.h"
#include "engine/render/image_buffer.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/texture_loader.h"
#include "game/ui/hud_feed.h"

namespace hud_icon_sheet_files {

constexpr std::uint32_t FILE_ALIGNMENT = 4;

// A decoded picture file and the block that owns its pixels; width and height are those of the
// picture itself (a reader may describe a padded buffer).
struct DecodedPicture {
    RRef<RMemBlock> pixels;
    ImageBuffer image;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

bool decodePicture(std::u16string_view path, DecodedPicture& out) {
    // An empty path is the ordinary case of a character outside the roster, so it ends here
    // without a file access.
    if (path.empty())
        return false;
    const RRef<RMemBlock> block = loadFileToMemBlock(path, MAIN_HEAP_ID, FILE_ALIGNMENT,
                                                     FILE_MODE_READ_DATA, nullptr, nullptr);
    if (!block)
        return false;
    RRef<RImageFileReader> reader;
    out.pixels = decodeImageFromMemBlock(block, out.image, &reader);
    if (!out.pixels || !reader)
        return false;
    // Takes the smaller of the file's size and the buffer's, so that padding is not copied and a
    // copy never reads past the buffer. A 100-pixel-wide picture in a 128-pixel-wide buffer gives
    // 100.
    out.width = static_cast<std::int32_t>(
        std::min<std::int64_t>(reader->width(), static_cast<std::int64_t>(out.image.width)));
    out.height = static_cast<std::int32_t>(
        std::min<std::int64_t>(reader->height(), static_cast<std::int64_t>(out.image.height)));
    return out.width > 0 && out.height > 0;
}

// Null when the texture cannot be allocated or created. The clear matters because the builders
// write only where a picture decoded; the rest must already be transparent.
RRef<RTexture> clearedSheet(std::int32_t width, std::int32_t height) {
    RRef<RTexture> sheet(new RTexture);
    if (!sheet ||
        !sheet->create(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                       static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                       HUD_SHEET_PIXEL_FORMAT, true))
        return nullptr;
    sheet->clearPixels();
    return sheet;
}

// Copies the picture at path into the sheet at (x, y), clipped to a width x height box there, so
// that an oversized file never writes into a neighbouring quarter.
void pastePicture(RTexture& sheet, std::u16string_view path, std::int32_t x, std::int32_t y,
                  std::int32_t width, std::int32_t height) {
    DecodedPicture picture;
    if (!decodePicture(path, picture))
        return;
    // The copy starts at the picture's top-left corner, so an oversized one loses its right and
    // bottom parts: 300 x 140 in a 256 x 128 box copies 256 x 128.
    sheet.updateFromPixels(x, y, picture.image, 0, 0, std::min(picture.width, width),
                           std::min(picture.height, height), nullptr);
}

// Having no feed, a side other than 0 or 1 and an inactive player entry all give false, which the
// builders treat alike: they return the sheet still cleared.
bool sideMembersOf(std::int32_t side, HudMembers& members) {
    const HudFeed* feed = hudFeed();
    return feed && (side == 0 || side == 1) && feed->sideMembers(side, members);
}

// The first and last column of the band (rows top .. top + 31) holding a pixel with alpha;
// false when the band has none.
bool opaqueColumns(const ImageBuffer& image, std::int32_t top, std::int32_t& first,
                   std::int32_t& last) {
    // These start values lie outside the valid columns, so a band without any alpha ends with last
    // < first and the final test reports it as empty.
    first = HUD_NAME_SHEET_WIDTH;
    last = -1;
    for (std::int32_t y = top; y < top + HUD_NAME_BAND_HEIGHT; ++y)
        for (std::int32_t x = 0; x < HUD_NAME_SHEET_WIDTH; ++x) {
            std::uint8_t rgba[4];
            image.readPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), rgba);
            // Any alpha above zero counts, so faint antialiased edges stay part of the picture.
            if (rgba[3] == 0)
                continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    return last >= first;
}

} // namespace hud_icon_sheet_files

using namespace hud_icon_sheet_files;

std::u16string userRankTexturePath(std::u16string_view id) {
    std::u16string path = u"/spec_win/ui/userrank/";
    path += id;
    return path;
}

std::u16string hudPortraitPath(std::u16string_view stem, std::int32_t colourId) {
    if (stem.empty())
        return {};
    // %ls reads up to a terminator, which a string view does not promise, hence the owned copy.
    const std::u16string owned(stem);
    // Colour ids count from 0 and file names from 1: stem "/a/b" with colour 0 gives
    // "/spec_win/a/b1p.rtex".
    return formatString(u"/spec_win%ls%1dp.rtex", owned.c_str(), colourId + 1);
}

RRef<RTexture> buildHudIconSheet(std::int32_t side) {
    RRef<RTexture> sheet = clearedSheet(HUD_ICON_SHEET_WIDTH, HUD_ICON_SHEET_HEIGHT);
    HudMembers members;
    if (!sheet || !sideMembersOf(side, members))
        return sheet;
    for (int m = 0; m < 2; ++m) {
        const HudMember& member = members.member[m];
        // Member 0 takes the row of quarters at y = 0 and member 1 the row at y = 128.
        const std::int32_t y = HUD_PORTRAIT_HEIGHT * m;
        pastePicture(*sheet, hudPortraitPath(member.mainIconStem, member.colourId), 0, y,
                     HUD_PORTRAIT_WIDTH, HUD_PORTRAIT_HEIGHT);
        pastePicture(*sheet, hudPortraitPath(member.supportIconStem, member.colourId),
                     HUD_PORTRAIT_WIDTH, y, HUD_PORTRAIT_WIDTH, HUD_PORTRAIT_HEIGHT);
    }
    return sheet;
}

RRef<RTexture> buildHudNameSheet(std::int32_t side) {
    RRef<RTexture> sheet = clearedSheet(HUD_NAME_SHEET_WIDTH, HUD_NAME_SHEET_HEIGHT);
    HudMembers members;
    if (!sheet || !sideMembersOf(side, members))
        return sheet;
    // The pictures are drawn into a cleared scratch image first, so the trim reads only what
    // lies inside each band.
    ImageBuffer scratch;
    const RRef<RMemBlock> scratchBlock = createImageBuffer(
        HUD_SHEET_PIXEL_FORMAT, HUD_NAME_SHEET_WIDTH, HUD_NAME_SHEET_HEIGHT, -1, scratch);
    // Without scratch memory the names are given up, but the caller still gets a usable
    // transparent sheet.
    if (!scratchBlock)
        return sheet;
    // The trim tests alpha across the full band width, so leftover bytes beside a narrow picture
    // would widen the result.
    std::fill_n(scratch.pixels, static_cast<std::size_t>(scratch.byteSpan()), std::uint8_t{0});
    for (int m = 0; m < 2; ++m) {
        DecodedPicture picture;
        if (!decodePicture(members.member[m].namePicture, picture))
            continue;
        // Clipping the height to 32 rows keeps a tall picture of member 0 out of member 1's band,
        // which would upset that band's trim too.
        convertImage(scratch, 0, HUD_NAME_BAND_HEIGHT * m, picture.image, 0, 0,
                     std::min(picture.width, HUD_NAME_SHEET_WIDTH),
                     std::min(picture.height, HUD_NAME_BAND_HEIGHT), nullptr);
    }
    for (int m = 0; m < 2; ++m) {
        const std::int32_t top = HUD_NAME_BAND_HEIGHT * m;
        std::int32_t first = 0;
        std::int32_t last = 0;
        if (!opaqueColumns(scratch, top, first, last))
            continue;
        const std::int32_t width = last - first + 1;
        // With alpha in columns 10 to 89 the width is 80; side 0 places it at x = 0 and side 1 at
        // 128 - 80 = 48, so it ends at the sheet's right edge.
        const std::int32_t x = side == 0 ? 0 : HUD_NAME_SHEET_WIDTH - width;
        // All 32 rows are copied: only columns are trimmed, so a name keeps its vertical place in
        // the band.
        sheet->updateFromPixels(x, top, scratch, first, top, width, HUD_NAME_BAND_HEIGHT, nullptr);
    }
    return sheet;
}
