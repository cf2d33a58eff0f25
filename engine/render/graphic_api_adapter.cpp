// The adapter's base behaviours that need the graphics state.
#include "engine/render/graphic_api_adapter.h"

#include "engine/render/graphics_system.h"

std::int32_t RGraphicApiAdapter::width() {
    const RGraphicsSystem* system = graphicsSystem();
    return system ? system->baseLayoutWidth() : 0;
}

std::int32_t RGraphicApiAdapter::height() {
    const RGraphicsSystem* system = graphicsSystem();
    return system ? system->baseLayoutHeight() : 0;
}
