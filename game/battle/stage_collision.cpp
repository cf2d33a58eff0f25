// The fighters' stage-collision hooks: main fighters keep inside the stage and inside the part
// of it the camera shows; partners only stand on the ground.
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/stage_bounds.h"

namespace {

// Half the visible stage around the focus a fighter keeps to; wide fighters (kind 1) keep a
// little more.
constexpr float STAGE_SIDE_MARGIN = 2.45f;
constexpr float STAGE_WIDE_SIDE_MARGIN = 2.65f;
// Normal fighters stop this far inside a wall; wide ones at the wall.
constexpr float STAGE_WALL_INSET = 0.5f;
// The proximity bits' reach and the half depth of a fighter.
constexpr float STAGE_NEAR_REACH = 0.05f;
constexpr float STAGE_DEPTH_HALF = 0.1f;
constexpr std::uint8_t STAGE_KIND_WIDE = 1;
constexpr std::uint8_t STAGE_KIND_NONE = 2;
// Training play, in which the side limits only report until the battle mode reaches step 9.
constexpr std::int32_t STAGE_TRAINING_PLAY = 4;
constexpr std::int32_t STAGE_SIDES_PUSH_STEP = 9;

bool stageSidesHold() {
    if (battlePlayType() != STAGE_TRAINING_PLAY)
        return false;
    const RunningBattleMode* mode = battleModeLink();
    return mode && mode->stepNumber() < STAGE_SIDES_PUSH_STEP;
}

void stageGround(LCharacter& fighter, float footOffset) {
    Vec3& p = fighter.position;
    if (p.y - footOffset <= stageBounds.ground) {
        p.y = stageBounds.ground + footOffset;
        fighter.contactFlags |= LMove::CONTACT_GROUNDED;
    }
}

} // namespace

bool LCharacter::collideWithStage(LCharacter* fighter, float height, float /*width*/,
                                  const float* focusX, float footOffset,
                                  std::uint8_t collisionKind) {
    if (!fighter)
        return false;
    fighter->contactFlags = 0;
    if (collisionKind == STAGE_KIND_NONE)
        return false;
    const StageBounds& b = stageBounds;
    Vec3& p = fighter->position;
    stageGround(*fighter, footOffset);
    if (p.y + height > b.ceiling) {
        p.y = b.ceiling - height;
        fighter->contactFlags |= LMove::CONTACT_CEILING;
    }

    const bool wide = collisionKind == STAGE_KIND_WIDE;
    const float margin = wide ? STAGE_WIDE_SIDE_MARGIN : STAGE_SIDE_MARGIN;
    const float focus = focusX ? *focusX : 0.0f;
    const bool moves = !stageSidesHold();

    const float rightView = focus + margin;
    const float rightStop = wide ? b.rightWall : b.rightWall - STAGE_WALL_INSET;
    const bool rightViewInside = b.rightWall > rightView;
    if (rightViewInside && p.x >= rightView) {
        if (moves)
            p.x = rightView;
        fighter->contactFlags |= LMove::CONTACT_RIGHT_WALL;
    } else if (p.x >= rightStop) {
        if (moves)
            p.x = rightStop;
        fighter->contactFlags |= LMove::CONTACT_RIGHT_WALL;
    }
    if ((rightViewInside && p.x + STAGE_NEAR_REACH >= rightView) ||
        p.x + STAGE_NEAR_REACH >= rightStop)
        fighter->contactFlags |= LMove::CONTACT_NEAR_RIGHT;

    const float leftView = focus - margin;
    const float leftStop = wide ? b.leftWall : b.leftWall + STAGE_WALL_INSET;
    const bool leftViewInside = leftView > b.leftWall;
    if (leftViewInside && p.x <= leftView) {
        if (moves)
            p.x = leftView;
        fighter->contactFlags |= LMove::CONTACT_LEFT_WALL;
    } else if (p.x <= leftStop) {
        if (moves)
            p.x = leftStop;
        fighter->contactFlags |= LMove::CONTACT_LEFT_WALL;
    }
    if ((leftViewInside && p.x - STAGE_NEAR_REACH <= leftView) ||
        p.x - STAGE_NEAR_REACH <= leftStop)
        fighter->contactFlags |= LMove::CONTACT_NEAR_LEFT;

    if (p.z + STAGE_DEPTH_HALF > b.frontLimit) {
        p.z = b.frontLimit - STAGE_DEPTH_HALF;
        fighter->contactFlags |= LMove::CONTACT_FRONT_WALL;
    }
    if (p.z - STAGE_DEPTH_HALF < b.backLimit) {
        p.z = b.backLimit + STAGE_DEPTH_HALF;
        fighter->contactFlags |= LMove::CONTACT_BACK_WALL;
    }
    return false;
}

bool LCharacter::collideWithStageAsPartner(LCharacter* fighter, float /*height*/, float /*width*/,
                                           const float* /*focusX*/, float footOffset,
                                           std::uint8_t /*collisionKind*/) {
    if (!fighter)
        return false;
    fighter->contactFlags = 0;
    stageGround(*fighter, footOffset);
    return false;
}
