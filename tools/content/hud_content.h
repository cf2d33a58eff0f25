// The battle HUD's pictures: the gauge textures, the round clock's digits and infinity mark, and
// the combo digits and technique captions, each part of a gauge in its own plain colour so that
// render tests can find it. The cells are public so that tests compute the expected colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/mem_block.h"
#include "tools/content/content_files.h"
#include "tools/writers/anime_sheet_writer.h"

struct HudPicture {
    const char16_t* path;
    std::int32_t width;
    std::int32_t height;
    std::vector<anime_sheet::PageCell> cells; // drawn in order over a transparent page
};

// A list of pictures with the paths they are named by, kept for the whole run (a picture names
// its path by pointer).
struct HudPictureList {
    std::deque<std::u16string> paths;
    std::vector<HudPicture> pictures;

    void add(std::u16string path, std::int32_t width, std::int32_t height,
             std::vector<anime_sheet::PageCell> cells) {
        paths.push_back(std::move(path));
        pictures.push_back({paths.back().c_str(), width, height, std::move(cells)});
    }
};

// Every HUD picture, in a fixed order.
std::span<const HudPicture> hudPictures();
// The picture of that path; null when it is no HUD picture.
const HudPicture* hudPicture(std::u16string_view path);
// The RGBA pixel (red in the lowest byte) of the picture at (x, y), as the page draws it.
std::uint32_t hudPicturePixel(const HudPicture& picture, std::int32_t x, std::int32_t y);
// The picture as an RTEX file (format 1, blue green red alpha).
RRef<RMemBlock> makeHudPicture(const HudPicture& picture);

void appendHudFiles(std::vector<ContentFile>& files);
