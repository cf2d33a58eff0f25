// The computer opponent's tests: two spawned fighters (character 5 on side 0, character 8 on
// side 1) with each other as target, a scripted draw source for the game generator, and the
// three decision entry points replaced by recorders.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/camera_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/fighter/cpu_opponent.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace cpu_fixture {

// The draw r for which int(r x span) is k.
inline float giving(int k, float span) {
    return (static_cast<float>(k) + 0.5f) / span;
}
inline float of101(int k) {
    return giving(k, 101.0f);
}
inline float of1001(int k) {
    return giving(k, 1001.0f);
}
inline float of10001(int k) {
    return giving(k, 10001.0f);
}
// A draw that passes every chance above 0 and one that fails every chance below 100 %.
inline constexpr float PASS = 0.0f;
inline constexpr float FAIL = 0.99999f;

// The scripted queue, cleared again when the test's scope ends.
class PinnedDraws {
public:
    PinnedDraws(std::initializer_list<float> values) : m_count(values.size()) {
        const std::vector<float> queue(values);
        setScriptedGameDraws(queue.data(), queue.size());
    }
    ~PinnedDraws() { clearScriptedGameDraws(); }
    PinnedDraws(const PinnedDraws&) = delete;
    PinnedDraws& operator=(const PinnedDraws&) = delete;

    // Every listed draw was taken, and not one more.
    void expectAllTaken() const {
        EXPECT_EQ(scriptedGameDrawsTaken(), m_count);
        EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
    }

private:
    std::size_t m_count;
};

// The calls the decision modes made at the three entry points.
struct EntryCalls {
    std::vector<std::int32_t> attackStrengths;
    int superCalls = 0;
    int commonSteps = 0;
    int thinkCalls = 0;
};

inline EntryCalls& recordedCalls() {
    static EntryCalls calls;
    return calls;
}

inline void recordAttack(LCharacter& /*fighter*/, std::int32_t strength) {
    recordedCalls().attackStrengths.push_back(strength);
}
inline bool recordSuper(LCharacter& /*fighter*/) {
    ++recordedCalls().superCalls;
    return false;
}
inline void recordCommonStep(LCharacter& /*fighter*/) {
    ++recordedCalls().commonSteps;
}
// The onCpuThink hook of the modes' tests: counted, producing nothing, so that a mode's own
// draws and inputs are all a case sees.
inline bool recordThink(LCharacter* /*fighter*/) {
    ++recordedCalls().thinkCalls;
    return false;
}

class CpuTest : public fighter_phase_fixture::FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        recordedCalls() = EntryCalls{};
        CpuDecisionEntries entries;
        entries.attackDecision = &recordAttack;
        entries.trySuper = &recordSuper;
        entries.commonStep = &recordCommonStep;
        setCpuDecisionEntries(entries);
    }
    void TearDown() override {
        clearScriptedGameDraws();
        setCpuDecisionEntries(CpuDecisionEntries{});
        FighterPhaseTest::TearDown();
    }

    // The pair spawned, the first fighter set up as a measured computer opponent at the given
    // factors with the second as its live target, no shot about, no traits and the recording
    // onCpuThink hook (the tests of cpuDecide call it themselves).
    void spawnOpponents(float reactionChance = 1.0f, float levelFactor = 1.0f) {
        spawnPair();
        CpuAiState& cpu = first->cpuState;
        cpu.targetHandle = second->handle;
        cpu.reactionChance = reactionChance;
        cpu.levelFactor = levelFactor;
        cpu.flags = 0;
        cpu.situation = 0;
        cpu.shotDistance = cpu.shotDx = cpu.shotDy = 100.0f;
        cpu.reach = 1.0f;
        second->cpuState.reach = 1.0f;
        first->hooks.onCpuThink = &recordThink;
    }

    static EntryCalls& calls() { return recordedCalls(); }
};

// A shot at the origin, put into the fighter's owned shot slot; in play under CpuCameraTest.
inline void ownShotInPlay(LCharacter& fighter, int slot) {
    const std::uint32_t handle =
        battleObjectManager()->create(OBJTYPE_SHOT, "CpuOwnedShot", nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
    LShot* shot = LObject::asShot(objectFromHandle(handle));
    ASSERT_TRUE(shot);
    shot->position = Vec3{0.0f, 1.0f, 0.0f};
    fighter.ownedShots[slot] = handle;
    ASSERT_FALSE(fighter.ownedShotDistance(slot)) << "the shot is in play";
}

inline RRef<RCameraNode>& cpuFixtureCamera() {
    static RRef<RCameraNode> camera;
    return camera;
}

// A battle camera looking at the origin, so that an owned shot there is in play (the owned shot
// slots count a shot off screen as free).
class CpuCameraTest : public CpuTest {
protected:
    void SetUp() override {
        CpuTest::SetUp();
        savedAccess = battleAppAccess();
        BattleAppAccess access = savedAccess;
        RRef<RCameraNode>& camera = cpuFixtureCamera();
        camera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        camera->setPosition(Vec3{0.0f, 2.0f, 10.0f});
        camera->setTargetPoint(Vec3{0.0f, 2.0f, 0.0f});
        camera->setViewportSize(1280, 720);
        access.middleWorldCamera = [] { return cpuFixtureCamera(); };
        setBattleAppAccess(access);
    }
    void TearDown() override {
        setBattleAppAccess(savedAccess);
        cpuFixtureCamera() = nullptr;
        CpuTest::TearDown();
    }

private:
    BattleAppAccess savedAccess;
};

} // namespace cpu_fixture
