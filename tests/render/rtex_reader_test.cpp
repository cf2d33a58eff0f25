// File sniffing, the reader factory, and RTEX files: raw and "RZ" pixel data, decode and
// decodeInto, and headers that do not fit their block.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/core/rz_block.h"
#include "engine/render/image_reader.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/rtex_reader.h"
#include "engine/render/rtex_writer.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/small_heaps.h"

namespace {

using image_fixtures::Bytes;
using image_fixtures::toBlock;

// Assembles an RTEX file by hand so that a test can describe headers writeRtexFile would refuse.
// The 16-bit fields sit at offsets 8 to 14 and 28, the 32-bit ones at 16 and 24, and nothing is
// checked against the payload.
Bytes rtexBytes(std::uint32_t width, std::uint32_t height, std::uint32_t textureWidth,
                std::uint32_t textureHeight, std::uint32_t offset, std::uint32_t format,
                std::int16_t pitch, const Bytes& payload) {
    Bytes out(32, 0);
    std::memcpy(out.data(), "RTEX", 4);
    image_fixtures::put16(out, 8, width);
    image_fixtures::put16(out, 10, height);
    image_fixtures::put16(out, 12, textureWidth);
    image_fixtures::put16(out, 14, textureHeight);
    image_fixtures::put32(out, 16, offset);
    image_fixtures::put32(out, 24, format);
    image_fixtures::put16(out, 28, static_cast<std::uint16_t>(pitch));
    // Pads up to the pixel offset but never cuts into the 32-byte header. With offset 4096 and an
    // empty payload the block is exactly 4096 bytes, so its pixel data would start right at the
    // end.
    out.resize(offset > out.size() ? offset : out.size(), 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Bytes count up from 1 and wrap from 255 to 0, so a shifted or truncated copy shows up in a
// comparison. Starting with 1, 2 also keeps the grid from looking like an "RZ" block.
Bytes sequence(std::size_t n) {
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t(1));
    return bytes;
}

class RtexReaderTest : public ::testing::Test {
protected:
    // A fixture member outlives the locals of the test body, so the blocks and readers a test
    // holds are released before the heaps go.
    SmallHeaps heaps{4 << 20, 1 << 20};
};

TEST_F(RtexReaderTest, SniffingFollowsTheSignatureOrder) {
    struct Case {
        const char* name;
        Bytes bytes;
        int kind;
    } cases[] = {
        {"15-byte RTEX", Bytes{'R', 'T', 'E', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"16-byte BM", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
        {"PNG", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0}, 5},
        // Also a valid TGA header (type 2, no map): the JPEG test comes first.
        {"JPEG before TGA", Bytes{0xFF, 0xD8, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6},
        {"TGA", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, 4},
        {"TGA type 1 needs a map", Bytes{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, 0},
        {"TGA type 2 with a map", Bytes{0, 1, 2, 0, 0, 4, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0}, 0},
        {"TGA type 9", Bytes{0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, 0},
        {"nothing", Bytes(16, 0x77), 0},
    };
    // Rows of kind 0 must also get no reader from the factory. The recognised rows are bare
    // signatures or headers without a picture behind them, so nothing is asked of their readers.
    for (const Case& c : cases) {
        EXPECT_EQ(sniffImageKind(toBlock(c.bytes)), c.kind) << c.name;
        if (c.kind == 0) {
            EXPECT_FALSE(createImageReader(toBlock(c.bytes))) << c.name;
        }
    }
    EXPECT_EQ(sniffImageKind(nullptr), 0);
    // The accepted counterpart of the type 1 row above: map flag 1, two map entries of 24 bits.
    // The ten bytes not listed are zero, so the picture size is zero and the header still passes.
    const std::uint8_t mapped[18] = {0, 1, 1, 0, 0, 2, 0, 24};
    EXPECT_TRUE(isTgaHeader(mapped));
}

TEST_F(RtexReaderTest, RawFileHandsOutItsGrid) {
    const Bytes grid = sequence(4 * 4 * 4);
    RRef<RMemBlock> file =
        writeRtexFile(2, 3, 2, 4, 4, grid.data(), static_cast<std::uint32_t>(grid.size()), false);
    ASSERT_TRUE(file);
    RRef<RImageFileReader> reader = createImageReader(file);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->fileKind(), IMAGE_KIND_RTEX);
    EXPECT_EQ(reader->width(), 3);
    EXPECT_EQ(reader->height(), 2);
    EXPECT_EQ(reader->textureWidth(), 4);
    EXPECT_EQ(reader->textureHeight(), 4);
    // Pitch follows the grid, not the picture: 4 texels of 4 bytes give 16, although the picture
    // is 3 wide.
    EXPECT_EQ(reader->pitch(), 16);
    EXPECT_EQ(reader->bitsPerPixel(), 32);
    EXPECT_TRUE(reader->hasAlpha());
    EXPECT_FALSE(reader->needsDecode());
    EXPECT_FALSE(reader->isBottomUp());
    EXPECT_EQ(reader->pixels(), file->data() + RTEX_HEADER_SIZE);
    EXPECT_FALSE(reader->decode(1)); // nothing to inflate
    ImageBuffer image;
    RRef<RMemBlock> owner = reader->getImage(image);
    // Raw pixels are not copied. The returned owner is the file block itself, and holding it keeps
    // image.pixels valid.
    EXPECT_EQ(owner.get(), file.get());
    EXPECT_EQ(image.pixels, file->data() + RTEX_HEADER_SIZE);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.pitch, 16);
    EXPECT_EQ(image.format, 2u);
}

TEST_F(RtexReaderTest, CompressedFileDecodesIntoABlockOrTheCallersBuffer) {
    // Format 13 takes two bytes per pixel, so the 8 x 8 grid is 128 bytes.
    const Bytes grid = sequence(8 * 8 * 2);
    RRef<RMemBlock> file =
        writeRtexFile(13, 8, 8, 8, 8, grid.data(), static_cast<std::uint32_t>(grid.size()), true);
    ASSERT_TRUE(file);
    RRtexReader reader;
    ASSERT_TRUE(reader.open(file));
    EXPECT_TRUE(reader.needsDecode());
    EXPECT_EQ(reader.pixels(), nullptr);
    // Until decode has run there is no grid to point at, so getImage hands back an empty
    // reference.
    ImageBuffer packed;
    EXPECT_FALSE(reader.getImage(packed));

    // The 0xAB fill shows that a buffer one byte too small is refused before anything is written
    // to it, not after a partial inflate.
    Bytes buffer(grid.size(), 0xAB);
    EXPECT_FALSE(reader.decodeInto(buffer.data(), static_cast<std::uint32_t>(grid.size() - 1)));
    EXPECT_EQ(buffer, Bytes(grid.size(), 0xAB));
    ASSERT_TRUE(reader.decodeInto(buffer.data(), static_cast<std::uint32_t>(grid.size())));
    EXPECT_EQ(buffer, grid);
    EXPECT_TRUE(reader.needsDecode()); // the pixels went to the caller

    ASSERT_TRUE(reader.decode(0));
    EXPECT_FALSE(reader.needsDecode());
    ImageBuffer image;
    RRef<RMemBlock> owner = reader.getImage(image);
    ASSERT_TRUE(owner);
    EXPECT_NE(owner.get(), file.get());
    EXPECT_EQ(owner->heapId(), 1); // defaultHeapId, whatever decode was given
    EXPECT_EQ(Bytes(image.pixels, image.pixels + grid.size()), grid);
    // The first decode left the reader with plain pixels, so a second call has nothing to do and
    // reports false, as for a raw file.
    EXPECT_FALSE(reader.decode(1));
}

TEST_F(RtexReaderTest, HeaderEdgeCases) {
    // "RZ" with only 5 bytes after the offset is raw data.
    RRtexReader shortRz;
    // The "RZ" tag is followed by a four-byte size, six bytes in all, so five bytes cannot hold
    // that header.
    ASSERT_TRUE(shortRz.open(toBlock(rtexBytes(5, 1, 5, 1, 32, 40, 5, {'R', 'Z', 0, 0, 0}))));
    EXPECT_FALSE(shortRz.needsDecode());
    EXPECT_EQ(shortRz.pixels()[0], 'R');

    // A pitch of -512 is a magnitude; rows stay top-down.
    RRtexReader negative;
    ASSERT_TRUE(negative.open(toBlock(rtexBytes(128, 2, 128, 2, 32, 2, -512, Bytes(1024)))));
    EXPECT_EQ(negative.pitch(), 512);
    ImageBuffer image;
    negative.getImage(image);
    EXPECT_EQ(image.pitch, 512);

    // An 8192-wide 32-bit grid stores pitch 32768 as 0x8000 and still reads top-down.
    const Bytes wide = sequence(8192 * 4);
    RRef<RMemBlock> file = writeRtexFile(1, 8192, 1, 8192, 1, wide.data(),
                                         static_cast<std::uint32_t>(wide.size()), false);
    ASSERT_TRUE(file);
    // The pitch is stored low byte first at offset 28, so byte 29 holds the 0x80 of 0x8000. Read
    // as a signed 16-bit number it would be -32768.
    EXPECT_EQ(file->data()[29], 0x80);
    RRtexReader wideReader;
    ASSERT_TRUE(wideReader.open(file));
    EXPECT_EQ(wideReader.pitch(), 32768);
    wideReader.getImage(image);
    Bytes out(8192 * 4);
    ImageBuffer target;
    target.init(1, 8192, 1);
    target.pixels = out.data();
    // Source and target are both format 1, so the conversion has to reproduce the row byte for
    // byte.
    ASSERT_TRUE(convertImage(target, 0, 0, image, 0, 0, 8192, 1, nullptr));
    EXPECT_EQ(out, wide);

    // Takes a genuine packed block of the 64-byte grid (4 x 4 x 4) and lowers only its claimed
    // size. The reader must compare that claim with the grid when opening, before any inflating.
    const Bytes packedHeader = [] {
        const Bytes grid(64, 1);
        RRef<RMemBlock> rz = deflateToRZBlock(grid.data(), grid.size());
        Bytes payload(rz->data(), rz->data() + rz->size());
        payload[5] = 63; // claims one byte less than the grid
        return rtexBytes(4, 4, 4, 4, 32, 2, 16, payload);
    }();
    // Sizes are chosen to miss narrowly: a 4 x 4 grid at pitch 16 needs 64 bytes and gets 63. The
    // unaddressable grid is 65523 x 64264 x 2 = 8421540144 bytes, more than 32 bits can count, so
    // the size must be computed in a wider type.
    struct Bad {
        const char* name;
        Bytes bytes;
    } bad[] = {
        {"shorter than the header",
         Bytes{'R', 'T', 'E', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"offset past the end", rtexBytes(1, 1, 1, 1, 4096, 2, 4, {})},
        {"grid larger than the data", rtexBytes(4, 4, 4, 4, 32, 2, 16, Bytes(63))},
        {"picture larger than the grid", rtexBytes(5, 4, 4, 4, 32, 2, 16, Bytes(64))},
        {"pitch shorter than a row", rtexBytes(4, 4, 4, 4, 32, 2, 8, Bytes(64))},
        {"grid too large to address", rtexBytes(8, 8, 0xFFF3, 0xFB08, 32, 13, 0, Bytes(11))},
        {"RZ block smaller than the grid", packedHeader},
        {"wrong signature", Bytes(40, 'x')},
    };
    for (const Bad& b : bad) {
        RRtexReader reader;
        EXPECT_FALSE(reader.open(toBlock(b.bytes))) << b.name;
    }
}

TEST_F(RtexReaderTest, WriterRefusesWhatTheHeaderCannotHold) {
    const Bytes grid(16, 0);
    EXPECT_FALSE(writeRtexFile(2, 3, 1, 2, 2, grid.data(), 16, false)); // picture too wide
    EXPECT_FALSE(writeRtexFile(2, 2, 2, 2, 2, grid.data(), 15, false)); // wrong grid size
    // The byte count agrees with the grid (70000 x 4), so the refusal has to come from the width,
    // which does not fit a 16-bit field.
    EXPECT_FALSE(writeRtexFile(2, 1, 1, 70000, 1, nullptr, 280000, false));
    // Raw grids that begin like an "RZ" block are stored packed so they read back unchanged.
    const Bytes rzLike = {'R', 'Z', 0, 0, 0, 9, 1, 2};
    RRef<RMemBlock> file = writeRtexFile(40, 8, 1, 8, 1, rzLike.data(), 8, false);
    RRtexReader reader;
    ASSERT_TRUE(reader.open(file));
    // decode returns false on raw files, so its success here proves the writer packed the grid
    // although the last argument asked for raw. Stored raw, the bytes would read as a packed block
    // claiming 9 bytes.
    ASSERT_TRUE(reader.decode(0));
    EXPECT_EQ(Bytes(reader.pixels(), reader.pixels() + 8), rzLike);
}

} // namespace
