// The model and scene operations of the file sources: models and scenes read through an
// RFileLoader, which supplies its own open mode and archive (and, for a directory source, its
// root before the path). They fail, answering null or false, for a source that does not
// describe where it reads from.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/object.h"

class RFileLoader;
class RNode;
class RTextureServer;

// loadModel through the source.
bool loadModel(RFileLoader& loader, std::u16string_view path, std::uint32_t flags, RNode& parent,
               int formatIndex, bool directDecode, int forcedShaderSlot, int heapId,
               RTextureServer* cache);
// loadScene through the source; out receives the scene's root node or null.
bool loadScene(RFileLoader& loader, RRef<RNode>& out, std::u16string_view path, int formatIndex,
               bool directDecode, std::uint32_t sceneFlags, int heapId, bool* incomplete = nullptr);
