// The generated transition masks and button-guide strips. Each mask is a 1280 x 720 greyscale
// picture (red = green = blue, opaque) drawn to match its name; the dissolve takes one minus the
// red value, so bright areas vanish first. The strips are the long and the small bar the button
// guide draws behind its caption.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/mem_block.h"
#include "tools/content/content_files.h"

constexpr std::int32_t TRANSITION_MASK_WIDTH = 1280;
constexpr std::int32_t TRANSITION_MASK_HEIGHT = 720;
constexpr std::int32_t GUIDE_LONG_STRIP_WIDTH = 1280;
constexpr std::int32_t GUIDE_LONG_STRIP_HEIGHT = 40;
constexpr std::int32_t GUIDE_SMALL_STRIP_WIDTH = 640;
constexpr std::int32_t GUIDE_SMALL_STRIP_HEIGHT = 48;
// The strips' fill, opaque.
constexpr std::uint8_t GUIDE_STRIP_RGB[3] = {24, 40, 96};

// The grey value 0..255 of the mask of transition type 3..21 at a pixel; 0 for another type.
std::uint8_t transitionMaskValue(std::int32_t type, std::int32_t x, std::int32_t y);
// The RTEX file of the mask of type 3..21; null for another type.
RRef<RMemBlock> makeTransitionMask(std::int32_t type);
RRef<RMemBlock> makeGuideLongStrip();
RRef<RMemBlock> makeGuideSmallStrip();

// Adds the nineteen masks and the two strips to the content list.
void appendTransitionFiles(std::vector<ContentFile>& files);
