// Textures loaded by path: kind from the first bytes, a new texture per call, the black texture
// for an empty path, archive entries, failures; and decoding without conversion.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/file_system.h"
#include "engine/render/texture_loader.h"
#include "resource_loader_fixture.h"

namespace {

using TextureLoader = ResourceLoaderTest;

TEST_F(TextureLoader, ReadsThePictureByItsBytesIntoANewTextureEachCall) {
    // A PNG named as a JPEG file is read as the PNG it is.
    putData("pic/a.jpg", pngFile(6, 4));
    RRef<RTexture> first = loadTexture(u"/pic/a.jpg", 1, true, FILE_MODE_SOURCE_BASE);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->imageWidth(), 6);
    EXPECT_EQ(first->imageHeight(), 4);
    RRef<RTexture> second = loadTexture(u"/pic/a.jpg", 1, true, FILE_MODE_SOURCE_BASE);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get()) << "no cache is consulted";

    // An RTEX file keeps its own format under the own-format index.
    putData("pic/b.rtex", rtexFile(4, 4));
    RRef<RTexture> own =
        loadTexture(u"/pic/b.rtex", TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->pixelFormat(), 2u);
}

TEST_F(TextureLoader, FailsWithoutCreatingATextureAndGivesBlackForAnEmptyPath) {
    releaseAllUnusedTextures();
    const std::size_t before = textureCount();
    EXPECT_FALSE(loadTexture(u"/pic/missing.png", 1, true, FILE_MODE_SOURCE_BASE));
    EXPECT_EQ(textureCount(), before) << "a missing file makes no texture";

    putData("pic/text.png", std::string(64, 'x'));
    EXPECT_FALSE(loadTexture(u"/pic/text.png", 1, true, FILE_MODE_SOURCE_BASE));
    putData("pic/cut.png", pngFile(8, 8).substr(0, 40));
    EXPECT_FALSE(loadTexture(u"/pic/cut.png", 1, true, FILE_MODE_SOURCE_BASE));
    EXPECT_FALSE(loadTexture(u"/../outside.png", 1, true, FILE_MODE_SOURCE_BASE));

    ASSERT_TRUE(graphics->blackTexture());
    EXPECT_EQ(loadTexture(u"", 1, true, FILE_MODE_SOURCE_BASE).get(),
              graphics->blackTexture().get());
}

TEST_F(TextureLoader, DecodesWithoutConvertingAndNamesTheReader) {
    const std::string png = pngFile(3, 2);
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(png.size()), 4, 0);
    std::memcpy(block->data(), png.data(), png.size());
    ImageBuffer image;
    RRef<RImageFileReader> reader;
    RRef<RMemBlock> pixels = decodeImageFromMemBlock(block, image, &reader);
    ASSERT_TRUE(pixels);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->fileKind(), IMAGE_KIND_PNG);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);

    RRef<RMemBlock> junk = RMemBlock_heap::create(64, 4, 0);
    std::memset(junk->data(), 0x5A, 64);
    RRef<RImageFileReader> none;
    EXPECT_FALSE(decodeImageFromMemBlock(junk, image, &none));
    EXPECT_FALSE(none);
    EXPECT_FALSE(decodeImageFromMemBlock(nullptr, image));
}

} // namespace
