/*
 * Lays a description out as .rani bytes in one forward pass over a growing buffer. The header is
 * reserved as zeros, then the tables and page data are appended, and each position goes into a
 * RaniLayout. An offset that is needed before its target is placed starts as zero and is patched
 * later; the header fields come last, when the sizes are known. Raw overrides replace written
 * numbers after the layout is decided, so the data stays where the true values put it. The
 * finished bytes may be compressed and cut before they are copied into a heap block.
 */
#include "tools/writers/rani_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/rz_block.h"
#include "tools/writers/little_endian_bytes.h"

namespace {

constexpr std::uint32_t RANI_WRITER_HEADER_BYTES = 128;

// Returns the table's offset for the header and for later patches. The head takes 12 bytes, and
// each palette then takes exactly one stride, longer ones being cut and shorter ones padded. With
// a stride of 1024, palette 1 starts at 12 + 1024 = 1036 from the table.
std::uint32_t putRaniPaletteTable(LittleEndianBytes& out, const RaniPaletteTableDesc& t) {
    out.align(4);
    const std::uint32_t at = out.size();
    const std::uint16_t stride = t.stride != 0 ? t.stride : (t.sixteenBit ? 512 : 1024);
    out.le16(static_cast<std::uint32_t>(t.palettes.size()));
    out.le16(stride);
    out.zeros(8);
    for (const std::vector<std::uint8_t>& p : t.palettes) {
        const std::size_t n = std::min<std::size_t>(p.size(), stride);
        out.bytes(p.data(), n);
        out.zeros(static_cast<std::uint32_t>(stride - n));
    }
    return at;
}

} // namespace

RaniDesc singleCellRaniDesc(float pixelScale) {
    RaniDesc d;
    d.pageWidth = 4;
    d.pageHeight = 4;
    d.pixelScale = pixelScale;
    RaniPageDesc page;
    page.width = 4;
    page.height = 4;
    // 16 bytes are 4 x 4 pixels at one byte each.
    page.pixels.assign(16, 1);
    d.pages = {page};
    d.parts = {RaniPartDesc{0, 0, 0, 0, 4, 4}};
    d.cells = {RaniCellDesc{0, 0, 1, 1, {0}}};
    return d;
}

RRef<RMemBlock> encodeRani(const RaniDesc& desc, RaniLayout* layout) {
    RaniLayout where;
    LittleEndianBytes out;
    // Offsets count from the start of this header, so it has to come first. Header bytes that are
    // not patched later stay zero.
    out.zeros(RANI_WRITER_HEADER_BYTES);
    const char signature[4] = {'R', 'A', 'N', 'I'};
    std::memcpy(out.data().data(), signature, 4);
    out.patch32(60, RANI_WRITER_VERSION);

    // Pages: the entries now, their data offsets patched once the data is placed.
    where.pageTable = out.size();
    // The 4-byte head matters to the page data loop below, which finds entry i at pageTable + 4 +
    // 20 x i.
    out.zeros(4);
    std::vector<std::vector<std::uint8_t>> pageBytes;
    for (const RaniPageDesc& p : desc.pages) {
        std::vector<std::uint8_t> stored = p.pixels;
        std::uint32_t format = p.format;
        if (p.storeRZ) {
            const RRef<RMemBlock> rz = deflateToRZBlock(p.pixels.data(), p.pixels.size());
            if (!rz)
                return nullptr;
            stored.assign(rz->data(), rz->data() + rz->size());
            format |= 0x80000000u;
        }
        out.le32(0);
        out.le32(static_cast<std::uint32_t>(stored.size()));
        out.le32(format);
        out.le16(p.width);
        out.le16(p.height);
        out.zeros(4);
        pageBytes.push_back(std::move(stored));
    }

    out.align(4);
    where.partTable = out.size();
    out.zeros(4);
    for (const RaniPartDesc& p : desc.parts) {
        out.le16(p.sourceX);
        out.le16(p.sourceY);
        // The cast keeps the sign's bit pattern: -1 is written as 0xFFFF.
        out.le16(static_cast<std::uint16_t>(p.destinationX));
        out.le16(static_cast<std::uint16_t>(p.destinationY));
        out.le16(p.width);
        out.le16(p.height);
    }

    // Starting at 1 keeps the largest part count above zero when the cells have no parts. A
    // longest list of 3 gives a stride of 14 + 2 x 3 = 20, and a list of 1 gives 16.
    std::size_t longest = 1;
    for (const RaniCellDesc& c : desc.cells)
        longest = std::max(longest, c.parts.size());
    where.largestParts =
        desc.largestParts != 0 ? desc.largestParts : static_cast<std::uint16_t>(longest);
    where.cellStride = desc.cellStride != 0 ? desc.cellStride
                                            : static_cast<std::uint16_t>(std::max<std::uint32_t>(
                                                  16, 14 + 2u * std::uint32_t(where.largestParts)));
    out.align(4);
    where.cellTable = out.size();
    out.le16(0);
    // The overrides reach the head alone; the records below are laid out at where.cellStride.
    out.le16(desc.raw.cellStride.value_or(where.cellStride));
    out.le16(desc.raw.largestParts.value_or(where.largestParts));
    out.le16(0);
    for (const RaniCellDesc& c : desc.cells) {
        const std::uint32_t start = out.size();
        out.le16(c.page);
        out.le16(0);
        out.le16(c.palette);
        out.zeros(4);
        out.u8(c.multiplierX);
        out.u8(c.multiplierY);
        out.zeros(2);
        // The part numbers start after 14 fixed bytes. At stride 20, three parts fill the record
        // and no end mark is written; one part ends at byte 16, the end mark at 18, and two 0xFF
        // bytes complete the record.
        for (std::uint16_t n : c.parts)
            if (out.size() + 2 <= start + where.cellStride)
                out.le16(n);
        if (out.size() + 2 <= start + where.cellStride)
            out.le16(0xFFFF);
        while (out.size() < start + where.cellStride)
            out.u8(0xFF);
    }

    out.align(4);
    where.animeTable = out.size();
    out.le16(desc.raw.animeCount.value_or(static_cast<std::uint16_t>(desc.animes.size())));
    out.le16(0);
    // Entries are 8 bytes with the frame table's offset at byte 4, so anime 2 is patched at
    // animeEntries + 20.
    const std::uint32_t animeEntries = out.size();
    for (const RaniAnimeDesc& a : desc.animes) {
        out.u8((a.loop ? 1 : 0) | (a.twoLayers ? 2 : 0));
        out.u8(0);
        out.le16(static_cast<std::uint32_t>(a.layer0.size()));
        out.le32(0);
    }
    for (std::size_t i = 0; i < desc.animes.size(); ++i) {
        const RaniAnimeDesc& a = desc.animes[i];
        // The entry keeps offset 0, and the pushed 0 keeps frameTables in step with the anime
        // numbers.
        if (a.layer0.empty()) {
            where.frameTables.push_back(0);
            continue;
        }
        out.align(4);
        const std::uint32_t at = out.size();
        where.frameTables.push_back(at);
        out.patch32(animeEntries + 8 * static_cast<std::uint32_t>(i) + 4, at);
        // Layer 0 sets the frame count. A two-layer frame takes 8 bytes instead of 2; where layer
        // 1 is shorter its cell is written as 65535, and its surplus frames are dropped.
        for (std::size_t f = 0; f < a.layer0.size(); ++f) {
            out.le16(a.layer0[f]);
            if (a.twoLayers) {
                out.le16(f < a.layer1.size() ? a.layer1[f] : 0xFFFF);
                out.zeros(4);
            }
        }
    }

    // A missing table leaves its layout offset at 0, which then goes into the header unless
    // overridden.
    if (desc.palette0)
        where.palette0 = putRaniPaletteTable(out, *desc.palette0);
    if (desc.palette1)
        where.palette1 = putRaniPaletteTable(out, *desc.palette1);
    if (desc.palette0 && desc.raw.palette0Count)
        out.patch16(where.palette0, *desc.raw.palette0Count);
    if (desc.palette0 && desc.raw.palette0Stride)
        out.patch16(where.palette0 + 2, *desc.raw.palette0Stride);

    // The patch uses the true table position, even when the header is given another one by an
    // override.
    for (std::size_t i = 0; i < pageBytes.size(); ++i) {
        out.align(4);
        where.pageData.push_back(out.size());
        out.patch32(where.pageTable + 4 + 20 * static_cast<std::uint32_t>(i), out.size());
        out.bytes(pageBytes[i].data(), pageBytes[i].size());
    }
    out.align(4);
    // The loaded size is taken after the padding and before the tail. If the content is shorter
    // than a loadedPadTo of 4096, a tail of 100 bytes gives sizes of 4096 and 4196.
    if (out.size() < desc.loadedPadTo)
        out.zeros(desc.loadedPadTo - out.size());
    where.loadedSize = out.size();
    out.zeros(desc.tailBytes);
    where.totalSize = out.size();

    const RaniRawOverrides& raw = desc.raw;
    out.patch32(4, desc.flags);
    out.patch32(8, raw.loadedSize.value_or(where.loadedSize));
    out.patch32(12, raw.totalSize.value_or(where.totalSize));
    out.patch32(16, raw.pageTableOffset.value_or(where.pageTable));
    out.patch32(20, raw.partTableOffset.value_or(where.partTable));
    out.patch32(24, raw.cellTableOffset.value_or(where.cellTable));
    out.patch32(28, raw.animeTableOffset.value_or(where.animeTable));
    out.patch32(40, raw.palette0Offset.value_or(where.palette0));
    out.patch32(44, raw.palette1Offset.value_or(where.palette1));
    out.patch16(48, desc.pageWidth);
    out.patch16(50, desc.pageHeight);
    out.patch32(52, desc.pixelFormat);
    out.patch32(56, std::bit_cast<std::uint32_t>(desc.pixelScale));

    std::vector<std::uint8_t> file = std::move(out.data());
    // Compression comes after all patches, since offsets cannot be patched in the packed bytes.
    // The layout still describes the uncompressed file, except for its size field.
    if (desc.wholeFileRZ) {
        const RRef<RMemBlock> rz = deflateToRZBlock(file.data(), file.size());
        if (!rz)
            return nullptr;
        file.assign(rz->data(), rz->data() + rz->size());
        if (raw.rzStoredSize) {
            const std::uint32_t s = *raw.rzStoredSize;
            // The stored size is big-endian, unlike the little-endian fields of the file itself.
            file[2] = static_cast<std::uint8_t>(s >> 24);
            file[3] = static_cast<std::uint8_t>(s >> 16);
            file[4] = static_cast<std::uint8_t>(s >> 8);
            file[5] = static_cast<std::uint8_t>(s);
        }
    }
    // The limit stops the subtraction from wrapping: cutting 50 bytes from a file of 10 leaves an
    // empty file.
    file.resize(file.size() - std::min<std::size_t>(raw.cutBytes, file.size()));
    where.size = static_cast<std::uint32_t>(file.size());

    RRef<RMemBlock> block = RMemBlock_heap::create(where.size, 4, 0);
    if (!block)
        return nullptr;
    if (!file.empty())
        std::memcpy(block->data(), file.data(), file.size());
    // Filled only on success; the null returns above leave the caller's layout untouched.
    if (layout)
        *layout = std::move(where);
    return block;
}
