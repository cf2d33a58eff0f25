// The stage tint and blend mode: graphics globals that a stage sets and that the draw
// callbacks of fighters and shots multiply into their draw colour.
#pragma once

#include <cstdint>

#include "engine/render/vec4.h"

inline constexpr std::int32_t DEFAULT_STAGE_BLEND_MODE = 4;

// Opaque white and mode 4 until a stage sets them. Main thread only.
const Vec4& stageTint();
void setStageTint(const Vec4& tint);
std::int32_t stageBlendMode();
void setStageBlendMode(std::int32_t mode);
// Back to white and mode 4.
void resetStageTint();
