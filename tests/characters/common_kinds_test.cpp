// The common shot and effect kinds through the real factories with the common fillers
// installed: the hidden shots, the link thunder, the high-cost shot, the defence-down mark and
// its thunder, the poison, the no-damage aura, the ice block and the status marks, with the
// sounds they play and the spawns they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/particle_emitter_node.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/effects/common_effects.h"
#include "game/characters/effects/status_marks.h"
#include "game/characters/shots/common_shots.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace common_kinds_tests {
namespace {

// Checks the common shot and effect kinds by spawning them through the installed spawner tables
// and stepping the global object world frame by frame. The fixture swaps in tables holding the
// common fillers and fixes the side walls at -10 and 10, then puts both back when a test ends. Its
// helpers build fighters and spawn by id, handing back handles, so a test can ask whether an
// object still exists after its removal. Tests that count hit boxes step through updateOnce, which
// empties the registries first; the others run update and postUpdate directly, or call a behaviour
// by hand.
class CommonKinds : public ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        // The holder has to exist before the two set calls below replace the tables, and TearDown
        // drops it before the base fixture is torn down.
        m_tables.emplace();
        ShotSpawnerTable shots;
        commonFillShotSpawners(shots);
        setShotSpawners(shots);
        EffectSpawnerTable effects;
        commonFillEffectSpawners(effects);
        setEffectSpawners(effects);
        // stageBounds is a global shared with other tests, so its old value is kept here and
        // written back in TearDown. It is then reset to defaults before the walls are set, so
        // nothing an earlier test left in it counts.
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

    // Side 0 stands at x -1 and side 1 at x 1. The character number goes into voiceSet.
    // hpRecoverLimit starts equal to hp, so a later drop in either one can be checked against the
    // same number.
    LCharacter* fighter(std::uint8_t side, std::int32_t character = 1, std::int16_t hp = 1000) {
        LCharacter* made = makeFighter(side, side == 1);
        made->voiceSet = static_cast<std::int16_t>(character);
        made->hpMax = 10000;
        made->hp = hp;
        made->hpRecoverLimit = hp;
        made->position = Vec3{side == 0 ? -1.0f : 1.0f, 0.0f, 0.0f};
        return made;
    }
    // Returns the handle and not the object; an owner of 0 means a shot without an owner.
    std::uint32_t shot(std::int32_t id, std::uint32_t owner, std::int32_t param = 0,
                       Vec3 at = Vec3{}) {
        ShotSpawnRequest request;
        request.shotId = id;
        request.ownerHandle = owner;
        request.spawnerParam = param;
        request.position = at;
        return spawnShot(&request);
    }
    std::uint32_t effect(std::int32_t id, std::uint32_t owner, std::int32_t lifetime = 0,
                         std::uint32_t follow = 0) {
        EffectSpawnRequest request;
        request.effectId = id;
        request.ownerHandle = owner;
        request.attachHandle = follow;
        request.lifetime = lifetime;
        // The effect starts where the followed object stands. When the handle names no LMove, as
        // with the default 0, the request keeps its default position.
        if (const LMove* at = LObject::asMove(objectFromHandle(follow)))
            request.position = at->position;
        return spawnEffect(request);
    }
    static std::int32_t registeredAttacks() {
        std::int32_t count = 0;
        // The count comes back through the reference argument, so the returned records are ignored
        // here.
        currentAttackRecords(count);
        return count;
    }
    // One update of every object, with the registries emptied first.
    void updateOnce() {
        // The attack records pile up in a shared registry. Emptying it before the update, and not
        // after, means the records read afterwards belong to this one frame and are still there
        // for the caller.
        resetCollisionWorld();
        objects().update();
        objects().postUpdate();
    }
    static bool played(const SoundRecorder& sounds, std::int32_t id) {
        // The sound id is the first argument of a recorded playSe call; a call recorded without
        // arguments is passed over.
        for (const SoundCall& call : sounds.callsOf("playSe"))
            if (!call.arguments.empty() && call.arguments[0] == id)
                return true;
        return false;
    }

private:
    std::optional<SavedSpawnerTables> m_tables;
    StageBounds m_savedBounds;
};

TEST_F(CommonKinds, AHiddenShotStandsItsParameterFramesAndStopsItsOwnerOnAHit) {
    LCharacter* owner = fighter(0);
    struct Case {
        std::int32_t param;
        // With parameter 0 the shot goes away without registering a box; with 8 it registers on
        // exactly eight updates.
        int registeringFrames;
    } cases[] = {{0, 0}, {8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        const std::uint32_t handle = shot(7, owner->handle, c.param, Vec3{3.0f, 1.0f, 0.0f});
        LShot* hidden = shotOf(handle);
        ASSERT_TRUE(hidden);
        EXPECT_EQ(hidden->sceneEffectId, 0);
        int registering = 0;
        int frames = 0;
        // The limit of 20 keeps a shot that fails to end from hanging the test: it would show up
        // as a wrong count instead.
        while (objectFromHandle(handle) && frames < 20) {
            updateOnce();
            registering += registeredAttacks() > 0 ? 1 : 0;
            ++frames;
        }
        EXPECT_EQ(registering, c.registeringFrames);
    }
    // A hit hands the request's hit-stop to the owner and uses the shot's one hit.
    ShotSpawnRequest request;
    request.shotId = 7;
    request.ownerHandle = owner->handle;
    request.spawnerParam = 8;
    request.attack.hitStop = 6;
    LShot* hidden = shotOf(spawnShot(&request));
    updateOnce();
    // No collision is run. The target handle is written by hand and the contact handler called
    // directly; the owner's handle merely serves as a nonzero target.
    hidden->damagedTarget = owner->handle;
    hidden->onContact(hidden);
    EXPECT_FLOAT_EQ(owner->pendingHitStop, 6.0f);
    EXPECT_EQ(hidden->lifeState, LObject::LIFE_FINISHED);
}

TEST_F(CommonKinds, TheLinkThunderRegistersItsOwnBoxFromItsFourthFrame) {
    SoundRecorder sounds;
    struct Case {
        const char* name;
        std::int32_t shotId;
        std::int32_t character;
        bool partner;
        std::int32_t param;
        // Two things lower the damage from 1550: for shot 5, an owner that is character 12 and
        // flagged as partner (550), and for shot 69, a parameter of 1 (1150). The partner flag
        // alone changes nothing, as the character 3 row shows.
        std::int16_t damage;
        std::uint8_t hitStop;
        // Expected launch angle in degrees. The record holds a direction whose y is the cosine of
        // this angle: 60 gives 0.5 and 30 gives 0.866.
        std::int16_t angleB;
    } cases[] = {
        {"5 of a main", 5, 12, false, 0, 1550, 1, 60},
        {"5 of character 12 as partner", 5, 12, true, 0, 550, 1, 60},
        {"5 of another partner", 5, 3, true, 0, 1550, 1, 60},
        {"69 full", 69, 1, false, 0, 1550, 10, 30},
        {"69 reduced", 69, 1, false, 1, 1150, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        LCharacter* owner = fighter(0, c.character);
        if (c.partner)
            owner->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PARTNER;
        const std::uint32_t handle = shot(c.shotId, owner->handle, c.param, Vec3{2.0f, 0.0f, 0.0f});
        LShot* bolt = shotOf(handle);
        ASSERT_TRUE(bolt);
        EXPECT_EQ(bolt->sceneEffectId, 101);
        EXPECT_TRUE(played(sounds, 158));
        std::vector<int> counts;
        for (int frame = 0; frame < 6; ++frame) {
            updateOnce();
            counts.push_back(registeredAttacks());
        }
        // Counting from zero, frames 0 to 3 register nothing and the box appears on frame 4, the
        // fifth update, then again on the next.
        EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0, 1, 1}));
        std::int32_t count = 0;
        const HitBoxRecord& record = currentAttackRecords(count)[0];
        EXPECT_EQ(record.damage, c.damage);
        EXPECT_EQ(record.hitStop, c.hitStop);
        EXPECT_EQ(record.attribute, 3);
        EXPECT_FLOAT_EQ(record.halfExtents.y, 5.0f);
        EXPECT_FLOAT_EQ(record.halfExtents.x, 0.1f);
        EXPECT_NEAR(record.airDirection.y, c.angleB == 60 ? 0.5f : 0.8660254f, 1e-6f);
        // The bolt would still be registering boxes during the next row and spoil its counts, so
        // it is killed and the removal carried out here.
        killObject(bolt);
        objects().postUpdate();
    }
    // Its hit ends the registration and shows effect 19.
    SpawnRecorder spawns;
    LCharacter* owner = fighter(0);
    LShot* bolt = shotOf(shot(5, owner->handle));
    // This goes through the guarded target, not the damaged one; the contact handler must set it
    // back to 0 once it has dealt with it.
    bolt->guardedTarget = owner->handle;
    bolt->onContact(bolt);
    EXPECT_EQ(bolt->onRegisterBoxes, nullptr);
    EXPECT_EQ(bolt->guardedTarget, 0u);
    ASSERT_FALSE(spawns.spawns().empty());
    // The recorder was in place before the bolt was spawned, so the bolt comes first in the list
    // and the effect made by the contact is looked for at the end.
    EXPECT_EQ(spawns.spawns().back().id, 19);
}

TEST_F(CommonKinds, TheHighCostShotFadesInAndActivatesAtTen) {
    SoundRecorder sounds;
    LShot* hiCost = shotOf(shot(29, 0));
    ASSERT_TRUE(hiCost);
    EXPECT_EQ(hiCost->sceneEffectId, 142);
    RRef<RParticleEmitterNode> emitter(new RParticleEmitterNode);
    // The shot gets a hand-built scene with a single emitter indexed as "e", so the fade can be
    // read from that emitter's colour on each frame.
    hiCost->attachedScene = RRef<RSceneNode>(new RSceneNode);
    hiCost->attachedScene->addChild(RRef<RNode>(emitter.get()));
    const RSceneNode::NamedNode nodes[] = {{RRef<RNode>(emitter.get()), u"e"}};
    ASSERT_TRUE(hiCost->attachedScene->buildNodeIndex(nodes));
    std::vector<float> alphas;
    int activeAt = -1;
    for (int frame = 0; frame < 12; ++frame) {
        updateOnce();
        alphas.push_back(emitter->color().w);
        // Having a box registration handler is what counts as active. Only the first such frame is
        // kept, counted from zero, so 10 means the eleventh update.
        if (activeAt < 0 && hiCost->onRegisterBoxes)
            activeAt = frame;
    }
    // Alpha rises by a sixth per frame from zero: frame 0 gives 0, frame 3 gives 0.5 and frame 5
    // gives 0.833.
    for (int frame = 0; frame < 6; ++frame)
        EXPECT_NEAR(alphas[static_cast<std::size_t>(frame)], frame / 6.0f, 1e-6f) << frame;
    EXPECT_FLOAT_EQ(alphas[10], 1.0f);
    EXPECT_EQ(activeAt, 10);
    EXPECT_TRUE(played(sounds, 169));
    EXPECT_TRUE(played(sounds, 184));
}

TEST_F(CommonKinds, TheDefenceDownMarkIsEffect48AndEndsInAThunder) {
    struct Case {
        const char* name;
        std::int32_t character; // 0: the owner is no fighter
        std::uint16_t ownerAction;
        std::int32_t selector;
        std::int32_t shotId; // 0: none
    } cases[] = {
        {"shot 5", 1, 1, 0, 5},
        {"shot 69 by its selector", 1, 1, 1, 69},
        {"character 12 keeps it in slot 0", 12, 1, 0, 5},
        {"stopped by a hit", 1, 280, 0, 0},
        {"owner no fighter", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundRecorder sounds;
        // An ownerless shot serves as a live object that is not a fighter, for the row in which
        // the mark's owner has the wrong type.
        LShot* notFighter = shotOf(shot(1, 0));
        LCharacter* owner = c.character ? fighter(0, c.character) : nullptr;
        if (owner)
            owner->actionId = c.ownerAction;
        // The id asked for is 101, but the effect that results carries id 48.
        const std::uint32_t handle = effect(101, owner ? owner->handle : notFighter->handle);
        LEffect* mark = LObject::asEffect(objectFromHandle(handle));
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->effectId, 48);
        EXPECT_EQ(mark->lifetime, 50);
        // The selector is written after the spawn and still decides between shot 5 and shot 69, so
        // it is read when the mark ends and not when it is made.
        mark->effectScratch[LINK_DOWN_DEF_SELECTOR_WORD] = c.selector;
        mark->position = Vec3{1.5f, 1.0f, 0.0f};
        SpawnRecorder spawns;
        // The mark lives 50 frames; two more leave room for it to end and be removed.
        for (int frame = 0; frame < 52 && objectFromHandle(handle); ++frame) {
            objects().update();
            objects().postUpdate();
        }
        EXPECT_EQ(objectFromHandle(handle), nullptr);
        // The sound is expected in every row, including those where no thunder follows.
        EXPECT_TRUE(played(sounds, 13));
        std::vector<std::int32_t> shots;
        std::uint32_t bolt = 0;
        for (const RecordedSpawn& s : spawns.spawns())
            if (s.call == SpawnCall::SHOT) {
                shots.push_back(s.id);
                bolt = s.handle;
                EXPECT_FLOAT_EQ(s.shot.position.x, 1.5f);
                // The bolt takes the mark's x but comes down at ground level: the mark at (1.5, 1)
                // gives a bolt at (1.5, 0).
                EXPECT_FLOAT_EQ(s.shot.position.y, 0.0f);
            }
        EXPECT_EQ(shots, c.shotId ? std::vector<std::int32_t>{c.shotId}
                                  : std::vector<std::int32_t>{});
        // Only character 12 stores the bolt's handle in its first owned-shot slot; for other
        // fighters the slot stays 0.
        if (c.character == 12) {
            EXPECT_EQ(owner->ownedShots[0], bolt);
        } else if (owner) {
            EXPECT_EQ(owner->ownedShots[0], 0u);
        }
        objects().killAll();
        objects().postUpdate();
    }
}

TEST_F(CommonKinds, ThePoisonNeverTakesTheLastPoint) {
    struct Case {
        std::int16_t hp;
        std::int16_t after;
    } cases[] = {{150, 1}, {201, 1}, {401, 201}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        SoundRecorder sounds;
        LCharacter* poisoned = fighter(1, 1, c.hp);
        const std::uint32_t handle = effect(102, poisoned->handle, 0, poisoned->handle);
        ASSERT_NE(handle, 0u);
        for (int frame = 0; frame < 99; ++frame) {
            objects().update();
            objects().postUpdate();
        }
        EXPECT_EQ(poisoned->hp, c.after);
        // The recovery limit comes down with the health, so the lost points cannot be regained.
        EXPECT_EQ(poisoned->hpRecoverLimit, c.after);
        EXPECT_TRUE(played(sounds, 159));
        for (int frame = 0; frame < 100; ++frame) {
            objects().update();
            objects().postUpdate();
        }
        // A second dose falls within the next 100 frames. Only the 401 row has points left for it,
        // going from 201 to 1; the others stay at 1.
        EXPECT_EQ(poisoned->hp, c.after > 200 ? 1 : c.after) << "the next dose";
        objects().killAll();
        objects().postUpdate();
    }
}

TEST_F(CommonKinds, TheAuraFadesOverFifteenFramesOnceItsOwnerLeaves291) {
    LCharacter* owner = fighter(0);
    owner->actionId = NO_DAMAGE_ACTION;
    const std::uint32_t handle = effect(53, owner->handle, 0, owner->handle);
    LEffect* aura = LObject::asEffect(objectFromHandle(handle));
    ASSERT_TRUE(aura);
    for (int frame = 0; frame < 30; ++frame) {
        objects().update();
        objects().postUpdate();
    }
    EXPECT_NE(objectFromHandle(handle), nullptr) << "endless while the owner stays";
    // An end mode of 0 shows that no fade has begun, which matters because an aura already fading
    // could still exist at this point.
    EXPECT_EQ(aura->endMode, 0);
    owner->actionId = 1;
    int frames = 0;
    while (objectFromHandle(handle) && frames < 40) {
        objects().update();
        objects().postUpdate();
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(aura->fadeLength, NO_DAMAGE_FADE_FRAMES);
        }
    }
    // The frame that starts the fade, fifteen frames of fading down to the one that finds the
    // count spent, and the removal.
    EXPECT_EQ(frames, 1 + NO_DAMAGE_FADE_FRAMES + 1 + 1);
    // An owner that is no fighter takes it away at once.
    LShot* notFighter = shotOf(shot(1, 0));
    const std::uint32_t orphan = effect(53, notFighter->handle);
    objects().update();
    objects().postUpdate();
    objects().update();
    objects().postUpdate();
    EXPECT_EQ(objectFromHandle(orphan), nullptr);
}

TEST_F(CommonKinds, TheIceBlockGrowsHoldsAndBreaks) {
    struct Case {
        std::int32_t requestLifetime;
        // A requested lifetime of 0 selects the default, while 40 comes out as 70.
        std::int16_t lifetime;
    } cases[] = {{0, ICE_BLOCK_DEFAULT_LIFETIME}, {40, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestLifetime);
        SoundRecorder sounds;
        LCharacter* frozen = fighter(1);
        frozen->actionId = ICE_BLOCK_FROZEN_ACTION_A;
        const std::uint32_t handle = effect(233, 0, c.requestLifetime, frozen->handle);
        LEffect* block = LObject::asEffect(objectFromHandle(handle));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->lifetime, c.lifetime);
        EXPECT_EQ(block->motionId, 0);
        EXPECT_EQ(block->voiceSet, 25);
        // The motion's end, as the animation reports it.
        block->frameEvents.endPassed = 1;
        // The behaviour is called directly and not through the object update, so the test alone
        // decides when a motion counts as ended.
        iceBlockBehaviour(block);
        EXPECT_EQ(block->motionId, 1);
        // The end flag is cleared so that the next call sees a motion still running.
        block->frameEvents.endPassed = 0;
        // Both frozen actions keep the block in place: changing from one to the other refreshes
        // the hold lifetime and does not break it.
        frozen->actionId = ICE_BLOCK_FROZEN_ACTION_B;
        frozen->position.x = 2.0f;
        iceBlockBehaviour(block);
        EXPECT_EQ(block->lifetime, ICE_BLOCK_HOLD_LIFETIME);
        EXPECT_FLOAT_EQ(block->position.x, 2.0f) << "it follows its fighter";
        SpawnRecorder spawns;
        // Any action outside the frozen pair would do here; leaving it starts the break motion
        // with its sound and one effect. The recorder is made just before, so the block's own
        // spawn is not in its list.
        frozen->actionId = 1;
        iceBlockBehaviour(block);
        EXPECT_EQ(block->motionId, 2);
        EXPECT_EQ(block->lifetime, ICE_BLOCK_BREAK_LIFETIME);
        EXPECT_TRUE(played(sounds, 95));
        ASSERT_EQ(spawns.spawns().size(), 1u);
        EXPECT_EQ(spawns.spawns()[0].id, 18);
        block->frameEvents.endPassed = 1;
        iceBlockBehaviour(block);
        EXPECT_EQ(block->lifeState, LObject::LIFE_FINISHED);
    }
}

TEST_F(CommonKinds, AStatusMarkShowsItsRowAndLivesAsLongAsItsFirstChild) {
    SoundRecorder sounds;
    SpawnRecorder spawns;
    LCharacter* owner = fighter(0);
    const std::uint32_t handle = effect(261, owner->handle, 20, owner->handle);
    LEffect* mark = LObject::asEffect(objectFromHandle(handle));
    ASSERT_TRUE(mark);
    std::vector<std::int32_t> shown;
    for (const RecordedSpawn& s : spawns.spawns())
        shown.push_back(s.id);
    // The mark's own spawn is recorded first, so the indices 1 to 3 used below are its three
    // children in the order they were made.
    EXPECT_EQ(shown, (std::vector<std::int32_t>{261, 84, 86, 85}));
    EXPECT_TRUE(played(sounds, SE_STATUS_LOWERED));
    EXPECT_EQ(spawns.spawns()[1].effect.lifetime, 50);
    EXPECT_EQ(spawns.spawns()[2].effect.ownerHandle, 0u);
    EXPECT_FLOAT_EQ(spawns.spawns()[3].effect.position.y, 0.0f);
    // The third child follows its target along x only and starts at height 0, so it stays on the
    // ground when the fighter leaves it.
    EXPECT_EQ(spawns.spawns()[3].effect.followMode, LEffect::FOLLOW_X);
    // The handle is copied now because the mark may be gone by the time the loop has finished.
    const std::uint32_t child = mark->children[0];
    int frames = 0;
    while (objectFromHandle(handle) && frames < 80) {
        objects().update();
        objects().postUpdate();
        ++frames;
        // While the first child exists the mark must exist too; the mark may go only after it.
        if (objectFromHandle(child)) {
            EXPECT_NE(objectFromHandle(handle), nullptr) << frames;
        }
    }
    EXPECT_EQ(objectFromHandle(child), nullptr);
    EXPECT_LE(frames, 52) << "gone with its child, though its own lifetime is endless";
    EXPECT_GE(frames, 50);

    // A mark whose owner is no fighter has no children and goes on its first frame.
    LShot* notFighter = shotOf(shot(1, 0));
    spawns.clear();
    const std::uint32_t orphan = effect(256, notFighter->handle, 20);
    // The list was cleared just before, so a single entry is the mark itself and no children.
    EXPECT_EQ(spawns.spawns().size(), 1u);
    objects().update();
    objects().postUpdate();
    objects().update();
    objects().postUpdate();
    EXPECT_EQ(objectFromHandle(orphan), nullptr);
}

TEST_F(CommonKinds, AMarkPassesItsFadeToItsChildren) {
    LCharacter* owner = fighter(0);
    // The long lifetime of 400 ensures that an end within a few frames can come only from the
    // fade.
    const std::uint32_t handle = effect(255, owner->handle, 400, owner->handle);
    LEffect* mark = LObject::asEffect(objectFromHandle(handle));
    ASSERT_TRUE(mark);
    LEffect* child = LObject::asEffect(objectFromHandle(mark->children[0]));
    ASSERT_TRUE(child);
    mark->startFadeOut(10);
    // The fade is started on the mark alone; one update is enough to hand its length of 10 on to
    // the child.
    objects().update();
    EXPECT_EQ(mark->endMode, STATUS_MARK_FADE_PASSED);
    EXPECT_EQ(child->fadeLength, 10);
    int frames = 0;
    while (objectFromHandle(handle) && frames < 30) {
        // postUpdate comes first here because the update above has not had its own yet.
        objects().postUpdate();
        objects().update();
        ++frames;
    }
    // Ten frames of fading plus up to three for noticing the end and removing the objects.
    EXPECT_LE(frames, 13);
}

} // namespace
} // namespace common_kinds_tests
