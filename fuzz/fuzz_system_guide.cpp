// Fuzz target: a system-guide topic whose document is the input (an RSON image or JSON text,
// told by its bytes, as the guide reads it from the plain script folder): the topic opened, every
// page shown in turn as confirm shows them, then closed. A page picture named by the document is
// looked up under the guide's picture folder, where one picture exists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "game/screens/system_guide.h"

namespace {

constexpr std::size_t MAX_INPUT_BYTES = 1 << 16;
// A 1 x 1 RGBA PNG would need the writers; a file that is no picture is enough: the guide must
// refuse it as cleanly as a missing one.
constexpr char NOT_A_PICTURE[] = "not a picture";

FUZZ_HARNESS_CODE void check(bool condition) {
    if (!condition)
        std::abort();
}

struct GuideFiles {
    FuzzHostFile document;
};

GuideFiles& ensureState() {
    static GuideFiles* files = [] {
        const std::filesystem::path root = ensureFuzzFileSystem("fuzz_system_guide");
        const std::filesystem::path document =
            root / "script_tat/en/script_tat/systemguide/manual01_gamen.json";
        std::filesystem::create_directories(document.parent_path());
        const std::filesystem::path screen = root / "spec_win/ui/systemGuide/screen";
        std::filesystem::create_directories(screen);
        writeFuzzHostFile(screen / "a.rtex", reinterpret_cast<const std::uint8_t*>(NOT_A_PICTURE),
                          sizeof NOT_A_PICTURE - 1);
        auto* graphics = new RGraphicsSystem;
        graphics->setTextureReleaseDelay(1);
        graphics->initResources(nullptr);
        new R2dScreen(0, 256);
        return new GuideFiles{FuzzHostFile(document)};
    }();
    return *files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MAX_INPUT_BYTES)
        return 0;
    GuideFiles& files = ensureState();
    files.document.replace(data, size);

    LGameMode_CS_systemGuide guide;
    guide.topic = 0;
    guide.openTopic();
    check(guide.pagePictures.size() == guide.pageTexts.size());
    check(guide.page == 0);
    while (static_cast<std::size_t>(guide.page) + 1 < guide.pageTexts.size()) {
        ++guide.page;
        guide.showPage();
    }
    guide.closeTopic();
    check(!guide.heading && !guide.pagePicture);
    return 0;
}
