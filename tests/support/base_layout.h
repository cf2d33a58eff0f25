// The base screen layout the tests lay out and map onto: one 1280 x 720 rectangle.
#pragma once

#include "engine/render/graphics_system.h"

inline constexpr LayoutRect BASE_LAYOUT{0, 0, 1280, 720};
