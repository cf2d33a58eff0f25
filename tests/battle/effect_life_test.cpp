// The effect's life in the manager's steps: ageing and ending, its own hit-stop, the fade with
// the owner's action, the follow behaviours (position, locator, per-motion offsets, a vanished
// target), the outside kill, and a scripted battle of effects that hashes the same every run,
// with or without scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/character_assets.h"
#include "game/battle/damage_popup.h"
#include "game/battle/effect_factory.h"
#include "game/battle/state_hasher.h"
#include "tests/battle/effect_test_support.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"

namespace {

// Steps effects through the object manager and checks what each step leaves behind. Most tests
// make an effect, through countedEffect or spawnEffect, call step() a known number of times and
// look its handle up again, because removal shows as a failed lookup. The follow tests mostly call
// the follow behaviours directly, so that no ageing mixes in. The two counters are globals because
// onMove and onEnd are plain function pointers without a place for test state. The determinism
// test stands apart: it sets up its own battle and compares one hash per step between whole runs.
int lifeMoves = 0;
int lifeEnds = 0;

void lifeCountMove(LEffect*) {
    ++lifeMoves;
}

void lifeCountEnd(LEffect*) {
    ++lifeEnds;
}

class EffectLifeTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        // The counters outlive each test object, so without this reset a test would start from the
        // counts of the one before it.
        lifeMoves = 0;
        lifeEnds = 0;
    }

    // A bare effect made by the generic construction with a counting behaviour.
    LEffect* countedEffect(std::int16_t lifetime) {
        EffectSpawnRequest r;
        r.effectId = 24;
        std::uint32_t handle = 0;
        LEffect* effect = createEffectObject(&handle, "counted", r);
        EXPECT_TRUE(effect);
        // EXPECT_TRUE only records a failure and goes on, so null can reach this point. It is
        // passed back, and the tests assert on it.
        if (effect) {
            // Written after the construction, so the value stands exactly as given here, while a
            // lifetime in the request may be changed on the way in.
            effect->lifetime = lifetime;
            effect->onMove = &lifeCountMove;
            effect->onEnd = &lifeCountEnd;
        }
        return effect;
    }
};

// Ending takes two steps. The first runs the behaviour and marks the effect finished; onEnd and
// the removal wait for the second, which no longer runs the behaviour.
TEST_F(EffectLifeTest, LifetimeOneRunsTheBehaviourOnceAndGoesInTheNextUpdate) {
    LEffect* effect = countedEffect(1);
    ASSERT_TRUE(effect);
    // Copied now because the object is gone after the second step, and only the handle can still
    // be asked about then.
    const std::uint32_t handle = effect->handle;
    step();
    EXPECT_EQ(lifeMoves, 1);
    EXPECT_EQ(effect->lifeState, LObject::LIFE_FINISHED);
    EXPECT_EQ(lifeEnds, 0);
    ASSERT_EQ(effectOf(handle), effect);
    step();
    EXPECT_EQ(lifeMoves, 1);
    EXPECT_EQ(lifeEnds, 1);
    EXPECT_FALSE(effectOf(handle));
}

// The same request goes down both paths. spawnEffect keeps -5, which counts as run out and
// finishes in the first step; createEffectObject turns it into -1, which never runs out.
TEST_F(EffectLifeTest, ANegativeLifetimeEndsAtOnceThroughTheFactoryButNotTheConstruction) {
    EffectSpawnRequest r;
    r.effectId = 24;
    r.lifetime = -5;
    const std::uint32_t spawned = spawnEffect(r);
    ASSERT_TRUE(effectOf(spawned));
    EXPECT_EQ(effectOf(spawned)->lifetime, -5);
    std::uint32_t made = 0;
    ASSERT_TRUE(createEffectObject(&made, "made", r));
    EXPECT_EQ(effectOf(made)->lifetime, -1);

    step();
    ASSERT_TRUE(effectOf(spawned));
    EXPECT_EQ(effectOf(spawned)->lifeState, LObject::LIFE_FINISHED);
    step();
    EXPECT_FALSE(effectOf(spawned));
    // With the two steps above this makes 52, far more than a lifetime counted down from a small
    // number would last.
    for (int i = 0; i < 50; ++i)
        step();
    ASSERT_TRUE(effectOf(made)) << "-1 is endless";
    EXPECT_EQ(effectOf(made)->lifeState, LObject::LIFE_RUNNING);
}

// Three effects with the same lifetime differ only in their stop: one is stopped itself, one has a
// stopped owner, and one is marked to ignore stops before a stop is applied to it.
TEST_F(EffectLifeTest, OnlyItsOwnStopCountersHoldAnEffect) {
    LCharacter* owner = makeFighter(1, {});
    ASSERT_TRUE(owner);
    LEffect* stopped = countedEffect(50);
    LEffect* free = countedEffect(50);
    LEffect* exempt = countedEffect(50);
    ASSERT_TRUE(stopped && free && exempt);
    free->ownerHandle = owner->handle;
    applyHitStopToObject(owner, 100, 1);
    applyHitStopToObject(stopped, 100, 1);
    setIgnoresHitStop(exempt->handle);
    applyHitStopToObject(exempt, 100, 1);
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_TRUE(owner->isHitStopped());
    EXPECT_TRUE(stopped->isHitStopped());
    EXPECT_EQ(stopped->lifetime, 50) << "stopped: it does not age and does not move";
    EXPECT_EQ(free->lifetime, 47) << "its owner's stop does not hold it";
    EXPECT_EQ(exempt->lifetime, 47);
    // Two of the three effects move in each of the three steps, 2 x 3 = 6; the stopped one adds
    // nothing.
    EXPECT_EQ(lifeMoves, 6);

    // Cancelling lets the effect go on from where it was held: the next step takes its lifetime
    // from 50 to 49, with no catching up for the steps it missed.
    cancelHitStop(stopped->handle);
    step();
    EXPECT_EQ(stopped->lifetime, 49);
}

TEST_F(EffectLifeTest, AnActionChangeFadesTheEffectOutOverTenSteps) {
    buildEffectScene(loader(), 60); // an endless row
    LCharacter* owner = makeFighter(30, {});
    ASSERT_TRUE(owner);
    EffectSpawnRequest r;
    r.effectId = 60;
    r.ownerHandle = owner->handle;
    // With followAction set, the spawn records the owner's action, here 30. A later step that
    // finds another action on the owner starts the fade.
    r.followAction = 1;
    const std::uint32_t handle = spawnEffect(r);
    LEffect* effect = effectOf(handle);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->recordedAction, 30);
    // This is the one emitter that buildEffectScene lists, in the effect's own clone of the scene.
    // The fade writes its colour, so the alpha is read here.
    const RRef<RNode> emitter = effectSceneEmitter(*effect);
    ASSERT_TRUE(emitter);
    step();
    EXPECT_EQ(effect->endMode, 0) << "same action: no fade";

    owner->actionId = 31;
    // The step that notices the change only sets the fade up: count and length become 10, and the
    // alpha is not yet touched.
    step();
    EXPECT_EQ(effect->endMode, LEffect::END_MODE_FADING);
    EXPECT_EQ(effect->fadeCount, 10);
    EXPECT_EQ(effect->fadeLength, 10);
    EXPECT_EQ(emitter->color().w, 1.0f);
    // Each step writes count over length before counting down, so the first pass still gives 10/10
    // = 1.0 and the last gives 1/10.
    for (int k = 10; k >= 1; --k) {
        step();
        EXPECT_FLOAT_EQ(emitter->color().w, static_cast<float>(k) / 10.0f) << k;
        EXPECT_EQ(emitter->userWord(), 4u);
        EXPECT_NE(effect->lifeState, LObject::LIFE_FINISHED) << k;
    }
    // With the count at 0 the alpha becomes 0 and the effect is finished, but it keeps its place
    // in the table until the next step.
    step();
    EXPECT_EQ(emitter->color().w, 0.0f);
    EXPECT_EQ(effect->lifeState, LObject::LIFE_FINISHED);
    ASSERT_EQ(effectOf(handle), effect);
    step();
    EXPECT_FALSE(effectOf(handle)) << "killed in the twelfth update, removed in its post-update";
}

TEST_F(EffectLifeTest, FollowOwnerBEndsWhenTheMotionHasEnded) {
    LCharacter* target = makeFighter(1, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(target);
    EffectSpawnRequest r;
    r.effectId = 24;
    r.attachHandle = target->handle;
    // The same place as the target, so the offset kept by the effect is zero and its x should
    // equal the target's.
    r.position = {1.0f, 0.0f, 0.0f};
    LEffect* effect = effectOf(spawnEffect(r));
    ASSERT_TRUE(effect);
    target->position.x = 2.0f;
    // Called directly and not through a step, which is why the life state is still LIFE_NEW
    // afterwards.
    LEffect::followOwnerB(effect);
    EXPECT_EQ(effect->position.x, 2.0f) << "otherwise it is followOwnerA";
    EXPECT_EQ(effect->lifeState, LObject::LIFE_NEW);
    target->position.x = 3.0f;
    // Set by hand in place of a motion that has run to its end. The behaviour then finishes the
    // effect and returns without following, so x stays 2 although the target is at 3.
    effect->frameEvents.endPassed = 1;
    LEffect::followOwnerB(effect);
    EXPECT_EQ(effect->lifeState, LObject::LIFE_FINISHED);
    EXPECT_EQ(effect->position.x, 2.0f) << "and nothing else";
}

// One motion and facing of the fighter, with the shift followOwnerA should add to the effect's
// place: g on x and e on y.
struct FollowCase {
    std::uint16_t motion;
    bool facingLeft;
    float g;
    float e;
};

// The effect's place is the fighter's position plus the offset kept from the spawn plus a shift.
// The shift comes from the motion, or from the first locator box when followLocator is set and
// such a box exists.
TEST_F(EffectLifeTest, TheFollowOffsetComesFromTheLocatorOrTheFightersMotion) {
    CharacterAssetRecord record;
    record.height = 2.0f;
    LCharacter* fighter = makeFighter(1, {1.0f, 0.5f, 0.25f});
    ASSERT_TRUE(fighter);
    fighter->assetRecord = &record;
    buildEffectScene(loader(), 24);
    EffectSpawnRequest r;
    r.effectId = 24;
    r.attachHandle = fighter->handle;
    r.position = {1.5f, 1.5f, 0.5f}; // offset (0.5, 1, 0.25)
    LEffect* effect = effectOf(spawnEffect(r));
    ASSERT_TRUE(effect && effect->attachedScene);

    // Facing left turns the sign of the x shift and leaves y alone. Motion 5610 facing right gives
    // x = 1 + 0.5 + 0.2 = 1.7 and y = 0.5 + 1 - 0.5 = 1. Motions 5850 and 5870 shift the opposite
    // way to the others of their size, and 5600 has no shift.
    const FollowCase cases[] = {
        {5610, false, 0.2f, -0.5f},  {5610, true, -0.2f, -0.5f},  {5650, false, 0.2f, -0.5f},
        {5880, true, -0.2f, -0.5f},  {5850, false, -0.2f, -0.5f}, {5850, true, 0.2f, -0.5f},
        {5830, false, -0.3f, -1.0f}, {5840, true, 0.3f, -1.0f},   {5870, false, 0.3f, -1.0f},
        {5870, true, -0.3f, -1.0f},  {5600, false, 0.0f, 0.0f},   {5600, true, 0.0f, 0.0f},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.motion) + (c.facingLeft ? " left" : " right"));
        fighter->motionId = c.motion;
        fighter->facingFlags = c.facingLeft ? LCharacter::FACING_LEFT : 0;
        // Each call starts again from the fighter's position and the kept offset, not from the
        // effect's last place, so the shifts of earlier rows do not add up.
        LEffect::followOwnerA(effect);
        EXPECT_FLOAT_EQ(effect->position.x, 1.5f + c.g);
        EXPECT_FLOAT_EQ(effect->position.y, 1.5f + c.e);
        EXPECT_FLOAT_EQ(effect->position.z, 0.5f);
        // The scene is moved within the same call, without waiting for a step.
        EXPECT_FLOAT_EQ(effect->attachedScene->position().x, effect->position.x);
        EXPECT_FLOAT_EQ(effect->attachedScene->position().y, effect->position.y);
    }

    // The first locator box, 1.14 lower, takes the place of the motion's offset.
    fighter->motionId = 5610;
    effect->followLocator = 1;
    FrameBoxGroup& locators = fighter->frameBoxes.groups[BOX_GROUP_LOCATOR_A];
    locators.count = 1;
    // The fighter still faces left from the last row, yet the box's x is added unmirrored: 1.5 +
    // 0.4 = 1.9. For y the result is 1.5 + 1.5 - 1.14 = 1.86.
    locators.boxes[0].centre[0] = 0.4f;
    locators.boxes[0].centre[1] = 1.5f;
    locators.boxes[0].centre[2] = -0.1f;
    LEffect::followOwnerA(effect);
    EXPECT_FLOAT_EQ(effect->position.x, 1.5f + 0.4f);
    EXPECT_FLOAT_EQ(effect->position.y, 1.5f + 1.5f - 1.14f);
    EXPECT_FLOAT_EQ(effect->position.z, 0.5f - 0.1f);
    // Without a locator box the motion's offset is back.
    locators.count = 0;
    // The facing is still left, so motion 5610 gives -0.2 here and not 0.2.
    LEffect::followOwnerA(effect);
    EXPECT_FLOAT_EQ(effect->position.x, 1.5f - 0.2f);
}

TEST_F(EffectLifeTest, FollowModesPickTheAxesAndAVanishedTargetLeavesTheEffect) {
    LCharacter* target = makeFighter(1, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(target);
    // Mode 1 follows on x only and mode 2 on y only; 0 and 7 both follow on all three axes.
    const struct {
        std::uint8_t mode;
        Vec3 expected;
    } cases[] = {
        {1, {2.0f, 0.0f, 0.0f}},
        {2, {0.0f, 3.0f, 0.0f}},
        {0, {2.0f, 3.0f, 4.0f}},
        {7, {2.0f, 3.0f, 4.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Back to the origin before each spawn, so that the offset is zero and the expected values
        // are simply the target's own coordinates.
        target->position = {};
        EffectSpawnRequest r;
        r.effectId = 24;
        r.attachHandle = target->handle;
        r.followMode = c.mode;
        LEffect* effect = effectOf(spawnEffect(r));
        ASSERT_TRUE(effect);
        target->position = {2.0f, 3.0f, 4.0f};
        LEffect::followOwnerA(effect);
        EXPECT_EQ(effect->position.x, c.expected.x);
        EXPECT_EQ(effect->position.y, c.expected.y);
        EXPECT_EQ(effect->position.z, c.expected.z);
    }

    EffectSpawnRequest r;
    r.effectId = 24;
    r.attachHandle = target->handle;
    // The target still stands at (2, 3, 4) from the last case. Once it is gone the effect must
    // keep this place, not drop to the origin.
    r.position = {2.0f, 3.0f, 4.0f};
    const std::uint32_t handle = spawnEffect(r);
    killObject(target);
    step();
    ASSERT_TRUE(effectOf(handle));
    step();
    LEffect* effect = effectOf(handle);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->position.x, 2.0f);
    EXPECT_EQ(effect->position.y, 3.0f);
    EXPECT_EQ(effect->position.z, 4.0f);
}

TEST_F(EffectLifeTest, SoundStartsOnTheFirstUpdateAndStopsAtTheEndOrTheOutsideKill) {
    buildEffectScene(loader(), 24);
    SoundRecorder sounds;
    LEffect* natural = countedEffect(2);
    LEffect* killed = countedEffect(-1);
    ASSERT_TRUE(natural && killed);
    // The sound ids are set before the first step because that step is the one that starts the
    // sounds.
    natural->soundId = 42;
    killed->soundId = 43;
    step();
    EXPECT_EQ(sounds.texts(), (std::vector<std::string>{"playSe(42,0)", "playSe(43,0)"}));
    sounds.clear();
    // The lifetime of 2 runs out in this step, and the next one runs onEnd, stops the sound and
    // removes the effect. From then on the pointer natural must not be used.
    step();
    step();
    EXPECT_EQ(lifeEnds, 1) << "the natural end runs onEnd";
    EXPECT_EQ(sounds.texts(), (std::vector<std::string>{"stopSe(42)"}));
    sounds.clear();
    objects().killEffects();
    // The killed effect has the same counting onEnd, so a count still at 1 shows that it was not
    // called. Its sound is stopped all the same.
    EXPECT_EQ(lifeEnds, 1) << "the outside kill skips onEnd";
    EXPECT_EQ(sounds.texts(), (std::vector<std::string>{"stopSe(43)"}));
    EXPECT_TRUE(killed->isDead());
}

TEST_F(EffectLifeTest, EndingAndKillingTakeTheSceneOutOfTheBattleScene) {
    buildEffectScene(loader(), 24);
    EffectSpawnRequest r;
    r.effectId = 24;
    r.lifetime = 1;
    LEffect* ending = effectOf(spawnEffect(r));
    r.lifetime = -1;
    LEffect* killed = effectOf(spawnEffect(r));
    ASSERT_TRUE(ending && killed && ending->attachedScene && killed->attachedScene);
    // Held separately, so that the scenes can still be asked for their parent after the effects
    // have let go of them.
    const RRef<RSceneNode> endingScene = ending->attachedScene;
    const RRef<RSceneNode> killedScene = killed->attachedScene;
    step();
    step();
    EXPECT_FALSE(endingScene->parent());
    // Unlike the natural end, which needs the two steps above, the kill detaches the scene at
    // once.
    killObject(killed);
    EXPECT_FALSE(killed->attachedScene);
    EXPECT_FALSE(killedScene->parent());
}

// One scripted battle of effects: spawns with and without following, an action fade, popups
// and hit-stop, hashed after every step.
std::vector<std::uint64_t> lifeScriptHashes(bool withScenes) {
    std::vector<std::uint64_t> hashes;
    // Fixed seeds, set anew in each call, give every run the same random numbers.
    SeededGenerators generators({1, 2, 3, 4}, {5, 6, 7, 8});
    BattleApp battle;
    // Declared after the battle and so destroyed before it: its destructor releases the sheet's
    // textures while their heaps still exist.
    EffectAppOverrides overrides;
    if (withScenes) {
        const RRef<EffectLoader> loader = battle.app().effectLoader();
        for (const int id : {17, 24, 60, 228})
            buildEffectScene(*loader, id);
    }
    ObjectManager& objects = battle.objects();
    const std::uint32_t fighterHandle =
        objects.create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(fighterHandle));
    if (!fighter) {
        ADD_FAILURE() << "no fighter";
        return hashes;
    }
    static CharacterAssetRecord record;
    record.height = 1.8f;
    fighter->assetRecord = &record;
    fighter->actionId = 10;
    for (int i = 0; i < 60; ++i) {
        fighter->position.x = 0.05f * static_cast<float>(i);
        // The first pair is spawned under action 10 and the second under action 11, so the change
        // at step 6 fades only the first effect 60.
        if (i == 0 || i == 20) {
            EffectSpawnRequest r;
            r.effectId = 60;
            r.ownerHandle = fighterHandle;
            r.attachHandle = fighterHandle;
            r.followAction = 1;
            spawnEffect(r);
            spawnEffectAt(17, fighterHandle, fighterHandle, {0.3f, 1.0f, 0.0f}, 1, 0, 10.0f);
        }
        if (i == 3)
            spawnEffectAt(24, fighterHandle, 0, {1.0f, 0.0f, 0.0f}, 0, -5, 0.0f);
        if (i == 6)
            fighter->actionId = 11;
        if (i == 8)
            spawnDamageEffect(0, fighter->position, 1234, 2);
        if (i == 12) {
            spawnDamageEffect(10, fighter->position, 80, 0);
            objects.applyHitStopToEffects(4, 1);
        }
        if (i == 30)
            fighter->motionId = 5830;
        objects.update();
        objects.postUpdate();
        // A new hasher for every step makes each entry stand for that step alone, so the first
        // unequal entry shows where two runs part.
        StateHasher hasher;
        hashes.push_back(hashBattleState(hasher, &objects));
    }
    // Effects may hold the digit sheet's texture, so they go before the overrides release it on
    // return.
    objects.destroyAll();
    return hashes;
}

TEST(EffectDeterminism, AScriptedSequenceHashesTheSameEveryRunWithOrWithoutScenes) {
    const std::vector<std::uint64_t> first = lifeScriptHashes(true);
    const std::vector<std::uint64_t> second = lifeScriptHashes(true);
    const std::vector<std::uint64_t> sceneless = lifeScriptHashes(false);
    // Also catches a run that gave up without a fighter: empty lists would compare equal, and
    // front() and back() need an element.
    ASSERT_EQ(first.size(), 60u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, sceneless);
    // The sequence changes state on its way, so the comparison compares something.
    EXPECT_NE(first.front(), first.back());
}

} // namespace
