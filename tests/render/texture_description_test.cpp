// Texture description lists: names of filters and wraps, the own format for RTEX files, paths
// against the document's folder (traversal refused), the black texture, and the cache.
#include <gtest/gtest.h>

#include "engine/core/file_system.h"
#include "engine/render/resource_path.h"
#include "engine/render/texture_description.h"
#include "engine/render/texture_server.h"
#include "resource_loader_fixture.h"
#include "tests/support/model_document_writer.h"

namespace {

using model_document::Texture;

// Adds one shortcut to the resource loader fixture, so that each test states only its texture
// elements and the cache they go through.
class TextureDescriptions : public ResourceLoaderTest {
protected:
    // Wraps the elements in a model document whose second list stays empty and resolves their
    // paths against /stage. A null cache means that nothing is shared between elements.
    std::vector<RRef<RTexture>> load(const std::vector<Texture>& list, RTextureServer* cache,
                                     int formatIndex = 0) {
        return loadTextureDescription(model_document::document(list, {}), u"/stage", formatIndex,
                                      true, FILE_MODE_SOURCE_BASE, nullptr, nullptr, cache);
    }
};

// Each row gives one name to both lookups. Matching is case-sensitive, and a name that a lookup
// does not know gives its default, filter 1 (linear) or wrap 0 (repeat): "CLAMP" is no filter and
// gives 1, while "clamp" is no wrap and gives 0.
TEST(TextureDescriptionNames, FilterAndWrapNamesAreExact) {
    struct Case {
        const char16_t* name;
        std::uint8_t filter, wrap;
    } cases[] = {
        {u"NEAREST", 0, 0}, {u"LINEAR", 1, 0}, {u"nearest", 1, 0}, {u"REPEAT", 1, 0},
        {u"CLAMP", 1, 1},   {u"MIRROR", 1, 2}, {u"clamp", 1, 0},   {u"null", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(textureFilterFromName(c.name), c.filter);
        EXPECT_EQ(textureWrapFromName(c.name), c.wrap);
    }
    // The extension alone decides, in either case and in both spellings, and it overrides the
    // index 3 passed in. In the last row .rtex belongs to a folder name, so 3 comes back.
    EXPECT_EQ(textureFormatIndexForPath(u"/a/B.RTEX", 3), TEXTURE_FORMAT_INDEX_OWN);
    EXPECT_EQ(textureFormatIndexForPath(u"/a/b.rtx", 3), TEXTURE_FORMAT_INDEX_OWN);
    EXPECT_EQ(textureFormatIndexForPath(u"/a/b.png", 3), 3);
    EXPECT_EQ(textureFormatIndexForPath(u"/a.rtex/b", 3), 3);
}

// An absolute path replaces the folder, backslashes count as slashes, and "." and empty segments
// vanish. Each ".." removes one segment: from /stage/sub, "../a.png" leaves /stage/a.png, but from
// /stage the second ".." in "../../a.png" has nothing left to remove and the result is empty.
// Drive letters, host names and a folder without a leading slash are refused as well.
TEST(ResourcePaths, RelativePathsJoinTheFolderAndMayNotClimbAboveTheRoot) {
    struct Case {
        const char16_t* folder;
        const char16_t* path;
        const char16_t* resolved; // empty: refused
    } cases[] = {
        {u"/stage", u"a.rtex", u"/stage/a.rtex"},
        {u"/stage", u"tex\\b.png", u"/stage/tex/b.png"},
        {u"/stage/sub", u"../a.png", u"/stage/a.png"},
        {u"/stage", u"./x//y.png", u"/stage/x/y.png"},
        {u"/stage", u"/other/a.png", u"/other/a.png"},
        {u"/", u"a.png", u"/a.png"},
        {u"/stage", u"../../a.png", u""},
        {u"/stage", u"/../a.png", u""},
        {u"/stage", u"c:/a.png", u""},
        {u"/stage", u"\\\\host\\a.png", u""},
        {u"stage", u"a.png", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        EXPECT_EQ(resolveResourcePath(c.folder, c.path), c.resolved);
    }
    // The explicit length 6 keeps the embedded NUL and the ".png" after it; built from the pointer
    // alone the string would end at "a" and resolve normally.
    EXPECT_EQ(resolveResourcePath(u"/stage", std::u16string(u"a\0.png", 6)), u"");
}

TEST_F(TextureDescriptions, LoadsEachElementInOrderWithItsSettings) {
    putData("stage/a.rtex", rtexFile(4, 2));
    putData("stage/b.png", pngFile(2, 2));
    putData("common/c.png", pngFile(2, 2));
    const std::vector<RRef<RTexture>> textures = load(
        {
            {u"a.rtex", std::nullopt, std::nullopt},    // own format; linear, repeat
            {u"", u"NEAREST", u"CLAMP"},                // the black texture, untouched
            {u"b.png", u"NEAREST", u"MIRROR"},          // the caller's format index
            {std::nullopt, std::nullopt, std::nullopt}, // "null", which is no file
            {u"missing.png", std::nullopt, std::nullopt},
            {u"../../c.png", std::nullopt, std::nullopt}, // climbs above the root
            {u"/common/c.png", u"LINEAR", u"CLAMP"},
        },
        nullptr);
    // The result has one entry per element. One that fails to load leaves a null in its place, so
    // that indices still match the list.
    ASSERT_EQ(textures.size(), 7u);
    ASSERT_TRUE(textures[0]);
    // load passes format index 0, but the .rtex extension switches this element to the file's own
    // format.
    EXPECT_EQ(textures[0]->pixelFormat(), 2u) << "read in its own format";
    EXPECT_EQ(textures[0]->filter(), RTexture::FILTER_LINEAR);
    EXPECT_EQ(textures[0]->wrap(), RTexture::WRAP_REPEAT);
    EXPECT_EQ(textures[1].get(), graphics->blackTexture().get());
    // The black texture is shared, so the NEAREST asked for by element 1 must not reach it; it
    // would change the filter for its other users too.
    EXPECT_NE(graphics->blackTexture()->filter(), RTexture::FILTER_NEAREST);
    ASSERT_TRUE(textures[2]);
    EXPECT_EQ(textures[2]->filter(), RTexture::FILTER_NEAREST);
    EXPECT_EQ(textures[2]->wrap(), RTexture::WRAP_MIRROR);
    EXPECT_FALSE(textures[3]);
    EXPECT_FALSE(textures[4]);
    EXPECT_FALSE(textures[5]);
    ASSERT_TRUE(textures[6]);
    EXPECT_EQ(textures[6]->wrap(), RTexture::WRAP_CLAMP);

    // A document without a texture list is valid and gives an empty result.
    RVariant noList;
    noList.setEmptyTable();
    EXPECT_TRUE(loadTextureDescription(noList, u"/stage", 0, true, FILE_MODE_SOURCE_BASE, nullptr,
                                       nullptr, nullptr)
                    .empty());
}

TEST_F(TextureDescriptions, ShareTexturesThroughTheCacheByTheirFinalPath) {
    putData("stage/a.png", pngFile(2, 2));
    RRef<RTextureServer> cache(new RTextureServer);
    ASSERT_TRUE(cache);
    // Two spellings of one file, then a texture cached beforehand under a path not on disk.
    RRef<RTexture> preset = graphics->whiteTexture();
    // The key must be spelled as the resolved path, folder included. With no such file on disk,
    // the third element can succeed only through a cache hit.
    cache->add("/stage/cached.png", preset);
    const std::vector<RRef<RTexture>> textures = load(
        {
            {u"a.png", std::nullopt, std::nullopt},
            {u"/stage/./a.png", u"NEAREST", std::nullopt},
            {u"cached.png", std::nullopt, u"CLAMP"},
        },
        cache.get());
    ASSERT_EQ(textures.size(), 3u);
    ASSERT_TRUE(textures[0]);
    EXPECT_EQ(textures[0].get(), textures[1].get());
    // Settings are applied on a cache hit too. Both spellings end in one texture, so the NEAREST
    // of the second element replaces the default filter left by the first.
    EXPECT_EQ(textures[0]->filter(), RTexture::FILTER_NEAREST) << "the later element's settings";
    EXPECT_EQ(textures[2].get(), preset.get());
    EXPECT_EQ(preset->wrap(), RTexture::WRAP_CLAMP);
    // The preset and a.png make two entries; the second spelling of a.png added none.
    EXPECT_EQ(cache->used(), 2);
    EXPECT_TRUE(cache->find("/stage/a.png"));

    // Without a cache each element loads a texture of its own.
    const std::vector<RRef<RTexture>> uncached = load(
        {{u"a.png", std::nullopt, std::nullopt}, {u"a.png", std::nullopt, std::nullopt}}, nullptr);
    // Comparing for inequality also rules out that both loads failed, since two null pointers
    // would be equal.
    EXPECT_NE(uncached[0].get(), uncached[1].get());
}

} // namespace
