// What a received hit gives besides its reaction: the gauges with the comeback factor of the
// match state, the gain of the fighter behind the hit's source (a shot's owner), the draw order
// after a hit, the colour flash by type, and the received-hit state in the fighter's hash.
#include <cmath>
#include <functional>

#include "game/app/game_stat_manager.h"
#include "game/battle/object.h"
#include "game/battle/object_manager.h"
#include "tests/fighter/received_hit_fixture.h"
#include "tests/support/battle/battle_game_state.h"

namespace hit_gauges_tests {

using received_hit_fixture::ReceivedHitTest;

// Puts chosen values straight into the fixture's attacker and defender, calls the function under
// test and compares the fields it wrote, so no fight has to be played out. The tests are table
// driven and their loops reuse the same two fighters, so a pass has to set or restore the fields
// it depends on before the next row can be trusted. The comeback test reads its factor through one
// probe that awards a hit worth 100, which turns the factor into a percentage. The source test
// builds chains of shots whose owner links lead back to the attacker, or to nobody.
class HitGaugesTest : public ReceivedHitTest {
protected:
    // The gauge-2 gain of a hit with a damage gauge gain of 100 taken by the defender (side 1).
    std::int32_t gauge2Gain() {
        // Gauge 2 starts from zero so that the value returned is the gain of this one award and
        // not a running total over the cases.
        LCharacter::setGauge2(*defender, 0);
        defender->damageGaugeGain = 100;
        LCharacter::awardHitGauges(defender);
        return defender->gauge2;
    }

    // A shot owned by owner (0 for none), as the shot factory leaves its owner link.
    std::uint32_t makeShot(std::uint32_t owner) {
        const std::uint32_t handle = objects().create(OBJTYPE_SHOT, "TestShot", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        // The owner link is written only if the handle resolves to an object, but the handle is
        // returned either way, so a caller has to check it for 0.
        if (LObject* shot = objectFromHandle(handle))
            shot->ownerHandle = owner;
        return handle;
    }
};

TEST_F(HitGaugesTest, TheComebackFactorGrowsWithTheOtherSidesRoundWins) {
    // b = 0.2 × wins / (rounds to win - 1), or 0.2 when one round wins; gauge 2 gains (1 + b) ×
    // 100.
    const struct {
        // Goes into the battle mode, which decides the round count as long as the mode exists.
        std::int32_t roundsToWin;
        std::uint8_t otherWins;
        // The defender's own wins must not matter: with 2 rounds to win, 0 wins of the other side
        // and 1 own win the gain stays 100.
        std::uint8_t ownWins;
        std::int32_t gain;
    } cases[] = {
        {2, 0, 0, 100}, {2, 0, 1, 100}, {2, 1, 0, 120}, {3, 1, 0, 110},
        {3, 2, 1, 120}, {1, 0, 0, 120}, {1, 3, 0, 120}, {0, 2, 0, 120},
    };
    // With 3 rounds to win and 1 win of the other side, b = 0.2 × 1 / 2 = 0.1 and the gain is 110.
    // With 2 wins b reaches 0.2 and the gain is 120. For 1 or 0 rounds to win the divisor would be
    // 0 or negative, so the flat 0.2 applies whatever the wins are, even with none.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.roundsToWin << " rounds to win, " << int{c.otherWins}
                                        << " taken by the other side");
        mode->rounds = c.roundsToWin;
        setRoundWins(state(), 0, c.otherWins);
        setRoundWins(state(), 1, c.ownWins);
        EXPECT_EQ(gauge2Gain(), c.gain);
    }

    // Without a battle mode the game state's rounds option counts.
    mode.reset();
    setRoundWins(state(), 0, 1);
    // The option's value is not fixed here, so the expectation is worked out from whatever the
    // state reports. Clamping at 0 sends both 1 and 0 rounds to the flat branch.
    const std::int32_t n = std::max(roundsToWin(state()) - 1, 0);
    const float b = n == 0 ? 0.2f : 0.2f * 1.0f / static_cast<float>(n);
    // The cast drops the fraction, so a factor such as 1 + 0.2 / 3 gives 106 and not 107.
    EXPECT_EQ(gauge2Gain(), static_cast<std::int32_t>((1.0f + b) * 100.0f));
}

TEST_F(HitGaugesTest, TheDefenderGetsHalfTheGainAndTheFighterBehindTheSourceAllOfIt) {
    const std::uint32_t ownShot = makeShot(attacker->handle);
    // The owner of this shot is itself a shot, so one look at the owner link is not enough: the
    // search has to go on until it reaches a fighter.
    const std::uint32_t shotOfShot = makeShot(ownShot);
    const std::uint32_t orphanShot = makeShot(0);
    ASSERT_NE(shotOfShot, 0u);
    const struct {
        const char* name;
        // Damaging and guarded hits name their source in separate fields. The guarded row leaves
        // this one at 0, so its gain can only come through guardedBy.
        std::uint32_t damagedBy;
        std::uint32_t guardedBy;
        std::uint8_t hitType;
        std::int16_t comboCounter;
        std::int16_t attackerGain;
        // Flags and gain are independent: hit type 2 sets the flags but gains nothing, while a
        // combo counter of 2 gains 45 without setting them. Counters 0 and 1 still set them.
        bool landedFlags;
    } cases[] = {
        {"the attacker's own hit", attacker->handle, 0, 0, 0, 45, true},
        {"its shot", ownShot, 0, 1, 1, 45, true},
        {"a shot of its shot", shotOfShot, 0, 0, 0, 45, true},
        {"a guarded shot", 0, ownShot, 0, 0, 45, true},
        {"a finisher type", attacker->handle, 0, 2, 0, 0, true},
        {"later in a combo", attacker->handle, 0, 0, 2, 45, false},
        {"a shot without a fighter", orphanShot, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both gauges and both flags are cleared on each pass, otherwise a gain or flag from an
        // earlier row would hide a missing one in this row.
        LCharacter::setGauge1(*defender, 0);
        LCharacter::setGauge1(*attacker, 0);
        attacker->hitLandedFlags[0] = attacker->hitLandedFlags[1] = 0;
        defender->damagedBy = c.damagedBy;
        defender->guardedBy = c.guardedBy;
        defender->hitType = c.hitType;
        defender->comboCounter = c.comboCounter;
        // An odd gain shows how the half is rounded: 45 / 2 is 22 with the fraction dropped, while
        // the attacker's side gets the full 45.
        defender->gaugeGain = 45;
        LCharacter::awardHitGauges(defender);
        // Expected in every row, including the orphan shot: the defender's half does not depend on
        // finding a fighter behind the source.
        EXPECT_EQ(defender->gauge1, 22);
        EXPECT_EQ(attacker->gauge1, c.attackerGain);
        EXPECT_EQ(attacker->hitLandedFlags[0], c.landedFlags ? 1 : 0);
        EXPECT_EQ(attacker->hitLandedFlags[1], c.landedFlags ? 1 : 0);
    }
}

TEST_F(HitGaugesTest, AfterAHitTheAttackerDrawsBeforeTheDefender) {
    const struct {
        const char* name;
        bool attackerMain;
        bool defenderMain;
        int attackerBias;
        int defenderBias;
    } cases[] = {
        {"two main fighters", true, true, -2, -3},
        {"a partner attacker", false, true, 0, -3},
        {"a partner defender", true, false, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags are saved because a partner row clears a bit in them, and the next row needs
        // both fighters registered again.
        const std::uint8_t attackerFlags = attacker->fighterFlags;
        const std::uint8_t defenderFlags = defender->fighterFlags;
        if (!c.attackerMain)
            attacker->fighterFlags &=
                static_cast<std::uint8_t>(~LCharacter::FIGHTER_REGISTERED_PLAYER);
        if (!c.defenderMain)
            defender->fighterFlags &=
                static_cast<std::uint8_t>(~LCharacter::FIGHTER_REGISTERED_PLAYER);
        // Both nodes are dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(attacker->mainNode);
        ASSERT_TRUE(defender->mainNode);
        // Starting from 0 makes the result readable: a partner is expected to stay at 0, while
        // registered fighters get -2 as attacker and -3 as defender.
        attacker->mainNode->setSortBias(0);
        defender->mainNode->setSortBias(0);
        // Only the attacker is passed in, so the function has to find the defender by itself.
        LCharacter::applyHitSortBias(attacker);
        EXPECT_EQ(attacker->mainNode->sortBias(), c.attackerBias);
        EXPECT_EQ(defender->mainNode->sortBias(), c.defenderBias);
        attacker->fighterFlags = attackerFlags;
        defender->fighterFlags = defenderFlags;
    }
    // No expectation follows: the call with no attacker only has to return.
    LCharacter::applyHitSortBias(nullptr);
}

TEST_F(HitGaugesTest, TheHitTintColoursByTypeAndOtherTypesLeaveTheColourWithoutAStatus) {
    struct Tint {
        float rgba[4];
    };
    // Four different values, none of them used by a tint, so that a write to a single channel
    // shows up.
    constexpr Tint untouched{{0.1f, 0.2f, 0.3f, 0.4f}};
    const struct {
        std::int32_t type;
        Tint colour;
        std::uint8_t status;
        std::int16_t count; // colorResetCount and the status-colour start (-1 and 5: untouched)
    } cases[] = {
        {0, untouched, 0, -1},
        {1, {{1.0f, 0.3f, 0.3f, 1.0f}}, 1, 30},
        {2, {{0.3f, 0.3f, 1.0f, 1.0f}}, 2, 30},
        {3, {{1.0f, 1.0f, 0.3f, 1.0f}}, 3, 30},
        {4, {{0.8f, 0.8f, 0.8f, 1.0f}}, 4, 30},
        {5, untouched, 0, -1},
        {6, untouched, 0, -1},
        {7, {{0.8f, 0.8f, 0.8f, 1.0f}}, 7, 30},
        {8, {{0.8f, 0.8f, 0.8f, 1.0f}}, 8, 30},
        {9, untouched, 0, -1},
        {255, untouched, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::copy(std::begin(untouched.rgba), std::end(untouched.rgba), defender->colour);
        // Preset to a value no row expects. Types without a colour must give 0, which proves that
        // the status is cleared even when the colour and both counters are left alone.
        defender->statusKind = 9;
        defender->colorResetCount = -1;
        defender->statusColorStart = 5;
        // The 30 is the duration, and a type with a colour stores it both as the remaining count
        // and as the start value.
        LCharacter::setHitTint(defender, 30, c.type);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(defender->colour[i], c.colour.rgba[i]) << "channel " << i;
        EXPECT_EQ(defender->statusKind, c.status);
        EXPECT_EQ(defender->colorResetCount, c.count);
        // The start value follows from the count column: -1 marks a row that writes nothing, so
        // the preset 5 must survive; otherwise both hold 30.
        EXPECT_EQ(defender->statusColorStart, c.count == -1 ? 5 : c.count);
    }
}

TEST_F(HitGaugesTest, TheReceivedHitStateReachesTheFightersHash) {
    const struct {
        const char* name;
        // Changes one field to a value other than the one resetDefender leaves; with an equal
        // value the two hashes would agree and the row would fail. In the used-moves row, word 10
        // and bit 7 (0x80) stand for id 10 × 32 + 7 = 327.
        std::function<void(LCharacter&)> change;
    } changes[] = {
        {"firstHitBonusFlag", [](LCharacter& f) { f.firstHitBonusFlag = 1; }},
        {"firstComboBonusFlag", [](LCharacter& f) { f.firstComboBonusFlag = 1; }},
        {"repeatLimitFlag", [](LCharacter& f) { f.repeatLimitFlag = 1; }},
        {"hitLandedFlags[1]", [](LCharacter& f) { f.hitLandedFlags[1] = 1; }},
        {"comboUsedMoves, id 327", [](LCharacter& f) { f.comboUsedMoves[10] |= 0x80u; }},
        {"partnerAttackMarks[2]", [](LCharacter& f) { f.partnerAttackMarks[2] = 1; }},
        {"comboNextScale", [](LCharacter& f) { f.comboNextScale = 20; }},
        {"comboLastSerial", [](LCharacter& f) { f.comboLastSerial = 7; }},
        {"wallPushTarget", [](LCharacter& f) { f.wallPushTarget = 5; }},
        {"wallPushPending", [](LCharacter& f) { f.wallPushPending = 1; }},
        {"statusKind", [](LCharacter& f) { f.statusKind = 3; }},
        {"statusColorStart", [](LCharacter& f) { f.statusColorStart = 30; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // The reset comes before the first hash so that changes from earlier rows do not pile up
        // and each comparison covers a single field.
        resetDefender();
        const std::uint64_t before = fighterHash(*defender);
        c.change(*defender);
        EXPECT_NE(fighterHash(*defender), before);
    }
}

} // namespace hit_gauges_tests
