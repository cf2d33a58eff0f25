// The shot and effect callback families: the flight moves over a fixed stage, the contact
// handlers over every kind of contact, the box registrations against the plain one, the end and
// draw callbacks, the alpha lowering of a scene and the two effect steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/scene_node.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_manager.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/shots/box_registrations.h"
#include "game/characters/shots/draw_callbacks.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/flight_moves.h"
#include "game/characters/shots/hit_handlers.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/support/battle/spawn_recorder.h"

namespace shot_families_tests {
namespace {

// A scene with one emitter, whose colour and finished state the callbacks set and read.
struct TestScene {
    // Both references are returned so that a test can switch the emitter off, or read its colour,
    // after a callback has worked on the scene that holds it.
    RRef<RSceneNode> scene;
    RRef<RParticleEmitterNode> emitter;
};

// The emitter is added as a child and also entered in the node index under a name. An index that
// fails to build is reported here, so it does not show up later as a colour that never changed.
TestScene sceneWithEmitter(bool emitting = true) {
    TestScene made{RRef<RSceneNode>(new RSceneNode),
                   RRef<RParticleEmitterNode>(new RParticleEmitterNode)};
    made.emitter->emitting = emitting;
    made.scene->addChild(RRef<RNode>(made.emitter.get()));
    const RSceneNode::NamedNode nodes[] = {{RRef<RNode>(made.emitter.get()), u"e"}};
    EXPECT_TRUE(made.scene->buildNodeIndex(nodes));
    return made;
}

// A global, because onEnd is a plain function pointer and cannot carry a counter of its own. SetUp
// zeroes it, and tests that count more than one ending zero it again in between.
int endCalls = 0;
// The state is set to LIFE_ENDING and no further. A shot later found in LIFE_FINISHED was
// therefore put there by the mover or handler under test, not by this callback.
void countingEnd(LShot* shot) {
    ++endCalls;
    shot->lifeState = LObject::LIFE_ENDING;
}

class ShotFamilies : public ShotTest {
protected:
    // The stage bounds are a global that other tests share, so they are saved before being
    // replaced by walls at -10 and 10 and a ground at 0. The spawner tables are held in an
    // optional so that they are saved after the base set-up and released before the base
    // tear-down.
    void SetUp() override {
        ShotTest::SetUp();
        m_tables.emplace();
        m_savedBounds = stageBounds;
        stageBounds = StageBounds{};
        stageBounds.leftWall = -10.0f;
        stageBounds.rightWall = 10.0f;
        stageBounds.ground = 0.0f;
        endCalls = 0;
    }
    void TearDown() override {
        stageBounds = m_savedBounds;
        m_tables.reset();
        ShotTest::TearDown();
    }

    // The default position is half a unit above the ground, which keeps the ground rules out of
    // tests that are not about them. Angles are in degrees: 0 flies right, 180 left and 270 down.
    // No mover is installed, so the tests call one through fly.
    LShot* flyingShot(float speed, float maxSpeed, float range, Vec3 at = Vec3{0.0f, 0.5f, 0.0f},
                      float angle = 0.0f) {
        ShotSpawnRequest request;
        request.speed = speed;
        request.maxSpeed = maxSpeed;
        request.range = range;
        request.angle = angle;
        request.position = at;
        LShot* shot = makeShot(request);
        shot->onEnd = &countingEnd;
        return shot;
    }
    // The spawner returns a handle, which is turned back into the effect here; the result is null
    // if the spawn failed.
    LEffect* makeEffect() {
        EffectSpawnRequest request;
        request.effectId = 200;
        request.lifetime = -1;
        return LObject::asEffect(objectFromHandle(spawnEffect(request)));
    }
    // Runs the mover once as the update does, then ages the shot.
    static void fly(LShot* shot, ShotCallback mover) {
        // The age goes up after the move, so a mover sees age 0 on its first call. The frame
        // numbers in the trail and registration tests count from there.
        mover(shot);
        ++shot->activeFrames;
    }

private:
    std::optional<SavedSpawnerTables> m_tables;
    StageBounds m_savedBounds;
};

TEST_F(ShotFamilies, TheFlightMovesCapsAfterTheMoveAndEndsAtItsLimits) {
    // The cap comes after the move: 0.1 first, then 0.05.
    LShot* capped = flyingShot(0.1f, 0.05f, 12.0f);
    fly(capped, &kokuryuhaMove);
    EXPECT_FLOAT_EQ(capped->position.x, 0.1f);
    fly(capped, &kokuryuhaMove);
    // The second step adds only 0.05, giving 0.15; a cap applied before the move would have given
    // 0.05 and then 0.1.
    EXPECT_FLOAT_EQ(capped->position.x, 0.15f);

    // Each row moves 0.1 a frame. With range 0.25 the distance is 0.1, 0.2, then 0.3, which ends
    // it on frame 3. From -12.35 the shot is at -12.45 after one frame and still flying, and at
    // -12.55 after the second, where it has ended, so it may travel well beyond the wall at -10.
    // From height 0 a single frame downwards is enough.
    struct Case {
        const char* name;
        Vec3 at;
        float angle;
        float range;
        int framesToEnd;
    } cases[] = {
        {"range 0.25 at 0.1", {0.0f, 0.5f, 0.0f}, 0.0f, 0.25f, 3},
        {"past the left limit", {-12.35f, 0.5f, 0.0f}, 180.0f, 12.0f, 2},
        {"past the right limit", {12.35f, 0.5f, 0.0f}, 0.0f, 12.0f, 2},
        {"below the floor", {0.0f, 0.0f, 0.0f}, 270.0f, 12.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        endCalls = 0;
        LShot* shot = flyingShot(0.1f, 0.1f, c.range, c.at, c.angle);
        int frames = 0;
        // The limit of ten frames keeps a mover that never finishes the shot from hanging the
        // test; the frame count then fails instead. The loop waits for LIFE_FINISHED because
        // countingEnd alone leaves the shot in LIFE_ENDING.
        while (shot->lifeState != LObject::LIFE_FINISHED && frames < 10) {
            fly(shot, &kokuryuhaMove);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToEnd);
        EXPECT_EQ(endCalls, 1) << "onEnd runs, then the shot is removed";
    }
}

TEST_F(ShotFamilies, TheTrailComesEveryFourthFrameNearTheGroundWithItsScale) {
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    // The scales fit 1 - y / 1.2 held between 0.4 and 0.8. Height 0.6 gives 0.5 and 0.72 gives
    // 0.4; height 0 would give 1 but is held at 0.8, and 1.0 would give about 0.17 but is held at
    // 0.4. At 1.3 no trail is left at all.
    struct Case {
        float y;
        float scale; // 0: no trail
    } cases[] = {{0.0f, 0.8f}, {0.6f, 0.5f}, {0.72f, 0.4f}, {1.0f, 0.4f}, {1.3f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        spawns.clear();
        // With no speed the shot stays at the row's height for all eight frames, so both trails of
        // a row have the same scale.
        LShot* shot = flyingShot(0.0f, 0.0f, 12.0f, Vec3{0.0f, c.y, 0.0f});
        shot->trailEffectId = 33;
        for (int frame = 0; frame < 8; ++frame)
            fly(shot, &kokuryuhaMove);
        if (c.scale == 0.0f) {
            EXPECT_TRUE(spawns.spawns().empty());
            continue;
        }
        ASSERT_EQ(spawns.spawns().size(), 2u) << "frames 0 and 4";
        const EffectSpawnRequest& trail = spawns.spawns()[0].effect;
        EXPECT_EQ(trail.effectId, 33);
        EXPECT_NEAR(trail.scaleX, c.scale, 1e-6f);
        EXPECT_NEAR(trail.scaleY, c.scale, 1e-6f);
        EXPECT_FLOAT_EQ(trail.position.y, FLIGHT_GROUND_MARK_Y);
        EXPECT_EQ(trail.ownerHandle, 0u);
    }
}

TEST_F(ShotFamilies, TheGroundMarkShrinksUnderTheShotAndFadesAboveTheLowHeight) {
    LShot* shot = flyingShot(0.0f, 0.0f, 12.0f, Vec3{1.5f, 0.0f, 0.0f});
    LEffect* mark = makeEffect();
    ASSERT_TRUE(mark);
    TestScene shown = sceneWithEmitter();
    mark->attachedScene = shown.scene;
    shot->linkedEffect = mark->handle;
    // The scale follows the same line as the trail's, 1 - y / 1.2 with 0.4 as its floor, but may
    // reach 1 at the ground. The alpha fits 2.2 - y held at 0 or above: 1.7 gives 0.5 and 3.0
    // still gives 0. One mark serves all rows, and the heights rise so that its alpha is never
    // asked to go up again.
    struct Case {
        float y;
        float scale;
        float alpha;
    } cases[] = {{0.0f, 1.0f, 1.0f}, {0.6f, 0.5f, 1.0f}, {1.0f, 0.4f, 1.0f},
                 {1.7f, 0.4f, 0.5f}, {2.2f, 0.4f, 0.0f}, {3.0f, 0.4f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        shot->position.y = c.y;
        fly(shot, &kokuryuhaMove);
        EXPECT_NEAR(mark->scale.x, c.scale, 1e-6f);
        EXPECT_NEAR(mark->scale.z, c.scale, 1e-6f);
        EXPECT_FLOAT_EQ(mark->position.x, 1.5f);
        EXPECT_FLOAT_EQ(mark->position.y, FLIGHT_GROUND_MARK_Y);
        // The alpha column is compared only above the low height; in the lower rows its value is
        // not read.
        if (c.y > FLIGHT_LOW_HEIGHT) {
            EXPECT_NEAR(shown.emitter->color().w, c.alpha, 1e-6f);
            EXPECT_NEAR(shown.scene->color().w, c.alpha, 1e-6f);
            EXPECT_EQ(shown.emitter->userWord(), 4u);
        }
    }
    // The finishing-move shot fades its mark out over 30 frames instead.
    LShot* finish = flyingShot(0.0f, 0.0f, 12.0f, Vec3{0.0f, 2.0f, 0.0f});
    LEffect* finishMark = makeEffect();
    finish->linkedEffect = finishMark->handle;
    // One frame is enough: the mover starts the mark's own fade and leaves the effect to carry it
    // out, so the mark's end mode and length are checked here and not a colour.
    fly(finish, &kokugaZessoFinishMove);
    EXPECT_EQ(finishMark->endMode, LEffect::END_MODE_FADING);
    EXPECT_EQ(finishMark->fadeLength, FLIGHT_MARK_FADE_FRAMES);
}

TEST_F(ShotFamilies, TheArrowFlightRegistersEarlyLeavesTwoTrailsAndEndsWithItsScene) {
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    LShot* arrow = flyingShot(0.0f, 0.0f, 12.0f, Vec3{0.0f, 0.0f, 0.0f});
    TestScene shown = sceneWithEmitter();
    arrow->attachedScene = shown.scene;
    arrow->trailEffectId = 33;
    fly(arrow, &arrowFireMove);
    EXPECT_EQ(spawns.spawns().size(), 2u) << "two identical trails";
    for (int frame = 1; frame <= 7; ++frame) {
        // The age is read before fly raises it, because the mover decides on the age it sees. Up
        // to and including the delay the arrow has a registration, and afterwards it has none.
        const std::int16_t age = arrow->activeFrames;
        fly(arrow, &arrowFireMove);
        EXPECT_EQ(arrow->onRegisterBoxes != nullptr, age <= FLIGHT_REGISTRATION_DELAY) << age;
    }
    EXPECT_EQ(endCalls, 0);
    // An emitter that has stopped emitting makes the scene count as finished, and the very next
    // move must notice it.
    shown.emitter->emitting = false;
    fly(arrow, &arrowFireMove);
    EXPECT_EQ(endCalls, 1) << "a finished scene runs onEnd";

    LShot* timed = flyingShot(0.0f, 0.0f, 12.0f);
    TestScene timedScene = sceneWithEmitter();
    timed->attachedScene = timedScene.scene;
    // The scene keeps emitting, so only the count can end this shot: the first move takes
    // lifeFrames from 2 to 1, the second to 0.
    timed->lifeFrames = 2;
    endCalls = 0;
    fly(timed, &spinShotMove);
    EXPECT_EQ(endCalls, 0);
    fly(timed, &spinShotMove);
    EXPECT_EQ(endCalls, 1) << "lifeFrames reaching 0 runs onEnd";

    // A shot without a scene is the edge case of both movers that end with their scene. Only the
    // life state is checked, so the test leaves open whether onEnd runs on this path.
    LShot* bare = flyingShot(0.0f, 0.0f, 12.0f);
    fly(bare, &arrowFireMove);
    EXPECT_EQ(bare->lifeState, LObject::LIFE_FINISHED) << "no scene: gone at once";
    LShot* bareSpin = flyingShot(0.0f, 0.0f, 12.0f);
    fly(bareSpin, &spinShotMove);
    EXPECT_EQ(bareSpin->lifeState, LObject::LIFE_FINISHED);
}

TEST_F(ShotFamilies, TheOtherMembersDifferAsTheirKindsNeed) {
    // The EX wave's attack changes once it has travelled 2.2.
    LShot* ex = flyingShot(0.5f, 0.5f, 12.0f);
    // Four moves of 0.5 make 2.0, still short of 2.2, and the fifth makes 2.5. The reaction is
    // read on both sides of that line.
    for (int frame = 0; frame < 4; ++frame)
        fly(ex, &kokuryuhaExMove);
    EXPECT_EQ(ex->attack.groundReaction, 0) << "2.0 travelled";
    fly(ex, &kokuryuhaExMove);
    EXPECT_EQ(ex->attack.groundReaction, 1) << "2.5 travelled";

    // The Mavik members end at 600 frames and at the ground line.
    for (const ShotCallback mover : {&mavikDarkMove, &mavikFireMove, &mavikSetMove}) {
        LShot* old = flyingShot(0.0f, 0.0f, 12.0f);
        // The first move sees an age one short of the limit and flies on; fly then raises the age
        // to the limit itself, and the second move ends the shot.
        old->activeFrames = FLIGHT_LONGEST_LIFE - 1;
        fly(old, mover);
        EXPECT_NE(old->lifeState, LObject::LIFE_FINISHED);
        fly(old, mover);
        EXPECT_EQ(old->lifeState, LObject::LIFE_FINISHED);
        // The height equals the ground from SetUp exactly, so touching the line is enough to end
        // these members and they need not pass below it.
        LShot* grounded = flyingShot(0.0f, 0.0f, 12.0f, Vec3{0.0f, 0.0f, 0.0f});
        fly(grounded, mover);
        EXPECT_EQ(grounded->lifeState, LObject::LIFE_FINISHED);
    }
    LShot* dark = flyingShot(0.0f, 0.0f, 12.0f);
    // This is the reverse of the arrow's rule: at the delay itself there is still no registration,
    // and the first age beyond it installs one.
    dark->activeFrames = FLIGHT_REGISTRATION_DELAY;
    fly(dark, &mavikDarkMove);
    EXPECT_EQ(dark->onRegisterBoxes, nullptr);
    fly(dark, &mavikDarkMove);
    EXPECT_EQ(dark->onRegisterBoxes, &registerBoxesLevelShift);

    // The named shot registers on every flying frame; the lightning leaves no trail.
    LShot* named = flyingShot(0.1f, 0.1f, 12.0f);
    fly(named, &namedShotMove);
    EXPECT_EQ(named->onRegisterBoxes, &LShot::registerBoxes);
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    // Height 0, age 0 and a trail effect id are what made the wave leave a trail in the earlier
    // test, so the empty record comes from this mover and not from an unmet condition.
    LShot* lightning = flyingShot(0.0f, 0.0f, 12.0f, Vec3{0.0f, 0.0f, 0.0f});
    lightning->trailEffectId = 33;
    fly(lightning, &inazumaMove);
    EXPECT_TRUE(spawns.spawns().empty());
}

// The contact kinds the handlers see.
enum class Contact { CLASH, HIT, BODY, NONE };

TEST_F(ShotFamilies, TheContactHandlersCountAsTheirTableSays) {
    // A live shot whose only use is to lend a nonzero handle for the contact fields.
    LShot* other = makeShot(ShotSpawnRequest{});
    struct Expect {
        bool cleared;      // the three handles cleared
        int hitsAfter;     // hitsLeft afterwards
        bool removed;      // onEnd ran and the shot is removed
        bool registration; // onRegisterBoxes kept
    };
    struct Handler {
        const char* name;
        ShotCallback handler;
    } handlers[] = {{"hitCountDownRelay", &hitCountDownRelay}, {"hitCountDown", &hitCountDown},
                    {"hitCountDownKeep", &hitCountDownKeep},   {"arrowHit", &arrowHit},
                    {"singleHit", &singleHit},                 {"singleHitClear", &singleHitClear},
                    {"clearContact", &clearContact}};
    // The expected outcome is worked out from the handler's name, so a new handler needs its own
    // branch here; an unknown name falls through to the clearContact result.
    const auto expected = [](const char* name, Contact contact, int hits) {
        const bool any = contact != Contact::NONE;
        const bool hitOrBody = contact == Contact::HIT || contact == Contact::BODY;
        // The count stops at 0. A shot with 1 hit left and one with 0 both come out at 0, so the
        // counting handlers that remove a shot remove it in either case.
        const int less = hits > 0 ? hits - 1 : 0;
        const std::string n = name;
        if (n == "hitCountDownRelay" || n == "hitCountDown")
            return any ? Expect{true, less, less == 0, true} : Expect{false, hits, false, true};
        // This form never removes the shot. Spending the last hit drops the box registration
        // instead, so the shot flies on without boxes.
        if (n == "hitCountDownKeep")
            return any ? Expect{true, less, false, less != 0} : Expect{false, hits, false, true};
        // The arrow ignores a clash altogether: its handles stay, its count stays and it keeps its
        // registration.
        if (n == "arrowHit")
            return hitOrBody ? Expect{true, less, false, less != 0}
                             : Expect{false, hits, false, true};
        // No hit is counted and no handle cleared; a hit or body contact only takes the
        // registration away, whatever hitsLeft says. singleHitClear differs just in clearing the
        // handles as well.
        if (n == "singleHit")
            return Expect{false, hits, false, !hitOrBody};
        if (n == "singleHitClear")
            return Expect{hitOrBody, hits, false, !hitOrBody};
        return Expect{true, hits, false, true}; // clearContact
    };
    for (const Handler& h : handlers) {
        for (const Contact contact : {Contact::CLASH, Contact::HIT, Contact::BODY, Contact::NONE}) {
            for (int hits = 0; hits <= 3; ++hits) {
                SCOPED_TRACE(std::string(h.name) + " contact " +
                             std::to_string(static_cast<int>(contact)) + " hits " +
                             std::to_string(hits));
                endCalls = 0;
                LShot* shot = makeShot(ShotSpawnRequest{});
                shot->onEnd = &countingEnd;
                shot->onRegisterBoxes = &LShot::registerBoxes;
                shot->hitsLeft = hits;
                // At most one of the three handles is set, so each result belongs to one kind of
                // contact. HIT goes into guardedTarget and BODY into damagedTarget.
                shot->clashPartner = contact == Contact::CLASH ? other->handle : 0;
                shot->guardedTarget = contact == Contact::HIT ? other->handle : 0;
                shot->damagedTarget = contact == Contact::BODY ? other->handle : 0;
                const bool hadContact = contact != Contact::NONE;
                h.handler(shot);
                const Expect e = expected(h.name, contact, hits);
                const bool cleared = shot->clashPartner == 0 && shot->guardedTarget == 0 &&
                                     shot->damagedTarget == 0;
                // Without a contact the handles were 0 from the start and would read as cleared
                // for every handler, so the comparison is left out.
                if (hadContact) {
                    EXPECT_EQ(cleared, e.cleared);
                }
                EXPECT_EQ(shot->hitsLeft, e.hitsAfter);
                // Removal needs both signs, one run of onEnd and LIFE_FINISHED. A shot finished
                // without onEnd, or with onEnd run twice, reads as not removed and fails the rows
                // that expect a removal.
                EXPECT_EQ(endCalls == 1 && shot->lifeState == LObject::LIFE_FINISHED, e.removed);
                EXPECT_EQ(shot->onRegisterBoxes != nullptr, e.registration);
            }
        }
    }
}

TEST_F(ShotFamilies, TheRelayReachesALiveParentOnly) {
    LShot* parent = makeShot(ShotSpawnRequest{});
    LShot* child = makeShot(ShotSpawnRequest{});
    LShot* target = makeShot(ShotSpawnRequest{});
    // The parent is linked by handle and not by pointer, which lets the relay find out that it has
    // gone. The child's two hits are spent one in each half of the test.
    child->spawnerLink = parent->handle;
    child->hitsLeft = 2;
    child->guardedTarget = target->handle;
    hitCountDownRelay(child);
    EXPECT_EQ(parent->guardedTarget, target->handle);
    EXPECT_EQ(child->guardedTarget, 0u);

    // A parent removed first receives nothing, and the child counts on.
    const std::uint32_t gone = parent->handle;
    // The handle stops resolving once postUpdate has run, which the next check confirms before the
    // relay is tried. The child still holds the old handle in spawnerLink, and its last hit then
    // ends it as usual.
    killObject(parent);
    objects().postUpdate();
    EXPECT_EQ(objectFromHandle(gone), nullptr);
    child->damagedTarget = target->handle;
    hitCountDownRelay(child);
    EXPECT_EQ(child->hitsLeft, 0);
    EXPECT_EQ(child->lifeState, LObject::LIFE_FINISHED);
}

TEST_F(ShotFamilies, KeepFliesOnHarmlessWhereRelayRemoves) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        LShot* shot = flyingShot(0.1f, 0.1f, 12.0f);
        shot->onMove = &namedShotMove;
        shot->onRegisterBoxes = &LShot::registerBoxes;
        shot->onContact = keep ? &hitCountDownKeep : &hitCountDownRelay;
        step();
        // The shot's own handle serves as the target, since the handlers counted the same for any
        // live object. The shot keeps the request's default hits, and this one contact spends
        // them.
        shot->damagedTarget = shot->handle;
        shot->onContact(shot);
        EXPECT_EQ(shot->lifeState == LObject::LIFE_FINISHED, !keep);
        if (keep) {
            // namedShotMove installs a registration on every flying frame and would bring back the
            // one that hitCountDownKeep has just dropped, so another mover takes over before the
            // update.
            shot->onMove = &kokuryuhaMove;
            const float x = shot->position.x;
            // Boxes registered by the earlier step would still be counted, so the world is emptied
            // before the update under test.
            resetCollisionWorld();
            objects().update();
            EXPECT_GT(shot->position.x, x);
            std::int32_t count = 0;
            currentAttackRecords(count);
            EXPECT_EQ(count, 0) << "no boxes once its hits are spent";
        }
    }
}

// One shot's attack and body records as a registration leaves them.
struct Registered {
    // The records are copied out of the collision world, because the next registration resets it
    // and the tests compare several results side by side.
    std::vector<HitBoxRecord> attack;
    std::vector<BodyBoxRecord> body;
};

class ShotRegistrations : public ShotFamilies {
protected:
    // Box 1 has no half depth, which makes the registration fall back on its default. The shot
    // faces left, yet box 0 at offset 0.25 still lands at 1.0 + 0.25 = 1.25: facing mirrors the
    // attack direction and not the box offsets.
    LShot* boxedShot(std::int32_t hits = 3) {
        ShotSpawnRequest request;
        request.position = Vec3{1.0f, 2.0f, 0.0f};
        request.boxCount = 2;
        request.boxes[0] = FrameBox{{0.25f, 0.5f, 0.0f}, {0.4f, 0.3f, 0.2f}};
        request.boxes[1] = FrameBox{{-0.25f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.0f}};
        request.attack.hitAttribute = 5;
        request.attack.groundReaction = 4;
        request.attack.airReaction = 6;
        request.attack.angleA = 30;
        request.attack.angleB = 60;
        request.hits = hits;
        request.facingLeft = 1;
        return makeShot(request);
    }
    // Attack and body records are both gathered after a reset, so the result holds only what this
    // one registration added.
    Registered registered(LShot* shot, ShotCallback registration) {
        resetCollisionWorld();
        registration(shot);
        Registered out;
        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        out.attack.assign(records, records + count);
        const CollisionWorld& world = collisionWorld();
        out.body.assign(world.hurtRecords, world.hurtRecords + world.hurtCount);
        return out;
    }
};

// The lift is how far `a` is expected to sit above `b`. The attribute and the hit kinds are not
// compared, because the EX and fire forms change them on purpose and have checks of their own.
void expectSameAttack(const HitBoxRecord& a, const HitBoxRecord& b, float lift = 0.0f) {
    EXPECT_EQ(a.owner, b.owner);
    EXPECT_FLOAT_EQ(a.centre.x, b.centre.x);
    EXPECT_FLOAT_EQ(a.centre.y, b.centre.y + lift);
    EXPECT_FLOAT_EQ(a.halfExtents.z, b.halfExtents.z);
    EXPECT_FLOAT_EQ(a.groundDirection.x, b.groundDirection.x);
    EXPECT_FLOAT_EQ(a.airDirection.y, b.airDirection.y);
    EXPECT_EQ(a.damage, b.damage);
    EXPECT_EQ(a.hitStop, b.hitStop);
}

TEST_F(ShotRegistrations, EachMemberDiffersFromThePlainOneOnlyAsItsKindsNeed) {
    LShot* shot = boxedShot();
    // Taken while the shot still has three hits and no spawner values, this is the base that the
    // later forms are compared with. Steps below that change hitsLeft or a spawner value put it
    // back before a form that depends on it.
    const Registered plain = registered(shot, &LShot::registerBoxes);
    ASSERT_EQ(plain.attack.size(), 2u);
    ASSERT_EQ(plain.body.size(), 2u);
    EXPECT_FLOAT_EQ(plain.attack[1].halfExtents.z, LShot::DEFAULT_HALF_DEPTH);
    EXPECT_LT(plain.attack[0].groundDirection.x, 0.0f) << "mirrored facing left";

    // The wave's body box: box 0 with its half height doubled and raised, thin.
    const Registered withBody = registered(shot, &registerBoxesWithBody);
    ASSERT_EQ(withBody.attack.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        expectSameAttack(withBody.attack[i], plain.attack[i]);
    ASSERT_EQ(withBody.body.size(), 1u);
    // Box 0 lies at offset (0.25, 0.5) from the shot at (1, 2), giving (1.25, 2.5). Its half
    // height 0.3 is doubled to 0.6 and raised by 0.05 to 0.65.
    EXPECT_FLOAT_EQ(withBody.body[0].centre.x, 1.25f);
    EXPECT_FLOAT_EQ(withBody.body[0].centre.y, 2.5f);
    EXPECT_FLOAT_EQ(withBody.body[0].halfExtents.x, 0.4f);
    EXPECT_FLOAT_EQ(withBody.body[0].halfExtents.y, 0.65f);
    EXPECT_FLOAT_EQ(withBody.body[0].halfExtents.z, 0.05f);
    EXPECT_EQ(withBody.body[0].flags, plain.body[0].flags);

    // The EX form passes its attack class only while more than two hits are left.
    EXPECT_EQ(registered(shot, &registerBoxesWithBodyEx).attack[0].attribute, 5);
    shot->hitsLeft = 2;
    EXPECT_EQ(registered(shot, &registerBoxesWithBodyEx).attack[0].attribute, 0);
    shot->hitsLeft = 3;

    // The fall offset raises the attack boxes only.
    shot->setSpawnerFloat(0, 0.75f);
    const Registered fall = registered(shot, &registerBoxesFallOffset);
    // The body boxes must stay at their plain height while the attack boxes go up by 0.75, so the
    // two are compared separately.
    for (std::size_t i = 0; i < 2; ++i) {
        expectSameAttack(fall.attack[i], plain.attack[i], 0.75f);
        EXPECT_FLOAT_EQ(fall.body[i].centre.y, plain.body[i].centre.y);
    }
    shot->setSpawnerFloat(0, 0.0f);

    // The level shift at 10 and 9 lowers, at -9 and -10 raises, every box.
    struct Level {
        // The rows sit on both sides of each threshold: 9 and -9 change nothing, while 10 lowers
        // the boxes by 0.3 and -10 raises them by the same amount.
        std::int16_t level;
        float lift;
    } levels[] = {{10, -0.3f}, {9, 0.0f}, {-9, 0.0f}, {-10, 0.3f}};
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        shot->setSpawnerValue16(0, l.level);
        const Registered shifted = registered(shot, &registerBoxesLevelShift);
        expectSameAttack(shifted.attack[0], plain.attack[0], l.lift);
        ASSERT_EQ(shifted.body.size(), 1u);
        EXPECT_NEAR(shifted.body[0].centre.y, withBody.body[0].centre.y + l.lift, 1e-5f);
    }
    shot->setSpawnerValue16(0, 0);

    // The fire form's reactions go in as 0 at one hit left.
    EXPECT_EQ(registered(shot, &registerBoxesLevelShiftFire).attack[0].groundHitKind, 4);
    // With three hits left the ground reaction of 4 went through unchanged; at one hit both
    // reactions are registered as 0.
    shot->hitsLeft = 1;
    const Registered fire = registered(shot, &registerBoxesLevelShiftFire);
    EXPECT_EQ(fire.attack[0].groundHitKind, 0);
    EXPECT_EQ(fire.attack[0].airHitKind, 0);

    // The body box alone, in both forms and with no hits left.
    shot->hitsLeft = 0;
    // With no hits left the plain registration gives no body box, which shows that the records
    // found below come from registerBodyBoxOnly alone.
    EXPECT_TRUE(registered(shot, &LShot::registerBoxes).body.empty());
    for (const std::int32_t word : {1, 0}) {
        SCOPED_TRACE(word);
        shot->setSpawnerValue32(0, word);
        const Registered bodyOnly = registered(shot, &registerBodyBoxOnly);
        EXPECT_TRUE(bodyOnly.attack.empty());
        ASSERT_EQ(bodyOnly.body.size(), 1u);
        EXPECT_FLOAT_EQ(bodyOnly.body[0].centre.x, 1.0f);
        EXPECT_FLOAT_EQ(bodyOnly.body[0].centre.y, 2.0f);
        // The spawner word picks the height: box 0's half height 0.3 is doubled to 0.6 when it is
        // 1, and becomes 0.3 + 0.1 = 0.4 when it is 0. The centre is the shot's own position,
        // without the box offset.
        EXPECT_FLOAT_EQ(bodyOnly.body[0].halfExtents.y, word ? 0.6f : 0.4f);
        EXPECT_FLOAT_EQ(bodyOnly.body[0].halfExtents.z, 0.05f);
    }
}

TEST_F(ShotRegistrations, TheRehitFormHitsAgainOutOfThePause) {
    LShot* shot = boxedShot();
    // The two rules part only at a pause of exactly 0, where the rehit form marks the hit mask and
    // the plain one does not. At -1 both mark it and at 1 neither does.
    for (const float pause : {0.0f, -1.0f, 1.0f}) {
        SCOPED_TRACE(pause);
        clearHitMask(*shot);
        shot->pendingHitStop = pause;
        registerBoxesRehit(shot);
        EXPECT_EQ(shot->hitMask.words[0] != 0, pause <= 0.0f);
        // The mask is cleared between the two registrations, or the rehit form's mark would be
        // read as the plain one's.
        clearHitMask(*shot);
        LShot::registerBoxes(shot);
        EXPECT_EQ(shot->hitMask.words[0] != 0, pause < 0.0f) << "the plain rule";
    }
}

TEST_F(ShotRegistrations, AnOwnAttackBoxMirrorsFlyingLeftAndNeedsRoom) {
    AttackRecord attack;
    attack.angleA = 90;
    attack.angleB = 60;
    attack.damage = 550;
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left);
        resetCollisionWorld();
        LShot* shot = boxedShot();
        // The shot faces left in both passes, so the mirrored direction comes from the sign of
        // knockDirection.x and not from facing. The horizontal part is the sine of the angle: 90
        // gives 1 and 60 gives 0.866.
        shot->knockDirection = Vec3{left ? -1.0f : 1.0f, 0.0f, 0.0f};
        clearHitMask(*shot);
        registerOwnAttackBox(*shot, Vec3{3.0f, 0.0f, 0.0f}, Vec3{0.1f, 5.0f, 0.0f}, attack);
        EXPECT_NE(shot->hitMask.words[0], 0u);
        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        ASSERT_EQ(count, 1);
        // A half depth of 0 passed in is registered as 10. The damage is that of the attack handed
        // over, not the shot's own.
        EXPECT_FLOAT_EQ(records[0].halfExtents.z, 10.0f);
        EXPECT_EQ(records[0].damage, 550);
        EXPECT_NEAR(records[0].groundDirection.x, left ? -1.0f : 1.0f, 1e-6f);
        EXPECT_NEAR(records[0].airDirection.x, left ? -0.8660254f : 0.8660254f, 1e-6f);
    }
    // A full registry takes nothing more.
    resetCollisionWorld();
    HitBoxRecord filler;
    initHitBoxRecord(filler);
    // Filled to the last place with records that have no owner. If the extra box were written over
    // the end, the final record would carry the shot's handle in place of 0.
    for (std::int32_t i = 0; i < COLLISION_REGISTRY_CAPACITY; ++i)
        appendAttackRecord(filler);
    LShot* shot = boxedShot();
    registerOwnAttackBox(*shot, Vec3{}, Vec3{0.1f, 0.1f, 0.1f}, attack);
    std::int32_t count = 0;
    const HitBoxRecord* records = currentAttackRecords(count);
    EXPECT_EQ(count, COLLISION_REGISTRY_CAPACITY);
    EXPECT_EQ(records[COLLISION_REGISTRY_CAPACITY - 1].owner, 0u);
}

TEST_F(ShotFamilies, TheEndCallbacksShowTheEndEffectAndFadeTheMark) {
    // The flat form differs from the first only in leaving the effect unturned. The default end
    // shows the effect but leaves the ground mark alone, and the quiet one does neither.
    struct Case {
        ShotCallback end;
        float angle;       // of the end effect
        bool marksFade;    // the ground mark fades over 30 frames
        bool spawnsEffect; // the end effect is spawned
    } cases[] = {{&shotEndWithEffect, 35.0f, true, true},
                 {&shotEndWithEffectFlat, 0.0f, true, true},
                 {&LShot::defaultOnEnd, 35.0f, false, true},
                 {&shotEndQuiet, 0.0f, false, false}};
    for (const Case& c : cases) {
        SpawnRecorder spawns;
        ShotSpawnRequest request;
        request.scaleX = 1.5f;
        request.scaleY = 0.5f;
        request.angle = 35.0f;
        request.facingLeft = 1;
        request.position = Vec3{2.0f, 1.0f, 0.0f};
        LShot* shot = makeShot(request);
        shot->endEffectId = 77;
        LEffect* mark = makeEffect();
        shot->linkedEffect = mark->handle;
        // Making the mark goes through the effect spawner as well, so the record is emptied to
        // leave only what the end callback asks for.
        spawns.clear();
        c.end(shot);
        EXPECT_EQ(shot->lifeState, LObject::LIFE_ENDING);
        EXPECT_EQ(mark->endMode == LEffect::END_MODE_FADING && mark->fadeLength == 30,
                  c.marksFade);
        ASSERT_EQ(spawns.spawns().size(), c.spawnsEffect ? 1u : 0u);
        if (!c.spawnsEffect)
            continue;
        const EffectSpawnRequest& end = spawns.spawns()[0].effect;
        EXPECT_EQ(end.effectId, 77);
        EXPECT_FLOAT_EQ(end.scaleX, 1.5f);
        EXPECT_FLOAT_EQ(end.scaleY, 0.5f);
        EXPECT_FLOAT_EQ(end.angle, c.angle);
        EXPECT_EQ(end.facingLeft, 1);
        EXPECT_FLOAT_EQ(end.position.x, 2.0f);
    }
}

TEST_F(ShotFamilies, TheDrawsMoveAndTurnTheScene) {
    ShotSpawnRequest request;
    request.angle = 90.0f;
    request.position = Vec3{1.0f, 2.0f, 0.0f};
    LShot* shot = makeShot(request);
    shot->attachedScene = RRef<RSceneNode>(new RSceneNode);
    // The turn about y tells the two draws apart: the follow draw copies it to the scene, while
    // the direction draw replaces it with 0 and turns about z by the flight angle, 90 degrees
    // being 1.5707964 radians.
    shot->rotation = Vec3{0.0f, 3.0f, 0.0f};
    nodeFollowDraw(shot);
    EXPECT_FLOAT_EQ(shot->attachedScene->position().y, 2.0f);
    EXPECT_FLOAT_EQ(shot->attachedScene->rotation().y, 3.0f);
    nodeDirectionDraw(shot);
    EXPECT_FLOAT_EQ(shot->attachedScene->rotation().y, 0.0f);
    EXPECT_NEAR(shot->attachedScene->rotation().z, 1.5707964f, 1e-5f);
    noDraw(shot); // and nothing else happens
    EXPECT_FLOAT_EQ(shot->attachedScene->position().x, 1.0f);
}

TEST_F(ShotFamilies, LoweringAnAlphaNeverRaisesIt) {
    TestScene shown = sceneWithEmitter();
    // The alpha is set on the scene, not on the emitter. The emitter then takes the smaller of the
    // scene's alpha and the one asked for: 0.3 against 0.5 stays 0.3, and 0.2 goes through.
    shown.scene->setColor(1.0f, 1.0f, 1.0f, 0.3f);
    lowerSceneAlpha(*shown.scene, 0.5f);
    EXPECT_FLOAT_EQ(shown.emitter->color().w, 0.3f);
    lowerSceneAlpha(*shown.scene, 0.2f);
    EXPECT_FLOAT_EQ(shown.emitter->color().w, 0.2f);
    EXPECT_EQ(shown.emitter->userWord(), 4u);
}

TEST_F(ShotFamilies, TheFadeStepLowersTheAlphaAndEndsTheEffect) {
    LEffect* effect = makeEffect();
    TestScene shown = sceneWithEmitter();
    effect->attachedScene = shown.scene;
    LEffect::fadeStep(effect);
    EXPECT_NE(effect->lifeState, LObject::LIFE_FINISHED) << "no fade, no change";
    effect->startFadeOut(4);
    std::vector<float> alphas;
    while (effect->lifeState != LObject::LIFE_FINISHED && alphas.size() < 10) {
        LEffect::fadeStep(effect);
        alphas.push_back(shown.emitter->color().w);
    }
    // The first step still shows full alpha, so a fade of length 4 takes five steps: 4/4, 3/4,
    // 2/4, 1/4, 0/4. Quarters are exact in binary, which is why the floats can be compared for
    // equality.
    EXPECT_EQ(alphas, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));
    LEffect* instant = makeEffect();
    // This effect has no scene either, so the step must end it without a colour to set.
    instant->startFadeOut(0);
    LEffect::fadeStep(instant);
    EXPECT_EQ(instant->lifeState, LObject::LIFE_FINISHED) << "a fade of no length ends at once";
}

TEST_F(ShotFamilies, TheFollowStepFollowsByModeAndLocator) {
    LCharacter* fighter = makeFighter(0, false);
    fighter->position = Vec3{1.0f, 2.0f, 3.0f};
    FrameBoxGroup& locator = fighter->frameBoxes.groups[BOX_GROUP_LOCATOR_A];
    // Mode 1 follows x only, mode 2 y only and mode 0 all three axes. The target is the fighter's
    // position plus the offset of 0.5. The locator box adds its own 0.2 in x, and in y the result
    // is 2.5 - 1.14 + 1.0 = 2.36.
    struct Case {
        std::uint8_t mode;
        bool withLocator;
        Vec3 expected;
    } cases[] = {
        {1, false, {1.5f, 0.0f, 0.0f}},   {2, false, {0.0f, 2.5f, 0.0f}},
        {0, false, {1.5f, 2.5f, 3.5f}},   {1, true, {1.7f, 0.0f, 0.0f}},
        {2, true, {0.0f, 2.5f - 1.14f + 1.0f, 0.0f}},
        {0, true, {1.7f, 2.5f - 1.14f + 1.0f, 3.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.withLocator ? " locator" : ""));
        // The box data is written in every row, so without a locator it is the count of 0 and the
        // cleared followLocator flag that must keep it out of the result.
        locator.count = c.withLocator ? 1 : 0;
        locator.boxes[0] = FrameBox{{0.2f, 1.0f, 0.0f}, {0.1f, 0.1f, 0.1f}};
        LEffect* effect = makeEffect();
        // Starting from the origin, an axis that the mode does not follow must still read 0
        // afterwards.
        effect->position = Vec3{};
        effect->attachHandle = fighter->handle;
        effect->attachOffset = Vec3{0.5f, 0.5f, 0.5f};
        effect->followMode = c.mode;
        effect->followLocator = c.withLocator ? 1 : 0;
        LEffect::followStep(effect);
        EXPECT_NEAR(effect->position.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(effect->position.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(effect->position.z, c.expected.z, 1e-5f);
    }
    // A followed object that is gone leaves the effect where it is.
    LEffect* effect = makeEffect();
    effect->position = Vec3{4.0f, 4.0f, 4.0f};
    effect->attachHandle = 0x7FFFF123u;
    LEffect::followStep(effect);
    EXPECT_FLOAT_EQ(effect->position.x, 4.0f);
}

} // namespace
} // namespace shot_families_tests
