// The installer tests' table of hook slots: each slot by name with the function an installer
// must leave there (null: the constructor's default stays), checked over a fighter the
// installer ran on against one it did not.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_hook_block.h"
#include "game/fighter/character_construction.h"

namespace hook_slot_rows {

struct SlotRow {
    const char* name;
    FighterHook FighterHookBlock::*act = nullptr;
    FighterTestHook FighterHookBlock::*test = nullptr;
    FighterHook expectedAct = nullptr;
    FighterTestHook expectedTest = nullptr;
};

inline SlotRow actSlot(const char* name, FighterHook FighterHookBlock::*slot,
                       FighterHook expected) {
    return SlotRow{name, slot, nullptr, expected, nullptr};
}
inline SlotRow testSlot(const char* name, FighterTestHook FighterHookBlock::*slot,
                        FighterTestHook expected) {
    return SlotRow{name, nullptr, slot, nullptr, expected};
}

// A fighter with the constructor's defaults and no installer run.
inline std::unique_ptr<LCharacter> bareFighter() {
    auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    return fighter;
}

// Every row holds what it names after install ran on a fresh fighter, and the stage-collision
// slot keeps its default; answers how many rows name a function.
inline int expectSlots(const std::vector<SlotRow>& rows, void (*install)(LCharacter&)) {
    const auto defaults = bareFighter();
    const auto fighter = bareFighter();
    install(*fighter);
    int written = 0;
    for (const SlotRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.act) {
            const FighterHook expected =
                row.expectedAct ? row.expectedAct : defaults->hooks.*row.act;
            EXPECT_EQ(fighter->hooks.*row.act, expected);
            written += row.expectedAct ? 1 : 0;
        } else {
            const FighterTestHook expected =
                row.expectedTest ? row.expectedTest : defaults->hooks.*row.test;
            EXPECT_EQ(fighter->hooks.*row.test, expected);
            written += row.expectedTest ? 1 : 0;
        }
    }
    EXPECT_EQ(fighter->hooks.onStageCollision, defaults->hooks.onStageCollision);
    return written;
}

// Each id leaves a fighter whose action hook is update as the common dispatcher leaves it: the
// ids of none of the unit's moves are passed on whole.
inline void expectCommonDispatch(void (*update)(LCharacter*),
                                 std::initializer_list<std::uint16_t> actions) {
    for (const std::uint16_t action : actions) {
        SCOPED_TRACE(action);
        const auto unit = bareFighter();
        const auto common = bareFighter();
        for (LCharacter* f : {unit.get(), common.get()}) {
            f->actionId = action;
            f->actionFrame = 100;
            f->frameEvents.endPassed = 1;
        }
        update(unit.get());
        LCharacter::updateCommonAction(common.get());
        EXPECT_EQ(unit->actionId, common->actionId);
        EXPECT_EQ(unit->motionId, common->motionId);
        EXPECT_EQ(unit->actionStep, common->actionStep);
    }
}

} // namespace hook_slot_rows
