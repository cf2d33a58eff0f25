/*
 * Copies a stage's row into the global record the battle reads, and derives from that record the
 * box a fighter can reach. setStageBounds has to run first: stageBoundsBox does not check
 * stageBoundsLoaded and would work from zero limits.
 */
#include "game/battle/stage_bounds.h"

#include <algorithm>
#include <iterator>

#include "engine/render/stage_tint.h"
#include "game/battle/stage_table.h"

namespace {

// Far beyond the table's coordinates, yet still finite in a float.
constexpr float STAGE_EMPTY_BOX_EXTENT = 1e37f;
// Half the width of the visible stage around the focus that the reachable area keeps to.
constexpr float STAGE_BOX_HALF_VIEW = 2.45f;
constexpr float STAGE_TINT_BYTE_SCALE = 255.0f;

} // namespace

StageBounds stageBounds;
bool stageBoundsLoaded = false;

std::uint8_t setStageBounds(std::int32_t stageNumber) {
    const StageBoundsRow* row = stageTableRow(stageNumber);
    // Row 0 is inside the table, so row is not null from here on.
    if (!row)
        row = stageTableRow(0);
    stageBounds = StageBounds{};
    stageBounds.leftWall = row->leftWall;
    stageBounds.ground = row->ground;
    stageBounds.backLimit = row->backLimit;
    stageBounds.rightWall = row->rightWall;
    stageBounds.ceiling = row->ceiling;
    stageBounds.frontLimit = row->frontLimit;
    std::copy(std::begin(row->cameraArea), std::end(row->cameraArea), stageBounds.cameraArea);
    // The tint bytes become 0 to 1, so 255 gives 1.0; the return value below stays the unscaled
    // alpha byte.
    setStageTint(Vec4{row->tint[0] / STAGE_TINT_BYTE_SCALE, row->tint[1] / STAGE_TINT_BYTE_SCALE,
                      row->tint[2] / STAGE_TINT_BYTE_SCALE, row->tint[3] / STAGE_TINT_BYTE_SCALE});
    setStageBlendMode(DEFAULT_STAGE_BLEND_MODE);
    stageBoundsLoaded = true;
    return row->tint[3];
}

StageBox& stageBoundsBox(StageBox& out, const float* focusX, float footOffset,
                         std::uint8_t collisionKind, float height) {
    out.minimum = Vec3{STAGE_EMPTY_BOX_EXTENT, STAGE_EMPTY_BOX_EXTENT, STAGE_EMPTY_BOX_EXTENT};
    out.maximum = Vec3{-STAGE_EMPTY_BOX_EXTENT, -STAGE_EMPTY_BOX_EXTENT, -STAGE_EMPTY_BOX_EXTENT};
    if (collisionKind == 2)
        return out;
    const StageBounds& b = stageBounds;
    // Sorting each pair keeps the box valid even if a row lists its limits the other way round.
    out.minimum = Vec3{std::min(b.leftWall, b.rightWall), std::min(b.ground, b.ceiling),
                       std::min(b.backLimit, b.frontLimit)};
    out.maximum = Vec3{std::max(b.leftWall, b.rightWall), std::max(b.ground, b.ceiling),
                       std::max(b.backLimit, b.frontLimit)};
    const float focus = focusX ? *focusX : 0.0f;
    // With walls at -6 and 6, focus 2 gives x from -0.45 to 4.45, while focus 5 gives 2.55 to 6
    // because the wall is nearer than the view edge. A focus more than 2.45 outside a wall leaves
    // the box empty.
    out.minimum.x = std::max(out.minimum.x, focus - STAGE_BOX_HALF_VIEW);
    out.maximum.x = std::min(out.maximum.x, focus + STAGE_BOX_HALF_VIEW);
    out.minimum.y = std::max(out.minimum.y, footOffset);
    // Lowered by the full height, so a ceiling of 8 and a height of 1.5 leave 6.5; a height
    // greater than the room available leaves the box empty.
    out.maximum.y -= height;
    return out;
}
