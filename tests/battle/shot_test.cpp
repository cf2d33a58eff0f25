// The shot object: its set-up from a request, boxes, the action it carries, its life in the
// manager's steps (moves, pauses after hits, contacts, its end effect), its owned effects, the
// scene and sprite syncs and the off-screen test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/graphics_system.h"
#include "engine/render/stage_tint.h"
#include "game/battle/battle_trig.h"
#include "game/battle/effect_factory.h"
#include "tests/battle/shot_test_support.h"
#include "tests/support/battle/spawn_recorder.h"

namespace {

// A test mover: 0.25 along x every step it is called.
int shotTestMoves = 0;
// The count shows whether a step called the mover at all, and the position shows how far it went.
// The pause tests rely on both.
void shotTestMoveRight(LShot* shot) {
    ++shotTestMoves;
    shot->position.x += 0.25f;
}

class ShotObjectTest : public ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        // The counter outlives a test because it is not part of the fixture, so each test has to
        // start it from zero.
        shotTestMoves = 0;
    }

    // A running shot with one attack box that registers through registerBoxes.
    LShot* movingShot(std::int32_t hits = 1) {
        // The shot is made with the test mover and one hit unless told otherwise, so by default a
        // single counted contact ends it. The result may be null, which is why the callers assert
        // it before use.
        ShotSpawnRequest request;
        request.hits = hits;
        request.position = Vec3{1.0f, 2.0f, 0.0f};
        LShot* shot = makeShot(request, &shotTestMoveRight);
        if (shot)
            shot->onRegisterBoxes = &LShot::registerBoxes;
        return shot;
    }
};

TEST_F(ShotObjectTest, ConstructionSetsTheShotsFlagAndCallbacks) {
    LShot* shot = makeShot(ShotSpawnRequest{});
    ASSERT_TRUE(shot);
    // Masked, because the object may carry other flags as well.
    EXPECT_EQ(shot->objectFlags & LShot::FLAG_SHOT, LShot::FLAG_SHOT);
    EXPECT_EQ(shot->drawCallback, &LShot::updateNode);
    EXPECT_EQ(shot->hitCallback, &LShot::onHit);
    EXPECT_EQ(shot->onContact, &LShot::onClash);
    EXPECT_EQ(shot->onEnd, &LShot::defaultOnEnd);
    EXPECT_EQ(shot->lifeFrames, -1);
    EXPECT_EQ(shot->sceneFlags, LShot::SCENE_FRESH);
    for (const std::int32_t kind : {0, 1, 2, 3, 5})
        EXPECT_TRUE(shot->isKindOf(kind)) << kind;
    for (const std::int32_t kind : {4, 6, 8})
        EXPECT_FALSE(shot->isKindOf(kind)) << kind;
}

TEST_F(ShotObjectTest, TheDirectionIsTheAngleMirroredForALeftFacingShot) {
    struct Case {
        float angle;
        std::uint8_t facingLeft;
        std::int32_t degrees; // the direction expected
    };
    // A left-facing shot uses 180 minus the angle, brought into 0 to 359: 30 becomes 150, 200
    // becomes -20 and so 340, and 270 becomes -90 and so 270 again. An angle of -45 facing right
    // wraps to 315. A facing of 2 leaves 200 as it is.
    const Case cases[] = {{30.0f, 0, 30},   {30.0f, 1, 150},  {200.0f, 1, 340},
                          {0.0f, 1, 180},   {180.0f, 1, 0},   {90.0f, 1, 90},
                          {-45.0f, 0, 315}, {270.0f, 1, 270}, {200.0f, 2, 200}}; // only 1 mirrors
    for (const Case& c : cases) {
        ShotSpawnRequest request;
        request.angle = c.angle;
        request.facingLeft = c.facingLeft;
        LShot* shot = makeShot(request);
        ASSERT_TRUE(shot);
        // The comparison is exact: a whole-degree angle must give the very values that cosDegrees
        // and sinDegrees return.
        EXPECT_EQ(shot->knockDirection.x, cosDegrees(c.degrees)) << c.angle;
        EXPECT_EQ(shot->knockDirection.y, sinDegrees(c.degrees)) << c.angle;
        EXPECT_EQ(shot->knockDirection.z, 0.0f);
    }
    // An angle that is not a whole degree goes through the kernel.
    ShotSpawnRequest request;
    // 12.5 lies between two whole degrees, so the expected values come from the standard library
    // and a small tolerance is allowed.
    request.angle = 12.5f;
    LShot* shot = makeShot(request);
    ASSERT_TRUE(shot);
    EXPECT_NEAR(shot->knockDirection.x, std::cos(12.5 * 3.14159265358979 / 180.0), 2e-7);
    EXPECT_NEAR(shot->knockDirection.y, std::sin(12.5 * 3.14159265358979 / 180.0), 2e-7);
}

TEST_F(ShotObjectTest, InitTakesTheRequestAsItStands) {
    LCharacter* fighter = makeFighter(0, false);
    ASSERT_TRUE(fighter);
    ShotSpawnRequest request;
    request.ownerHandle = fighter->handle;
    request.shotParam = 77;
    request.speed = 0.2f;
    request.maxSpeed = 0.4f;
    request.acceleration = 0.05f;
    request.range = 6.0f;
    request.hits = 4;
    request.reflectable = 1;
    request.breaksOnClash = 1;
    request.cpuIgnores = 1;
    request.attack.unread[1] = 0xAB; // bytes nothing reads still come along
    request.attack.angleA = 33;
    request.spawnerParam2 = 9;
    LShot* shot = makeShot(request);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->ownerHandle, fighter->handle);
    EXPECT_EQ(shot->shotParam, 77);
    EXPECT_EQ(shot->speed, 0.2f);
    EXPECT_EQ(shot->maxSpeed, 0.4f);
    EXPECT_EQ(shot->acceleration, 0.05f);
    EXPECT_EQ(shot->range, 6.0f);
    EXPECT_EQ(shot->hitsLeft, 4);
    EXPECT_EQ(shot->reflectable, 1);
    EXPECT_EQ(shot->breaksOnClash, 1);
    EXPECT_EQ(shot->cpuIgnores, 1);
    // Compares the whole record byte for byte, which includes the unread byte set above.
    EXPECT_EQ(std::memcmp(&shot->attack, &request.attack, sizeof(AttackRecord)), 0);
    // The shot also keeps the request itself, so values such as the second spawner parameter can
    // be read from there later.
    EXPECT_EQ(shot->request.spawnerParam2, 9);
    EXPECT_EQ(shot->request.shotParam, 77);
}

TEST_F(ShotObjectTest, SetBoxesFillsBothGroupsUpToSixteenAndIgnoresMore) {
    // One box more than a group can hold, so that the call with too many boxes still reads valid
    // memory.
    FrameBox boxes[FRAME_BOX_CAPACITY + 1];
    for (int i = 0; i <= FRAME_BOX_CAPACITY; ++i)
        boxes[i] = FrameBox{{0.1f * i, 0.2f, 0.0f}, {0.5f, 0.25f + i, 0.0f}};
    LShot* shot = makeShot(ShotSpawnRequest{});
    ASSERT_TRUE(shot);
    // Starts from empty groups, so the zero counts after the refused calls mean that those calls
    // wrote nothing.
    shot->frameBoxes = FrameBoxSet{};

    // Too many boxes are refused as a whole, not cut down to the capacity: both counts stay 0.
    shot->setBoxes(boxes, FRAME_BOX_CAPACITY + 1);
    EXPECT_EQ(shot->frameBoxes.groups[BOX_GROUP_ATTACK].count, 0);
    EXPECT_EQ(shot->frameBoxes.groups[BOX_GROUP_HURT].count, 0);
    // A missing array is ignored too, even though the count given with it is within range.
    shot->setBoxes(nullptr, 1);
    EXPECT_EQ(shot->frameBoxes.groups[BOX_GROUP_ATTACK].count, 0);

    shot->setBoxes(boxes, FRAME_BOX_CAPACITY);
    const FrameBoxGroup& attack = shot->frameBoxes.groups[BOX_GROUP_ATTACK];
    const FrameBoxGroup& body = shot->frameBoxes.groups[BOX_GROUP_HURT];
    ASSERT_EQ(attack.count, FRAME_BOX_CAPACITY);
    ASSERT_EQ(body.count, FRAME_BOX_CAPACITY);
    for (int i = 0; i < FRAME_BOX_CAPACITY; ++i) {
        EXPECT_EQ(attack.boxes[i].centre[0], boxes[i].centre[0]);
        EXPECT_EQ(attack.boxes[i].halfExtents[1], boxes[i].halfExtents[1]);
        EXPECT_EQ(body.boxes[i].centre[0], boxes[i].centre[0]);
        EXPECT_EQ(body.boxes[i].halfExtents[0], boxes[i].halfExtents[0]);
        // The hurt box takes the attack box's centre and half width but twice its half height. Box
        // 3 has a half height of 3.25, so its hurt box has 6.5.
        EXPECT_EQ(body.boxes[i].halfExtents[1], 2.0f * boxes[i].halfExtents[1]);
    }
    EXPECT_EQ(shot->frameBoxes.groups[BOX_GROUP_GUARD].count, 0);
}

TEST_F(ShotObjectTest, TheOwnersActionComesThroughShotsEffectsAndFighters) {
    LCharacter* fighter = makeFighter(0, false);
    ASSERT_TRUE(fighter);
    fighter->actionId = 140;
    fighter->attackSerial = 901;

    struct Case {
        std::uint16_t origin;
        std::uint16_t expected;
    };
    // An origin action of 321 or 40 is taken as it stands, while 322 gives the fighter's current
    // action, 140. The attack serial is the fighter's in every case.
    for (const Case c : {Case{321, 321}, Case{322, 140}, Case{40, 40}}) {
        fighter->attackOriginAction = c.origin;
        LShot* shot = makeShot(ShotSpawnRequest{});
        ASSERT_TRUE(shot);
        LShot::resolveOwnerAction(shot, fighter);
        EXPECT_EQ(shot->ownerActionId, c.expected) << c.origin;
        EXPECT_EQ(shot->ownerAttackSerial, 901);
    }

    // shot -> shot -> fighter: a shot passes on the pair it carries.
    fighter->attackOriginAction = LCharacter::NO_ATTACK_ORIGIN;
    ShotSpawnRequest request;
    request.ownerHandle = fighter->handle;
    LShot* first = makeShot(request);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ownerActionId, 140);
    fighter->actionId = 150; // the carried pair stays the one of the first shot's making
    // The owner is now the first shot, which hands on the 140 and 901 it was made with. The
    // fighter's new action 150 must not show through.
    request.ownerHandle = first->handle;
    LShot* second = makeShot(request);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ownerActionId, 140);
    EXPECT_EQ(second->ownerAttackSerial, 901);

    // effect -> fighter: other objects hand on to their owners.
    const std::uint32_t effectHandle = objects().create(
        OBJTYPE_EFFECT, "effect", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    LObject* effect = objectFromHandle(effectHandle);
    ASSERT_TRUE(effect);
    effect->ownerHandle = fighter->handle;
    request.ownerHandle = fighter->handle;
    // The action is looked up from the effect, which carries none itself, so the search moves on
    // to its owner. It reads the fighter as it is now and finds 150.
    request.actionOwnerHandle = effectHandle;
    LShot* third = makeShot(request);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->ownerActionId, 150);
}

TEST_F(ShotObjectTest, AnOwnerChainThatLoopsStopsWithoutAResult) {
    // Makes an object that is neither a shot nor a fighter, so the search for an action can only
    // go on to its owner.
    const auto plain = [this] {
        return objectFromHandle(objects().create(OBJTYPE_OBJECT, "plain", nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr));
    };
    LObject* self = plain();
    LObject* a = plain();
    LObject* b = plain();
    ASSERT_TRUE(self && a && b);
    // Two kinds of loop: an object that owns itself, and a pair that own each other. Without a
    // stop the search would never return from either.
    self->ownerHandle = self->handle;
    a->ownerHandle = b->handle;
    b->ownerHandle = a->handle;
    LShot* shot = makeShot(ShotSpawnRequest{});
    ASSERT_TRUE(shot);
    // Values that no object in the chains could supply. If they are still there afterwards, a
    // search without a result has written nothing.
    shot->ownerActionId = 7;
    shot->ownerAttackSerial = 8;
    for (LObject* start : {self, a}) {
        LShot::resolveOwnerAction(shot, start);
        EXPECT_EQ(shot->ownerActionId, 7);
        EXPECT_EQ(shot->ownerAttackSerial, 8);
    }
    // A handle that no longer resolves ends the chain the same way.
    a->ownerHandle = 0x7FFFF001u;
    LShot::resolveOwnerAction(shot, a);
    EXPECT_EQ(shot->ownerActionId, 7);
}

TEST_F(ShotObjectTest, AShotOfThreeHitsSurvivesTwoGuardsAndEndsOnTheThirdWithItsEffect) {
    LCharacter* target = makeFighter(1, true);
    LShot* shot = movingShot(3);
    ASSERT_TRUE(shot && target);
    shot->endEffectId = 121;
    // Scale and angle are set on the request kept by the shot and the facing on the shot itself,
    // because the end effect takes them from these different places.
    shot->request.scaleX = 1.5f;
    shot->request.angle = 20.0f;
    shot->facingLeft = 1;
    SpawnRecorder recorder;
    const std::uint32_t handle = shot->handle;
    for (int contact = 1; contact <= 3; ++contact) {
        objects().update();
        // Sets the contact by hand between the update and the later part of the step, in place of
        // a guard found by the collision pass. The hit callback then deals with it in postUpdate.
        shot->guardedTarget = target->handle;
        runCollisionPass();
        objects().postUpdate();
        ASSERT_EQ(shotOf(handle), shot);
        // The contact is cleared once it is counted, so a single guard does not cost a hit again
        // in the next step.
        EXPECT_EQ(shot->guardedTarget, 0u);
        if (contact < 3) {
            EXPECT_EQ(shot->lifeState, LObject::LIFE_RUNNING) << contact;
            // Three hits go to 2 and then 1. The third contact ends the shot, and only then does
            // the end effect appear.
            EXPECT_EQ(shot->hitsLeft, 3 - contact);
            EXPECT_TRUE(recorder.spawns().empty());
        }
    }
    EXPECT_EQ(shot->lifeState, LObject::LIFE_FINISHED);
    ASSERT_EQ(recorder.texts(), std::vector<std::string>{"effect(121)"});
    const EffectSpawnRequest& end = recorder.spawns()[0].effect;
    EXPECT_EQ(end.position.x, shot->position.x);
    EXPECT_EQ(end.position.y, shot->position.y);
    EXPECT_EQ(end.scaleX, 1.5f);
    EXPECT_EQ(end.angle, 20.0f);
    EXPECT_EQ(end.facingLeft, 1);
    // The end effect is made without an owner, so it is not tied to the shot, which is gone after
    // the next step.
    EXPECT_EQ(end.ownerHandle, 0u);
    // A finished shot can still be found until the manager's next step removes it.
    step();
    EXPECT_EQ(shotOf(handle), nullptr);
}

TEST_F(ShotObjectTest, ContactsThatDoNotCountLeaveTheShotAlone) {
    LShot* shot = movingShot(1);
    ASSERT_TRUE(shot);
    step();
    // A clash partner that is no live shot is no contact; neither is no partner at all.
    LCharacter* fighter = makeFighter(1, false);
    ASSERT_TRUE(fighter);
    // The handle is live but belongs to a fighter. onClash must neither end the shot nor clear the
    // partner.
    shot->clashPartner = fighter->handle;
    LShot::onClash(shot);
    EXPECT_EQ(shot->lifeState, LObject::LIFE_RUNNING);
    EXPECT_EQ(shot->clashPartner, fighter->handle);
    // A live shot as partner is one.
    LShot* other = movingShot(1);
    ASSERT_TRUE(other);
    shot->clashPartner = other->handle;
    LShot::onClash(shot);
    EXPECT_EQ(shot->lifeState, LObject::LIFE_FINISHED);
    // A clash that counts uses up the partner handle, and the single hit of this shot is enough to
    // finish it.
    EXPECT_EQ(shot->clashPartner, 0u);
}

TEST_F(ShotObjectTest, APausedShotNeitherMovesNorRegistersAndHitsAgainOnceThePauseIsOver) {
    LCharacter* target = makeFighter(1, true);
    LShot* shot = movingShot(3);
    ASSERT_TRUE(shot && target);
    step();
    ASSERT_EQ(shotTestMoves, 1);
    // The pass hit the target: its bit is cleared and both parties pause.
    const std::uint32_t targetSlot = objectSlotOfHandle(target->handle);
    // A set bit means that the shot may hit the object in that slot. Clearing it puts the mask in
    // the state it has after a hit.
    clearObjectBit(shot->hitMask, targetSlot);
    // A pause of two steps. The value is 0 after both, and the third update takes it to -1, gives
    // the target's bit back and lets the shot move and register its boxes again.
    shot->pendingHitStop = 2.0f;
    const float x = shot->position.x;
    for (int pausedStep = 0; pausedStep < 2; ++pausedStep) {
        objects().update();
        // Starts at -1 so that the 0 checked next must have been written by the call.
        std::int32_t count = -1;
        currentAttackRecords(count);
        EXPECT_EQ(count, 0) << pausedStep;
        EXPECT_EQ(collisionWorld().hurtCount, 0);
        runCollisionPass();
        objects().postUpdate();
        EXPECT_EQ(shot->position.x, x);
        EXPECT_FALSE(testObjectBit(shot->hitMask, targetSlot));
    }
    EXPECT_EQ(shot->pendingHitStop, 0.0f);
    objects().update();
    std::int32_t count = 0;
    // The boxes are registered during the update, so the records are read before the collision
    // pass and the rest of the step run.
    const HitBoxRecord* records = currentAttackRecords(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].owner, shot->handle);
    EXPECT_EQ(shot->pendingHitStop, -1.0f);
    EXPECT_TRUE(testObjectBit(shot->hitMask, targetSlot));
    EXPECT_EQ(shot->position.x, x + 0.25f);
    runCollisionPass();
    objects().postUpdate();
    // It stays at -1 from now on.
    step();
    EXPECT_EQ(shot->pendingHitStop, -1.0f);
}

TEST_F(ShotObjectTest, AShotStoppedByItsOwnCountersDoesNotMoveOrCountDown) {
    LShot* shot = movingShot();
    ASSERT_TRUE(shot);
    step();
    // Two separate pauses apply to the shot here. This one is above 0, so if the update counted it
    // down while the other holds the shot, the value would change.
    shot->pendingHitStop = 1.0f;
    applyHitStopToObject(shot, 3, 1);
    const float x = shot->position.x;
    objects().update();
    std::int32_t count = -1;
    currentAttackRecords(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(shot->position.x, x);
    EXPECT_EQ(shot->pendingHitStop, 1.0f);
    // An update in which the shot is held must not mark its scene as moved either.
    EXPECT_EQ(shot->sceneFlags & LShot::SCENE_MOVED, 0);
}

TEST_F(ShotObjectTest, ActiveFramesCountRunningStepsAndWrapAfter32762) {
    struct Case {
        std::int16_t before;
        float pendingHitStop;
        bool stopped;
        std::int16_t after;
    };
    // The step after 32762 gives 16383, so the counter does not start again from 0 and stays
    // within its signed 16 bits. A pending pause of 0 or -1 counts as running, 1 does not, and a
    // stop from the shot's own counters blocks the count as well.
    const Case cases[] = {{32762, 0.0f, false, 16383},
                          {100, -1.0f, false, 101},
                          {100, 1.0f, false, 100},
                          {100, 0.0f, true, 100}};
    for (const Case& c : cases) {
        LShot* shot = movingShot();
        ASSERT_TRUE(shot);
        // These shots have not been through a manager step, so the running state that the count
        // requires is set by hand.
        shot->lifeState = LObject::LIFE_RUNNING;
        shot->activeFrames = c.before;
        shot->pendingHitStop = c.pendingHitStop;
        // Here -1 means that the shot is not stopped, and 5 that it is.
        shot->hitStopCount = c.stopped ? 5 : -1;
        LShot::onHit(shot);
        EXPECT_EQ(shot->activeFrames, c.after) << c.before << " " << c.pendingHitStop;
    }
    // Only a running shot counts, and only when its contact did not end it.
    LShot* fresh = movingShot();
    ASSERT_TRUE(fresh);
    LShot::onHit(fresh);
    EXPECT_EQ(fresh->activeFrames, 0);
    fresh->lifeState = LObject::LIFE_RUNNING;
    // Any non-zero handle makes a contact, so the shot's own will do. With one hit left the
    // contact ends the shot before the step is counted.
    fresh->damagedTarget = fresh->handle;
    LShot::onHit(fresh);
    EXPECT_EQ(fresh->lifeState, LObject::LIFE_FINISHED);
    EXPECT_EQ(fresh->activeFrames, 0);
}

TEST_F(ShotObjectTest, FinishEndsItsLiveEffectsInTheirNextUpdate) {
    EffectSpawnRequest effectRequest;
    effectRequest.effectId = 24;
    effectRequest.lifetime = -1;
    std::uint32_t linkedHandle = 0;
    std::uint32_t childEffectHandle = 0;
    std::uint32_t fadingHandle = 0;
    LEffect* linked = createEffectObject(&linkedHandle, "linked", effectRequest);
    LEffect* childEffect = createEffectObject(&childEffectHandle, "child", effectRequest);
    LEffect* fading = createEffectObject(&fadingHandle, "fading", effectRequest);
    ASSERT_TRUE(linked && childEffect && fading);
    // This effect is already fading when the shot finishes. Finishing must not shorten the fade it
    // has begun.
    fading->startFadeOut(30);
    LShot* child = movingShot();
    LShot* shot = movingShot();
    ASSERT_TRUE(child && shot);
    // The links mix every case that finish has to tell apart: two live effects to end, a live shot
    // to spare, an effect already on its way out and a handle that leads nowhere.
    shot->linkedEffect = linkedHandle;
    shot->links[0] = childEffectHandle;
    shot->links[1] = child->handle;
    shot->links[2] = fadingHandle;
    shot->links[3] = 0x7FFFF001u; // stale
    const std::uint32_t shotHandle = shot->handle;
    step();

    // Read after the step and just before finish, so any difference afterwards would be the work
    // of finish alone.
    const std::int32_t fadeLeft = fading->fadeCount;
    LShot::finish(shot);
    EXPECT_EQ(shot->lifeState, LObject::LIFE_FINISHED);
    for (LEffect* effect : {linked, childEffect}) {
        // A fade with length and count of 0 has no frames left to run, so each effect ends in its
        // next update instead of vanishing inside this call.
        EXPECT_EQ(effect->endMode, LEffect::END_MODE_FADING);
        EXPECT_EQ(effect->fadeCount, 0);
        EXPECT_EQ(effect->fadeLength, 0);
    }
    EXPECT_EQ(fading->fadeCount, fadeLeft) << "already ending: left alone";
    EXPECT_EQ(LShot::childShot(shot, 1), child);
    // The removal takes two steps. In this one the shot goes and its effects reach the finished
    // state; in the next one the effects go as well. The child shot and the effect with the longer
    // fade remain.
    step();
    EXPECT_EQ(shotOf(shotHandle), nullptr);
    EXPECT_EQ(linked->lifeState, LObject::LIFE_FINISHED);
    EXPECT_EQ(childEffect->lifeState, LObject::LIFE_FINISHED);
    EXPECT_NE(fading->lifeState, LObject::LIFE_FINISHED);
    step();
    EXPECT_EQ(objectFromHandle(linkedHandle), nullptr);
    EXPECT_EQ(objectFromHandle(childEffectHandle), nullptr);
    EXPECT_NE(objectFromHandle(fadingHandle), nullptr);
    EXPECT_NE(shotOf(child->handle), nullptr);
}

TEST_F(ShotObjectTest, ChildShotAnswersOnlyLiveShotsOfTheFourLinks) {
    LShot* shot = movingShot();
    LShot* child = movingShot();
    ASSERT_TRUE(shot && child);
    std::uint32_t effectHandle = 0;
    EffectSpawnRequest effectRequest;
    effectRequest.effectId = 24;
    ASSERT_TRUE(createEffectObject(&effectHandle, "effect", effectRequest));
    shot->links[0] = child->handle;
    shot->links[1] = effectHandle;
    // Link 2 is left unset on purpose, so an empty link is tested between filled ones.
    shot->links[3] = child->handle;
    EXPECT_EQ(LShot::childShot(shot, 0), child);
    EXPECT_EQ(LShot::childShot(shot, 1), nullptr);
    EXPECT_EQ(LShot::childShot(shot, 2), nullptr);
    EXPECT_EQ(LShot::childShot(shot, 3), child);
    EXPECT_EQ(LShot::childShot(shot, 4), nullptr);
    EXPECT_EQ(LShot::childShot(shot, -1), nullptr);
    // The link still holds the same handle, but it no longer leads to a live object, so the answer
    // changes to null without the link being cleared.
    killObject(child);
    EXPECT_EQ(LShot::childShot(shot, 0), nullptr);
}

TEST_F(ShotObjectTest, TheSceneFollowsThePositionAndTheDirection) {
    ShotSpawnRequest request;
    // An angle of 90 gives a direction of (0, 1), which is why the expected rotation below is the
    // arc tangent of 1 and 0.
    request.angle = 90.0f;
    LShot* shot = makeShot(request);
    ASSERT_TRUE(shot);
    // The scene is attached by hand, so the test needs neither the effect table nor a scene root.
    shot->attachedScene = RRef<RSceneNode>(new RSceneNode);
    ASSERT_TRUE(shot->attachedScene);
    shot->position = Vec3{3.0f, 1.0f, 0.5f};
    LShot::updateNode(shot);
    EXPECT_EQ(shot->attachedScene->position().x, 3.0f);
    EXPECT_EQ(shot->attachedScene->position().z, 0.5f);
    EXPECT_EQ(shot->attachedScene->rotation().z, battleAtan2(1.0f, 0.0f));
    EXPECT_EQ(shot->attachedScene->rotation().x, 0.0f);
    // A kill releases the scene with the nodes.
    killObject(shot);
    EXPECT_FALSE(shot->attachedScene);
}

TEST_F(ShotObjectTest, TheSpriteDrawFollowsTheOwnerFighterAndTheStageDefaults) {
    LCharacter* fighter = makeFighter(0, true);
    ASSERT_TRUE(fighter);
    ShotSpawnRequest request;
    request.ownerHandle = fighter->handle;
    LShot* shot = makeShot(request);
    ASSERT_TRUE(shot && shot->mainNode);
    shot->position = Vec3{1.0f, 2.0f, 3.0f};
    shot->drawOffsetX2 = 0.5f;
    // No motion: nothing is drawn.
    LShot::draw(shot);
    EXPECT_FALSE(shot->displayParams.mirrorX());
    shot->motionId = 3;
    LShot::draw(shot);
    EXPECT_TRUE(shot->displayParams.mirrorX());
    // The low 12 bits of a handle are the slot plus 1. Each slot moves the sprite by 0.0001 in
    // depth, so shots at the same z still get different depths: slot 5 adds 0.0005.
    const auto slot = static_cast<float>((shot->handle & 0xFFF) - 1);
    // The position's 1.0 plus the draw offset of 0.5.
    EXPECT_EQ(shot->nodePosition.x, 1.5f);
    EXPECT_EQ(shot->nodePosition.z, 3.0f + slot * 0.0001f);
    EXPECT_EQ(shot->mainNode->userWord(), static_cast<std::uint32_t>(stageBlendMode()));
    // While the shot's own word is 0, the node takes the stage's blend mode. A value other than 0,
    // like this 9, replaces it.
    shot->userWord = 9;
    shot->colour[3] = 0.5f;
    LShot::draw(shot);
    EXPECT_EQ(shot->mainNode->userWord(), 9u);
    // A shot whose owner is no fighter is not drawn by it.
    fighter->facingFlags = 0;
    // The fighter now faces the other way, and the shot no longer refers to it. The flag checked
    // next stays set from the earlier draw, because without an owning fighter this draw leaves the
    // display settings alone.
    shot->ownerHandle = 0;
    LShot::draw(shot);
    EXPECT_TRUE(shot->displayParams.mirrorX());
}

TEST_F(ShotObjectTest, OffScreenIsJudgedOnTheFixedLogicalViewOfTheBattleCamera) {
    LShot* shot = makeShot(ShotSpawnRequest{});
    ASSERT_TRUE(shot);
    const float edge = shotTestViewHalfWidth();
    struct Case {
        float x;
        bool offScreen;
    };
    // The margin passed to the test is 1.0, so a shot counts as off screen only when it is more
    // than that beyond the edge: edge plus 0.9 is still on, edge plus 1.1 is off. Both sides are
    // tried.
    const Case cases[] = {{0.0f, false},        {edge + 2.0f, true},   {-edge - 2.0f, true},
                          {edge + 0.9f, false}, {-edge - 0.9f, false}, {edge + 1.1f, true}};
    // Runs the same cases against the same edge for each window size, so the answers must not
    // depend on the size.
    const auto check = [&](const char* what) {
        for (const Case& c : cases) {
            shot->position.x = c.x;
            EXPECT_EQ(LShot::isOffScreen(shot, 1.0f), c.offScreen) << what << " x " << c.x;
        }
    };
    // The graphics system may be absent in a test run, hence the null checks. The camera's
    // viewport is set in either case.
    RGraphicsSystem* graphics = graphicsSystem();
    if (graphics)
        graphics->setWindowClientSize(1280, 720);
    ShotAppOverrides::camera->setViewportSize(1280, 720);
    check("1280 x 720");
    if (graphics)
        graphics->setWindowClientSize(2560, 1080);
    // This window is wider in proportion than the first, about 2.37 to 1 against 1.78 to 1. A test
    // based on the real viewport would move the edge outwards and fail the cases just beyond it.
    ShotAppOverrides::camera->setViewportSize(2560, 1080);
    check("2560 x 1080");

    // Without a battle camera there is no visible stage to be on.
    ShotAppOverrides::camera = nullptr;
    // The middle of the view, which counted as on screen while there was a camera.
    shot->position.x = 0.0f;
    EXPECT_TRUE(LShot::isOffScreen(shot, 1.0f));
}

} // namespace
