// The stage bounds and the fighters' stage collision: the hooks over one table of focus, kind,
// play type, battle step and start position; the partner hook; the reachable area; the stage
// table's rows through setStageBounds; and the call that hands a fighter's body size and the
// stage focus to its hook.
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/stage_tint.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/fake_battle_mode.h"

namespace {

// Puts fighters at chosen positions on one known stage row and checks where the collision leaves
// them and which contact bits they get. The fixture loads that row into the global bounds before
// each test, so the expected numbers follow from walls at -6 and 6, ground 0, ceiling 8 and depth
// -1 to 1. Fighters come from the shared object table, and the looping tests kill and sweep each
// one before the next case. One test swaps the fighter's hook for a recorder, to see what
// applyStageCollision passes on and what it does to the flags afterwards.
constexpr std::int32_t STAGE_TEST_ROW = 3;

class StageCollision : public BattleTest {
protected:
    // The row is loaded after the base set-up and replaces whatever the global bounds held, so no
    // test depends on the one before it.
    void SetUp() override {
        BattleTest::SetUp();
        setStageBounds(STAGE_TEST_ROW);
    }
    // setStageBounds writes globals that outlive the fixture: the bounds, their loaded flag and
    // the tint. Without this the next test in the process would start with this row still in
    // place.
    void TearDown() override {
        stageBounds = StageBounds{};
        stageBoundsLoaded = false;
        resetStageTint();
        BattleTest::TearDown();
    }

    // The object is created in the table, looked up again by its handle and narrowed to a
    // character. The result can be null, so callers assert on it before use.
    LCharacter* makeFighter() {
        const std::uint32_t handle =
            objects().create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
        return LObject::asCharacter(objectFromHandle(handle));
    }
};

// Sideways, the view's edge takes precedence over the wall stop. With focus 3.3 the view ends at
// 5.75: a start at 5.9 is beyond it and ends at 5.75, while a start at 5.6 is inside it and is
// held to the wall stop at 5.5.
TEST_F(StageCollision, TheMainHookKeepsAFighterInsideTheStageAndTheView) {
    // Training stops pushing only while a battle mode below step 9 runs; -1: no battle mode.
    struct Case {
        const char* name;
        float focus;
        // Kind 0 stops 0.5 short of a wall, kind 1 at the wall itself, and kind 2 is not held at
        // all. At focus 5 a start at 7 ends at 5.5 for kind 0 and at 6 for kind 1.
        std::uint8_t kind;
        // 4 is training. Where it does not push, the side bits are still reported, so x stays 3
        // with flags 0x89, and the ground and depth limits still apply.
        std::int32_t playType;
        std::int32_t step;
        Vec3 start;
        // Measured up from y to find the head: 7 + 1.5 = 8.5 is over the ceiling at 8, so y comes
        // down to 8 - 1.5 = 6.5.
        float height;
        Vec3 expected;
        // 0x01 is on the ground, 0x02 at the ceiling, 0x04 and 0x08 past the left or right stop,
        // 0x10 and 0x20 past the back or front depth limit, 0x40 and 0x80 near the left or right
        // edge. A grounded fighter stopped on the right has 0x80 + 0x08 + 0x01 = 0x89.
        std::uint8_t flags;
    };
    // Depth stops lie 0.1 inside the row's limits, so z 0.95 comes back to 0.9. The starts 2.4 and
    // 2.39 lie on either side of the nearness threshold for the edge at 2.45: the first gets 0x80
    // without being moved, the second does not.
    const Case cases[] = {
        {"focus 0: the view's right edge", 0.0f, 0, 3, -1, {3, 0, 0}, 1.5f, {2.45f, 0, 0}, 0x89},
        {"focus 0: the view's left edge", 0.0f, 0, 3, -1, {-3, 0, 0}, 1.5f, {-2.45f, 0, 0}, 0x45},
        {"focus 5: the wall less 0.5, not 7.45",
         5.0f,
         0,
         3,
         -1,
         {7, 0, 0},
         1.5f,
         {5.5f, 0, 0},
         0x89},
        {"focus 5, wide: at the wall", 5.0f, 1, 3, -1, {7, 0, 0}, 1.5f, {6, 0, 0}, 0x89},
        {"focus -5: the left wall plus 0.5",
         -5.0f,
         0,
         3,
         -1,
         {-7, 0, 0},
         1.5f,
         {-5.5f, 0, 0},
         0x45},
        {"focus 3.3: beyond the view's edge 5.75",
         3.3f,
         0,
         3,
         -1,
         {5.9f, 0, 0},
         1.5f,
         {3.3f + 2.45f, 0, 0},
         0x89},
        {"focus 3.3: inside the view but past the wall stop",
         3.3f,
         0,
         3,
         -1,
         {5.6f, 0, 0},
         1.5f,
         {5.5f, 0, 0},
         0x89},
        {"below the ground: lifted", 0.0f, 0, 3, -1, {0, -0.3f, 0}, 1.5f, {0, 0, 0}, 0x01},
        {"the head above the ceiling", 0.0f, 0, 3, -1, {0, 7, 0}, 1.5f, {0, 6.5f, 0}, 0x02},
        {"in the air, nothing touched", 0.0f, 0, 3, -1, {0, 2, 0}, 1.5f, {0, 2, 0}, 0x00},
        {"the front depth limit", 0.0f, 0, 3, -1, {0, 0, 0.95f}, 1.5f, {0, 0, 0.9f}, 0x21},
        {"the back depth limit", 0.0f, 0, 3, -1, {0, 0, -0.95f}, 1.5f, {0, 0, -0.9f}, 0x11},
        {"0.05 from the right edge: near", 0.0f, 0, 3, -1, {2.4f, 0, 0}, 1.5f, {2.4f, 0, 0}, 0x81},
        {"just beyond 0.05 from the right edge",
         0.0f,
         0,
         3,
         -1,
         {2.39f, 0, 0},
         1.5f,
         {2.39f, 0, 0},
         0x01},
        {"0.05 from the left edge: near", 0.0f, 0, 3, -1, {-2.4f, 0, 0}, 1.5f, {-2.4f, 0, 0}, 0x41},
        {"kind 2: untouched, no flags", 0.0f, 2, 3, -1, {9, -1, 5}, 1.5f, {9, -1, 5}, 0x00},
        {"training before step 9: bits without a push",
         0.0f,
         0,
         4,
         5,
         {3, 0, 0},
         1.5f,
         {3, 0, 0},
         0x89},
        {"training before step 9, left", 0.0f, 0, 4, 8, {-3, 0, 0}, 1.5f, {-3, 0, 0}, 0x45},
        {"training before step 9 still grounds and limits depth",
         0.0f,
         0,
         4,
         0,
         {0, -1, 2},
         1.5f,
         {0, 0, 0.9f},
         0x21},
        {"training at step 9 pushes", 0.0f, 0, 4, 9, {3, 0, 0}, 1.5f, {2.45f, 0, 0}, 0x89},
        {"training without a battle mode pushes",
         0.0f,
         0,
         4,
         -1,
         {3, 0, 0},
         1.5f,
         {2.45f, 0, 0},
         0x89},
        {"another play type before step 9 pushes",
         0.0f,
         0,
         3,
         5,
         {3, 0, 0},
         1.5f,
         {2.45f, 0, 0},
         0x89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().setPlayType(c.playType);
        // Declared inside the loop so that a battle mode lasts for one case. The hook is not
        // handed it, so a mode left over would silently change the training cases that expect
        // none.
        std::optional<FakeBattleMode> mode;
        if (c.step >= 0) {
            mode.emplace();
            mode->step = c.step;
        }
        LCharacter* fighter = makeFighter();
        ASSERT_NE(fighter, nullptr);
        fighter->position = c.start;
        // Every bit starts set, so one that the hook fails to clear shows up; even kind 2 must
        // bring this to 0x00.
        fighter->contactFlags = 0xFF;
        const float focus = c.focus;
        // The width of 99 must not matter: the expected stops come from focus, walls and kind
        // alone.
        EXPECT_FALSE(LCharacter::collideWithStage(fighter, c.height, 99.0f, &focus, 0.0f, c.kind));
        EXPECT_FLOAT_EQ(fighter->position.x, c.expected.x);
        EXPECT_FLOAT_EQ(fighter->position.y, c.expected.y);
        EXPECT_FLOAT_EQ(fighter->position.z, c.expected.z);
        EXPECT_EQ(fighter->contactFlags, c.flags);
        killObject(fighter);
        objects().removeDeadObjects();
    }
}

TEST_F(StageCollision, AFootOffsetRaisesTheGround) {
    LCharacter* fighter = makeFighter();
    ASSERT_NE(fighter, nullptr);
    fighter->position = Vec3{0.0f, 0.1f, 0.0f};
    const float focus = 0.0f;
    LCharacter::collideWithStage(fighter, 1.5f, 0.0f, &focus, 0.25f, 0);
    EXPECT_FLOAT_EQ(fighter->position.y, 0.25f);
    EXPECT_EQ(fighter->contactFlags, 0x01);
}

TEST_F(StageCollision, APartnerOnlyStandsOnTheGround) {
    for (const std::uint8_t kind : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(kind));
        LCharacter* partner = makeFighter();
        ASSERT_NE(partner, nullptr);
        // x 9 is past the wall at 6 and z 5 past the depth limit at 1, yet both must stay; only y
        // is corrected. The flags end as 0x01 alone, for kind 2 as well, which the main hook would
        // leave untouched.
        partner->position = Vec3{9.0f, -0.3f, 5.0f};
        partner->contactFlags = 0xFF;
        const float focus = 0.0f;
        // With a height of 20 the head is far above the ceiling at 8, which shows that the partner
        // hook has no ceiling check either.
        EXPECT_FALSE(
            LCharacter::collideWithStageAsPartner(partner, 20.0f, 1.0f, &focus, 0.0f, kind));
        EXPECT_FLOAT_EQ(partner->position.x, 9.0f);
        EXPECT_FLOAT_EQ(partner->position.y, 0.0f);
        EXPECT_FLOAT_EQ(partner->position.z, 5.0f);
        EXPECT_EQ(partner->contactFlags, 0x01);
        killObject(partner);
        objects().removeDeadObjects();
    }
}

// The box is wider than what the main hook allows: for kind 0 it reaches the wall at -6 rather
// than -5.5, and depth runs to the full -1 and 1 rather than 0.9.
TEST_F(StageCollision, TheReachableAreaIsTheNarrowedStageBox) {
    struct Case {
        float focus;
        std::uint8_t kind;
        Vec3 minimum;
        Vec3 maximum;
    };
    // At focus 5 the view spans 2.55 to 7.45 and the wall cuts the right side to 6. The bottom is
    // ground plus foot offset, 0.2, and the top is ceiling less height, 6.5. Kind 2 gives an
    // inverted box, minimum above maximum, so no position lies inside it.
    const Case cases[] = {
        {1.0f, 0, {1.0f - 2.45f, 0.2f, -1.0f}, {1.0f + 2.45f, 8.0f - 1.5f, 1.0f}},
        {5.0f, 1, {5.0f - 2.45f, 0.2f, -1.0f}, {6.0f, 8.0f - 1.5f, 1.0f}},
        {-5.0f, 0, {-6.0f, 0.2f, -1.0f}, {-5.0f + 2.45f, 8.0f - 1.5f, 1.0f}},
        {0.0f, 2, {1e37f, 1e37f, 1e37f}, {-1e37f, -1e37f, -1e37f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        StageBox box;
        const StageBox& answered = stageBoundsBox(box, &c.focus, 0.2f, c.kind, 1.5f);
        // The answer refers to the caller's own box, so it is valid only as long as that box is.
        EXPECT_EQ(&answered, &box);
        EXPECT_FLOAT_EQ(box.minimum.x, c.minimum.x);
        EXPECT_FLOAT_EQ(box.minimum.y, c.minimum.y);
        EXPECT_FLOAT_EQ(box.minimum.z, c.minimum.z);
        EXPECT_FLOAT_EQ(box.maximum.x, c.maximum.x);
        EXPECT_FLOAT_EQ(box.maximum.y, c.maximum.y);
        EXPECT_FLOAT_EQ(box.maximum.z, c.maximum.z);
    }
}

TEST_F(StageCollision, SetStageBoundsCopiesARowAndFallsBackToTheEmptyRow) {
    // SetUp has already loaded this row, so the flag, tint and blend mode are first given other
    // values; otherwise the checks could pass on leftovers.
    stageBoundsLoaded = false;
    setStageTint(Vec4{0.5f, 0.5f, 0.5f, 0.5f});
    setStageBlendMode(1);
    EXPECT_EQ(setStageBounds(3), 255);
    EXPECT_TRUE(stageBoundsLoaded);
    const Vec4& tint = stageTint();
    EXPECT_EQ(tint.x, 1.0f);
    EXPECT_EQ(tint.y, 1.0f);
    EXPECT_EQ(tint.z, 1.0f);
    EXPECT_EQ(tint.w, 1.0f);
    EXPECT_EQ(stageBlendMode(), 4);
    EXPECT_EQ(stageBounds.leftWall, -6.0f);
    EXPECT_EQ(stageBounds.ground, 0.0f);
    EXPECT_EQ(stageBounds.backLimit, -1.0f);
    EXPECT_EQ(stageBounds.rightWall, 6.0f);
    EXPECT_EQ(stageBounds.ceiling, 8.0f);
    EXPECT_EQ(stageBounds.frontLimit, 1.0f);
    EXPECT_EQ(stageBounds.cameraArea[0], -3.0f);
    EXPECT_EQ(stageBounds.cameraArea[1], 0.88f);
    EXPECT_EQ(stageBounds.cameraArea[2], 3.0f);
    EXPECT_EQ(stageBounds.cameraArea[3], 3.3f);

    // Numbers outside the table take the empty row 0 instead of reading past it.
    for (const std::int32_t outside : {16, -1, 1000}) {
        SCOPED_TRACE(outside);
        // Row 3 is loaded again before each number, so the zeros below must come from this
        // fallback and not from the previous round.
        setStageBounds(3);
        EXPECT_EQ(setStageBounds(outside), 0);
        EXPECT_EQ(stageBounds.rightWall, 0.0f);
        EXPECT_EQ(stageBounds.ceiling, 0.0f);
        EXPECT_EQ(stageBounds.cameraArea[3], 0.0f);
        EXPECT_EQ(stageTint().w, 0.0f);
    }
}

// What the recording hook was given.
struct StageHookCall {
    int count = 0;
    LCharacter* fighter = nullptr;
    float height = 0.0f;
    float width = 0.0f;
    const float* focusX = nullptr;
    float focusValue = 0.0f;
    // This and kind start at values the test does not expect, so a foot offset of 0 that was
    // passed can be told from one never recorded.
    float footOffset = -1.0f;
    std::uint8_t kind = 0xFF;
};
// Global because the hook is a plain function pointer and has nowhere else to keep what it saw.
// Tests reset it before use.
StageHookCall stageHookCall;

bool recordStageHook(LCharacter* fighter, float height, float width, const float* focusX,
                     float footOffset, std::uint8_t kind) {
    // Replaces the whole record but carries the count on, so the fields describe the latest call.
    // The focus is read during the call, and its address is kept for comparison.
    stageHookCall = StageHookCall{stageHookCall.count + 1, fighter,    height, width, focusX,
                                  focusX ? *focusX : 0.0f, footOffset, kind};
    // Reports a grounded fighter, so that the test can see whether applyStageCollision keeps or
    // clears the bit afterwards.
    fighter->contactFlags = 0x01;
    return true;
}

TEST_F(StageCollision, ApplyStageCollisionHandsTheBodyAndFocusToTheHook) {
    CharacterAssetRecord record;
    record.width = 0.8f;
    record.height = 1.6f;
    RRef<BGStageManager> stage = battle().app().bgStageManager();
    ASSERT_TRUE(stage);
    stage->setFocus(Vec3{1.5f, 0.0f, 0.0f});

    LCharacter* fighter = makeFighter();
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->hooks.onStageCollision, &LCharacter::collideWithStage);
    fighter->assetRecord = &record;
    fighter->collisionKind = 1;
    fighter->hooks.onStageCollision = &recordStageHook;
    stageHookCall = StageHookCall{};
    LCharacter::applyStageCollision(fighter);
    EXPECT_EQ(stageHookCall.count, 1);
    EXPECT_EQ(stageHookCall.fighter, fighter);
    EXPECT_EQ(stageHookCall.height, 1.6f);
    EXPECT_EQ(stageHookCall.width, 0.8f);
    // Compares addresses: the hook is given the manager's own focus, not a copy of it.
    EXPECT_EQ(stageHookCall.focusX, stage->focusX());
    EXPECT_EQ(stageHookCall.focusValue, 1.5f);
    EXPECT_EQ(stageHookCall.footOffset, 0.0f);
    EXPECT_EQ(stageHookCall.kind, 1);
    EXPECT_EQ(fighter->contactFlags, 0x01);

    // The airborne override clears the grounded bit the hook set.
    fighter->airborneOverride = 1;
    LCharacter::applyStageCollision(fighter);
    EXPECT_EQ(stageHookCall.count, 2);
    EXPECT_EQ(fighter->contactFlags, 0x00);

    // With the real hook too: lifted to the ground, but not grounded.
    fighter->hooks.onStageCollision = &LCharacter::collideWithStage;
    fighter->collisionKind = 0;
    // The override is still 1 here. At focus 1.5 the view's left edge is at -0.95, so x 0 is near
    // neither side and the ground bit is the only one to clear.
    fighter->position = Vec3{0.0f, -0.3f, 0.0f};
    LCharacter::applyStageCollision(fighter);
    EXPECT_EQ(fighter->position.y, 0.0f);
    EXPECT_EQ(fighter->contactFlags, 0x00);
}

TEST_F(StageCollision, ApplyStageCollisionLeavesOtherObjectsAlone) {
    const std::uint32_t handle = objects().create(OBJTYPE_SHOT, "shot", nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr);
    LMove* shot = LObject::asMove(objectFromHandle(handle));
    ASSERT_NE(shot, nullptr);
    shot->position = Vec3{9.0f, -3.0f, 4.0f};
    // A mixed pattern without the ground bit: grounding the shot would turn it into 0x5B, and a
    // reset would turn it into 0x00.
    shot->contactFlags = 0x5A;
    stageHookCall = StageHookCall{};
    LCharacter::applyStageCollision(shot);
    LCharacter::applyStageCollision(nullptr);
    EXPECT_EQ(stageHookCall.count, 0);
    EXPECT_EQ(shot->contactFlags, 0x5A);
    EXPECT_EQ(shot->position.y, -3.0f);
}

} // namespace
