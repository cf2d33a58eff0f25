/*
 * Asks a loader where a path's data lives and passes the answer to the path-based texture load;
 * out is cleared first, so failure leaves it null.
 */
#include "engine/render/file_loader_resources.h"

#include "engine/core/file_loader.h"
#include "engine/render/texture_loader.h"

bool loadTexture(RFileLoader& loader, RRef<RTexture>& out, int formatIndex,
                 std::u16string_view path, bool directDecode) {
    out.reset();
    FileSourceDescription source;
    if (!loader.describeSource(path, source))
        return false;
    out = loadTexture(source.path, formatIndex, directDecode, source.openMode, source.archive,
                      source.body);
    return static_cast<bool>(out);
}
