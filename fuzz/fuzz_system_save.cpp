// Fuzzes the system save reader over arbitrary file bytes: the file reader and the reader over
// bytes in memory agree, only a whole image with valid headers is accepted, and the loaded
// values are clamped into their ranges.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fuzz/fuzz_files.h"
#include "game/save/save_files.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dataRoot = ensureFuzzFileSystem("fuzz_system_save");
    static const std::filesystem::path saves = [&dataRoot] {
        const std::filesystem::path folder = dataRoot.parent_path() / "savedata" / "win_voxa";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    writeFuzzHostFile(saves / "voxa_sys.sav", data, size);

    const SaveFolder folder;
    SystemSaveImage buffer{};
    buffer.config.setHeaderOnly();
    buffer.bookkeeping.setDefaults();
    const std::int32_t status = readSystemSaveFile(folder, buffer);
    SystemSaveImage fromBytes{};
    const std::int32_t bytesStatus = readSystemSaveImage(data, size, fromBytes);
    check(status == bytesStatus);
    if (status != SAVE_STATUS_DONE) {
        check(status == SAVE_STATUS_BROKEN);
        return 0;
    }
    check(size == SystemSaveImage::FILE_SIZE && buffer.hasValidHeaders());
    check(std::memcmp(&buffer, &fromBytes, sizeof(buffer)) == 0);
    buffer.config.clampLoadedValues();
    for (std::uint8_t volume : {buffer.config.masterVolume, buffer.config.musicVolume,
                                buffer.config.seVolume, buffer.config.voiceVolume})
        check(volume <= SAVE_VOLUME_MAX);
    check(buffer.config.verticalSync <= 1 && buffer.config.fullscreen <= 1);
    for (int slot = 0; slot < BINDING_SLOT_COUNT; ++slot)
        for (int binding = 0; binding < BINDINGS_PER_SLOT; ++binding)
            check(buffer.config.bindingKeyName(slot, binding).size() < BINDING_NAME_BYTES);
    return 0;
}
