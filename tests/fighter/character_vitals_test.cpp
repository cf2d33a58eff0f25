// Hit points and gauges: a table over the setters and adders (limits, the training floor, the
// refill delay, the no-damage bit, the 16-bit saturation), the percentage, and the start values
// with the training presets of a spawned fighter.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "tests/fighter/fighter_spawn_fixture.h"
#include "tests/support/battle/battle_game_state.h"

namespace vitals_tests {

// makeFighter copies these values straight into the fighter's fields, so no setter or limit runs
// before the operation under test. By default hp already stands at its recoverable limit and well
// below hpMax.
struct VitalsStart {
    std::int16_t hp = 300;
    // Becomes hpRecoverLimit, which is the ceiling for addHp, while hp in turn is the floor for
    // addRecoverableHp.
    std::int16_t limit = 300;
    std::int16_t hpMax = 1000;
    std::int16_t gauge1 = 0;
    bool training = false;
    // The floor of 1 hp needs this bit and training together; the case with training alone goes
    // down to -200.
    bool protectedObject = false;
    bool noDamage = false;
};

// One row of the table. An empty expectation means the field is not checked for that row, not that
// it must be zero or unchanged.
struct VitalsCase {
    const char* name;
    VitalsStart start;
    std::function<void(LCharacter&)> operation;
    std::optional<std::int16_t> hp;
    std::optional<std::int16_t> limit;
    std::optional<std::int16_t> gauge1;
    // Each fighter starts with 7 here, so 7 means the delay was left alone and 150 means it was
    // restarted.
    std::optional<std::int16_t> refillDelay;
};

class VitalsTest : public BattleTest {
protected:
    // Creates a new object on each call, so a row never sees the hp or gauges of the row before.
    // The values are written raw, which lets a test begin from states the setters would not
    // produce.
    LCharacter& makeFighter(const VitalsStart& start) {
        // Type 4 gives an object that asCharacter accepts; the shot further down is created with
        // type 5.
        const std::uint32_t handle = objects().create(4, "fighter", nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        EXPECT_TRUE(fighter);
        fighter->hp = start.hp;
        fighter->hpRecoverLimit = start.limit;
        fighter->hpMax = start.hpMax;
        fighter->gauge1 = start.gauge1;
        // A marker that differs from both 0 and the restart value 150, so a restart cannot be
        // mistaken for an untouched field.
        fighter->refillDelay = 7;
        if (start.protectedObject)
            fighter->hitFlags |= LCharacter::HIT_FLAG_PROTECTED;
        if (start.noDamage)
            fighter->eventFlags |= LCharacter::EVENT_NO_DAMAGE;
        // The play type is applied on every call, 4 for training and 3 otherwise, so a training
        // row does not leave its floor active for the next row.
        BattleGameSetup setup;
        setup.playType = start.training ? 4 : 3;
        applyBattleGameSetup(state(), setup);
        return *fighter;
    }
};

TEST_F(VitalsTest, SettersAndAddersKeepTheirLimits) {
    const VitalsStart at300;
    VitalsStart trainingProtected;
    trainingProtected.training = true;
    trainingProtected.protectedObject = true;
    VitalsStart unprotectedTraining;
    unprotectedTraining.training = true;
    VitalsStart full;
    // All three values sit at the 16-bit maximum. Adding 32767 gives 65534, which would become -2
    // if it were simply cut to 16 bits, so these rows show that the sum is clamped first.
    full.hp = full.limit = full.hpMax = 32767;
    VitalsStart gauge500;
    gauge500.gauge1 = 500;
    VitalsStart noDamage;
    noDamage.noDamage = true;
    // A gap of 50 between hp and limit separates the bounds: 300 + 100 stops at 350, the limit
    // less 1000 stops at hp 300, and the limit plus 5000 stops at hpMax 1000.
    VitalsStart lowLimit;
    lowLimit.hp = 300;
    lowLimit.limit = 350;
    // Outside training hp may go negative: 300 - 500 stays -200. setHp moves the recoverable limit
    // along with hp, which is why 70000 gives 1000 for both. In addGauge1 an amount of zero or
    // less restarts the delay, while a gain leaves it at 7. The no-damage bit blocks the adders
    // but not the setters.
    const VitalsCase cases[] = {
        {"addHp -500 outside training",
         at300,
         [](LCharacter& f) { LCharacter::addHp(f, -500); },
         -200,
         300,
         {},
         {}},
        {"addHp -500 in training, protected",
         trainingProtected,
         [](LCharacter& f) { LCharacter::addHp(f, -500); },
         1,
         300,
         {},
         {}},
        {"addHp -500 in training, not protected",
         unprotectedTraining,
         [](LCharacter& f) { LCharacter::addHp(f, -500); },
         -200,
         {},
         {},
         {}},
        {"addHp +100 stops at the limit",
         lowLimit,
         [](LCharacter& f) { LCharacter::addHp(f, 100); },
         350,
         350,
         {},
         {}},
        {"addRecoverableHp -1000 stops at hp",
         lowLimit,
         [](LCharacter& f) { LCharacter::addRecoverableHp(f, -1000); },
         300,
         300,
         {},
         {}},
        {"addRecoverableHp +5000 stops at hpMax",
         lowLimit,
         [](LCharacter& f) { LCharacter::addRecoverableHp(f, 5000); },
         300,
         1000,
         {},
         {}},
        {"addHp 32767 at 32767 saturates",
         full,
         [](LCharacter& f) { LCharacter::addHp(f, 32767); },
         32767,
         32767,
         {},
         {}},
        {"addHp of many hits saturates low",
         at300,
         [](LCharacter& f) {
             // The first hit gives 300 - 30000 = -29700. The second would reach -59700 and is held
             // at -32768, where the last two hits leave it instead of wrapping to a positive
             // value.
             for (int i = 0; i < 4; ++i)
                 LCharacter::addHp(f, -30000);
         },
         -32768,
         {},
         {},
         {}},
        {"addRecoverableHp 32767 at 32767 saturates",
         full,
         [](LCharacter& f) { LCharacter::addRecoverableHp(f, 32767); },
         32767,
         32767,
         {},
         {}},
        {"setHp stops at hpMax",
         at300,
         [](LCharacter& f) { LCharacter::setHp(f, 70000); },
         1000,
         1000,
         {},
         {}},
        {"addGauge1 0 restarts the refill delay",
         at300,
         [](LCharacter& f) { LCharacter::addGauge1(f, 0); },
         {},
         {},
         0,
         150},
        {"addGauge1 -1000 at 500 has no lower bound",
         gauge500,
         [](LCharacter& f) { LCharacter::addGauge1(f, -1000); },
         {},
         {},
         -500,
         150},
        {"addGauge1 +5000 stops at the maximum",
         gauge500,
         [](LCharacter& f) { LCharacter::addGauge1(f, 5000); },
         {},
         {},
         3000,
         7},
        {"addGauge1 of a huge sum saturates first",
         gauge500,
         [](LCharacter& f) { LCharacter::addGauge1(f, -2000000000); },
         {},
         {},
         -32768,
         150},
        {"no-damage stops addHp",
         noDamage,
         [](LCharacter& f) { LCharacter::addHp(f, -100); },
         300,
         300,
         {},
         {}},
        {"no-damage stops addGauge1 and its delay",
         noDamage,
         [](LCharacter& f) { LCharacter::addGauge1(f, -100); },
         {},
         {},
         0,
         7},
        {"no-damage stops addRecoverableHp",
         noDamage,
         [](LCharacter& f) { LCharacter::addRecoverableHp(f, -100); },
         {},
         300,
         {},
         {}},
        {"no-damage does not stop setHp",
         noDamage,
         [](LCharacter& f) { LCharacter::setHp(f, 50); },
         50,
         50,
         {},
         {}},
        {"no-damage does not stop setGauge1",
         noDamage,
         [](LCharacter& f) { LCharacter::setGauge1(f, 9000); },
         {},
         {},
         3000,
         {}},
    };
    for (const VitalsCase& c : cases) {
        // Adds the row name to a failure message; it lasts for one pass of the loop.
        SCOPED_TRACE(c.name);
        LCharacter& fighter = makeFighter(c.start);
        c.operation(fighter);
        if (c.hp) {
            EXPECT_EQ(fighter.hp, *c.hp);
        }
        if (c.limit) {
            EXPECT_EQ(fighter.hpRecoverLimit, *c.limit);
        }
        if (c.gauge1) {
            EXPECT_EQ(fighter.gauge1, *c.gauge1);
        }
        if (c.refillDelay) {
            EXPECT_EQ(fighter.refillDelay, *c.refillDelay);
        }
    }
}

// Gauge 2 stops at 4000 (3900 + 500 = 4400) and gauge 3 at 100 (10 + 500 = 510).
TEST_F(VitalsTest, GaugesTwoAndThreeAndOtherHitObjects) {
    LCharacter& fighter = makeFighter(VitalsStart{});
    fighter.gauge2 = 3900;
    fighter.gauge3 = 10;
    LCharacter::addGauge2(fighter, 500);
    LCharacter::addGauge3(fighter, 500);
    EXPECT_EQ(fighter.gauge2, 4000);
    EXPECT_EQ(fighter.gauge3, 100);
    // Set again so that the checks below do not depend on what the two gains above did to the
    // delay.
    fighter.refillDelay = 7;
    LCharacter::addGauge3(fighter, -5);
    EXPECT_EQ(fighter.refillDelay, 7) << "gauge 3 has no delay";
    LCharacter::addGauge2(fighter, -5);
    EXPECT_EQ(fighter.refillDelay, 150);
    // -40000 does not fit in 16 bits and is held at -32768; like gauge 1, this gauge has no floor
    // at zero.
    LCharacter::setGauge2(fighter, -40000);
    EXPECT_EQ(fighter.gauge2, -32768);
    LCharacter::setGauge3(fighter, 255);
    EXPECT_EQ(fighter.gauge3, 100);

    // A shot has vitals too; it has no no-damage bit and no refill delay.
    const std::uint32_t handle =
        objects().create(5, "shot", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    LShot* shot = LObject::asShot(objectFromHandle(handle));
    ASSERT_TRUE(shot);
    shot->hp = shot->hpRecoverLimit = 10;
    // The adders also accept a shot: 10 - 4 leaves 6.
    LCharacter::addHp(*shot, -4);
    LCharacter::addGauge1(*shot, 0);
    EXPECT_EQ(shot->hp, 6);
    EXPECT_EQ(shot->gauge1, 0);
}

// 1 of 20000 is 0.005 percent and is raised to 0.01, so a fighter with hp left does not read as
// empty. 12345 of 20000 is 61.725 and comes out as 61.72, without rounding up. An hpMax of zero
// gives 0.
TEST_F(VitalsTest, HpPercentHasTwoDecimalsAndAFloorWhileAlive) {
    struct Case {
        std::int16_t hp;
        std::int16_t hpMax;
        float percent;
    } cases[] = {{1, 20000, 0.01f},      {0, 20000, 0.0f}, {10000, 20000, 50.0f},
                 {20000, 20000, 100.0f}, {5, 0, 0.0f},     {12345, 20000, 61.72f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        LCharacter& fighter = makeFighter(VitalsStart{});
        // Only these two fields decide the result; the recoverable limit stays at 300, even for an
        // hp of 20000.
        fighter.hp = c.hp;
        fighter.hpMax = c.hpMax;
        EXPECT_FLOAT_EQ(LCharacter::hpPercent(fighter), c.percent);
    }
}

// A contact handle added to the set has to be entered by hand both in the assignments and in the
// list that is checked.
TEST_F(VitalsTest, ClearHitHistoryZeroesTheEightContactHandles) {
    LCharacter& fighter = makeFighter(VitalsStart{});
    fighter.clashPartner = fighter.guardedTarget = fighter.guardedBy = fighter.damagedTarget = 1;
    fighter.damagedBy = fighter.throwTarget = fighter.thrownBy = fighter.pushPartner = 1;
    // The opponent is not part of the hit history, so its handle must survive the clear.
    fighter.opponentHandle = 9;
    LCharacter::clearHitHistory(fighter);
    for (std::uint32_t handle :
         {fighter.clashPartner, fighter.guardedTarget, fighter.guardedBy, fighter.damagedTarget,
          fighter.damagedBy, fighter.throwTarget, fighter.thrownBy, fighter.pushPartner})
        EXPECT_EQ(handle, 0u);
    EXPECT_EQ(fighter.opponentHandle, 9u);
}

class VitalsSpawnTest : public fighter_fixture::FighterTest {};

// The second number of each load comes back as the character number of a spawn: 5, 8 and 10. The
// setup is applied before the spawns because the start gauges depend on it.
TEST_F(VitalsSpawnTest, ASpawnedFighterStartsWithTheTrainingPresetsOfItsSide) {
    load(0, 5);
    load(2, 8);
    load(1, 10);
    BattleGameSetup setup;
    setup.playType = 4;
    TrainingState training;
    // Choice 3 gives 1500 of 3000 on gauge 1 and choice 4 gives the full 4000 on gauge 2, while
    // gauge 3 takes a plain value, here cut from 200 to 100.
    training.sides[0].value2 = 3;   // gauge-1 choice
    training.sides[0].value4 = 4;   // gauge-2 choice
    training.sides[0].value6 = 200; // gauge-3 value
    training.sides[1].value2 = 9;   // out of range: left at the start value
    training.sides[1].value4 = -1;
    training.sides[1].value6 = 40;
    setup.training = training;
    applyBattleGameSetup(state(), setup);
    LCharacter* left = spawn(LCharacter::KIND_MAIN, false, 0, 5, 0);
    LCharacter* right = spawn(LCharacter::KIND_MAIN, false, 1, 8, 1);
    // Ends the test on a failed spawn, before either pointer is used.
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->gauge1, 1500);
    EXPECT_EQ(left->gauge2, 4000);
    EXPECT_EQ(left->gauge3, 100);
    EXPECT_EQ(right->gauge1, 0);
    EXPECT_EQ(right->gauge2, 2000);
    EXPECT_EQ(right->gauge3, 40);
    EXPECT_EQ(left->hpMax, static_cast<std::int16_t>(characterAssetRecord(5)->hitPoints));
    EXPECT_EQ(left->hp, left->hpMax);
    EXPECT_EQ(left->hpRecoverLimit, left->hpMax);

    // Starts from a default setup, so nothing of the training setup above is carried over.
    setup = BattleGameSetup{};
    setup.playType = 3;
    applyBattleGameSetup(state(), setup);
    // Same side as the left fighter, whose presets gave 1500 and 4000. Gauges 1 and 2 show the
    // difference here; gauge 3 would read 100 either way.
    LCharacter* partner = spawn(LCharacter::KIND_PARTNER, false, 0, 10, 0);
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->gauge1, 0) << "outside training the presets do not apply";
    EXPECT_EQ(partner->gauge2, 2000);
    EXPECT_EQ(partner->gauge3, 100);
    EXPECT_EQ(partner->gauge1Max, 3000);
    EXPECT_EQ(partner->gauge2Max, 4000);
    EXPECT_EQ(partner->gauge3Max, 100);
}

} // namespace vitals_tests
