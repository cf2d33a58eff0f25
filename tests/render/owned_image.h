// Test helper: an image descriptor over a vector it owns, sized by the descriptor's own init.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/image_buffer.h"

// Every byte starts as fill. Not to be copied: the copy's descriptor would point at the
// original's bytes.
struct OwnedImage {
    OwnedImage(std::uint32_t format, std::uint32_t width, std::uint32_t height,
               std::uint8_t fill = 0) {
        bytes.assign(image.init(format, width, height), fill);
        image.pixels = bytes.data();
    }
    std::vector<std::uint8_t> bytes;
    ImageBuffer image;
};
