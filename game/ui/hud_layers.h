// The picture layers the battle HUD's tasks are built of: made on the task's render group with
// their picture (none when the picture did not load), shown and hidden as the HUD's state asks.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/file_system.h"
#include "engine/render/texture.h"
#include "engine/render/texture_loader.h"
#include "game/ui/image_layer.h"

// A HUD picture in its file's own format; null when the path is empty or the file cannot be
// read.
inline RRef<RTexture> loadHudPicture(std::u16string_view path) {
    if (path.empty())
        return nullptr;
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

inline RRef<LImageLayer> makeHudImageLayer(std::uint16_t renderGroup, std::int32_t priority,
                                           const RRef<RTexture>& texture) {
    RRef<LImageLayer> layer(new LImageLayer(renderGroup, priority));
    if (layer && texture)
        layer->setTexture(texture);
    return layer;
}

inline void setHudLayerShown(const RRef<LImageLayer>& layer, bool shown) {
    if (layer)
        layer->setVisible(shown);
}
