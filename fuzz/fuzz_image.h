// Fuzz helper for the image readers: open a reader on the input, decode, and check that what
// getImage describes lies inside the block that owns it, then convert it all to RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/render/image_reader.h"
#include "engine/render/pixel_convert.h"
#include "fuzz/fuzz_heaps.h"

constexpr std::size_t FUZZ_IMAGE_MAX_BYTES = 1 << 18;
constexpr std::uint64_t FUZZ_IMAGE_MAX_PIXELS = 1 << 20;

inline void checkDescribedImage(const RImageFileReader& reader) {
    ImageBuffer image;
    const RRef<RMemBlock> owner = reader.getImage(image);
    if (!owner)
        return;
    const std::uint8_t* begin = owner->data();
    const std::uint8_t* end = begin + owner->size();
    // The last row the descriptor addresses must end inside the owning block.
    const std::uint64_t rowBytes = (std::uint64_t(image.bitsPerPixel) * image.width + 7) / 8;
    const std::int64_t pitch = image.pitch;
    const std::uint64_t magnitude = static_cast<std::uint64_t>(pitch < 0 ? -pitch : pitch);
    if (image.height == 0 || image.width == 0)
        return;
    if (image.pixels < begin ||
        std::uint64_t(end - image.pixels) < magnitude * (image.height - 1) + rowBytes)
        __builtin_trap();
    if (std::uint64_t(image.width) * image.height > FUZZ_IMAGE_MAX_PIXELS)
        return;
    std::vector<std::uint8_t> rgba(std::size_t(image.width) * image.height * 4);
    ImageBuffer target;
    target.init(2, image.width, image.height);
    target.pixels = rgba.data();
    convertImage(target, 0, 0, image, 0, 0, static_cast<std::int32_t>(image.width),
                 static_cast<std::int32_t>(image.height), nullptr);
}

// The input stays where libFuzzer put it, so the sanitizer sees any read past its end.
inline void fuzzReader(RImageFileReader& reader, const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    if (size > FUZZ_IMAGE_MAX_BYTES)
        return;
    const RRef<RMemBlock> block = RMemBlock_unsafe::create(data, static_cast<std::uint32_t>(size));
    if (!reader.open(block))
        return;
    (void)reader.width();
    (void)reader.pixelFormat();
    checkDescribedImage(reader);
    if (reader.needsDecode() && reader.decode(1))
        checkDescribedImage(reader);
    reader.close();
}
