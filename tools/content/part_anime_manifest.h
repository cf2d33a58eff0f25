// The manifests of the generated part animations: for each entry of the application's
// part-animation table that the generator writes, its .bin path, the UI anime row of its sheet,
// the page of the sheet with the pictures drawn on it (where each picture key lies), and the
// animations as data: parts with their names, picture keys and colour modes, frames of draw
// records. The sheet shares the file's folder and stem: row n stands for animation n and frame k
// names the page of picture key k. The screens that play part animations add their manifests
// here, so that the files their screens rely on are written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/writers/anime_sheet_writer.h"
#include "tools/writers/ss_data_writer.h"

struct PartPicture {
    std::uint16_t key = 0;
    anime_sheet::PageCell cell; // on the manifest's page
};

struct PartAnimeManifest {
    std::int32_t tableIndex = 0; // entry of the part-animation table
    std::int32_t uiAnimeId = 0;  // the sheet's row of the UI anime table
    std::u16string binPath;
    std::u16string sheetPath; // the same folder and stem, ".rson" (version 101)
    std::u16string pagePath;  // the page beside it, found by the sheet's own stem
    std::int32_t pageWidth = 0;
    std::int32_t pageHeight = 0;
    // Every key from 0 to the highest one used, in key order.
    std::vector<PartPicture> pictures;
    ss_writer::File file;
    // Draws over the page once its cells are filled (lettering); null for plain cells.
    void (*drawMarks)(std::vector<std::uint8_t>& rgba, std::int32_t width,
                      std::int32_t height) = nullptr;
};

// An empty manifest of that table entry and sheet row whose .bin, .rson and .png share the stem
// (a path without its extension), with a page of that size.
PartAnimeManifest partAnimeManifestAt(std::int32_t tableIndex, std::int32_t uiAnimeId,
                                      std::u16string_view stem, std::int32_t pageWidth,
                                      std::int32_t pageHeight);

// A record of the part drawing the page cell at (x, y) from the layer's origin.
ss_writer::DrawRecord cellRecord(std::uint16_t part, const anime_sheet::PageCell& cell,
                                 std::int32_t x, std::int32_t y, float scaleX = 1.0f,
                                 float scaleY = 1.0f, std::uint16_t alpha = 255);

// Every manifest, by rising table index.
std::span<const PartAnimeManifest> partAnimeManifests();
// The manifest of that table entry; null when none is generated.
const PartAnimeManifest* partAnimeManifest(std::int32_t tableIndex);

// The cut-in pictures a fighter loads when it is spawned: one per character 1..16 and
// colour number 1, 2, 3, 4 and 7, a 512 x 256 picture whose fill is cutInPictureColour.
struct CutInPicture {
    std::u16string path; // "/spec_win/ssdata/cut_in/change/cut_in_<code>_<n>p.rtex"
    std::int32_t character = 0;
    std::int32_t colourNumber = 0;
};
std::span<const CutInPicture> cutInPictures();
constexpr std::int32_t CUT_IN_PICTURE_WIDTH = 512;
constexpr std::int32_t CUT_IN_PICTURE_HEIGHT = 256;
// The RGBA fill (red in the lowest byte) of a character's cut-in picture in a colour number.
std::uint32_t cutInPictureColour(std::int32_t character, std::int32_t colourNumber);
