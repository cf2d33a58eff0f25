#include "tools/writers/file_output.h"

#include "engine/core/file.h"
#include "engine/core/file_system.h"
#include "engine/core/utf.h"

namespace {

// A native path opened for writing with the create bit: the replacement write.
constexpr std::uint32_t FILE_MODE_SAVE_NATIVE =
    FILE_ROOT_NATIVE | FILE_ACCESS_WRITE | FILE_ACCESS_CREATE;

} // namespace

std::int32_t saveBlockToFile(const std::filesystem::path& path, const RRef<RMemBlock>& block) {
    if (!block)
        return FILE_ERROR_OTHER;
    RFile file;
    if (!file.open(utf8ToUtf16(path.string()), FILE_MODE_SAVE_NATIVE))
        return file.errorCode();
    // A failed write spoils the replacement, so close() then throws the temporary away and
    // reports the write's error.
    file.writeAll(block);
    if (!file.close())
        return file.errorCode();
    return FILE_ERROR_NONE;
}

const char* fileErrorText(std::int32_t code) {
    switch (code) {
    case FILE_ERROR_NONE:
        return "no error";
    case FILE_ERROR_NOT_FOUND:
        return "not found";
    case FILE_ERROR_EXISTS:
        return "already exists";
    case FILE_ERROR_DISK_FULL:
        return "disk full";
    default:
        return "refused or failed";
    }
}
