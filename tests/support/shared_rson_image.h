// A hand-made RSON image whose containers share children, as this project's writer never
// makes them: each level is an array whose entries all designate the level below, so the tree
// the image describes has fanOut^levels leaves while the image grows by a dozen bytes a level.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/rson.h"

// With chainAbove, that many arrays of one element each are put on top, so the shared levels
// start that deep in the tree.
inline std::vector<std::uint8_t> sharedChildrenRsonImage(std::uint32_t levels,
                                                         std::uint32_t fanOut,
                                                         std::uint32_t chainAbove = 0) {
    std::vector<std::uint8_t> image(RSON_HEADER_SIZE, 0);
    const auto putWord = [&image](std::size_t at, std::uint32_t word) {
        for (int b = 0; b < 4; ++b)
            image[at + b] = static_cast<std::uint8_t>(word >> (8 * b));
    };
    std::uint32_t below = static_cast<std::uint32_t>(image.size());
    image.push_back(0x41); // the int 1, the one leaf
    for (std::uint32_t level = 0; level < levels + chainAbove; ++level) {
        const std::uint32_t entries = level < levels ? fanOut : 1;
        // The offset list (after tag, count byte and descriptor) starts at a multiple of 4.
        while ((image.size() + 3) % 4 != 0)
            image.push_back(0);
        const std::uint32_t array = static_cast<std::uint32_t>(image.size());
        image.push_back(static_cast<std::uint8_t>(0xC8 | (entries >> 8))); // class 1 count
        image.push_back(static_cast<std::uint8_t>(entries & 0xFF));
        image.push_back(0x01); // elements by 16-bit offset
        const std::uint32_t offset = array - below;
        for (std::uint32_t i = 0; i < entries; ++i) {
            image.push_back(static_cast<std::uint8_t>(offset & 0xFF));
            image.push_back(static_cast<std::uint8_t>(offset >> 8));
        }
        below = array;
    }
    image[0] = 'R';
    image[1] = 'S';
    image[2] = 'O';
    image[3] = 'N';
    putWord(4, static_cast<std::uint32_t>(image.size()));
    putWord(8, below);
    putWord(12, TEXT_ENCODING_UTF16LE);
    return image;
}
