// Textures on the CPU side: the format tables, creation rules (clamp, power-of-two sizes, the
// old-context fallback), filling from image files, the deferred release and the name cache.
// Without a GL context the GL calls are no-ops.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/weak_ref.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_buffer.h"
#include "engine/render/png_writer.h"
#include "engine/render/rtex_writer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_server.h"
#include "tests/support/small_heaps.h"

namespace {

// Exercises a texture from creation through pixel writes to upload, then the two ways a texture
// outlives its users: deferred release and the name cache. Creation consults a global record of GL
// capabilities, so the fixture installs a 2.1 context before a test and tests overwrite the record
// to see clamping or the old-context path. Dropping the last reference does not delete a texture;
// a later sweep does, and the texture count is the global state that shows it. Pending upload
// rectangles accumulate on the texture until an upload or an explicit reset clears them.
GlCapabilities capabilities(const char* version, std::int32_t maxSize = 4096) {
    return makeGlCapabilities(version, "1.30", maxSize, true);
}

class Textures : public ::testing::Test {
protected:
    // The heaps are made before anything else and TearDown drops them last, so textures created by
    // a test live entirely within their lifetime.
    void SetUp() override {
        heaps = std::make_unique<SmallHeaps>(8 << 20, 1 << 20);
        // Must be read before the next line replaces the record, or TearDown would restore the
        // test's own 2.1 values.
        saved = glCapabilities();
        recordGlCapabilities(capabilities("2.1"));
    }
    void TearDown() override {
        // Textures whose users are gone may still be waiting for a sweep, so they are flushed here
        // while the heaps they were created under still exist.
        releaseAllUnusedTextures();
        recordGlCapabilities(saved);
        heaps.reset();
    }
    // A texture made this way has no pixel buffer until a create call succeeds.
    static RRef<RTexture> newTexture() { return RRef<RTexture>(new RTexture); }

    std::unique_ptr<SmallHeaps> heaps;
    GlCapabilities saved;
};

TEST_F(Textures, RequestedFormatsMapToTextureFormats) {
    // Each row pairs a request with the format it becomes and whether it asks for power-of-two
    // sizes. 0x11002 and 0x101002 both become format 1 and differ only in that flag, while a code
    // outside the table, such as 12345, passes through unchanged.
    struct Case {
        std::uint32_t requested, format;
        bool powerOfTwo;
    } cases[] = {
        {0x11002, 1, true},         {0x101002, 1, false},     {0x2000002, 3, false},
        {0x20000D, 10, false},      {0x200015, 21, false},    {0x1080001E, 30, false},
        {0x20002B, 40, false},      {0x33, 50, false},        {0x200003C, 60, false},
        {0x2084002, 0x84002, true}, {0x81002, 0x81002, true}, {20, 20, false},
        {12345, 12345, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // Starts as the opposite of the expected answer, so the check below fails if the function
        // leaves the flag unwritten.
        bool powerOfTwo = !c.powerOfTwo;
        EXPECT_EQ(remapTextureFormat(c.requested, powerOfTwo), c.format);
        EXPECT_EQ(powerOfTwo, c.powerOfTwo);
    }
    // An old context gets a substitute only for some formats: 40 drops to 20, while 31 comes back
    // as it went in.
    EXPECT_EQ(oldGlTextureFormat(0x84002), 2u);
    EXPECT_EQ(oldGlTextureFormat(40), 20u);
    EXPECT_EQ(oldGlTextureFormat(31), 31u);

    // Pairs of index and format. Format 0 means that the index names none, which also holds for
    // 11, the index used further down to ask for a file's own format.
    const int indexFormats[][2] = {{0, 1},  {1, 10}, {2, 21}, {3, 30}, {4, 40},   {5, 0},
                                   {6, 50}, {7, 0},  {8, 60}, {9, 0},  {10, 100}, {11, 0}};
    for (const auto& pair : indexFormats)
        EXPECT_EQ(pixelFormatFromIndex(pair[0]), static_cast<std::uint32_t>(pair[1])) << pair[0];

    EXPECT_FALSE(textureFormatHasAlpha(0x1000004));
    EXPECT_TRUE(textureFormatHasAlpha(101));
    EXPECT_FALSE(textureFormatHasAlpha(21));
    EXPECT_EQ(pixelFormatLayout(0x81002), 12);
    EXPECT_EQ(pixelFormatLayout(0x1000002), 2);
    EXPECT_EQ(pixelFormatLayout(61), 5);
}

TEST_F(Textures, CreationClampsRoundsAndAllocates) {
    RRef<RTexture> texture = newTexture();
    // Format index 5 names no format: nothing is allocated.
    EXPECT_FALSE(texture->createWithFormatIndex(16, 16, 5, true));
    EXPECT_EQ(texture->pixelBuffer(), nullptr);

    ASSERT_TRUE(texture->create(300, 200, 300, 200, 1, true));
    EXPECT_EQ(texture->textureWidth(), 300);
    // Rows are tightly packed for this width: 300 pixels of 4 bytes make 1200, with no padding
    // added.
    EXPECT_EQ(texture->rowPitch(), 1200);
    EXPECT_EQ(texture->bufferSize(), 1200 * 200);
    // The start of the pixel buffer is aligned to 128 bytes, which code working on the buffer in
    // blocks may count on.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(texture->pixelBuffer()) % 128, 0u);
    // A new texture counts as changed, so its first upload sends it without any explicit mark.
    EXPECT_TRUE(texture->uploadPending());
    EXPECT_EQ(texture->filter(), RTexture::FILTER_LINEAR);
    EXPECT_EQ(texture->wrap(), RTexture::WRAP_CLAMP);

    // A power-of-two request rounds the texture, not the picture.
    ASSERT_TRUE(texture->create(300, 200, 300, 200, 0x11002, true));
    // Each side goes up to the next power of two on its own: 300 becomes 512 and 200 becomes 256.
    // Code that maps the picture onto the texture therefore needs both sizes.
    EXPECT_EQ(texture->textureWidth(), 512);
    EXPECT_EQ(texture->textureHeight(), 256);
    EXPECT_EQ(texture->imageWidth(), 300);
    EXPECT_FLOAT_EQ(texture->textureWidthF(), 512.0f);

    // An old context rounds every texture and replaces the format.
    recordGlCapabilities(capabilities("1.1"));
    // The request itself carries no power-of-two flag; the rounding comes from the 1.1 record
    // alone. The record is consulted at each create, so the same object follows the change.
    ASSERT_TRUE(texture->create(300, 200, 300, 200, 10, true));
    EXPECT_EQ(texture->textureWidth(), 512);
    EXPECT_EQ(texture->textureHeight(), 256);
    EXPECT_EQ(texture->pixelFormat(), 2u);

    // The adapter's maximum texture size clamps both sizes.
    recordGlCapabilities(capabilities("2.0", 64));
    // An oversized request succeeds with a smaller texture instead of failing, so callers must
    // read the sizes back: 128 becomes 64 for texture and picture alike.
    ASSERT_TRUE(texture->create(128, 128, 128, 128, 1, true));
    EXPECT_EQ(texture->textureWidth(), 64);
    EXPECT_EQ(texture->imageHeight(), 64);

    // DXT5 at 4 x 4 blocks: 8 bits per pixel.
    recordGlCapabilities(capabilities("2.1"));
    ASSERT_TRUE(texture->create(64, 64, 64, 64, 0x84002, true));
    EXPECT_TRUE(texture->isCompressed());
    // 64 x 64 pixels are 16 x 16 blocks, and at 16 bytes a block that gives 4096 bytes.
    EXPECT_EQ(texture->bufferSize(), 64 * 64);
}

TEST_F(Textures, PixelUpdatesAndReadsMarkTheUpload) {
    RRef<RTexture> texture = newTexture();
    ASSERT_TRUE(texture->create(4, 4, 4, 4, 2, true));
    // Clearing gives the untouched pixels a known value, and dropping the pending flag afterwards
    // means that only the update below can set it again.
    texture->clearPixels();
    texture->setUploadPending(false);

    std::vector<std::uint8_t> rgba(4 * 2 * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    ImageBuffer source;
    source.init(2, 4, 2);
    // The image buffer only points at the vector's bytes, so the vector has to stay alive and
    // unresized while the image is in use.
    source.pixels = rgba.data();
    ImageRect written;
    // The 4 x 2 source lands at (1, 1) in a 4 x 4 texture, so only three of its columns fit, in
    // columns 1 to 3, while both rows fit in rows 1 and 2.
    ASSERT_TRUE(texture->updateFromPixels(1, 1, source, 0, 0, 4, 2, &written));
    EXPECT_EQ(written.right, 3); // clipped at the texture's edge
    EXPECT_EQ(written.bottom, 2);
    EXPECT_TRUE(texture->uploadPending());
    // Byte 20 is the first byte of pixel (1, 1): one row of four pixels plus one pixel, times 4
    // bytes. Pixel (0, 0) lies outside the update and keeps its cleared value.
    EXPECT_EQ(texture->pixelBuffer()[(1 * 4 + 1) * 4], 200);
    EXPECT_EQ(texture->pixelBuffer()[0], 0);

    texture->setUploadPending(false);
    // Filled with 7, a value found in neither the cleared nor the written pixels, so a copy that
    // wrote nothing could not pass for a good one.
    std::vector<std::uint8_t> out(4 * 4 * 4, 7);
    ImageBuffer destination;
    destination.init(2, 4, 4);
    destination.pixels = out.data();
    ASSERT_TRUE(texture->copyToImage(destination, 0, 0, 4, 4));
    // Copying out sets the flag too, although the texture's pixels did not change; a caller that
    // only reads pays for another upload unless it resets the flag.
    EXPECT_TRUE(texture->uploadPending());
    EXPECT_EQ(out[(1 * 4 + 1) * 4], 200);

    texture->clearPixels();
    EXPECT_EQ(texture->pixelBuffer()[(1 * 4 + 1) * 4], 0);
}

TEST_F(Textures, MarkedRectanglesAddUpAndAreClipped) {
    // Right and bottom are exclusive, so the size is right minus left by bottom minus top, and
    // four zeros mean that nothing is pending.
    const auto rect = [](const RTexture& t) {
        const ImageRect r = t.pendingUploadRect();
        return std::vector<std::int32_t>{r.left, r.top, r.right, r.bottom};
    };
    RRef<RTexture> texture = newTexture();
    ASSERT_TRUE(texture->create(16, 8, 16, 8, 1, true));
    EXPECT_EQ(rect(*texture), (std::vector<std::int32_t>{0, 0, 16, 8})) << "new: whole";
    // Without this reset the whole texture would stay pending and swallow every mark made below.
    texture->setUploadPending(false);
    EXPECT_FALSE(texture->uploadPending());
    EXPECT_EQ(rect(*texture), (std::vector<std::int32_t>{0, 0, 0, 0}));

    const struct Case {
        const char* what;
        std::int32_t x, y, w, h;
        std::vector<std::int32_t> pending; // after this mark, following the ones before
    } cases[] = {
        {"nothing for an empty rectangle", 3, 3, 0, 4, {0, 0, 0, 0}},
        {"nothing for one outside", 20, 0, 4, 4, {0, 0, 0, 0}},
        {"a first rectangle", 2, 1, 3, 2, {2, 1, 5, 3}},
        {"the one around both", 8, 4, 2, 2, {2, 1, 10, 6}},
        {"clipped to the texture", 12, -3, 10, 5, {2, 0, 16, 6}},
    };
    // The order of the cases matters because marks accumulate. The fourth covers (8, 4) to (10,
    // 6), and joined with (2, 1) to (5, 3) it gives (2, 1) to (10, 6). The last is cut from (12,
    // -3)-(22, 2) to (12, 0)-(16, 2) before it is joined.
    for (const Case& c : cases) {
        texture->markUploadRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(rect(*texture), c.pending) << c.what;
    }
    texture->upload(); // no context: the GL calls do nothing
    EXPECT_FALSE(texture->uploadPending());
    // The pending area runs from (2, 0) to (16, 6), so 14 x 6 pixels of 4 bytes make 336 bytes,
    // against 512 for the whole texture.
    EXPECT_EQ(texture->uploadedBytes(), 14u * 6 * 4) << "the rectangle's bytes only";
    // The rectangle sent stays readable after the upload has emptied the pending one.
    const ImageRect last = texture->lastUploadRect();
    EXPECT_EQ((std::vector<std::int32_t>{last.left, last.top, last.right, last.bottom}),
              (std::vector<std::int32_t>{2, 0, 16, 6}));

    // A texture marked whole stays whole; a block format always goes whole.
    texture->setUploadPending(true);
    texture->markUploadRect(1, 1, 2, 2);
    EXPECT_EQ(rect(*texture), (std::vector<std::int32_t>{0, 0, 16, 8}));
    RRef<RTexture> blocks = newTexture();
    ASSERT_TRUE(blocks->create(16, 16, 16, 16, 0x84002, true));
    blocks->setUploadPending(false);
    blocks->markUploadRect(4, 4, 4, 4);
    EXPECT_EQ(rect(*blocks), (std::vector<std::int32_t>{0, 0, 16, 16}));
}

TEST_F(Textures, FilledFromImageFiles) {
    // An RTEX file of format 2 in a 8 x 4 grid holding a 6 x 3 picture.
    std::vector<std::uint8_t> grid(8 * 4 * 4);
    // Every byte holds its own index, 0 to 127, so a row or byte out of place shows up in the
    // comparison.
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = static_cast<std::uint8_t>(i);
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "RZ" : "raw");
        RRef<RMemBlock> file = writeRtexFile(2, 6, 3, 8, 4, grid.data(),
                                             static_cast<std::uint32_t>(grid.size()), compress);
        ASSERT_TRUE(file);
        // The constructor has no return value, so a failed load shows only as a null pixel buffer;
        // that is checked before anything else is read.
        RRef<RTexture> own(new RTexture(ImageSource{file, TEXTURE_FORMAT_INDEX_OWN, true}));
        ASSERT_NE(own->pixelBuffer(), nullptr);
        EXPECT_EQ(own->pixelFormat(), 2u);
        EXPECT_EQ(own->textureWidth(), 8);
        EXPECT_EQ(own->imageWidth(), 6);
        EXPECT_EQ(own->imageHeight(), 3);
        // The comparison covers the whole 8 x 4 grid, so the padding around the 6 x 3 picture must
        // come through as well.
        EXPECT_EQ(std::memcmp(own->pixelBuffer(), grid.data(), grid.size()), 0);

        // Another format converts the picture.
        RRef<RTexture> converted(new RTexture(ImageSource{file, 1, true}));
        // Index 1 stands for format 10, as in the index table tested above, which differs from the
        // file's format 2.
        ASSERT_NE(converted->pixelBuffer(), nullptr);
        EXPECT_EQ(converted->pixelFormat(), 10u);
        EXPECT_EQ(converted->imageWidth(), 6);
        EXPECT_EQ(converted->imageHeight(), 3);
    }

    // A PNG under index 11 gets format 1, and the reader's alpha answer is kept.
    std::vector<std::uint8_t> rgba(5 * 3 * 4, 0x80);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePngRgba(5, 3, rgba, png));
    RRef<RMemBlock> pngBlock =
        RMemBlock_unsafe::create(png.data(), static_cast<std::uint32_t>(png.size()));
    ASSERT_TRUE(pngBlock);
    RRef<RTexture> fromPng(new RTexture(ImageSource{pngBlock, TEXTURE_FORMAT_INDEX_OWN, true}));
    ASSERT_NE(fromPng->pixelBuffer(), nullptr);
    EXPECT_EQ(fromPng->pixelFormat(), 1u);
    EXPECT_EQ(fromPng->imageWidth(), 5);
    EXPECT_TRUE(fromPng->imageAlpha());

    // Garbage is no picture.
    std::vector<std::uint8_t> junkBytes(64, 0x5A);
    RRef<RMemBlock> junk = RMemBlock_unsafe::create(junkBytes.data(), 64);
    // Index 0 names a valid format, so the load can fail only because of the bytes.
    RRef<RTexture> none(new RTexture(ImageSource{junk, 0, true}));
    EXPECT_EQ(none->pixelBuffer(), nullptr);
}

TEST_F(Textures, DeferredReleaseWaitsForTheDelay) {
    RGraphicsSystem graphics;
    // With delay 0 the first sweep deletes the texture. With delay 1 the first sweep only uses up
    // the countdown and the second deletes.
    for (int delay : {0, 1}) {
        SCOPED_TRACE(delay);
        graphics.setTextureReleaseDelay(delay);
        // Counts are compared with this starting value because the texture count is global, not
        // owned by the test.
        const std::size_t before = textureCount();
        RRef<RTexture> texture = newTexture();
        ASSERT_TRUE(texture->create(8, 8, 8, 8, 10, true));
        EXPECT_EQ(textureCount(), before + 1);
        texture.reset(); // the last user lets go during frame N

        releaseUnusedTextures(); // end of frame N
        EXPECT_EQ(textureCount(), delay == 0 ? before : before + 1);
        releaseUnusedTextures(); // end of frame N + 1
        EXPECT_EQ(textureCount(), before);
    }

    // A texture that regains a user keeps its spent countdown: it goes at the end of the first
    // later frame in which it is unused again.
    graphics.setTextureReleaseDelay(1);
    const std::size_t before = textureCount();
    // The raw pointer is kept so that a user can be attached again later. That is valid only
    // because the delay of 1 carries the object through the first sweep.
    RTexture* raw = new RTexture;
    RRef<RTexture> user(raw);
    user.reset();
    releaseUnusedTextures(); // countdown 1 -> 0
    user = RRef<RTexture>(raw);
    releaseUnusedTextures(); // in use: kept
    EXPECT_EQ(textureCount(), before + 1);
    user.reset();
    // One sweep is enough here, where a texture with a fresh countdown of 1 would need two.
    releaseUnusedTextures();
    EXPECT_EQ(textureCount(), before);

    // At resource release every unused texture goes at once, whatever its delay.
    RRef<RTexture> held = newTexture();
    // The returned reference dies at the end of the statement, so both textures are unused at once
    // yet still counted until a sweep.
    newTexture();
    newTexture();
    EXPECT_EQ(textureCount(), before + 3);
    releaseAllUnusedTextures();
    EXPECT_EQ(textureCount(), before + 1);
}

TEST_F(Textures, TheNameCacheIsExactAndHoldsAtMost128Names) {
    EXPECT_EQ(RTextureServer::hashName(""), 0);
    EXPECT_EQ(RTextureServer::hashName("A"), 65);
    // The running value is doubled, combined with the next character by exclusive or, and reduced
    // modulo 255: 65 * 2 is 130, and 130 ^ 66 is 192.
    EXPECT_EQ(RTextureServer::hashName("AB"), (65 * 2 ^ 66) % 255);

    RRef<RTextureServer> cache(new RTextureServer);
    EXPECT_EQ(cache->capacity(), 128);
    RRef<RTexture> upper = newTexture();
    RRef<RTexture> lower = newTexture();
    // The result is the entry's index, handed out in order from 0, and it is what useCount takes.
    EXPECT_EQ(cache->add("/tex/A.png", upper), 0);
    // Names that differ only in case are separate entries.
    EXPECT_EQ(cache->add("/tex/a.png", lower), 1);
    EXPECT_EQ(cache->find("/tex/A.png").get(), upper.get());
    EXPECT_EQ(cache->find("/tex/a.png").get(), lower.get());
    EXPECT_EQ(cache->find("/tex/b.png").get(), nullptr);

    // The same name again counts a use and keeps the first texture.
    EXPECT_EQ(cache->add("/tex/A.png", lower), 0);
    EXPECT_EQ(cache->useCount(0), 2);
    EXPECT_EQ(cache->find("/tex/A.png").get(), upper.get());

    // Entries 0 and 1 are taken, so 126 more fill the cache. The textures are passed as
    // temporaries, and the cache keeps them reachable afterwards.
    for (int i = 2; i < 128; ++i)
        ASSERT_EQ(cache->add(("/n/" + std::to_string(i)).c_str(), newTexture()), i);
    EXPECT_EQ(cache->add("/n/extra", newTexture()), RTextureServer::NO_ENTRY);
    EXPECT_EQ(cache->find("/n/extra").get(), nullptr);
    // A second try gives the same answer, so the refused name was not left half registered by the
    // first.
    EXPECT_EQ(cache->add("/n/extra", newTexture()), RTextureServer::NO_ENTRY);
    EXPECT_EQ(cache->find("/n/127").get() != nullptr, true);
    EXPECT_EQ(cache->add("/tex/null", nullptr), RTextureServer::NO_ENTRY);
}

} // namespace
