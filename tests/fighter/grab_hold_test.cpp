// The common grab and the holds stepping through the battle world: a throw caught by real throw
// boxes, its damage at the catch, the hold window after the reach, the throw at the hold point
// and the hop back once the thrower lets go; two grabs that catch each other; the miss on the
// ground and in the air; the escapes of the held fighter by its buttons, under the input lock
// and by the training dummy's setting; and the escape sequence that ends every hold.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/frame_records.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace grab_hold_tests {

using fighter_fixture::boxedMotion;
using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::sideInput;
using fighter_phase_fixture::sideInputSlot;

namespace {

// Device words of buttons 1 to 3 by the default mapping.
constexpr std::uint32_t DEV_B1 = 0x10;
constexpr std::uint32_t DEV_B2 = 0x08;
constexpr std::uint32_t DEV_B3 = 0x02;

constexpr std::uint16_t GRAB = 254;
constexpr std::uint16_t HELD = 299;
constexpr std::uint16_t HELD_ESCAPABLE = 300;
constexpr std::uint16_t HOP_BACK = 10;
constexpr std::uint16_t STAND = 1;
constexpr std::uint16_t REACH = 1510;
constexpr std::uint16_t THROW = 1520;
constexpr std::uint16_t MISS = 1530;
constexpr std::uint16_t HOLD_POSE = 5010;
constexpr std::uint16_t REACH_FRAMES = 10;
constexpr std::uint16_t MISS_FRAMES = 30;
constexpr float HOLD_X = 0.8f;
constexpr std::int16_t THROW_DAMAGE = 1000;
constexpr std::uint8_t NO_ESCAPE = 0x08;
constexpr std::uint8_t HOLD_STATE_BITS = LCharacter::HOLD_STATE_A | LCharacter::HOLD_STATE_B;
constexpr int STEP_LIMIT = 200;
constexpr float TOLERANCE = 1e-5f;

// A body motion: a hurt box and a throw-hurt box over the body.
FixtureMotion bodyMotion(std::uint16_t anime, std::uint16_t frames, bool loop) {
    FixtureMotion motion = boxedMotion(anime, frames, loop, 0);
    motion.boxKeys[0].groups[4].push_back(
        FixtureBox{Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.3f, 1.0f, 0.3f}});
    return motion;
}

std::array<std::uint8_t, 44> recordBytes(const AttackRecord& record) {
    std::array<std::uint8_t, 44> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// The reach: a ground throw box in front of the body on frames 2 to 4, whose damage lands at
// the catch.
FixtureMotion reachMotion() {
    FixtureMotion motion = bodyMotion(REACH, REACH_FRAMES, false);
    FixtureBoxKey active = motion.boxKeys[0];
    active.startFrame = 2;
    active.groups[0].push_back(FixtureBox{Vec3{0.8f, 1.0f, 0.0f}, Vec3{0.5f, 0.5f, 0.3f}});
    FixtureBoxKey after = motion.boxKeys[0];
    after.startFrame = 5;
    motion.boxKeys = {motion.boxKeys[0], active, after};
    AttackRecord grab;
    grab.hitKind = 2;
    grab.hitLayers = 0x10;
    grab.newAttack = 1;
    grab.angleA = grab.angleB = 90;
    grab.damage = grab.altDamage = THROW_DAMAGE;
    motion.attackKeys = {
        {0, recordBytes(AttackRecord{})}, {2, recordBytes(grab)}, {5, recordBytes(AttackRecord{})}};
    return motion;
}

// The throw holds its victim in the hold pose, HOLD_X in front of the thrower.
FixtureMotion throwMotion() {
    FixtureMotion motion = bodyMotion(THROW, 12, false);
    FixtureEvent hold;
    hold.event.kind = 5;
    hold.event.holdAnime = static_cast<float>(HOLD_POSE);
    hold.event.holdOffset = Vec3{HOLD_X, 0.0f, 0.0f};
    motion.events = {hold};
    return motion;
}

FighterFixtureDesc grabMotions() {
    FighterFixtureDesc desc;
    desc.motions = {bodyMotion(110, 4, true),
                    bodyMotion(620, 12, false),
                    bodyMotion(720, 4, true),
                    bodyMotion(740, 4, true),
                    bodyMotion(750, 3, false),
                    reachMotion(),
                    throwMotion(),
                    bodyMotion(MISS, MISS_FRAMES, false),
                    bodyMotion(HOLD_POSE, 4, true)};
    return desc;
}

// No move starts of the fighter's own: only its action runs.
void noMoveStarts(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    for (FighterTestHook* slot :
         {&hooks.onTryMovement, &hooks.onTryAttack1, &hooks.onTryAttack2, &hooks.onTryAttack3,
          &hooks.onTryAttack4, &hooks.onTryNeutralMove, &hooks.onTryGrab, &hooks.onTrySpecial,
          &hooks.onTrySuper, &hooks.onTryGaugeAction, &hooks.onTryPartnerCall})
        *slot = &fighterHookAnswersFalse;
}

// A holder that keeps holding with its window as the test set it, as a unit's hold move does.
void keepHolding(LCharacter* fighter) {
    fighter->holdOpponent();
}

bool inHold(const LCharacter& fighter) {
    return fighter.actionId == HELD || fighter.actionId == HELD_ESCAPABLE;
}

} // namespace

// Both fighters after their first step, 1.0 apart, both registered main fighters.
class GrabHoldTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(spawnFighters());
    }

    void spawnFighters() {
        sideInputSlot(0).emplace();
        sideInputSlot(1).emplace();
        spawnPair(grabMotions());
        ASSERT_TRUE(first && second);
        first->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        second->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        step();
        ASSERT_EQ(first->actionId, STAND);
        ASSERT_EQ(second->actionId, STAND);
    }

    // The second fighter held by the first, whose stand-in hold keeps the window open, with
    // the first's escape button 2.
    void holdSecond(bool escapable, std::int16_t window = 7) {
        noMoveStarts(*first);
        noMoveStarts(*second);
        first->hooks.onActionUpdate = &keepHolding;
        first->throwTarget = second->handle;
        second->thrownBy = first->handle;
        first->holdWindow = window;
        first->throwEscapeButton = 2;
        if (escapable)
            second->enterHeldEscapable(FrameEventState::NO_HOLD_ANIME);
        else
            second->enterHeld(FrameEventState::NO_HOLD_ANIME);
    }

    // Steps until the fighter is out of its hold, at most count steps; the steps taken.
    int stepsHeld(const LCharacter& fighter, int count) {
        int n = 0;
        while (n < count && inHold(fighter)) {
            step();
            ++n;
        }
        return n;
    }
};

TEST_F(GrabHoldTest, ACommonThrowDamagesAtTheCatchThrowsAtTheHoldPointAndEndsInAHopBack) {
    const std::int16_t hpBefore = second->hp;
    noMoveStarts(*second);
    sideInput(0).hold(DEV_B1 | DEV_B2, 1);
    int catchStep = -1;
    for (int i = 0; i < STEP_LIMIT && catchStep < 0; ++i) {
        step();
        if (second->actionId == HELD)
            catchStep = i;
    }
    ASSERT_GE(catchStep, 0) << "the reach never caught";
    ASSERT_EQ(first->actionId, GRAB);
    EXPECT_EQ(first->throwTarget, second->handle);
    EXPECT_GT(second->throwDamage, 0);
    EXPECT_EQ(second->hp, hpBefore - second->throwDamage) << "the damage lands at the catch";
    const std::int16_t hpCaught = second->hp;

    // The window stays at 7 through the reach and counts down only after it; the throw goes off
    // when it reaches 0, and the held fighter is placed at the thrower's hold point.
    int reachWindowSteps = 0;
    int throwSteps = 0;
    bool placed = true;
    while (first->actionId == GRAB && throwSteps + reachWindowSteps < STEP_LIMIT) {
        step();
        if (first->actionId != GRAB)
            break;
        EXPECT_EQ(second->actionId, HELD);
        EXPECT_EQ(second->hp, hpCaught);
        EXPECT_EQ(first->notHittable, static_cast<std::int32_t>(second->handle))
            << "the holder cannot be touched";
        EXPECT_EQ(second->heldBy, first->handle);
        if (first->motionId == REACH && first->holdWindow < 7)
            ++reachWindowSteps;
        if (first->motionId == THROW) {
            ++throwSteps;
            placed = placed && second->motionId == HOLD_POSE &&
                     std::abs(second->position.x - (first->position.x + HOLD_X)) < TOLERANCE;
        }
    }
    EXPECT_EQ(reachWindowSteps, 6) << "7 to 1 after the reach's end, the throw at 0";
    EXPECT_GT(throwSteps, 0);
    EXPECT_TRUE(placed);
    ASSERT_EQ(first->actionId, STAND) << "the thrower stands once the throw has run";
    EXPECT_EQ(first->notHittable, 0);

    // Let go by the thrower, the held fighter hops back out of the hold on the next step.
    SoundRecorder sounds;
    step();
    EXPECT_EQ(second->actionId, HOP_BACK);
    EXPECT_EQ(second->hp, hpCaught);
    EXPECT_EQ(second->heldBy, 0u);
    EXPECT_EQ(sounds.texts(), std::vector<std::string>{"playSe(170,0)"});
}

// The first fighter's reaction runs first: caught in its own reach with its holder's window
// open, it is let go at once and closes that window, so neither throw goes off; the other is
// let go by the first as soon as the first's hold is over.
TEST_F(GrabHoldTest, TwoGrabsCatchingEachOtherOnOneStepBothLetGoAndHopBack) {
    sideInput(0).hold(DEV_B1 | DEV_B2, 1);
    sideInput(1).hold(DEV_B1 | DEV_B2, 1);
    int caught = 0;
    while (caught < STEP_LIMIT && !inHold(*first) && !inHold(*second)) {
        step();
        ++caught;
    }
    ASSERT_TRUE(inHold(*first) && inHold(*second)) << "both are caught on the same step";
    EXPECT_EQ(first->throwHoldFlags & HOLD_STATE_BITS, LCharacter::HOLD_STATE_A)
        << "the first caught in its own reach is let go at once";
    const std::int16_t firstHp = first->hp;
    const std::int16_t secondHp = second->hp;
    int firstOut = -1;
    int secondOut = -1;
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_NE(first->motionId, THROW);
        EXPECT_NE(second->motionId, THROW);
        if (firstOut < 0 && first->actionId == HOP_BACK)
            firstOut = i;
        if (secondOut < 0 && second->actionId == HOP_BACK)
            secondOut = i;
    }
    EXPECT_EQ(firstOut, 0) << "the released one hops back on the next step";
    EXPECT_GE(secondOut, 0) << "the other one is let go as well";
    EXPECT_LE(secondOut, 1);
    EXPECT_EQ(first->hp, firstHp);
    EXPECT_EQ(second->hp, secondHp);
}

TEST_F(GrabHoldTest, AReachThatCatchesNothingPlaysTheMissAndStandsOnTheGroundOrOnLanding) {
    struct Case {
        const char* name;
        float height;
    };
    const Case cases[] = {{"on the ground", 0.0f}, {"in the air", 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(spawnFighters());
        noMoveStarts(*first);
        second->position.x = 5.0f;
        first->gravity = 0.01f;
        first->position.y = c.height;
        first->velocity = Vec3{};
        first->enterGrab(false);
        bool missSeen = false;
        bool fell = c.height == 0.0f;
        float lastY = first->position.y;
        int n = 0;
        for (; n < STEP_LIMIT && first->actionId == GRAB; ++n) {
            step();
            missSeen = missSeen || first->motionId == MISS;
            if (first->actionId == GRAB && first->position.y < lastY)
                fell = true;
            lastY = first->position.y;
        }
        EXPECT_TRUE(missSeen);
        EXPECT_TRUE(fell);
        EXPECT_EQ(first->actionId, STAND) << "it stands, with no fall action between";
        EXPECT_EQ(first->position.y, 0.0f);
        if (c.height == 0.0f)
            EXPECT_GE(n, REACH_FRAMES + MISS_FRAMES) << "the miss plays to its end";
        else
            EXPECT_LT(n, REACH_FRAMES + MISS_FRAMES) << "landing cuts the miss short";
    }
}

// The holder asks for button 2: it alone escapes; a wrong button held first, or with it, ends
// every chance; nothing counts under the input lock.
TEST_F(GrabHoldTest, TheEscapableHoldTakesOnlyTheHoldersButtonAndAWrongOneEndsEveryChance) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words; // one device word a step
        std::int32_t lockWord;
        bool escapes;
        bool noEscapeAfter;
    };
    const Case cases[] = {
        {"the right button", {DEV_B2, DEV_B2, DEV_B2}, 0, true, false},
        {"a wrong button first", {DEV_B1, DEV_B2, DEV_B2, DEV_B2}, 0, false, true},
        {"button 3 first", {DEV_B3, 0, DEV_B2, DEV_B2}, 0, false, true},
        {"the right one with a wrong one", {DEV_B1 | DEV_B2, DEV_B2, DEV_B2}, 0, false, true},
        {"the right button under the lock", {DEV_B2, DEV_B2, DEV_B2}, 1, false, false},
        {"a wrong button under the lock", {DEV_B1, DEV_B1, DEV_B1}, 1, false, false},
        {"nothing", {0, 0, 0}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(spawnFighters());
        setBattleLockWord(state(), c.lockWord);
        holdSecond(true);
        for (std::uint32_t word : c.words) {
            sideInput(1).hold(word, 1);
            step();
            ASSERT_EQ(second->actionId, HELD_ESCAPABLE);
        }
        EXPECT_EQ(first->holdWindow == -1, c.escapes) << "window " << first->holdWindow;
        EXPECT_EQ((second->throwHoldFlags & NO_ESCAPE) != 0, c.noEscapeAfter);
        setBattleLockWord(state(), 0);
    }
}

// The plain hold breaks with buttons 1 and 2 together (or one step apart); in training the
// dummy breaks it by its setting: 1 always, 2 when the bit it drew on its second frame is 1.
TEST_F(GrabHoldTest, ThePlainHoldBreaksWithButtonsOneAndTwoOrByTheTrainingSetting) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words;
        std::int32_t playType;
        std::uint16_t option;
        std::uint8_t trainingFlag;
        bool fromAnAttack; // held out of an attack: no escape
        std::int32_t lockWord;
        bool escapes;
    };
    const Case cases[] = {
        {"buttons 1 and 2", {DEV_B1 | DEV_B2, 0, 0}, 2, 0, 0, false, 0, true},
        {"one step apart", {DEV_B1, DEV_B2, 0, 0}, 2, 0, 0, false, 0, true},
        {"button 1 alone", {DEV_B1, DEV_B1, DEV_B1}, 2, 0, 0, false, 0, false},
        {"button 2 alone", {DEV_B2, DEV_B2, DEV_B2}, 2, 0, 0, false, 0, false},
        {"held out of an attack", {DEV_B1 | DEV_B2, 0, 0}, 2, 0, 0, true, 0, false},
        {"under the input lock", {DEV_B1 | DEV_B2, 0, 0}, 2, 0, 0, false, 1, false},
        {"the training setting 1", {0, 0, 0}, 4, 1, 0, false, 0, true},
        {"setting 1 outside training", {0, 0, 0}, 2, 1, 0, false, 0, false},
        {"setting 1 with the training flag", {0, 0, 0}, 4, 1, 1, false, 0, false},
        {"setting 1 out of an attack", {0, 0, 0}, 4, 1, 0, true, 0, false},
        {"setting 0", {0, 0, 0}, 4, 0, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(spawnFighters());
        state().setPlayType(c.playType);
        state().training().shortValue = c.option;
        state().training().sharedFlag = c.trainingFlag;
        setBattleLockWord(state(), c.lockWord);
        if (c.fromAnAttack)
            second->actionId = 40;
        holdSecond(false);
        for (std::uint32_t word : c.words) {
            sideInput(1).hold(word, 1);
            step();
        }
        EXPECT_EQ(first->holdWindow == -1, c.escapes) << "window " << first->holdWindow;
        setBattleLockWord(state(), 0);
    }
    // The setting never works for the local player's own fighter.
    ASSERT_NO_FATAL_FAILURE(spawnFighters());
    state().setPlayType(4);
    state().training().shortValue = 1;
    noMoveStarts(*second);
    second->hooks.onActionUpdate = &keepHolding;
    second->throwTarget = first->handle;
    first->thrownBy = second->handle;
    second->holdWindow = 7;
    first->enterHeld(FrameEventState::NO_HOLD_ANIME);
    noMoveStarts(*first);
    steps(3);
    EXPECT_EQ(second->holdWindow, 7);
}

TEST_F(GrabHoldTest, TheTrainingSettingTwoEscapesExactlyWhenTheHeldFightersBitIsOne) {
    SeededGenerators generators{GeneratorState{}, GeneratorState{}};
    bool seen[2] = {false, false};
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        ASSERT_NO_FATAL_FAILURE(spawnFighters());
        state().setPlayType(4);
        state().training().shortValue = 2;
        holdSecond(false);
        steps(3);
        const std::int32_t bit = second->actionCounter();
        ASSERT_TRUE(bit == 0 || bit == 1);
        seen[bit] = true;
        EXPECT_EQ(first->holdWindow == -1, bit == 1);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// The back throw turns the thrower round with its victim mirrored about it; either way the
// victim ends facing the thrower.
TEST_F(GrabHoldTest, TheBackThrowTurnsTheThrowerWithItsVictimMirrored) {
    struct Case {
        const char* name;
        bool turn;
        bool throwerLeft;
        float victimX;
        float offsetX;
        bool victimLeft;
    };
    const Case cases[] = {
        {"a throw forward", false, false, 0.8f, 0.8f, true},
        {"a back throw", true, true, -0.8f, -0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->position = Vec3{0.0f, 0.0f, 0.0f};
        first->facingFlags =
            static_cast<std::uint8_t>(first->facingFlags & ~LCharacter::FACING_LEFT);
        second->position = Vec3{0.8f, 0.0f, 0.0f};
        // Facing the same way as the thrower, so that the victim's turn shows.
        second->facingFlags =
            static_cast<std::uint8_t>(second->facingFlags & ~LCharacter::FACING_LEFT);
        first->throwTarget = second->handle;
        first->frameEvents.holdOffset[0] = 0.8f;
        first->turnWithThrownOpponent(c.turn);
        EXPECT_EQ((first->facingFlags & LCharacter::FACING_LEFT) != 0, c.throwerLeft);
        EXPECT_NEAR(second->position.x, c.victimX, TOLERANCE);
        EXPECT_NEAR(first->frameEvents.holdOffset[0], c.offsetX, TOLERANCE);
        EXPECT_EQ((second->facingFlags & LCharacter::FACING_LEFT) != 0, c.victimLeft);
    }
}

// However the hold ends, the held fighter goes through the same sequence: the prompt fades over
// 10 frames, a burst between the two (over the fighter alone without a holder) and the ring
// following it, a white flash of 8 frames, sound 170 and the hop back.
TEST_F(GrabHoldTest, EveryEndOfAHoldGoesThroughTheEscapeSequence) {
    enum class End { RELEASED, DROPPED, HOLDER_GONE, NO_THROWER };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {
        {"released by the holder", End::RELEASED},
        {"dropped when the holder's move ends", End::DROPPED},
        {"the holder gone", End::HOLDER_GONE},
        {"no thrower", End::NO_THROWER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(spawnFighters());
        second->position = Vec3{0.5f, 0.0f, 0.0f};
        holdSecond(true);
        step();
        ASSERT_EQ(second->actionId, HELD_ESCAPABLE);
        LEffect* prompt = LObject::asEffect(objectFromHandle(second->escapeEffect));
        ASSERT_TRUE(prompt) << "the prompt of button 2";
        ASSERT_NE(prompt->endMode, LEffect::END_MODE_FADING);
        const Vec3 held = second->position;
        const Vec3 holder = first->position;
        Vec3 burst{(held.x + holder.x) * 0.5f, (held.y + holder.y) * 0.5f + 1.0f,
                   (held.z + holder.z) * 0.5f};
        switch (c.end) {
        case End::RELEASED:
            first->releaseOpponent();
            break;
        case End::DROPPED:
            first->hooks.onActionUpdate = &fighterHookDoesNothing;
            break;
        case End::HOLDER_GONE:
            ASSERT_TRUE(objects().removeObjectNow(first));
            first = nullptr;
            burst = Vec3{held.x, held.y + 1.0f, held.z};
            break;
        case End::NO_THROWER:
            second->thrownBy = 0;
            burst = Vec3{held.x, held.y + 1.0f, held.z};
            break;
        }
        SpawnRecorder spawns;
        SoundRecorder sounds;
        step();
        EXPECT_EQ(second->actionId, HOP_BACK);
        EXPECT_EQ(prompt->endMode, LEffect::END_MODE_FADING);
        EXPECT_EQ(prompt->fadeLength, 10);
        ASSERT_EQ(spawns.spawns().size(), 2u);
        const RecordedSpawn& burstSpawn = spawns.spawns()[0];
        const RecordedSpawn& ring = spawns.spawns()[1];
        EXPECT_EQ(burstSpawn.id, 22);
        EXPECT_EQ(burstSpawn.effect.attachHandle, 0u);
        EXPECT_NEAR(burstSpawn.effect.position.x, burst.x, TOLERANCE);
        EXPECT_NEAR(burstSpawn.effect.position.y, burst.y, TOLERANCE);
        EXPECT_NEAR(burstSpawn.effect.position.z, burst.z, TOLERANCE);
        EXPECT_EQ(ring.id, 40);
        EXPECT_EQ(ring.effect.attachHandle, second->handle);
        EXPECT_EQ(second->userWord, LCharacter::KNOCKDOWN_USER_WORD);
        EXPECT_GE(second->flashTimer, 6);
        EXPECT_EQ(sounds.texts(), std::vector<std::string>{"playSe(170,0)"});
    }
}

} // namespace grab_hold_tests
