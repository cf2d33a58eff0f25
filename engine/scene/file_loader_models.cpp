/*
 * Resolves a path through a file source, then hands the described path, open mode, archive and
 * body to the loadModel or loadScene overload that does the reading.
 */
#include "engine/scene/file_loader_models.h"

#include "engine/core/file_loader.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/node.h"

bool loadModel(RFileLoader& loader, std::u16string_view path, std::uint32_t flags, RNode& parent,
               int formatIndex, bool directDecode, int forcedShaderSlot, int heapId,
               RTextureServer* cache) {
    FileSourceDescription source;
    if (!loader.describeSource(path, source))
        return false;
    return loadModel(source.path, flags, parent, formatIndex, directDecode, source.openMode,
                     source.archive, forcedShaderSlot, heapId, cache, source.body);
}

bool loadScene(RFileLoader& loader, RRef<RNode>& out, std::u16string_view path, int formatIndex,
               bool directDecode, std::uint32_t sceneFlags, int heapId, bool* incomplete) {
    // Cleared before the source is asked, so a failed describe leaves null here, not the caller's
    // earlier scene.
    out.reset();
    FileSourceDescription source;
    // This return leaves incomplete as the caller set it.
    if (!loader.describeSource(path, source))
        return false;
    out = loadScene(source.path, formatIndex, directDecode, source.openMode, source.archive,
                    sceneFlags, heapId, source.body, incomplete);
    return static_cast<bool>(out);
}
