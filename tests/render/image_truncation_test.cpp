// Every strict prefix of a valid image file must be refused: at open, or by a decode that
// reports failure. Run under the sanitizers, this also shows nothing is read past the data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/image_reader.h"
#include "engine/render/pixel_convert.h"
#include "tests/render/image_file_samples.h"
#include "tests/support/small_heaps.h"

namespace {

using image_fixtures::toBlock;

// True when the reader describes a whole picture that converts into RGBA.
bool readsCompletely(const image_fixtures::Bytes& bytes) {
    RRef<RMemBlock> block = toBlock(bytes);
    RRef<RImageFileReader> reader = createImageReader(block);
    if (!reader || (reader->needsDecode() && !reader->decode(1)))
        return false;
    ImageBuffer image;
    RRef<RMemBlock> owner = reader->getImage(image);
    if (!owner)
        return true; // a layout not handed out, but the file itself was whole
    std::vector<std::uint8_t> rgba(std::size_t(image.width) * image.height * 4);
    ImageBuffer target;
    target.init(2, image.width, image.height);
    target.pixels = rgba.data();
    return convertImage(target, 0, 0, image, 0, 0, static_cast<std::int32_t>(image.width),
                        static_cast<std::int32_t>(image.height), nullptr);
}

TEST(ImageTruncationTest, EveryPrefixOfEverySampleFails) {
    SmallHeaps heaps(8 << 20, 2 << 20);
    for (const image_samples::Sample& sample : image_samples::allSamples()) {
        ASSERT_TRUE(readsCompletely(sample.bytes)) << sample.name;
        for (std::size_t length = 0; length < sample.bytes.size(); ++length) {
            const image_fixtures::Bytes prefix(sample.bytes.begin(), sample.bytes.begin() + length);
            EXPECT_FALSE(readsCompletely(prefix)) << sample.name << " cut to " << length;
        }
    }
}

// With MORVANE_WRITE_FUZZ_SEEDS=<fuzz/corpus folder> this writes the samples as the readers'
// fuzz seeds (fuzz/corpus/<kind>/<name>); otherwise it does nothing.
TEST(ImageTruncationTest, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    SmallHeaps heaps(8 << 20, 2 << 20);
    namespace fs = std::filesystem;
    for (const image_samples::Sample& sample : image_samples::allSamples()) {
        const fs::path path = fs::path(folder) / sample.corpus / sample.name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(sample.bytes.data()),
                   static_cast<std::streamsize>(sample.bytes.size()));
    }
}

} // namespace
