// Path functions under the virtual file system: name parts, splitting, joining with "." and ".."
// resolution, normalising and the absolute-path test.
#include "engine/core/path.h"

#include "engine/core/string_util.h"

namespace {

constexpr std::u16string_view SEPARATORS = u"/\\";

void splitViews(std::u16string_view path, std::vector<std::u16string_view>& parts) {
    std::size_t from = 0;
    for (std::size_t at = path.find_first_of(SEPARATORS); at != std::u16string_view::npos;
         at = path.find_first_of(SEPARATORS, from)) {
        parts.push_back(path.substr(from, at - from));
        from = at + 1;
    }
    if (from < path.size())
        parts.push_back(path.substr(from));
}

// "." is skipped; ".." removes the top unless the stack is empty or its top is "..".
void pushPart(std::vector<std::u16string_view>& stack, std::u16string_view part) {
    if (part == u".")
        return;
    if (part == u".." && !stack.empty() && stack.back() != u"..") {
        stack.pop_back();
        return;
    }
    stack.push_back(part);
}

std::u16string joinParts(const std::vector<std::u16string_view>& parts,
                         std::u16string_view separator) {
    std::u16string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

} // namespace

std::u16string fileName(std::u16string_view path) {
    const std::size_t at = path.find_last_of(SEPARATORS);
    return std::u16string(at == std::u16string_view::npos ? path : path.substr(at + 1));
}

std::u16string fileStem(std::u16string_view path) {
    const std::u16string name = fileName(path);
    return name.substr(0, name.rfind(u'.'));
}

std::u16string fileExtension(std::u16string_view path) {
    const std::u16string name = fileName(path);
    const std::size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : name.substr(dot);
}

std::u16string lowerFileExtension(std::u16string_view path) {
    return toLowerCase(fileExtension(path));
}

std::u16string directoryOf(std::u16string_view path) {
    const std::size_t at = path.find_last_of(SEPARATORS);
    if (at == std::u16string_view::npos)
        return {};
    return at == 0 ? std::u16string(u"/") : std::u16string(path.substr(0, at));
}

void splitPath(std::u16string_view path, std::vector<std::u16string>& parts) {
    std::vector<std::u16string_view> views;
    splitViews(path, views);
    parts.insert(parts.end(), views.begin(), views.end());
}

std::u16string joinPath(std::u16string_view base, std::u16string_view relative,
                        std::u16string_view separator) {
    if (!relative.empty() && isPathSeparator(relative[0]))
        relative.remove_prefix(1);
    std::vector<std::u16string_view> parts;
    splitViews(base, parts);
    splitViews(relative, parts);
    std::vector<std::u16string_view> stack;
    for (const std::u16string_view part : parts)
        pushPart(stack, part);
    // Empty parts at the end (from "a//") would leave a trailing separator.
    while (stack.size() > 1 && stack.back().empty())
        stack.pop_back();
    return joinParts(stack, separator);
}

// Folds the parts in one by one as joinPath with "/" would; empty parts after the first vanish.
// A leading empty part is the root, and it stays while no ".." climbs above it.
std::u16string normalizePath(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    splitViews(path, parts);
    if (parts.empty())
        return {};
    if (parts.size() == 1)
        return parts[0].empty() ? std::u16string(u"/") : std::u16string(parts[0]);
    std::vector<std::u16string_view> stack;
    if (parts[0].empty())
        stack.push_back(parts[0]);
    else
        pushPart(stack, parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!parts[i].empty())
            pushPart(stack, parts[i]);
    }
    if (stack.size() == 1 && stack[0].empty())
        return u"/";
    return joinParts(stack, u"/");
}

bool isAbsolutePath(std::u16string_view path) {
    if (path.empty())
        return false;
    if (path[0] == u'/' || (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\'))
        return true;
    const std::size_t colon = path.find(u':');
    return colon != std::u16string_view::npos && colon < path.find_first_of(SEPARATORS);
}
