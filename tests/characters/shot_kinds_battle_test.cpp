// The remaining shot kinds in whole battles over the generated content: the picture sets and
// motions the sprite kinds bind, the burning arrow with its generated scene, the runner's refusal
// without an arrow's scene, and every kind fired by test code over the committed scripts of
// Oswen against Harvo and Tobrel against Snerravel, whose units fire their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/effect_table.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/characters/shots/garn_mireth.h"
#include "game/characters/shots/oswen.h"
#include "game/characters/shots/others.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"

namespace shot_kinds_battle_tests {
namespace {

// Garn (3) and Mireth (4) preload the tornado's and the blade's sets, Harvo (10) his gun's and
// Snerravel (14) her double's, which the ice shots draw from.
constexpr char PLAIN_BATTLE[] = "seed 7\n"
                                "stage 1\n"
                                "play 4\n"
                                "main 0 3\n"
                                "partner 0 4\n"
                                "main 1 10\n"
                                "partner 1 14\n"
                                "training 1 keep-alive 1\n"
                                "steps 200\n";

constexpr int SPAWN_STEP = 40;

// Every shot id of these kinds and the flying gun, spawned by side 0 toward side 1.
constexpr std::int32_t KIND_SHOTS[] = {13, 17, 19, 21, 23, 25, 26, 27, 32,
                                       40, 41, 60, 61, 62, 65, 66, 67, 68};

void spawnEveryKind(const LCharacter& own) {
    const float ahead = own.position.x + 0.8f;
    for (const std::int32_t id : KIND_SHOTS) {
        ShotSpawnRequest r;
        r.shotId = id;
        r.ownerHandle = own.handle;
        r.position = Vec3{ahead, 1.0f, 0.0f};
        r.speed = r.maxSpeed = 0.05f;
        r.spawnerParam = 1;
        r.spawnerParam2 = 5;
        if (id == 13) {
            // The blade flies away from the opponent: no hit stops its motion.
            r.facingLeft = 1;
            r.position.x = own.position.x - 0.8f;
        }
        spawnShot(&r);
    }
    spawnEffectAt(253, own.handle, 0, Vec3{ahead, 1.4f, 0.0f}, 0, 0, 60.0f);
}

struct Life {
    int first = -1;
    int last = -1;
    std::int32_t boundKind = 0;
    std::int32_t boundIndex = 0;
    std::uint16_t motion = 0;
    bool animated = false;
    bool hadScene = false;
    bool ended = false;
};

// The kinds' objects by id ("shot 13", "effect 237"), each first one's first and last step.
using Lives = std::map<std::string, Life>;

void noteObjects(Lives& lives, std::map<std::uint32_t, std::string>& seen, int step) {
    const RRef<ObjectManager> objects = battleObjectManager();
    for (const std::uint32_t handle : objects->objectList) {
        const LObject* object = objectFromHandle(handle);
        std::string key;
        const LDisplay* display = nullptr;
        bool scene = false;
        if (const LShot* shot = LObject::asShot(object)) {
            key = "shot " + std::to_string(shot->shotId);
            display = shot;
            scene = static_cast<bool>(shot->attachedScene);
        } else if (const LEffect* effect = LObject::asEffect(object)) {
            if (effect->effectId != 237 && effect->effectId != 253)
                continue;
            key = "effect " + std::to_string(effect->effectId);
            display = effect;
            scene = static_cast<bool>(effect->attachedScene);
        } else {
            continue;
        }
        const auto known = seen.find(handle);
        if (known == seen.end()) {
            if (lives.count(key))
                continue; // only the first of an id is followed
            seen[handle] = key;
            Life& life = lives[key];
            life.first = step;
            life.boundKind = display->boundAssetKind;
            life.boundIndex = display->boundAssetIndex;
            life.motion = display->motionId;
            life.animated = static_cast<bool>(display->frameDataPlayer.animationData());
            life.hadScene = scene;
        }
        // Up to the step it ended in (a finished object leaves in a later sweep).
        Life& life = lives[key];
        if (seen.count(handle) && seen[handle] == key && !life.ended) {
            life.last = step;
            life.ended = object->lifeState >= LObject::LIFE_ENDING;
        }
    }
}

Lives playEveryKind(const std::string& text, std::string& error, int& code) {
    std::uint32_t own = 0;
    BattleRunOptions options;
    options.beforeStepFault = [&](std::int32_t step) {
        if (step == SPAWN_STEP)
            if (const LCharacter* f = LObject::asCharacter(objectFromHandle(own)))
                spawnEveryKind(*f);
    };
    Lives lives;
    std::map<std::uint32_t, std::string> seen;
    int step = 0;
    const script_run::UnitScriptRun run =
        script_run::playUnitScript(text, script_run::projectRoot(), options,
                                   [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
                                       if (const LCharacter* f = runner.fighter(0, true))
                                           own = f->handle;
                                       if (step >= SPAWN_STEP)
                                           noteObjects(lives, seen, step);
                                       ++step;
                                   });
    error = run.error;
    code = run.code;
    return lives;
}

// The sprite kinds bind their picture set (slot kind 4) and start their motion in a battle whose
// sets are loaded; the tornado and the blade end with their motion's 64 and 30 frames, the
// blade's parts stay 60 steps after their 24 and fade over 20; the burning arrow carries its
// generated scene (which loops, so never finishes) and ends in the 60th step of its effect
// row's lifetime.
TEST(ShotKindBattles, TheSpriteKindsBindTheirSetsAndTheArrowKeepsItsScene) {
    std::string error;
    int code = -1;
    const Lives lives = playEveryKind(PLAIN_BATTLE, error, code);
    ASSERT_EQ(code, 0) << error;
    struct Bound {
        const char* key;
        std::int32_t set;
        std::uint16_t motion;
    } bound[] = {
        {"shot 32", TORNADO_ANIMATION_SET, TORNADO_MOTION},
        {"shot 13", BLADE_ANIMATION_SET, BLADE_MOTION},
        {"effect 237", BLADE_ANIMATION_SET, BLADE_PARTS_MOTION},
        {"shot 40", ICE_ANIMATION_SET, ICE_DART_MOTION},
        {"shot 41", ICE_ANIMATION_SET, ICE_WALL_RISING_MOTION},
        {"effect 253", GUN_ANIMATION_SET, 0},
    };
    for (const Bound& b : bound) {
        SCOPED_TRACE(b.key);
        const auto found = lives.find(b.key);
        ASSERT_NE(found, lives.end()) << "made";
        EXPECT_EQ(found->second.boundKind, CharacterLoader::KIND_BY_ASSET);
        EXPECT_EQ(found->second.boundIndex, b.set);
        EXPECT_EQ(found->second.motion, b.motion);
        EXPECT_TRUE(found->second.animated) << "the set's data is bound";
    }
    const auto lifeOf = [&](const char* key) {
        const auto found = lives.find(key);
        return found == lives.end() ? -1 : found->second.last - found->second.first + 1;
    };
    // The steps up to the one each ends in: the motion's frames and the step whose mover sees
    // the motion passed.
    EXPECT_EQ(lifeOf("shot 32"), 64 + 1);
    EXPECT_EQ(lifeOf("shot 13"), 30 + 1);
    // The parts: their 24 frames, the step their animation passes the end, 60 staying steps
    // from the one their behaviour sees it in, a step starting the fade, 20 fading and the step
    // they finish in.
    EXPECT_EQ(lifeOf("effect 237"), 24 + 1 + 60 + 1 + 20 + 1);
    const auto arrow = lives.find("shot 17");
    ASSERT_NE(arrow, lives.end());
    EXPECT_TRUE(arrow->second.hadScene) << "the battle loaded the arrow's scene";
    EXPECT_EQ(lifeOf("shot 17"), 60);
}

// Without the scene of any scene-bound arrow effect the runner does not start, naming the scene.
TEST(ShotKindBattles, TheRunnerRefusesToStartWithoutAnArrowsScene) {
    for (const std::int32_t id : {SCENE_BOUND_ARROW_EFFECTS[0], SCENE_BOUND_ARROW_EFFECTS[4]}) {
        SCOPED_TRACE(id);
        const std::u16string path = effectScenePath(id);
        const script_run::MirroredDataRoot root({script_run::underDataRoot(path)});
        ASSERT_TRUE(root.failure().empty()) << root.failure();
        std::vector<std::string> lines;
        std::string error;
        EXPECT_EQ(script_run::playScript(
                      PLAIN_BATTLE, root.folder(), BattleRunOptions{}, [](const BattleRunner&) {},
                      lines, error),
                  BATTLE_EXIT_FAILED);
        EXPECT_EQ(error, "missing content: the scene of effect " + std::to_string(id) + " (" +
                             utf16ToUtf8(path) + ") is not loaded");
        EXPECT_TRUE(lines.empty());
    }
}

std::string scriptText(const char* name) {
    std::ifstream in(script_run::projectRoot() / "game/devtools/scripts" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Over each committed script (whose units fire their own kinds) every kind is fired by test code
// three times; the per-step hashes are the same in two runs, with the battle drawn every step and
// with the first generator seeded apart.
TEST(ShotKindBattles, AVolleyOfEveryKindHashesAlikeDrawnOrNotAndWhateverTheFirstGenerator) {
    for (const char* name : {"oswen_versus_harvo.battle", "tobrel_versus_snerravel.battle"}) {
        SCOPED_TRACE(name);
        const std::string text = scriptText(name);
        ASSERT_FALSE(text.empty());
        const auto play = [&](bool render, std::optional<std::uint32_t> firstSeed) {
            std::uint32_t own = 0;
            BattleRunOptions options;
            options.render = render;
            options.firstGeneratorSeed = firstSeed;
            options.beforeStepFault = [&](std::int32_t step) {
                if (step == 60 || step == 300 || step == 620)
                    if (const LCharacter* f = LObject::asCharacter(objectFromHandle(own)))
                        spawnEveryKind(*f);
            };
            return script_run::playUnitScript(
                text, script_run::projectRoot(), options,
                [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
                    if (const LCharacter* f = runner.fighter(0, true))
                        own = f->handle;
                });
        };
        const script_run::UnitScriptRun first = play(false, std::nullopt);
        ASSERT_EQ(first.code, 0) << first.error;
        ASSERT_GT(first.lines.size(), 620u);
        std::size_t kindsFired = 0;
        for (const auto& step : first.spawnsByStep)
            for (const RecordedSpawn& s : step)
                kindsFired += s.call == SpawnCall::SHOT ? 1 : 0;
        EXPECT_GE(kindsFired, 3 * std::size(KIND_SHOTS)) << "the volleys were fired";
        EXPECT_EQ(play(false, std::nullopt).lines, first.lines);
        const script_run::UnitScriptRun drawn = play(true, 1u);
        ASSERT_EQ(drawn.code, 0) << drawn.error;
        EXPECT_EQ(drawn.lines, first.lines) << "drawing every step";
        EXPECT_EQ(play(false, 0xfeedbeefu).lines, first.lines) << "another first generator";
    }
}

} // namespace
} // namespace shot_kinds_battle_tests
