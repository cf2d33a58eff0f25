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
// A few bytes can declare an image of up to IMAGE_MAX_SIDE squared; decoding and converting that
// many pixels reaches no more code than a small image does, so larger images are opened and
// described but not converted, and decoded only from 8 Mi pixels on: at two bytes a pixel the
// decoder's heap (16 MiB, see fuzz_heaps.h) cannot hold them, a refusal that comes before any
// pixel is written and reaches the heaps' own refusals. (The file's own bits a pixel are no
// guide: readers take odd values for the packed kinds.)
constexpr std::uint64_t FUZZ_IMAGE_MAX_PIXELS = 1 << 12;
constexpr std::uint64_t FUZZ_IMAGE_REFUSED_PIXELS = 1 << 23;

inline bool fuzzImageSmallEnough(std::uint64_t width, std::uint64_t height) {
    return width * height <= FUZZ_IMAGE_MAX_PIXELS;
}

inline bool fuzzImageWorthDecoding(const RImageFileReader& reader) {
    if (reader.width() < 0 || reader.height() < 0)
        return false;
    const std::uint64_t pixels = std::uint64_t(reader.width()) * std::uint64_t(reader.height());
    return pixels <= FUZZ_IMAGE_MAX_PIXELS || pixels >= FUZZ_IMAGE_REFUSED_PIXELS;
}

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
    if (!fuzzImageSmallEnough(image.width, image.height))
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
    if (reader.needsDecode() && fuzzImageWorthDecoding(reader) && reader.decode(1))
        checkDescribedImage(reader);
    reader.close();
}
