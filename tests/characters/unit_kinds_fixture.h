// A character unit's shot and effect kinds spawned directly: the shot test fixture with both
// spawner tables holding the common kinds and the unit's own (saved and given back around each
// test), and a stage from −10 to 10.
#pragma once

#include <optional>

#include "game/battle/effect_factory.h"
#include "game/battle/shot_factory.h"
#include "game/battle/shot_spawners.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/effects/common_effects.h"
#include "game/characters/shots/common_shots.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"

class UnitKindsTest : public ShotTest {
protected:
    using ShotFiller = void (*)(ShotSpawnerTable&);
    using EffectFiller = void (*)(EffectSpawnerTable&);

    UnitKindsTest(ShotFiller unitShots, EffectFiller unitEffects)
        : m_unitShots(unitShots), m_unitEffects(unitEffects) {}

    void SetUp() override {
        ShotTest::SetUp();
        m_tables.emplace();
        ShotSpawnerTable shots;
        commonFillShotSpawners(shots);
        if (m_unitShots)
            m_unitShots(shots);
        setShotSpawners(shots);
        EffectSpawnerTable effects;
        commonFillEffectSpawners(effects);
        if (m_unitEffects)
            m_unitEffects(effects);
        setEffectSpawners(effects);
        m_savedBounds = stageBounds;
        stageBounds = StageBounds{};
        stageBounds.leftWall = -10.0f;
        stageBounds.rightWall = 10.0f;
    }
    void TearDown() override {
        stageBounds = m_savedBounds;
        m_tables.reset();
        ShotTest::TearDown();
    }

private:
    ShotFiller m_unitShots;
    EffectFiller m_unitEffects;
    std::optional<SavedSpawnerTables> m_tables;
    StageBounds m_savedBounds;
};
