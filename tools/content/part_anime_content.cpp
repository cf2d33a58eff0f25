/*
 * Turns the part-animation manifests, the cut-in pictures and a small table of battle pictures
 * into content files, each a path paired with a function that makes its bytes. Those functions
 * take no arguments, so a template is instantiated per list index and the index stands in for the
 * missing parameter. The pictures are drawn as RGBA pages from coloured cells, have red and blue
 * swapped, and are then wrapped as RTEX.
 */
#include "tools/content/part_anime_content.h"

#include <cassert>
#include <utility>

#include "engine/render/rtex_writer.h"

namespace {

constexpr std::uint32_t RTEX_FORMAT_BGRA = 1;
// These counts are template arguments, so they must be compile-time constants although the lists
// are built at run time: 4 + 16 + 14 manifests, and 16 characters times 5 colour numbers.
constexpr std::size_t MANIFEST_COUNT = 34;
constexpr std::size_t CUT_IN_PICTURE_COUNT = 80;

template <std::size_t N> RRef<RMemBlock> makeFileAt() {
    return makePartAnimeFile(partAnimeManifests()[N]);
}
template <std::size_t N> RRef<RMemBlock> makePictureAt() {
    return makeCutInPicture(cutInPictures()[N]);
}

// The battle mode's own pictures: the training damage digits (ten 24 x 24 cells, 0 to 9, each a
// lighter plate with as many dark bars as its value and one), the attract demo's logo and
// training's network and standby icons (two 32 x 32 cells, off and on).
struct BattlePicture {
    const char16_t* path;
    std::int32_t width;
    std::int32_t height;
};
// The order matters: battlePictureCells chooses its drawing by the row's index here.
constexpr BattlePicture BATTLE_PICTURES[] = {
    {u"/spec_win/ssdata/training_damage/damage_suji.rtex", 240, 24},
    {u"/spec_win/ui/vs/demo_logo.rtex", 256, 64},
    {u"/spec_win/rtex/network_icon.rtex", 64, 32},
    {u"/spec_win/rtex/network_stanby.rtex", 128, 32},
};

std::vector<anime_sheet::PageCell> battlePictureCells(std::size_t index) {
    using anime_sheet::rgba;
    const std::uint32_t dark = rgba(16, 16, 16);
    std::vector<anime_sheet::PageCell> cells;
    switch (index) {
    case 0:
        for (std::int32_t digit = 0; digit < 10; ++digit) {
            // Ten cells of 24 fill the 240-wide page. The fifth bar, the most a digit gets, ends
            // at 3 + 16 + 2 = 21, still inside its cell.
            cells.push_back({24 * digit, 0, 24, 24, rgba(250, 250, 220), dark});
            for (std::int32_t bar = 0; bar <= digit / 2; ++bar)
                cells.push_back({24 * digit + 3 + 4 * bar, 4, 2, 16, dark, dark});
        }
        break;
    case 1:
        cells = {{0, 0, 256, 64, rgba(200, 40, 40), dark}, {8, 24, 240, 16, rgba(250, 220, 60), dark}};
        break;
    case 2:
        cells = {{0, 0, 32, 32, rgba(90, 90, 90), dark}, {32, 0, 32, 32, rgba(60, 200, 240), dark}};
        break;
    // Index 3 lands here, and so would any row added to the table without a case of its own.
    default:
        cells = {{0, 0, 128, 32, rgba(240, 160, 30), dark}};
        break;
    }
    return cells;
}

RRef<RMemBlock> makeBattlePicture(std::size_t index) {
    const BattlePicture& picture = BATTLE_PICTURES[index];
    const std::vector<anime_sheet::PageCell> cells = battlePictureCells(index);
    std::vector<std::uint8_t> pixels = anime_sheet::drawPage(picture.width, picture.height, cells);
    // drawPage gives red first while the file's format keeps blue first, so bytes 0 and 2 of each
    // pixel trade places.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return writeRtexFile(RTEX_FORMAT_BGRA, picture.width, picture.height, picture.width,
                         picture.height, pixels.data(), static_cast<std::uint32_t>(pixels.size()),
                         true);
}
template <std::size_t N> RRef<RMemBlock> makeBattlePictureAt() {
    return makeBattlePicture(N);
}
template <std::size_t... N>
void appendBattlePictures(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({BATTLE_PICTURES[N].path, &makeBattlePictureAt<N>}), ...);
}

// The path strings belong to a static list that is not changed once built, so the c_str() pointers
// stay valid after this returns.
template <std::size_t... N>
void appendFiles(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({partAnimeManifests()[N].binPath.c_str(), &makeFileAt<N>}), ...);
}
template <std::size_t... N>
void appendPictures(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({cutInPictures()[N].path.c_str(), &makePictureAt<N>}), ...);
}

// Takes three fifths of each colour channel and keeps alpha. A channel can't grow, so nothing
// spills into its neighbour: 200 becomes 600 / 5 = 120.
std::uint32_t darker(std::uint32_t colour) {
    std::uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((colour >> shift) & 0xFF) * 3 / 5) << shift;
    return out;
}

} // namespace

RRef<RMemBlock> makePartAnimeFile(const PartAnimeManifest& manifest) {
    return ss_writer::writeSsData(manifest.file).bytes;
}

RRef<RMemBlock> makeCutInPicture(const CutInPicture& picture) {
    // For character 1 in colour number 3, red 220 is shaded to 220 * 6 / 8 = 165, and the band
    // below darkens that to 99.
    const std::uint32_t fill = cutInPictureColour(picture.character, picture.colourNumber);
    const anime_sheet::PageCell cells[] = {
        {0, 0, CUT_IN_PICTURE_WIDTH, CUT_IN_PICTURE_HEIGHT, fill, anime_sheet::rgba(16, 16, 16)},
        {1, CUT_IN_PICTURE_HEIGHT / 3, CUT_IN_PICTURE_WIDTH - 2, CUT_IN_PICTURE_HEIGHT / 3,
         darker(fill), darker(fill)},
    };
    std::vector<std::uint8_t> pixels =
        anime_sheet::drawPage(CUT_IN_PICTURE_WIDTH, CUT_IN_PICTURE_HEIGHT, cells);
    // The file's format 1 keeps blue, green, red, alpha.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return writeRtexFile(RTEX_FORMAT_BGRA, CUT_IN_PICTURE_WIDTH, CUT_IN_PICTURE_HEIGHT,
                         CUT_IN_PICTURE_WIDTH, CUT_IN_PICTURE_HEIGHT, pixels.data(),
                         static_cast<std::uint32_t>(pixels.size()), true);
}

std::vector<std::u16string> battlePicturePaths() {
    std::vector<std::u16string> paths;
    for (const BattlePicture& picture : BATTLE_PICTURES)
        paths.emplace_back(picture.path);
    return paths;
}

void appendPartAnimeFiles(std::vector<ContentFile>& files) {
    // Both constants must match their lists: a longer list would leave its last entries without
    // files, and a shorter one would be indexed past its end.
    assert(partAnimeManifests().size() == MANIFEST_COUNT && "every manifest has its maker");
    assert(cutInPictures().size() == CUT_IN_PICTURE_COUNT && "every picture has its maker");
    appendFiles(files, std::make_index_sequence<MANIFEST_COUNT>{});
    appendPictures(files, std::make_index_sequence<CUT_IN_PICTURE_COUNT>{});
    // This count comes from the array itself, so a new row needs no constant changed.
    appendBattlePictures(files, std::make_index_sequence<std::size(BATTLE_PICTURES)>{});
}
