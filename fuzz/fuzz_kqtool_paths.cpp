// Fuzz target: kqtool's mapping of archive entry names to the paths unpack writes. The input is
// a key twice over: its bytes as UTF-16 units (archive keys may hold any unit, zero and lone
// surrogates included) and as UTF-8 text. A mapped path must stay inside the output folder and
// hold no zero byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/utf.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

// The folder itself counts as inside: nothing can be written outside through it.
bool staysInside(const fs::path& folder, const fs::path& relative) {
    if (relative.empty())
        return true;
    if (relative.has_root_path())
        return false;
    const fs::path target = (folder / relative).lexically_normal();
    const fs::path back = target.lexically_relative(folder);
    return !back.empty() && *back.begin() != "..";
}

void checkKey(const std::u16string& key) {
    const fs::path folder = "/unpack/out";
    const fs::path relative = unpackRelativePath(key);
    if (relative.empty())
        return;
    require(staysInside(folder, relative));
    for (const fs::path& part : relative)
        require(part != "..");
    // No zero byte, where a system call would cut the path ("..\0x" climbs once cut).
    require(relative.string().find('\0') == std::string::npos);
    // A mapped path maps to itself again.
    require(unpackRelativePath(utf8ToUtf16(relative.generic_string())) == relative);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0;
    std::u16string units(size / 2, u'\0');
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    checkKey(units);
    checkKey(utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
