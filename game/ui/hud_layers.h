// The picture layers the battle HUD's tasks are built of: made on the task's render group with
// their picture (none when the picture did not load), shown and hidden as the HUD's state asks.
#pragma once

#include <cstdint>

#include "engine/render/texture.h"
#include "game/ui/image_layer.h"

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
