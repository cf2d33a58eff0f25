// The display object's sync phase: the scene pause of shots and effects around hit-stop (never
// in a scene's first sync), the draw callback, and the previous position and motion.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/scene_node.h"
#include "game/battle/effect.h"
#include "game/battle/shot.h"
#include "tests/support/small_heaps.h"

namespace display_sync_tests {

// One sync per row: whether the object is hit-stopped in that step, and whether its scene is
// then paused.
struct SyncRow {
    bool stopped;
    bool paused;
};

// Runs the rows on a display whose scene and flags are reached through the accessors.
void runSyncRows(LDisplay& object, RSceneNode& scene, const std::vector<SyncRow>& rows) {
    int step = 0;
    for (const SyncRow& row : rows) {
        object.hitStopCount = row.stopped ? 5 : -1;
        object.syncPhase();
        EXPECT_EQ(scene.paused, row.paused) << "step " << step;
        ++step;
    }
}

class DisplaySyncTest : public ::testing::Test {
protected:
    SmallHeaps heaps;
};

TEST_F(DisplaySyncTest, ShotAndEffectScenesPauseWhenHitStopBeginsAndOneStepAfterItEnds) {
    // Hit-stop over steps 2 and 3: paused in 2, 3 and 4.
    const std::vector<SyncRow> around = {{false, false}, {false, false}, {true, true},
                                         {true, true},   {false, true},  {false, false}};
    // Stopped from the first sync: that sync never pauses.
    const std::vector<SyncRow> stoppedFromTheStart = {
        {true, false}, {true, true}, {false, true}, {false, false}};
    for (const std::vector<SyncRow>* rows : {&around, &stoppedFromTheStart}) {
        {
            SCOPED_TRACE("shot");
            LShot shot;
            shot.attachedScene = RRef<RSceneNode>(new RSceneNode);
            runSyncRows(shot, *shot.attachedScene, *rows);
            EXPECT_EQ(shot.sceneFlags & 0x01, 0);
        }
        {
            SCOPED_TRACE("effect");
            LEffect effect;
            effect.attachedScene = RRef<RSceneNode>(new RSceneNode);
            runSyncRows(effect, *effect.attachedScene, *rows);
            EXPECT_EQ(effect.sceneFlags & 0x01, 0);
        }
    }
}

TEST_F(DisplaySyncTest, ObjectsWithoutASceneKeepTheirSceneFlags) {
    LEffect effect;
    effect.hitStopCount = 3;
    effect.syncPhase();
    effect.syncPhase();
    EXPECT_EQ(effect.sceneFlags, 0x01);
    LShot shot;
    shot.syncPhase();
    EXPECT_EQ(shot.sceneFlags, 0x01);
}

// What the draw callback saw of the object.
Vec3 displaySyncSeenPrevious;
std::uint16_t displaySyncSeenPreviousMotion = 0;
int displaySyncCalls = 0;

void displaySyncRecordingCallback(LDisplay* object) {
    displaySyncSeenPrevious = object->previousPosition;
    displaySyncSeenPreviousMotion = object->previousMotionId;
    ++displaySyncCalls;
}

TEST_F(DisplaySyncTest, TheDrawCallbackRunsBeforeThePreviousPositionAndMotionFollow) {
    LDisplay display;
    EXPECT_EQ(display.drawCallback, &noDrawCallback);
    display.drawCallback = &displaySyncRecordingCallback;
    displaySyncCalls = 0;
    struct Step {
        Vec3 position;
        std::uint16_t motion;
    } steps[] = {{{1.0f, 0.0f, 0.0f}, 10}, {{2.0f, 0.5f, 0.0f}, 10}, {{2.0f, 0.5f, -1.0f}, 11}};
    Vec3 previous;
    std::uint16_t previousMotion = 0;
    for (const Step& s : steps) {
        display.position = s.position;
        display.motionId = s.motion;
        display.syncPhase();
        EXPECT_EQ(displaySyncSeenPrevious.x, previous.x) << "the callback sees the last step's";
        EXPECT_EQ(displaySyncSeenPreviousMotion, previousMotion);
        EXPECT_EQ(display.previousPosition.x, s.position.x);
        EXPECT_EQ(display.previousPosition.y, s.position.y);
        EXPECT_EQ(display.previousPosition.z, s.position.z);
        EXPECT_EQ(display.previousMotionId, s.motion);
        previous = s.position;
        previousMotion = s.motion;
    }
    EXPECT_EQ(displaySyncCalls, 3);
}

} // namespace display_sync_tests
