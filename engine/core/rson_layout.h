// What packed views of an RSON image hold: the opened image (its block and checked header) and
// the layout of a container, read once from its header, so that iterating a packed view reads
// each entry without parsing the container again.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/text_encoding.h"

struct RsonContainerLayout {
    std::uint32_t position = 0;  // the container's tag byte in the image
    std::uint32_t count = 0;     // 0: not read yet, or a damaged container (no entries)
    std::uint32_t values = 0;    // array entries, or table value offsets
    std::uint32_t keys = 0;      // table key offsets
    std::uint8_t kind = 0;       // arrays: 0 offsets, 1 float32, 2 int32, 3 u16, 4 u8; tables: 0
    std::uint8_t valueWidth = 0; // bytes per array entry or table value offset (3: 24-bit BE)
    std::uint8_t keyWidth = 0;
};

// The image bytes a packed view reads: data is null when the holder is no sound image.
struct RsonImageView {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0; // the header's total size, never more than the block
    TextEncoding encoding = TEXT_ENCODING_UTF16LE;

    bool valid() const { return data != nullptr; }
    // True when element points at a byte after the header and inside the image.
    bool contains(const std::uint8_t* element) const {
        const auto address = reinterpret_cast<std::uintptr_t>(element);
        const auto start = reinterpret_cast<std::uintptr_t>(data);
        return data && address >= start + 16 && address < start + size; // 16: the header
    }
    std::uint32_t positionOf(const std::uint8_t* element) const {
        return static_cast<std::uint32_t>(element - data);
    }
};

// The string values of one opening, each decoded once (rson_reader.cpp).
class RsonStringCache;

// One opening of an image, shared by every packed view read through it: the block (kept alive
// while any of them is), its checked header and the strings decoded so far, so reading a view
// takes neither the block's lock nor the reference lock, and reading a string again decodes
// nothing. Its share count is a plain integer like those of payload records: the views of one
// opening, and the strings read through them, are used by one thread at a time (each opening
// has its own).
struct RsonOpenImage {
    std::uint32_t shareCount = 1;
    RRef<RMemBlock> block;
    RsonImageView view;
    // The container a view was last made for: its iterator, which usually comes next, takes
    // the layout from here instead of reading it again.
    RsonContainerLayout lastLayout;
    // Made at the first string read; freed with the opening (the strings handed out stay).
    RsonStringCache* strings = nullptr;

    RsonOpenImage() = default;
    RsonOpenImage(const RsonOpenImage&) = delete;
    RsonOpenImage& operator=(const RsonOpenImage&) = delete;
    ~RsonOpenImage();

    // A new opening of block, held once by the caller; null when block is no sound image or
    // memory is short.
    static RsonOpenImage* open(const RRef<RMemBlock>& block);
    void retain() { ++shareCount; }
    void release() {
        if (--shareCount == 0)
            delete this;
    }
};
