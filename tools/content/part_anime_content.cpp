#include "tools/content/part_anime_content.h"

#include <cassert>
#include <utility>

#include "engine/render/rtex_writer.h"

namespace {

constexpr std::uint32_t RTEX_FORMAT_BGRA = 1;
constexpr std::size_t MANIFEST_COUNT = 19;
constexpr std::size_t CUT_IN_PICTURE_COUNT = 80;

template <std::size_t N> RRef<RMemBlock> makeFileAt() {
    return makePartAnimeFile(partAnimeManifests()[N]);
}
template <std::size_t N> RRef<RMemBlock> makePictureAt() {
    return makeCutInPicture(cutInPictures()[N]);
}

template <std::size_t... N>
void appendFiles(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({partAnimeManifests()[N].binPath.c_str(), &makeFileAt<N>}), ...);
}
template <std::size_t... N>
void appendPictures(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({cutInPictures()[N].path.c_str(), &makePictureAt<N>}), ...);
}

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

void appendPartAnimeFiles(std::vector<ContentFile>& files) {
    assert(partAnimeManifests().size() == MANIFEST_COUNT && "every manifest has its maker");
    assert(cutInPictures().size() == CUT_IN_PICTURE_COUNT && "every picture has its maker");
    appendFiles(files, std::make_index_sequence<MANIFEST_COUNT>{});
    appendPictures(files, std::make_index_sequence<CUT_IN_PICTURE_COUNT>{});
}
