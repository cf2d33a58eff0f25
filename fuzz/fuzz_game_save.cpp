// Fuzzes the game save reader over two arbitrary files (the input's first four bytes give the
// first file's length, the rest is the second): a read answers one of its statuses, accepts
// only a whole play data block with a valid header and a parsed document, and that document
// reads into a profile as a load does.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_files.h"
#include "game/profile/user_data.h"
#include "game/save/save_files.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

DateTime fixedLoadTime() {
    DateTime now;
    now.year = 2024;
    now.month = 5;
    now.day = 15;
    now.hour = 10;
    return now;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dataRoot = ensureFuzzFileSystem("fuzz_game_save");
    static const std::filesystem::path saves = [&dataRoot] {
        const std::filesystem::path folder = dataRoot.parent_path() / "savedata" / "win_voxa";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    const std::size_t firstSize = fuzzFirstPartSize(data, size);
    const std::uint8_t* first = size >= 4 ? data + 4 : data;
    writeFuzzHostFile(saves / "voxa_game1.sav", first, firstSize);
    writeFuzzHostFile(saves / "voxa_game2.sav", first + firstSize,
                      size >= 4 ? size - 4 - firstSize : 0);

    const SaveFolder folder;
    PlayData buffer{};
    buffer.setHeaderOnly();
    RVariant document;
    RRef<RMemBlock> text;
    const std::int32_t status = readGameSaveFiles(folder, buffer, document, text);
    check(status == SAVE_STATUS_DONE || status == SAVE_STATUS_BROKEN);
    if (status != SAVE_STATUS_DONE) {
        check(document.isNull());
        return 0;
    }
    check(firstSize == PlayData::BLOCK_SIZE && buffer.hasValidHeader());
    check(!document.isNull() && text);
    ProfileContext context;
    context.clock = &fixedLoadTime;
    UserData user;
    user.setContext(&context);
    user.readDocument(document, false);
    check(user.rawName().size() <= 256 && user.gold() >= 0 && user.gold() <= 999999);
    return 0;
}
