// Fuzz target: the story window's pictures over fuzzed picture bytes and trim documents. The
// input holds three parts, each but the last led by its four-byte length: the picture, the trim
// document (beside both the picture and the part), then the part picture pasted at a place
// taken from the picture's first bytes; a pass of the slots follows.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "game/ui/adv_message_window.h"

namespace {

constexpr std::size_t MAX_INPUT_BYTES = 1 << 16;

struct PictureFiles {
    std::filesystem::path folder;
    FuzzHostFile picture;
    FuzzHostFile trim;
    FuzzHostFile partTrim;
    FuzzHostFile part;
};

PictureFiles& ensureState() {
    static PictureFiles* files = [] {
        const std::filesystem::path root = ensureFuzzFileSystem("fuzz_story_pictures");
        std::filesystem::create_directories(root / "adv");
        auto* graphics = new RGraphicsSystem;
        graphics->setTextureReleaseDelay(1);
        graphics->initResources(nullptr);
        new R2dScreen(0, 256);
        return new PictureFiles{root / "adv", FuzzHostFile(root / "adv" / "p.rtex"),
                                FuzzHostFile(root / "adv" / "p.triminfo.json"),
                                FuzzHostFile(root / "adv" / "q.triminfo.json"),
                                FuzzHostFile(root / "adv" / "q.rtex")};
    }();
    return *files;
}

FUZZ_HARNESS_CODE std::int32_t placeOf(const std::uint8_t* data, std::size_t size, std::size_t at) {
    if (size <= at + 1)
        return 0;
    return static_cast<std::int16_t>(data[at] | data[at + 1] << 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MAX_INPUT_BYTES)
        return 0;
    PictureFiles& files = ensureState();
    const std::size_t pictureSize = fuzzFirstPartSize(data, size);
    const std::uint8_t* picture = data + (size < 4 ? size : 4);
    const std::uint8_t* rest = picture + pictureSize;
    const std::size_t restSize = size - static_cast<std::size_t>(rest - data);
    const std::size_t trimSize = fuzzFirstPartSize(rest, restSize);
    const std::uint8_t* trim = rest + (restSize < 4 ? restSize : 4);
    const std::uint8_t* part = trim + trimSize;
    const std::size_t partSize = size - static_cast<std::size_t>(part - data);
    files.picture.replace(picture, pictureSize);
    files.trim.replace(trim, trimSize);
    files.partTrim.replace(trim, trimSize);
    files.part.replace(part, partSize);

    static AdvMessageWindow window;
    window.loadImage(0, u"/adv/p.png");
    window.loadImagePart(0, u"/adv/q.rtex", placeOf(picture, pictureSize, 0),
                         placeOf(picture, pictureSize, 2));
    window.loadImage(3, u"/adv/q.rtex");
    window.loadImagePart(3, u"/adv/p.rtex", -placeOf(part, partSize, 0), placeOf(part, partSize, 2));
    AdvPictureSlot* slot = window.pictureSlot(3);
    slot->scale = 0.5f;
    window.moveImage(3, 4, true, 10.0f, 20.0f, 1, -1);
    window.updatePictures();
    window.clearImage(0);
    window.clearImage(3);
    return 0;
}
