// The access-code screen's generated background: a dark panel with a light frame and a reader
// mark, drawn at the bottom centre of the layout.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"

constexpr std::int32_t ACCESS_CODE_BACKGROUND_WIDTH = 960;
constexpr std::int32_t ACCESS_CODE_BACKGROUND_HEIGHT = 560;
// The panel's fill (RGBA, red in the lowest byte), which the screenshot checks look for.
constexpr std::uint32_t ACCESS_CODE_BACKGROUND_FILL = 0xFF503018u;

// The PNG file; null when encoding fails.
RRef<RMemBlock> makeAccessCodeBackground();
