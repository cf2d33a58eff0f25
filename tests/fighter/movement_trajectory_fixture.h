// The movement trajectory tests' fighter: the pair of the phase fixture spawned with exactly the
// motions a case needs, the opponent moved out of the way, and a test-owned copy of the fighter's
// asset record that a case may change (dash styles, back-dash kinds) without touching the table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "game/battle/character_assets.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tools/writers/fighter_fixture_writer.h"

namespace movement_trajectory_fixture {

// Frame counts by anime id. The stand (110, looping) is always written; every other motion
// plays once and holds its last frame.
using MotionFrames = std::map<std::uint16_t, std::uint16_t>;

inline constexpr std::uint16_t STAND_MOTION = 110;
inline constexpr std::uint16_t STAND_FRAMES = 4;

// The motions in rising anime order, one hurt box each and no push, attack or cancel data, so
// that nothing but the movement itself moves the fighter.
inline FighterFixtureDesc trajectoryMotions(const MotionFrames& frames) {
    MotionFrames all = frames;
    all.emplace(STAND_MOTION, STAND_FRAMES);
    FighterFixtureDesc desc;
    for (const auto& [anime, count] : all)
        desc.motions.push_back(fighter_fixture::boxedMotion(anime, count, anime == STAND_MOTION));
    return desc;
}

class TrajectoryTest : public fighter_phase_fixture::FighterPhaseTest {
protected:
    // Spawns the pair with the motions, puts the opponent out of reach on the side the fighter
    // is to face (right, or left with the fighter moved to the right), runs the first step that
    // brings both to life standing, and points the fighter at `record`, a copy of its own row.
    void begin(const MotionFrames& frames, bool facingLeft = false) {
        ASSERT_NO_FATAL_FAILURE(spawnPair(trajectoryMotions(frames)));
        if (facingLeft) {
            first->position.x = 1.5f;
            second->position.x = -2.0f;
        } else {
            second->position.x = 2.0f;
        }
        step();
        ASSERT_EQ(first->actionId, 1);
        ASSERT_EQ((first->facingFlags & LCharacter::FACING_LEFT) != 0, facingLeft);
        record = *first->assetRecord;
        first->assetRecord = &record;
    }

    CharacterAssetRecord record;
};

} // namespace movement_trajectory_fixture
