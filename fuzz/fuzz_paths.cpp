// Path functions and environment expansion over arbitrary UTF-8 text (worked on as UTF-16),
// checking what callers rely on: no trailing '/' after joining, no "//" or '\' after normalising.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/path.h"
#include "engine/core/process_environment.h"
#include "engine/core/utf.h"

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkJoin(std::u16string_view base, std::u16string_view relative) {
    const std::u16string joined = joinPath(base, relative, u"/");
    require(joined.empty() || joined.back() != u'/');
}

void checkNormalize(std::u16string_view path) {
    const std::u16string normal = normalizePath(path);
    require(normal.find(u"//") == std::u16string::npos);
    require(normal.find(u'\\') == std::u16string::npos);
    require(normal == u"/" || normal.empty() || normal.back() != u'/');
    require(normalizePath(normal) == normal);
}

void checkNameParts(std::u16string_view path) {
    const std::u16string name = fileName(path);
    const std::u16string stem = fileStem(path);
    const std::u16string extension = fileExtension(path);
    require(stem + extension == name);
    require(path.ends_with(name));
    require(name.find_first_of(u"/\\") == std::u16string::npos);
    const std::u16string directory = directoryOf(path);
    require(directory.size() <= path.size());
    std::vector<std::u16string> parts;
    splitPath(path, parts);
    require(parts.size() <= path.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Variables that name themselves and each other, so expansion meets its depth bound.
    setenv("FUZZ_SELF", "<${FUZZ_SELF}>", 1);
    setenv("FUZZ_PAIR_A", "${FUZZ_PAIR_B}a", 1);
    setenv("FUZZ_PAIR_B", "${FUZZ_PAIR_A}b", 1);
    setenv("FUZZ_ROOT", "/kit/", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Longer inputs only repeat what shorter ones reach, at a cost that grows with their length.
    if (size > 1024)
        return 0;
    const std::u16string text =
        utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    // The first line break (if any) splits the input into a base and a relative path.
    const std::u16string_view whole(text);
    const std::size_t cut = std::min(whole.find(u'\n'), whole.size());
    const std::u16string_view base = whole.substr(0, cut);
    const std::u16string_view relative = whole.substr(std::min(cut + 1, whole.size()));

    checkJoin(base, relative);
    checkJoin(whole, {});
    checkNormalize(whole);
    checkNormalize(base);
    checkNameParts(whole);
    static_cast<void>(isAbsolutePath(whole));
    const std::u16string expanded = expandEnvironmentVariables(whole);
    checkNormalize(expanded);
    return 0;
}
