// Path functions under the virtual file system. '/' and '\' both separate parts; joining uses
// the separator the caller passes (the engine passes "/"), resolves "." and ".." and never
// leaves a trailing separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::u16string fileName(std::u16string_view path);
std::u16string fileStem(std::u16string_view path);
std::u16string fileExtension(std::u16string_view path);
std::u16string lowerFileExtension(std::u16string_view path);
std::u16string directoryOf(std::u16string_view path);

// Appends the parts between separators (empty ones included, a trailing empty one not).
void splitPath(std::u16string_view path, std::vector<std::u16string>& parts);
std::u16string joinPath(std::u16string_view base, std::u16string_view relative,
                        std::u16string_view separator);
std::u16string normalizePath(std::u16string_view path);
bool isAbsolutePath(std::u16string_view path);

// True for the two units that separate path parts, '/' and '\'.
constexpr bool isPathSeparator(char16_t unit) {
    return unit == u'/' || unit == u'\\';
}
