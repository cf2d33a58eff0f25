// Paths named inside resource documents (a model's textures, an OBJ file's material library):
// resolved against the document's folder and held to the rules of every virtual path.
#pragma once

#include <string>
#include <string_view>

// The path a document names, as a '/'-rooted virtual path: a relative one is joined to the
// document's folder, then "." and ".." are resolved. Empty (refused) when the result is not
// '/'-rooted, when a ".." would climb above the root, or when the path holds a NUL.
std::u16string resolveResourcePath(std::u16string_view folder, std::u16string_view path);
