// Two fighters stepping through the battle world on stage 1: side 0's main fighter on input
// slot 0 and side 1's on slot 1, both read from their devices, facing each other, each driven by a
// scripted input that the net-play session hands out as the side's local device, with a fake battle
// mode registered and the battle world reset as a game mode's scene set-up resets it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "game/battle/battle_world_step.h"
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/stage_bounds.h"
#include "game/battle/state_hasher.h"
#include "game/netplay/net_play_session.h"
#include "tests/fighter/fighter_spawn_fixture.h"
#include "tests/support/battle/fake_battle_mode.h"
#include "tests/support/scripted_input.h"

namespace fighter_phase_fixture {

// The scripted input of each side, made afresh by every test.
inline std::optional<ScriptedInput>& sideInputSlot(std::int32_t side) {
    static std::optional<ScriptedInput> inputs[2];
    return inputs[side & 1];
}

inline ScriptedInput& sideInput(std::int32_t side) {
    return *sideInputSlot(side);
}

inline RInput* sideDeviceEntry(std::int32_t side) {
    return side == 0 || side == 1 ? &sideInput(side) : nullptr;
}

// Keeps the fighter in whatever action it is in, with nothing starting on its own: the action
// hook does nothing and every move-start slot answers false, so that a test's own hooks decide
// what the fighter does.
inline void holdAction(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &fighterHookDoesNothing;
    for (FighterTestHook* slot :
         {&hooks.onTryMovement, &hooks.onTryAttack1, &hooks.onTryAttack2, &hooks.onTryAttack3,
          &hooks.onTryAttack4, &hooks.onTryNeutralMove, &hooks.onTryGrab, &hooks.onTrySpecial,
          &hooks.onTrySuper, &hooks.onTryGaugeAction, &hooks.onTryPartnerCall})
        *slot = &fighterHookAnswersFalse;
}

class FighterPhaseTest : public fighter_fixture::FighterTest {
protected:
    // The character ids of the two fighters (the asset rows of the cache's slots 0 and 2).
    static constexpr std::int32_t FIRST_CHARACTER = 5;
    static constexpr std::int32_t SECOND_CHARACTER = 8;

    void SetUp() override {
        FighterTest::SetUp();
        sideInputSlot(0).emplace();
        sideInputSlot(1).emplace();
        auto* session = new NetPlaySession;
        NetPlaySession::LocalInputAccess access;
        access.sideDevice = &sideDeviceEntry;
        session->setLocalInputAccess(access);
        NetPlaySession::install(session);
        mode.emplace();
        state().setLocalSide(0);
    }

    void TearDown() override {
        mode.reset();
        NetPlaySession::destroyInstance();
        FighterTest::TearDown();
        sideInputSlot(0).reset();
        sideInputSlot(1).reset();
    }

    // Loads both characters (with the given motions, or the stand motions) and spawns the two
    // main fighters 1.0 apart, each the other's opponent.
    void spawnPair(const FighterFixtureDesc& motions = fighter_fixture::standMotions()) {
        load(0, FIRST_CHARACTER, motions);
        load(2, SECOND_CHARACTER, motions);
        resetCollisionWorld();
        objects().resetForBattle();
        setStageBounds(1);
        first = spawnCharacter(LCharacter::KIND_MAIN, false, 0, FIRST_CHARACTER, 0, 0,
                               LCharacter::CONTROL_DEVICE, nullptr, nullptr, 1);
        second = spawnCharacter(LCharacter::KIND_MAIN, false, 1, SECOND_CHARACTER, 0, 1,
                                LCharacter::CONTROL_DEVICE, nullptr, nullptr, 2);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        first->position.x = -0.5f;
        second->position.x = 0.5f;
        first->opponentHandle = second->handle;
        second->opponentHandle = first->handle;
    }

    // One logic step: both inputs latched, then the battle world's step.
    void step() {
        pollAndLatch(sideInput(0));
        pollAndLatch(sideInput(1));
        stepBattleWorld();
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }

    static std::uint64_t fighterHash(const LCharacter& fighter) {
        StateHasher hasher;
        hashObjectState(hasher, fighter);
        return hasher.value();
    }

    std::optional<FakeBattleMode> mode;
    LCharacter* first = nullptr;
    LCharacter* second = nullptr;
};

} // namespace fighter_phase_fixture
