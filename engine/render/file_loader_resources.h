// The texture operation of the file sources: a texture read through an RFileLoader, which
// supplies its own open mode and archive (and, for a directory source, its root before the
// path). It fails, answering null, for a source that does not describe where it reads from.
// The scene graph's file_loader_models.h does the same for models and scenes.
#pragma once

#include <string_view>

#include "engine/core/object.h"
#include "engine/render/texture.h"

class RFileLoader;

// loadTexture through the source; out receives the texture or null. True when there is one.
bool loadTexture(RFileLoader& loader, RRef<RTexture>& out, int formatIndex,
                 std::u16string_view path, bool directDecode);
