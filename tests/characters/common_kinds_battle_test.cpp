// The common kinds in whole battles over the generated content: the common gauge attack's
// hidden shots, the status marks of the owned-effect slots, the ice block of the frozen actions
// and the no-damage aura, each with the real spawners the application installs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/characters/effects/common_effects.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"

namespace common_kinds_battle_tests {
namespace {

// Side 0 is character 5 in its sixth colour, which may use the gauge attack, its gauge 1 full in
// training; the gauge attack's input is typed while a light normal runs (as the special-action
// battles type it).
constexpr char GAUGE_ATTACK_BATTLE[] = "seed 5\n"
                                       "stage 1\n"
                                       "play 4\n"
                                       "main 0 5 colour 6\n"
                                       "main 1 8\n"
                                       "training 0 gauge1 6\n"
                                       "training 1 keep-alive 0\n"
                                       "steps 400\n"
                                       "40 0 1\n"
                                       "53 0 U\n"
                                       "55 0 U\n"
                                       "57-58 0 1 2 3\n";

// No input line is typed here, so neither fighter is given a command by the script; the tests that
// use it bring in their state through a change at a chosen step. At 160 steps it runs well past
// the latest such change, at step 60.
constexpr char PLAIN_BATTLE[] = "seed 7\n"
                                "stage 1\n"
                                "play 4\n"
                                "main 0 5\n"
                                "main 1 8\n"
                                "steps 160\n";

// What one shot showed over its life, in steps counted by the test. A firstStep of -1 means not
// yet seen, and firstPosition is meaningful only once that has been replaced.
struct ShotSeen {
    int firstStep = -1;
    int lastStep = -1;
    Vec3 firstPosition;
    bool moved = false;
};

// Plays the text with change run before the logic of its step on the fighter of side 0 or 1;
// check sees every step.
script_run::UnitScriptRun play(const std::string& text, int changeStep, int changeSide,
                               const std::function<void(LCharacter&)>& change,
                               const script_run::UnitStepCheck& check) {
    // Handles rather than pointers are kept between steps, and each use looks them up again, so a
    // fighter that has gone is skipped instead of being touched. They are zero until the check of
    // the first step fills them, so a change at step 0 would find no fighter.
    std::uint32_t fighters[2] = {};
    BattleRunOptions options;
    // The hook captures this function's locals by reference, which holds because the whole run
    // ends before play returns. Passing -1 with an empty change, as the gauge attack test does,
    // leaves the battle untouched.
    options.beforeStepFault = [&](std::int32_t step) {
        if (step != changeStep || !change)
            return;
        if (LCharacter* fighter = LObject::asCharacter(objectFromHandle(fighters[changeSide])))
            change(*fighter);
    };
    return script_run::playUnitScript(
        text, script_run::projectRoot(), options,
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            // Runs after the step's logic, so the handles stored here serve the hook of the next
            // step. A side without a fighter keeps its former handle.
            for (int side = 0; side < 2; ++side)
                if (const LCharacter* f = runner.fighter(side, true))
                    fighters[side] = f->handle;
            if (check)
                check(runner, spawns);
        });
}

TEST(CommonKindBattles, TheGaugeAttackLandsStandingHiddenShotsEveryEighthFrame) {
    // The step of each spawn in order, counted by the test's own counter, which rises once at the
    // end of each check.
    std::vector<int> shotSteps;
    std::map<std::uint32_t, ShotSeen> seen;
    std::vector<std::int16_t> opponentHp;
    int step = 0;
    const script_run::UnitScriptRun run = play(
        GAUGE_ATTACK_BATTLE, -1, 0, {},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            for (const RecordedSpawn& s : spawns)
                if (s.call == SpawnCall::SHOT && s.id == 7) {
                    // Two of these shots in one step would both be noted, giving a gap of 0 that
                    // the spacing check below rejects.
                    shotSteps.push_back(step);
                    EXPECT_EQ(s.shot.spawnerParam, 8);
                }
            // The live objects are walked as well as the spawn records, because a record tells
            // only where a shot began, not whether it moved or how long it stayed.
            const RRef<ObjectManager> objects = battleObjectManager();
            for (const std::uint32_t handle : objects->objectList) {
                const LShot* shot = LObject::asShot(objectFromHandle(handle));
                if (!shot || shot->shotId != 7)
                    continue;
                ShotSeen& s = seen[handle];
                // The first sighting sets the baseline; later steps only extend lastStep and
                // compare against it.
                if (s.firstStep < 0) {
                    s.firstStep = step;
                    s.firstPosition = shot->position;
                }
                s.lastStep = step;
                // Once true it stays true, so a shot that moves away and comes back still counts
                // as moved. Depth is not compared.
                s.moved = s.moved || shot->position.x != s.firstPosition.x ||
                          shot->position.y != s.firstPosition.y;
            }
            const LCharacter* opponent = runner.fighter(1, true);
            // Exactly one entry is pushed per step, 0 when there is no opponent, so that a step
            // number is also an index into this list.
            opponentHp.push_back(opponent ? opponent->hp : 0);
            ++step;
        });
    ASSERT_EQ(run.code, 0) << run.error;
    // Stops the test here when too few shots came, since shotSteps.front() below needs at least
    // one.
    ASSERT_GE(shotSteps.size(), 10u) << "the volley fires";
    for (std::size_t i = 1; i < shotSteps.size(); ++i)
        EXPECT_GE(shotSteps[i] - shotSteps[i - 1], 8) << "one shot every eighth action frame";
    for (const auto& [handle, s] : seen) {
        EXPECT_FALSE(s.moved) << "a hidden shot stands";
        // A shot first seen at step 60 may be last seen at step 68, a difference of 8; still being
        // there at step 69 fails.
        EXPECT_LE(s.lastStep - s.firstStep, 8) << "and lives its parameter's frames at most";
    }
    // The hit points as they stood after the step that spawned the first shot, compared with those
    // after the last step.
    const std::int16_t before = opponentHp[static_cast<std::size_t>(shotSteps.front())];
    EXPECT_LT(opponentHp.back(), before) << "the opponent loses hit points";
}

TEST(CommonKindBattles, AnOwnedSlotShowsItsMarkWithChildrenAndFadesThemWithIt) {
    std::vector<std::int32_t> spawned;
    std::uint32_t mark = 0;
    std::uint32_t child = 0;
    int fadeLength = -1;
    int step = 0;
    const std::function<void(LCharacter&)> onStep = [](LCharacter& f) {
        f.startOwnedEffects(0x20, 200);
    };
    const script_run::UnitScriptRun run = play(
        PLAIN_BATTLE, 40, 0, onStep,
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            if (step == 40) {
                // Shots and effects are gathered alike in spawn order, and only from the step of
                // the change, so the first three ids can be checked by position.
                for (const RecordedSpawn& s : spawns)
                    spawned.push_back(s.id);
                if (const LCharacter* f = runner.fighter(0, true)) {
                    // The mask 0x20 is bit 5 (1 << 5), hence slot 5.
                    mark = f->ownedEffects[5];
                    // Taken now, while the first mark is in the slot, so that the later look at
                    // step 81 follows the child of that mark and not one made by the restart.
                    if (const LEffect* m = LObject::asEffect(objectFromHandle(mark)))
                        child = m->children[0];
                }
            }
            // Restarting the slot fades its running mark over 10 frames.
            if (step == 80)
                if (LCharacter* f = runner.fighter(0, true))
                    f->startOwnedEffects(0x20, 200);
            // The restart is made after the logic of step 80, so its effect on the child is read
            // one step later. A child that is not fading leaves -1, as does one that is gone, and
            // both fail the comparison with 10.
            if (step == 81)
                if (const LEffect* c = LObject::asEffect(objectFromHandle(child)))
                    fadeLength = c->endMode == LEffect::END_MODE_FADING ? c->fadeLength : -1;
            ++step;
        });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GE(spawned.size(), 3u);
    EXPECT_EQ(spawned[0], 255);
    EXPECT_EQ(spawned[1], 66);
    EXPECT_EQ(spawned[2], 68);
    EXPECT_NE(mark, 0u);
    EXPECT_NE(child, 0u);
    EXPECT_EQ(fadeLength, 10) << "the mark's 10-frame fade reaches its child";
}

TEST(CommonKindBattles, TheFrozenActionShowsTheIceBlockAndTheNoDamageActionTheAura) {
    struct Case {
        const char* name;
        std::function<void(LCharacter&)> change;
        std::int32_t effectId;
    } cases[] = {
        {"278", [](LCharacter& f) { f.enterAction278(40); }, 233},
        {"291", [](LCharacter& f) { f.enterAction291(10, 0.5f, 0.5f, 0.4f); }, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the first matching effect only; later spawns of the same id do not replace it.
        std::uint32_t shown = 0;
        std::vector<std::uint16_t> motions;
        int step = 0;
        const script_run::UnitScriptRun run = play(
            PLAIN_BATTLE, 60, 1, c.change,
            [&](const BattleRunner&, std::span<const RecordedSpawn> spawns) {
                for (const RecordedSpawn& s : spawns)
                    if (s.call != SpawnCall::SHOT && s.id == c.effectId && shown == 0)
                        shown = s.handle;
                // A motion is noted only when it differs from the last one noted, so 0, 0, 1, 1,
                // 1, 2 over six steps becomes 0, 1, 2. The lookup follows the spawn loop so that
                // the effect's first step is included.
                if (const LEffect* e = LObject::asEffect(objectFromHandle(shown)))
                    if (motions.empty() || motions.back() != e->motionId)
                        motions.push_back(e->motionId);
                ++step;
            });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_NE(shown, 0u) << "the effect is made";
        if (c.effectId == 233) {
            EXPECT_EQ(motions, (std::vector<std::uint16_t>{0, 1, 2}))
                << "it grows, holds while the fighter is frozen, then breaks";
        }
    }
}

} // namespace
} // namespace common_kinds_battle_tests

namespace common_kinds_battle_tests {
namespace {

// The gauge attack with a status mark, the poison and a link thunder thrown in, twice: every
// step's state hash agrees.
TEST(CommonKindBattles, ABattleWithTheCommonKindsHashesAlikeTwice) {
    // Each call builds its own handles and options, so the two runs share nothing here but the
    // script text.
    const auto once = [] {
        std::uint32_t fighters[2] = {};
        BattleRunOptions options;
        options.beforeStepFault = [&](std::int32_t step) {
            LCharacter* own = LObject::asCharacter(objectFromHandle(fighters[0]));
            LCharacter* other = LObject::asCharacter(objectFromHandle(fighters[1]));
            if (!own || !other)
                return;
            // 0x21 sets bits 0 and 5, asking for two owned effects at once.
            if (step == 30)
                own->startOwnedEffects(0x21, 240);
            if (step == 35) {
                EffectSpawnRequest poison;
                poison.effectId = 102;
                poison.ownerHandle = own->handle;
                poison.attachHandle = other->handle;
                poison.position = other->position;
                spawnEffect(poison);
            }
            // The position comes from where the opponent stands at this step, so a difference that
            // arose earlier between the runs would carry into the shot as well.
            if (step == 250) {
                ShotSpawnRequest thunder;
                thunder.shotId = 5;
                thunder.ownerHandle = own->handle;
                thunder.position = Vec3{other->position.x, 0.0f, 0.0f};
                spawnShot(&thunder);
            }
        };
        return script_run::playUnitScript(
            GAUGE_ATTACK_BATTLE, script_run::projectRoot(), options,
            [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
                for (int side = 0; side < 2; ++side)
                    if (const LCharacter* f = runner.fighter(side, true))
                        fighters[side] = f->handle;
            });
    };
    const script_run::UnitScriptRun first = once();
    const script_run::UnitScriptRun second = once();
    ASSERT_EQ(first.code, 0) << first.error;
    // More than 300 lines are required so that the comparison reaches beyond step 250, the last
    // change, and two empty runs cannot pass as equal.
    ASSERT_GT(first.lines.size(), 300u);
    EXPECT_EQ(first.lines, second.lines);
    bool thunder = false;
    bool poison = false;
    // The hook skips its changes silently when a fighter is absent, and the runs would still
    // agree; this confirms that both spawns really took place. The call kind is tested along with
    // the id, so an effect numbered 5 is not taken for the shot.
    for (const auto& step : first.spawnsByStep)
        for (const RecordedSpawn& s : step) {
            thunder = thunder || (s.call == SpawnCall::SHOT && s.id == 5);
            poison = poison || (s.call == SpawnCall::EFFECT && s.id == 102);
        }
    EXPECT_TRUE(thunder && poison);
}

} // namespace
} // namespace common_kinds_battle_tests
