/*
 * Keeps one tint colour and one blend mode in unlocked globals; stageTint returns a reference, so
 * a caller that holds it sees later sets and resets.
 */
#include "engine/render/stage_tint.h"

namespace {

Vec4 g_stageTint{1.0f, 1.0f, 1.0f, 1.0f};
std::int32_t g_stageBlendMode = DEFAULT_STAGE_BLEND_MODE;

} // namespace

const Vec4& stageTint() {
    return g_stageTint;
}

void setStageTint(const Vec4& tint) {
    g_stageTint = tint;
}

std::int32_t stageBlendMode() {
    return g_stageBlendMode;
}

void setStageBlendMode(std::int32_t mode) {
    g_stageBlendMode = mode;
}

void resetStageTint() {
    g_stageTint = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    g_stageBlendMode = DEFAULT_STAGE_BLEND_MODE;
}
