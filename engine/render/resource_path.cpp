/*
 * Turns a path named in a document into a rooted, normalized path, or into an empty string when it
 * is refused. The climb check runs on the joined path before normalizing, while its ".." parts are
 * still there to count.
 */
#include "engine/render/resource_path.h"

#include <vector>

#include "engine/core/path.h"

namespace {

// Whether walking the parts of a '/'-rooted path ever goes above its root.
bool climbsAboveRoot(std::u16string_view path) {
    std::vector<std::u16string> parts;
    splitPath(path, parts);
    int depth = 0;
    for (const std::u16string& part : parts) {
        if (part.empty() || part == u".")
            continue;
        // "/a/../../b" counts 1, 0, -1 and is refused, while "/a/../b" never drops below 0.
        depth += part == u".." ? -1 : 1;
        if (depth < 0)
            return true;
    }
    return false;
}

} // namespace

std::u16string resolveResourcePath(std::u16string_view folder, std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos)
        return {};
    std::u16string joined(path);
    if (!isAbsolutePath(path)) {
        joined = std::u16string(folder);
        if (joined.empty() || (joined.back() != u'/' && joined.back() != u'\\'))
            joined.push_back(u'/');
        joined.append(path);
    }
    if (joined.empty() || joined[0] != u'/' || climbsAboveRoot(joined))
        return {};
    return normalizePath(joined);
}
