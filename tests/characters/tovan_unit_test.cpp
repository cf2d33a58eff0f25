// Tovan's unit on its own and the shot kinds of characters 1 and 2 over bare battles: the
// installer over every hook slot, the action hook's dispatch, and each kind spawned directly
// (the waves, the lightning, the kicks and the sinking dragon); the dragons, which play their
// animation sets, are played in a battle with the sets loaded.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_factory.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/effects/common_effects.h"
#include "game/characters/shots/common_shots.h"
#include "game/characters/shots/tovan_belric.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/tovan/tovan_moves.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/movement_support.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/spawn_recorder.h"

namespace tovan_unit_tests {

namespace {

using hook_slot_rows::actSlot;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

} // namespace

using TovanInstaller = BattleTest;

// His own functions where his table names them, the first partner attack's start from
// Snerravel's unit, the defaults written again, and the arrive, fallback, leave, received-hit
// and stage-collision slots at the constructor's defaults.
TEST_F(TovanInstaller, EveryHookSlotHoldsWhatHisTableNames) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &tovanActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &tovanCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &tovanTryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &LCharacter::tryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &tovanTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &tovanTryNeutralMove),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &tovanTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &tovanTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &tovanPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, nullptr),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &tovanPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &tovanPartnerAttack2Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &tovanPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &tovanPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &tovanPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &tovanPartnerAttack4Update),
    };
    // With the stage-collision slot, whose hook is of its own kind, the block's 28 slots.
    ASSERT_EQ(rows.size() + 1, 28u);
    const auto defaults = std::make_unique<LCharacter>();
    constructFighterDefaults(*defaults);
    const auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    tovanInstallHooks(*fighter);
    for (const SlotRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.act)
            EXPECT_EQ(fighter->hooks.*row.act,
                      row.expectedAct ? row.expectedAct : defaults->hooks.*row.act);
        else
            EXPECT_EQ(fighter->hooks.*row.test,
                      row.expectedTest ? row.expectedTest : defaults->hooks.*row.test);
    }
    EXPECT_EQ(fighter->hooks.onStageCollision, defaults->hooks.onStageCollision);
}

// Every action id of the dispatch reaches its routine (each ends in the stand once its motion
// has finished, the dive and the rise first move on to their next step), and an id the hook
// does not know reaches the common dispatcher.
TEST_F(TovanInstaller, TheActionHookRunsHisRoutineForEachOfHisIds) {
    struct DispatchCase {
        std::uint16_t action;
        std::uint8_t stepAfter; // what a finished motion leaves in the action step
        bool stands;
    };
    const DispatchCase cases[] = {
        {32, 0, true},    {70, 0, true},    {78, 0, true},    {87, 0, true},    {95, 0, true},
        {101, 20, false}, {107, 20, false}, {113, 20, false}, {119, 20, false}, {125, 0, true},
        {131, 0, true},   {137, 0, true},   {143, 0, true},   {149, 10, false}, {155, 10, false},
        {161, 10, false}, {167, 10, false}, {197, 10, false}, {208, 0, true}};
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.action);
        const auto fighter = std::make_unique<LCharacter>();
        constructFighterDefaults(*fighter);
        fighter->actionId = c.action;
        fighter->actionFrame = 100;
        fighter->frameEvents.endPassed = 1;
        tovanActionUpdate(fighter.get());
        if (c.stands)
            EXPECT_EQ(fighter->actionId, 1);
        else
            EXPECT_EQ(fighter->actionStep, c.stepAfter);
    }
}

// ---------------------------------------------------------------------------------------------
// The kinds spawned directly.

class TovanBelricKinds : public UnitKindsTest {
protected:
    TovanBelricKinds() : UnitKindsTest(&tovanBelricFillShotSpawners, nullptr) {}
    LShot* spawn(ShotSpawnRequest& request) { return shotOf(spawnShot(&request)); }
};

// Shots 2 and 14 fly alike; 2 carries scene 98 and no end or launch effect, 14 the factory's
// 120, 121 and 122.
TEST_F(TovanBelricKinds, TheTwoWaveIdsFlyAlikeWithTheirOwnEffects) {
    ShotSpawnRequest a;
    a.shotId = 2;
    a.position = Vec3{0.0f, 0.8f, 0.0f};
    ShotSpawnRequest b = a;
    b.shotId = 14;
    b.position.z = 0.5f;
    LShot* two = spawn(a);
    LShot* fourteen = spawn(b);
    ASSERT_TRUE(two && fourteen);
    EXPECT_EQ(two->sceneEffectId, 98);
    EXPECT_EQ(two->endEffectId, 0);
    EXPECT_EQ(two->linkedEffect, 0u);
    EXPECT_EQ(fourteen->sceneEffectId, 120);
    EXPECT_EQ(fourteen->endEffectId, 121);
    EXPECT_NE(fourteen->linkedEffect, 0u);
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_FLOAT_EQ(two->position.x, fourteen->position.x);
    EXPECT_GT(two->position.x, 0.5f);
}

// The EX wave's ground reaction turns on once it has travelled 2.2 units; its attack class
// goes in only while more than two hits remain.
TEST_F(TovanBelricKinds, TheExWaveChangesAfterTwoPointTwoUnitsAndCarriesItsClassOnce) {
    ShotSpawnRequest request;
    request.shotId = 15;
    request.hits = 3;
    request.speed = request.maxSpeed = 0.1f;
    request.attack.hitAttribute = 4;
    LShot* wave = spawn(request);
    ASSERT_TRUE(wave);
    std::int32_t steps = 0;
    while (wave->attack.groundReaction == 0 && steps < 40) {
        step();
        ++steps;
    }
    EXPECT_EQ(wave->attack.groundReaction, 1);
    EXPECT_NEAR(wave->spawnerFloat(0), 2.2f, 0.11f);
    for (const std::int32_t hits : {3, 2}) {
        SCOPED_TRACE(hits);
        wave->hitsLeft = hits;
        resetCollisionWorld();
        wave->onRegisterBoxes(wave);
        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        ASSERT_GE(count, 1);
        EXPECT_EQ(records[count - 1].attribute, hits == 3 ? 4 : 0);
    }
}

// At the end of its range a wave ends with its end effect.
TEST_F(TovanBelricKinds, AWaveEndsWithItsEndEffectAtItsRange) {
    SpawnRecorder spawns;
    ShotSpawnRequest request;
    request.shotId = 14;
    request.range = 0.5f;
    const std::uint32_t handle = spawnShot(&request);
    ASSERT_NE(handle, 0u);
    for (int i = 0; i < 20; ++i)
        step();
    const LShot* wave = shotOf(handle);
    EXPECT_TRUE(!wave || wave->isDead() || wave->lifeState >= LObject::LIFE_ENDING);
    bool ended = false;
    for (const RecordedSpawn& s : spawns.spawns())
        ended = ended || (s.call != SpawnCall::SHOT && s.id == 121);
    EXPECT_TRUE(ended);
}

// A wave ends with its end effect and its ground mark fading over 30 frames, whether its range
// runs out, it passes the stage's side or its last hit lands; the lightning ends at the side
// too, and on its hit with effect 114.
TEST_F(TovanBelricKinds, TheWavesAndTheLightningEndAtRangeBoundsAndLastHit) {
    enum class End : std::uint8_t { RANGE, BOUNDS, LAST_HIT };
    struct EndCase {
        const char* name;
        std::int32_t shotId;
        End end;
        std::int32_t endEffect; // 0: none shown
        bool mark;              // a ground mark fading over 30 frames
    };
    const EndCase cases[] = {
        {"wave at its range", 14, End::RANGE, 121, true},
        {"wave past the right side", 14, End::BOUNDS, 121, true},
        {"wave on its last hit", 14, End::LAST_HIT, 121, true},
        {"lightning past the right side", 34, End::BOUNDS, 0, false},
        {"lightning on its hit", 34, End::LAST_HIT, 114, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnRecorder spawns;
        ShotSpawnRequest request;
        request.shotId = c.shotId;
        request.hits = 1;
        request.speed = request.maxSpeed = 0.1f;
        request.range = c.end == End::RANGE ? 0.5f : 100.0f;
        request.position =
            Vec3{c.end == End::BOUNDS ? stageBounds.rightWall + 2.3f : 0.0f, 0.8f, 0.0f};
        const std::uint32_t handle = spawnShot(&request);
        LShot* shot = shotOf(handle);
        ASSERT_TRUE(shot);
        const std::uint32_t mark = shot->linkedEffect;
        if (c.end == End::LAST_HIT) {
            step();
            ASSERT_NE(shot->lifeState, LObject::LIFE_FINISHED);
            shot->damagedTarget = handle; // any live handle stands for the fighter hit
            shot->onContact(shot);
        } else {
            for (int i = 0; i < 10; ++i)
                step();
        }
        const LShot* after = shotOf(handle);
        EXPECT_TRUE(!after || after->isDead() || after->lifeState >= LObject::LIFE_ENDING);
        std::int32_t shown = 0;
        for (const RecordedSpawn& s : spawns.spawns())
            if (s.call != SpawnCall::SHOT && s.id != 113 && s.id != 120 && s.id != 122)
                shown = s.id;
        EXPECT_EQ(shown, c.endEffect);
        if (c.mark) {
            const LEffect* faded = LObject::asEffect(objectFromHandle(mark));
            ASSERT_TRUE(faded);
            EXPECT_EQ(faded->endMode, LEffect::END_MODE_FADING);
            EXPECT_EQ(faded->fadeLength, 30);
        }
        for (std::uint32_t h : {handle, mark})
            if (LObject* o = objectFromHandle(h))
                o->lifeState = LObject::LIFE_FINISHED;
        step();
    }
}

// The lightning's attack by its level (1 deals more than 2, as its table says) and its end on
// a clash with a live shot.
TEST_F(TovanBelricKinds, TheLightningFollowsItsLevelTableAndEndsOnAClash) {
    struct LevelCase {
        std::int32_t level;
        std::int16_t damage, groundStun, guardStun;
        std::uint8_t hitType;
    };
    const LevelCase cases[] = {
        {1, 950, 18, 18, 1}, {2, 700, 21, 18, 3}, {3, 950, 23, 21, 3}, {7, 700, 18, 18, 1}};
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.level);
        ShotSpawnRequest request;
        request.shotId = 34;
        request.spawnerParam = 0x10000 | c.level;
        LShot* bolt = spawn(request);
        ASSERT_TRUE(bolt);
        EXPECT_EQ(bolt->reflectable, 1);
        resetCollisionWorld();
        registerInazuma(bolt);
        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(records[0].damage, c.damage);
        EXPECT_EQ(records[0].groundStun, c.groundStun);
        EXPECT_EQ(records[0].guardStun, c.guardStun);
        EXPECT_EQ(records[0].hitType, c.hitType);
        EXPECT_NEAR(records[0].centre.x, bolt->position.x - 0.2f, 1e-5f);
        bolt->lifeState = LObject::LIFE_FINISHED;
    }
    SpawnRecorder spawns;
    ShotSpawnRequest request;
    request.shotId = 34;
    LShot* bolt = spawn(request);
    ShotSpawnRequest other;
    other.shotId = 14;
    const std::uint32_t live = spawnShot(&other);
    ASSERT_TRUE(bolt && live);
    inazumaHit(bolt);
    EXPECT_NE(bolt->lifeState, LObject::LIFE_FINISHED) << "no contact, no end";
    bolt->clashPartner = live;
    inazumaHit(bolt);
    EXPECT_EQ(bolt->lifeState, LObject::LIFE_FINISHED);
    bool shown = false;
    for (const RecordedSpawn& s : spawns.spawns())
        shown = shown || (s.call != SpawnCall::SHOT && s.id == 114);
    EXPECT_TRUE(shown);
}

// The sinking dragon registers nothing; kick 37 plays the motion its request names; kick 38
// lives while its owner is in 78 to 82 and takes the owner's hit-stop once; the super kick's
// effect is the owner's move effect and goes with the shot only when the owner is hit.
TEST_F(TovanBelricKinds, TheKicksAndTheSinkingDragonFollowTheirOwners) {
    LCharacter* owner = makeFighter(0, false);
    ASSERT_TRUE(owner);
    ShotSpawnRequest request;
    request.ownerHandle = owner->handle;

    request.shotId = 36;
    LShot* sink = spawn(request);
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink->onRegisterBoxes, nullptr);

    request.shotId = 37;
    request.spawnerParam = 32;
    LShot* kick = spawn(request);
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->motionId, 32);

    owner->actionId = 80;
    request.shotId = 38;
    LShot* follow = spawn(request);
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->motionId, 35);
    owner->damagedTarget = owner->handle;
    owner->pendingHitStop = 9.0f;
    dragonKickHit(follow);
    EXPECT_FLOAT_EQ(follow->pendingHitStop, 9.0f);
    follow->pendingHitStop = 0.0f;
    dragonKickHit(follow);
    EXPECT_FLOAT_EQ(follow->pendingHitStop, 0.0f) << "taken once";
    owner->position.x = 1.5f;
    dragonKickMove(follow);
    EXPECT_FLOAT_EQ(follow->position.x, 1.5f);
    EXPECT_NE(follow->lifeState, LObject::LIFE_FINISHED);
    owner->actionId = 83;
    dragonKickMove(follow);
    EXPECT_EQ(follow->lifeState, LObject::LIFE_FINISHED);

    owner->actionId = 1;
    request.shotId = 39;
    LShot* super = spawn(request);
    ASSERT_TRUE(super);
    const std::uint32_t effect = owner->moveEffect;
    ASSERT_NE(effect, 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(super->spawnerValue32(0)), effect);
    superDragonKickMove(super);
    EXPECT_NE(super->lifeState, LObject::LIFE_FINISHED);
    owner->actionId = 280;
    superDragonKickMove(super);
    EXPECT_EQ(super->lifeState, LObject::LIFE_FINISHED);
    const LEffect* gone = LObject::asEffect(objectFromHandle(effect));
    EXPECT_TRUE(!gone || gone->lifeState == LObject::LIFE_FINISHED);
}

// A wave the factories refuse (the object table full) leaves 0 in owned-shot slot 0, which
// reads as gone.
TEST_F(TovanBelricKinds, ARefusedWaveLeavesSlotZeroEmpty) {
    LCharacter* tovan = makeFighter(0, false);
    ASSERT_TRUE(tovan);
    tovan->ownedShots[0] = 0x12345;
    while (objects().create(OBJTYPE_SHOT, "filler", nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) != 0) {
    }
    tovanFireWave(*tovan, 14, ShotParamRecord{}, Vec3{0.6f, 0.81f, 0.0f}, 0.06f, 1);
    EXPECT_EQ(tovan->ownedShots[0], 0u);
    EXPECT_TRUE(tovan->ownedShotDistance(0));
}

// ---------------------------------------------------------------------------------------------
// The partner's entry: a target x by the variant (the caller's x - 0.1, the opponent's x - 0.8
// or the caller's x when the opponent is gone, the caller's x - 0.5), the offset negated for a
// caller facing left; he starts 3.4 behind it at y 2, closes on it in 16 frames and takes the
// caller's facing. Any other variant enters as every partner does (0.4 ahead of the caller), and
// without a live caller nothing moves.

// The kinds' fixture for its stage of walls at -10 and 10.
using TovanPartnerEntry = TovanBelricKinds;

TEST_F(TovanPartnerEntry, EachVariantAimsWhereItsTargetSays) {
    enum class Opponent : std::uint8_t { LIVE, DEAD, NONE };
    struct EntryCase {
        const char* name;
        std::uint8_t variant;
        bool callerLeft;
        Opponent opponent; // what partnerTarget names
        float target;      // with the caller at x 1 and the opponent at x 3
    };
    const EntryCase cases[] = {
        {"variant 0: the common entry", 0, false, Opponent::LIVE, 1.4f},
        {"variant 0, caller facing left", 0, true, Opponent::LIVE, 0.6f},
        {"variant 4: the common entry", 4, false, Opponent::LIVE, 1.4f},
        {"variant 1", 1, false, Opponent::LIVE, 0.9f},
        {"variant 1, caller facing left", 1, true, Opponent::LIVE, 1.1f},
        {"variant 2, opponent present", 2, false, Opponent::LIVE, 2.2f},
        {"variant 2, opponent present, caller facing left", 2, true, Opponent::LIVE, 3.8f},
        {"variant 2, opponent dead", 2, false, Opponent::DEAD, 1.0f},
        {"variant 2, no opponent, caller facing left", 2, true, Opponent::NONE, 1.0f},
        {"variant 3", 3, false, Opponent::LIVE, 0.5f},
        {"variant 3, caller facing left", 3, true, Opponent::LIVE, 1.5f},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* caller = makeFighter(0, c.callerLeft);
        LCharacter* partner = makeFighter(0, !c.callerLeft);
        LCharacter* opponent = makeFighter(1, !c.callerLeft);
        ASSERT_TRUE(caller && partner && opponent);
        caller->position = Vec3{1.0f, 0.0f, 0.0f};
        opponent->position = Vec3{3.0f, 0.0f, 0.0f};
        partner->mainFighter = caller->handle;
        partner->partnerTarget = c.opponent == Opponent::NONE ? 0 : opponent->handle;
        if (c.opponent == Opponent::DEAD)
            opponent->objectFlags |= LObject::FLAG_DEAD;
        partner->partnerVariant = c.variant;
        tovanPartnerEnter(partner);
        EXPECT_EQ(partner->motionId, 740);
        const float start = c.callerLeft ? c.target + 3.4f : c.target - 3.4f;
        EXPECT_NEAR(partner->position.x, start, 1e-5f);
        EXPECT_FLOAT_EQ(partner->position.y, 2.0f);
        EXPECT_NEAR(partner->velocity.x, (c.target - start) / 16.0f, 1e-6f);
        EXPECT_FLOAT_EQ(partner->velocity.y, -2.0f / 16.0f);
        EXPECT_EQ(facesLeft(*partner), c.callerLeft);
        for (LCharacter* f : {caller, partner, opponent})
            f->lifeState = LObject::LIFE_FINISHED;
        step();
    }
    LCharacter* caller = makeFighter(0, false);
    LCharacter* partner = makeFighter(0, false);
    ASSERT_TRUE(caller && partner);
    caller->objectFlags |= LObject::FLAG_DEAD;
    partner->mainFighter = caller->handle;
    partner->partnerVariant = 1;
    partner->position = Vec3{5.0f, 0.0f, 0.0f};
    tovanPartnerEnter(partner);
    EXPECT_FLOAT_EQ(partner->position.x, 5.0f) << "moved without a live caller";
    EXPECT_FLOAT_EQ(partner->position.y, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The dragons in a battle with their animation sets loaded (character 2's preload loads 27 to
// 29): they follow their owner's offset and facing, keep their tail and head effects in links 0
// and 1, show a second head effect when frame 32 shows twice, and vanish with their effects
// fading over 6 frames once the owner is hit.

struct DragonCase {
    const char* name;
    std::int32_t shotId;
    std::int32_t tail, head;
    bool holdHead; // frame 32 shown twice
    bool hitOwner;
};

TEST(TovanBelricDragons, TheDragonsFollowTheirOwnerAndGoWithAHitOnIt) {
    const DragonCase cases[] = {
        {"Tovan's dragon", 47, 123, 124, false, false},
        {"Tovan's dragon holding frame 32", 47, 123, 124, true, false},
        {"Tovan's dragon, owner hit", 47, 123, 124, false, true},
        {"Belric's dragon", 35, 115, 119, false, false},
    };
    for (const DragonCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t handle = 0;
        std::uint32_t tail = 0, head = 0;
        bool followed = true, faded = false, removed = false;
        int heads = 0, held = 0, framesAt32 = 0;
        const std::string text = "seed 5\nstage 1\nplay 4\nmain 0 1\npartner 0 2\nmain 1 8\n"
                                 "steps 160\n";
        const script_run::UnitScriptRun run = script_run::playUnitScript(
            text, script_run::projectRoot(), BattleRunOptions{},
            [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
                LCharacter* owner = runner.fighter(0, true);
                for (const RecordedSpawn& s : spawns)
                    if (s.call != SpawnCall::SHOT && s.id == c.head)
                        ++heads;
                if (!owner)
                    return;
                if (handle == 0 && owner->actionId == 1 && owner->actionFrame > 20 &&
                    owner->position.y == 0.0f) {
                    ShotSpawnRequest request;
                    request.shotId = c.shotId;
                    request.ownerHandle = owner->handle;
                    request.position =
                        Vec3{owner->position.x + 0.2f, owner->position.y + 0.8f, 0.0f};
                    handle = spawnShot(&request);
                    return;
                }
                LShot* dragon = LObject::asShot(objectFromHandle(handle));
                if (!dragon || dragon->isDead() || dragon->lifeState >= LObject::LIFE_ENDING) {
                    if (handle != 0 && !removed) {
                        removed = true;
                        for (std::uint32_t e : {tail, head}) {
                            const LEffect* effect = LObject::asEffect(objectFromHandle(e));
                            faded =
                                faded || (effect && effect->endMode == LEffect::END_MODE_FADING);
                        }
                    }
                    return;
                }
                framesAt32 += dragon->frameEvents.frame == 32 ? 1 : 0;
                tail = dragon->links[0];
                head = dragon->links[1] != 0 ? dragon->links[1] : head;
                followed =
                    followed && std::fabs(dragon->position.x - (owner->position.x + 0.2f)) < 1e-4f;
                // Its mover shown frame 32 once more, as a motion holding that frame would.
                if (c.holdHead && dragon->frameEvents.frame == 32 && held++ == 0)
                    dragon->onMove(dragon);
                if (c.hitOwner && dragon->activeFrames == 10)
                    owner->actionId = 280;
            });
        ASSERT_EQ(run.code, 0) << run.error;
        ASSERT_NE(handle, 0u);
        EXPECT_TRUE(followed);
        EXPECT_NE(tail, 0u);
        if (c.hitOwner) {
            EXPECT_TRUE(removed);
            EXPECT_TRUE(faded) << "its tail effect did not fade with it";
            EXPECT_EQ(heads, 0);
        } else {
            // One head effect for every frame that showed frame 32.
            EXPECT_EQ(framesAt32, 1);
            EXPECT_EQ(heads, c.holdHead ? 2 : 1);
            EXPECT_TRUE(removed) << "the dragon outlived its motion";
        }
    }
}

} // namespace tovan_unit_tests
