// The combo scaling of a landed hit's damage: the scale by action, the scale steps of new moves
// with their floors and the character caps, the repeated move in the air, the moves marked used,
// the round's first-hit and first-combo bonuses, the buffs held to 16 bits, the combo counter,
// the partner marks and hit-state marks, the damage popup, and the collision pass's way in
// through the fighter-operation table.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/app/game_stat_manager.h"
#include "game/battle/damage_popup.h"
#include "game/battle/effect.h"
#include "game/battle/fighter_operations.h"
#include "game/fighter/hit_damage.h"
#include "tests/fighter/received_hit_fixture.h"
#include "tests/support/battle/spawn_recorder.h"

namespace hit_damage_tests {

using received_hit_fixture::ReceivedHitTest;

// computeHitDamage changes two values in place; holding both in one type lets a single EXPECT_EQ
// compare them and print the pair.
struct Damages {
    std::int32_t damage;
    std::int32_t limit;
    bool operator==(const Damages&) const = default;
};

// gtest finds this operator through the namespace of Damages, so it has to stay beside the type;
// without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Damages& d) {
    return out << "{" << d.damage << ", " << d.limit << "}";
}

class HitDamageTest : public ReceivedHitTest {
protected:
    // The defender's combo state as the hit step starts a combo.
    void startCombo(std::int16_t nextScale = 100) {
        // A bit left over from the row before would make an airborne hit by that move count as a
        // repeat and drop the scale to 20.
        std::fill(std::begin(defender->comboUsedMoves), std::end(defender->comboUsedMoves), 0u);
        defender->comboLastAction = 0;
        defender->comboLastSerial = 0;
        // The next new move takes this value over as comboScale and lowers it for the move after:
        // started with 70, the 100 below turns into 70 and this field into 60.
        defender->comboNextScale = nextScale;
        defender->comboScale = 100;
        std::fill(std::begin(defender->partnerAttackMarks), std::end(defender->partnerAttackMarks),
                  std::uint8_t{0});
        defender->comboCounter = 0;
        defender->resultKind = 0;
        defender->hitType = 0;
        // Grounded and in action 1, the defender is outside a hit reaction. laterHit and the
        // airborne rows change that afterwards, so startCombo has to be called before them.
        defender->contactFlags = LMove::CONTACT_GROUNDED;
        defender->actionId = 1;
    }

    // The first hit of a combo: the defender standing, one hit this step.
    void firstHit(std::int16_t action, std::int16_t serial) {
        startCombo();
        defender->hitActionId = action;
        defender->hitAttackSerial = serial;
    }

    // A later hit: the defender reeling in 273 after one hit, the move (last, lastSerial) scaled
    // last.
    void laterHit(std::int16_t action, std::int16_t serial, std::uint16_t last = 120,
                  std::uint16_t lastSerial = 1) {
        // In action 273 the hit counts on the running combo. The default last move, 120 with
        // serial 1, differs from a move such as 100 with serial 2, which therefore counts as new;
        // passing the same action and serial as last and lastSerial makes the move go on without a
        // step of the scale.
        defender->actionId = 273;
        defender->comboCounter = 1;
        defender->comboLastAction = last;
        defender->comboLastSerial = lastSerial;
        defender->hitActionId = action;
        defender->hitAttackSerial = serial;
    }

    Damages compute(std::int32_t damage, std::int32_t limit, std::int32_t hits = 1,
                    std::int32_t displayKind = 0) {
        // damage and limit are this helper's own copies, passed on by reference, so the caller's
        // values stay as they were and the results come back in the pair.
        computeHitDamage(attacker, defender, displayKind, damage, limit, hits);
        return {damage, limit};
    }

    static void setMain(LCharacter& fighter, bool main) {
        fighter.fighterFlags =
            main ? static_cast<std::uint8_t>(fighter.fighterFlags |
                                             LCharacter::FIGHTER_REGISTERED_PLAYER)
                 : static_cast<std::uint8_t>(fighter.fighterFlags &
                                             ~LCharacter::FIGHTER_REGISTERED_PLAYER);
    }

    // A partner of the attacker's side whose main fighter is the attacker.
    LCharacter* spawnAttackerPartner() {
        load(1, FIRST_CHARACTER);
        LCharacter* partner = spawn(LCharacter::KIND_PARTNER, false, 0, FIRST_CHARACTER);
        // This link leads the partner's bonuses to the attacker, on whose gauge the bonus rows
        // expect them. A failed spawn returns null, which the caller has to assert against.
        if (partner)
            partner->mainFighter = attacker->handle;
        return partner;
    }

    // The digits of the damage popups in the object list, least significant first, and their
    // start delays.
    std::vector<std::int32_t> popupDigits(std::vector<std::int32_t>* delays = nullptr) {
        std::vector<std::int32_t> digits;
        for (std::uint32_t handle : objects().objectList) {
            const LEffect* effect = LObject::asEffect(objectFromHandle(handle));
            // Other objects share the list, so non-effects and effects of another name are passed
            // over. Dead effects are skipped too, which lets a test call killEffects and count
            // afresh. The name goes through std::string so that text is compared and not pointers.
            if (!effect || std::string(effect->name) != "DamageEffect" || effect->isDead())
                continue;
            digits.push_back(effect->effectScratch[POPUP_DIGIT]);
            // Appends without clearing, so a vector passed a second time has to be emptied by the
            // caller.
            if (delays)
                delays->push_back(effect->effectScratch[POPUP_START_DELAY]);
        }
        return digits;
    }
};

TEST_F(HitDamageTest, AComboHitScalesByItsScaleAndSpecialMovesBelow40TakeFourTenths) {
    // Scales are percentages: 30 takes 100 and 50 to 30 and 15. The special moves tested, 197 to
    // 253, deal at least 40 percent without changing the stored scale: 200 at 30 gives 40 and 20
    // while comboScale stays 30. Action 254 gets the plain 30. Action 311 at 60 rewrites the
    // stored scales to 40 and 30; at 30 it leaves them alone but still deals 40 percent.
    const struct {
        std::int16_t action;
        std::int16_t scale;
        Damages scaled;
        std::int16_t scaleAfter;
        std::int16_t nextAfter;
    } cases[] = {
        {100, 30, {30, 15}, 30, 90},
        {200, 30, {40, 20}, 30, 90},
        {200, 50, {50, 25}, 50, 90},
        {197, 39, {40, 20}, 39, 90},
        {253, 40, {40, 20}, 40, 90},
        {254, 30, {30, 15}, 30, 90},
        {100, 100, {100, 50}, 100, 90},
        // The fourth partner attack starts its own low scales unless the combo is lower already.
        {311, 60, {40, 20}, 40, 30},
        {311, 30, {40, 20}, 30, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " at scale " << c.scale);
        startCombo(90);
        // Has to follow startCombo, which sets comboScale to 100.
        defender->comboScale = c.scale;
        // The move that scaled last goes on: the scale does not step.
        laterHit(c.action, 4, static_cast<std::uint16_t>(c.action), 4);
        EXPECT_EQ(compute(100, 50), c.scaled);
        EXPECT_EQ(defender->comboScale, c.scaleAfter);
        EXPECT_EQ(defender->comboNextScale, c.nextAfter);
    }
}

// Character 7's power level (kept by his unit in LCharacter::powerLevel) multiplies both damage
// values, truncated; the same byte of another character scales nothing.
TEST_F(HitDamageTest, CharacterSevensPowerLevelMultipliesBothDamageValues) {
    // The level adds 4 percent a step: level 1 gives 1040 and 520, level 4 gives 1160 and 580.
    const struct {
        std::int32_t character;
        std::uint8_t level;
        Damages scaled;
    } cases[] = {
        {7, 0, {1000, 500}},
        {7, 1, {1040, 520}},
        {7, 4, {1160, 580}},
        {3, 4, {1000, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "character " << c.character << " at level " << int{c.level});
        attacker->setCharacterId(c.character);
        attacker->powerLevel() = c.level;
        startCombo(90);
        // Action 100 with serial 4 is also passed as the last move, so the 90 waiting in
        // comboNextScale is not taken and the level is the one factor at work.
        laterHit(100, 4, 100, 4);
        EXPECT_EQ(compute(1000, 500), c.scaled);
    }
}

TEST_F(HitDamageTest, ANewMoveTakesTheNextScaleWithItsFloorsAndTheCharacterCaps) {
    // A new move takes the next scale, held between 20 and 100, and the next scale then drops by
    // 10 to no less than 20: 70 leaves 70 and 60, 25 leaves 25 and 20, 10 leaves 20 and 20, 120
    // leaves 100 and 110. Certain moves cap the next scale lower: action 131 of character 9 brings
    // it to 40, where the same action of character 10 leaves the usual 80.
    const struct {
        std::int32_t character;
        std::int16_t action;
        std::int16_t next;
        std::int16_t scaleAfter;
        std::int16_t nextAfter;
    } cases[] = {
        {5, 100, 70, 70, 60},    {5, 100, 25, 25, 20},  {5, 100, 10, 20, 20},
        {5, 100, 120, 100, 110}, {5, 69, 90, 90, 50},   {9, 131, 90, 90, 40},
        {9, 208, 90, 90, 20},    {9, 100, 90, 90, 80},  {10, 115, 90, 90, 40},
        {10, 122, 90, 90, 40},   {10, 117, 90, 90, 80}, {10, 131, 90, 90, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << ", action " << c.action
                                        << ", next " << c.next);
        attacker->setCharacterId(c.character);
        startCombo(c.next);
        laterHit(c.action, 2);
        compute(100, 100);
        EXPECT_EQ(defender->comboScale, c.scaleAfter);
        EXPECT_EQ(defender->comboNextScale, c.nextAfter);
    }
    // The rows below are about the step itself, so the attacker goes back to its first character
    // and the caps tried above are out of play.
    attacker->setCharacterId(FIRST_CHARACTER);

    // No step without damage, from a partner, without an action or serial, or for the move
    // that scaled last.
    const struct {
        const char* name;
        std::int16_t action;
        std::int16_t serial;
        bool mainAttacker;
        std::int32_t damage;
    } still[] = {
        {"no damage", 100, 2, true, 0},       {"a partner's hit", 100, 2, false, 100},
        {"no action id", 0, 2, true, 100},    {"no serial", 100, 0, true, 100},
        {"the same move", 120, 1, true, 100},
    };
    for (const auto& c : still) {
        SCOPED_TRACE(c.name);
        setMain(*attacker, c.mainAttacker);
        startCombo(70);
        laterHit(c.action, c.serial);
        compute(c.damage, c.damage);
        // Both values stay as startCombo left them: the 70 is neither taken nor lowered and waits
        // for the next new move.
        EXPECT_EQ(defender->comboScale, 100);
        EXPECT_EQ(defender->comboNextScale, 70);
        setMain(*attacker, true);
    }
}

TEST_F(HitDamageTest, RepeatingAMoveOfThisComboInTheAirDropsBothScalesAndEndsTheLaunch) {
    // A used move that hits an airborne defender sets both scales to 20, so 100 becomes 20;
    // otherwise the move takes 80 and leaves 70. Kinds such as 1 and 13 also turn into 10 and set
    // the attacker's flag, whereas 0, 6 and 30 keep their kind and leave the flag at 0. Action 31
    // falls under the rule; 30 and 254 do not, even when used and airborne.
    const struct {
        const char* name;
        std::int32_t character;
        std::int16_t action;
        bool used;
        bool airborne;
        std::uint8_t kind;
        std::uint8_t kindAfter;
        bool limited; // both scales 20 and damage × 0.2
        bool flagged; // the attacker's repeatLimitFlag
    } cases[] = {
        {"kind 1", 5, 100, true, true, 1, 10, true, true},
        {"kind 13", 5, 100, true, true, 13, 10, true, true},
        {"kind 14", 5, 100, true, true, 14, 10, true, true},
        {"kind 20", 5, 100, true, true, 20, 10, true, true},
        {"kind 25", 5, 100, true, true, 25, 10, true, true},
        {"kind 29", 5, 100, true, true, 29, 10, true, true},
        {"kind 51", 5, 100, true, true, 51, 10, true, true},
        {"kind 0 stays", 5, 100, true, true, 0, 0, true, false},
        {"kind 6 stays", 5, 100, true, true, 6, 6, true, false},
        {"kind 30 stays", 5, 100, true, true, 30, 30, true, false},
        {"kind 6 by character 14", 14, 100, true, true, 6, 10, true, true},
        {"first use", 5, 100, false, true, 1, 1, false, false},
        {"on the ground", 5, 100, true, false, 1, 1, false, false},
        {"action 31", 5, 31, true, true, 1, 10, true, true},
        {"action 30", 5, 30, true, true, 1, 1, false, false},
        {"action 254", 5, 254, true, true, 1, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        attacker->setCharacterId(c.character);
        // startCombo does not reset this flag, so a 1 from one row would fail the next.
        attacker->repeatLimitFlag = 0;
        startCombo(80);
        // 90 is neither of the outcomes, 20 or 80, so a scale that was not written would show.
        defender->comboScale = 90;
        // The set is an array of 32-bit words: action 100 is word 3, bit 4, as 3 × 32 + 4 = 100.
        // The bit is set after startCombo, which clears the set.
        if (c.used)
            defender->comboUsedMoves[c.action / 32] |= 1u << (c.action % 32);
        laterHit(c.action, 9);
        if (c.airborne)
            defender->contactFlags = 0;
        defender->resultKind = c.kind;
        defender->stunFrames = 40;
        const Damages scaled = compute(100, 100);
        EXPECT_EQ(defender->resultKind, c.kindAfter);
        EXPECT_EQ(defender->comboScale, c.limited ? 20 : 80);
        EXPECT_EQ(defender->comboNextScale, c.limited ? 20 : 70);
        EXPECT_EQ(scaled.damage, c.limited ? 20 : 80);
        EXPECT_EQ(attacker->repeatLimitFlag, c.flagged ? 1 : 0);
        // When character 14 turns kind 6 into 10, the stun also drops from 40 to 15 frames; in the
        // other rows it stays as it was.
        EXPECT_EQ(defender->stunFrames, c.character == 14 && c.kind == 6 ? 15 : 40);
    }
}

TEST_F(HitDamageTest, OnlyActionIds0To327AreMarkedUsedAndEveryIdIsTheLastMove) {
    // 327 is word 10, bit 7. The limit lies at the id and not at the word: 328 would still fit
    // word 10 as bit 8, yet nothing is marked. A negative id has to be refused before it is used
    // as an index, since -5 % 32 is -5 in C++ and no valid shift.
    const struct {
        std::int16_t action;
        int word; // -1: nothing marked
        std::uint32_t bit;
    } cases[] = {
        {31, 0, 1u << 31}, {32, 1, 1u}, {327, 10, 1u << 7}, {328, -1, 0}, {400, -1, 0}, {-5, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        firstHit(c.action, 3);
        compute(10, 10);
        std::uint32_t expected[LCharacter::COMBO_USED_MOVE_WORDS] = {};
        if (c.word >= 0)
            expected[c.word] = c.bit;
        for (int w = 0; w < LCharacter::COMBO_USED_MOVE_WORDS; ++w)
            EXPECT_EQ(defender->comboUsedMoves[w], expected[w]) << "word " << w;
        // Kept as unsigned 16 bits, so -5 reads back as 65531. The last move is stored even for
        // ids that mark nothing.
        EXPECT_EQ(defender->comboLastAction, static_cast<std::uint16_t>(c.action));
        EXPECT_EQ(defender->comboLastSerial, 3);
    }

    // A repeat of an id beyond the set is never found in it, even with every bit set.
    startCombo(80);
    // 400 would be word 12. With the defender airborne and a kind that could change, the range of
    // ids is what keeps this hit from counting as a repeat; it takes the 80 like a new move.
    std::fill(std::begin(defender->comboUsedMoves), std::end(defender->comboUsedMoves), ~0u);
    laterHit(400, 9);
    defender->contactFlags = 0;
    defender->resultKind = 1;
    compute(100, 100);
    EXPECT_EQ(defender->resultKind, 1);
    EXPECT_EQ(defender->comboScale, 80);

    // A partner's hit marks nothing and leaves the last move.
    setMain(*attacker, false);
    // firstHit clears the set and the last move, so the zeros expected below show that the
    // partner's hit wrote neither. Action 100 would have been marked in word 3.
    firstHit(100, 3);
    compute(10, 10);
    EXPECT_EQ(defender->comboUsedMoves[3], 0u);
    EXPECT_EQ(defender->comboLastAction, 0);
}

TEST_F(HitDamageTest, TheRoundsFirstHitAndFirstComboBonusesGoOnceOutsideTraining) {
    LCharacter* partner = spawnAttackerPartner();
    ASSERT_TRUE(partner);
    ASSERT_TRUE(partner->fighterFlags & LCharacter::FIGHTER_REGISTERED_PARTNER);
    // A bonus is 250 on the attacker's gauge, even when its partner lands the hit. Partner attack
    // 310 earns no first-hit bonus but does earn the first-combo one, so the action excludes it
    // from just one of the two.
    const struct {
        const char* name;
        bool combo; // a new move of a combo, else the first hit
        bool byPartner;
        std::int16_t action;
        std::int32_t playType;
        std::uint8_t given;
        bool bonus; // to the attacker (the partner's main fighter)
    } cases[] = {
        {"first hit", false, false, 100, 0, 0, true},
        {"first hit, already given", false, false, 100, 0, 1, false},
        {"first hit in training", false, false, 100, PLAY_TYPE_TRAINING, 0, false},
        {"first hit by a partner", false, true, 307, 0, 0, true},
        {"first hit by partner attack 310", false, true, 310, 0, 0, false},
        {"first combo", true, false, 100, 0, 0, true},
        {"first combo, already given", true, false, 100, 0, 1, false},
        {"first combo in training", true, false, 100, PLAY_TYPE_TRAINING, 0, false},
        {"first combo by partner attack 310", true, true, 310, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both bonuses have two neighbouring entries in roundBonus: this one says that the bonus
        // was given before, and the one after it is set when this hit takes it. The check of given
        // + 1 below relies on that order.
        const int given = c.combo ? RunningBattleMode::FIRST_COMBO_BONUS_GIVEN
                                  : RunningBattleMode::FIRST_HIT_BONUS_GIVEN;
        std::fill(std::begin(mode->roundBonus), std::end(mode->roundBonus), std::uint8_t{0});
        mode->roundBonus[given] = c.given;
        state().setPlayType(c.playType);
        // Both gauges start at 0, so the partner's 0 afterwards shows that the bonus went to its
        // main fighter and not to both.
        LCharacter::setGauge1(*attacker, 0);
        LCharacter::setGauge1(*partner, 0);
        attacker->firstHitBonusFlag = attacker->firstComboBonusFlag = 0;
        if (c.combo) {
            startCombo();
            laterHit(c.action, 2);
        } else {
            firstHit(c.action, 2);
        }
        std::int32_t damage = 10;
        std::int32_t limit = 10;
        // Called directly because compute passes the attacker, and here the partner may be the one
        // that hits.
        computeHitDamage(c.byPartner ? partner : attacker, defender, 0, damage, limit, 1);
        EXPECT_EQ(attacker->gauge1, c.bonus ? 250 : 0);
        EXPECT_EQ(partner->gauge1, 0);
        EXPECT_EQ(c.combo ? attacker->firstComboBonusFlag : attacker->firstHitBonusFlag,
                  c.bonus ? 1 : 0);
        // The flag of the other bonus must stay 0, so that a first combo is not paid as a first
        // hit too.
        EXPECT_EQ(c.combo ? attacker->firstHitBonusFlag : attacker->firstComboBonusFlag, 0);
        EXPECT_EQ(mode->roundBonus[given + 1], c.bonus ? 1 : 0);
    }
    // The play type outlasts the loop, and the hits below must be outside training to earn the
    // bonus.
    state().setPlayType(0);

    // Once the battle mode has settled the step's bonus as given, the next first hit of the
    // round earns none; a combo without a scaled move before it is no new move.
    std::fill(std::begin(mode->roundBonus), std::end(mode->roundBonus), std::uint8_t{0});
    LCharacter::setGauge1(*attacker, 0);
    firstHit(100, 2);
    compute(10, 10);
    // Copies the 1 left by the hit above, so the hit by action 101 finds the bonus given and adds
    // nothing.
    mode->roundBonus[RunningBattleMode::FIRST_HIT_BONUS_GIVEN] =
        mode->roundBonus[RunningBattleMode::FIRST_HIT_BONUS_TAKEN];
    firstHit(101, 3);
    compute(10, 10);
    startCombo();
    // A last action of 0 means that no move was scaled in this combo yet, so action 101 earns no
    // first-combo bonus and the gauge stays at 250.
    laterHit(101, 3, 0);
    compute(10, 10);
    EXPECT_EQ(attacker->gauge1, 250);
}

TEST_F(HitDamageTest, BuffsApplyInOrderAndEveryProductIsHeldTo16Bits) {
    // Defence comes first and each product is truncated before the next: 100 falls to 83 and then
    // rises to 99, and 10 goes to 8 and then 9. Results stop at the 16-bit limits and do not wrap:
    // a defence loss takes 20000 to 25000, so 30000 would reach 37500 and is held at 32767. A 0 is
    // raised to 1 unless both values came in as 0.
    const struct {
        const char* name;
        std::int32_t damage;
        std::int32_t limit;
        std::uint16_t defenderBuffs;
        std::uint16_t attackerBuffs;
        Damages result;
    } cases[] = {
        {"30000 with an attack buff", 30000, 30000, 0, 0x01, {32767, 32767}},
        {"30000 against a defence loss", 30000, 20000, 0x08, 0, {32767, 25000}},
        {"both", 30000, 30000, 0x08, 0x01, {32767, 32767}},
        {"defence then attack, each truncated", 100, 10, 0x04, 0x01, {99, 9}},
        {"attack loss", 100, 10, 0, 0x02, {80, 8}},
        {"defence gain", 100, 10, 0x04, 0, {83, 8}},
        {"a 0 becomes 1", 1, 0, 0, 0x02, {1, 1}},
        {"both 0 stay 0", 0, 0, 0, 0x01, {0, 0}},
        {"-30000 stays in range", -30000, -30000, 0x08, 0x01, {-32768, -32768}},
        {"40000 without a factor", 40000, 40000, 0, 0, {32767, 32767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A first hit has scale 100, which keeps the combo scaling out of the products.
        firstHit(100, 2);
        defender->speedBuffFlags = c.defenderBuffs;
        attacker->speedBuffFlags = c.attackerBuffs;
        EXPECT_EQ(compute(c.damage, c.limit), c.result);
    }
    defender->speedBuffFlags = attacker->speedBuffFlags = 0;
}

TEST_F(HitDamageTest, TheComboCounterCountsOnInAHitReactionAndRestartsElsewhere) {
    // In 272, 273, 290 and 300 the counter goes up by one whatever the number of hits: 3 with 2
    // hits becomes 4. In 1, 274, 276 and 301 it starts over with the number of hits, so 3 becomes
    // 2. It stops at 32767, where one more would not fit in 16 bits.
    const struct {
        std::uint16_t action;
        std::int16_t counter;
        std::int32_t hits;
        std::int16_t counterAfter;
    } cases[] = {
        {273, 3, 1, 4}, {272, 3, 2, 4}, {300, 3, 2, 4}, {274, 3, 2, 2},
        {276, 3, 2, 2}, {1, 3, 2, 2},   {301, 3, 1, 1}, {290, 32767, 1, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << ", counter " << c.counter);
        startCombo();
        defender->actionId = c.action;
        defender->comboCounter = c.counter;
        compute(10, 10, c.hits);
        EXPECT_EQ(defender->comboCounter, c.counterAfter);
    }
}

TEST_F(HitDamageTest, APartnerDefenderLosesItsHittableBitStaggerAndAttribute) {
    // setMain clears just the player bit, so the partner bit is added separately to make the
    // defender a partner.
    setMain(*defender, false);
    defender->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PARTNER;
    firstHit(100, 2);
    // firstHit leaves resultKind at 0, so without a value here the later check for 0 would prove
    // nothing.
    defender->resultKind = 6;
    defender->hitAttribute = 3;
    compute(10, 10);
    EXPECT_EQ(defender->hitStateFlags & LCharacter::HIT_STATE_HITTABLE, 0);
    EXPECT_EQ(defender->resultKind, 0);
    EXPECT_EQ(defender->hitAttribute, 0);
    // A partner defender shows no popup.
    EXPECT_TRUE(popupDigits().empty());
}

TEST_F(HitDamageTest, LaterHitsMarkThePartnerAttacksAndSpecialsAndFinishersMarkTheHitState) {
    // A later hit by 307, 308 or 309 marks entry action - 307, so 308 sets entry 1; 310 has no
    // entry, and a first hit marks nothing. The special mark goes on the attacker for 197 and 253
    // but not 254, first hit or not. The finisher mark goes on the defender and follows hitType 2.
    const struct {
        std::int16_t action;
        bool later;
        std::uint8_t hitType;
        std::uint8_t marks[3];
        bool special;  // the attacker's hitStateFlags 0x04
        bool finisher; // the defender's hitStateFlags 0x08
    } cases[] = {
        {307, true, 0, {1, 0, 0}, false, false}, {308, true, 0, {0, 1, 0}, false, false},
        {309, true, 0, {0, 0, 1}, false, false}, {307, false, 0, {0, 0, 0}, false, false},
        {310, true, 0, {0, 0, 0}, false, false}, {197, false, 0, {0, 0, 0}, true, false},
        {253, true, 2, {0, 0, 0}, true, true},   {254, false, 2, {0, 0, 0}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << (c.later ? ", later" : ""));
        // startCombo does not touch hitStateFlags, so marks from the row before are taken off
        // here.
        attacker->hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_SPECIAL_LANDED);
        defender->hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_TOOK_FINISHER);
        firstHit(c.action, 2);
        // Follows firstHit and does not replace it, because the partner marks are cleared by the
        // startCombo inside firstHit.
        if (c.later)
            laterHit(c.action, 2);
        defender->hitType = c.hitType;
        compute(10, 10);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(defender->partnerAttackMarks[i], c.marks[i]) << "mark " << i;
        EXPECT_EQ((attacker->hitStateFlags & LCharacter::HIT_STATE_SPECIAL_LANDED) != 0, c.special);
        EXPECT_EQ((defender->hitStateFlags & LCharacter::HIT_STATE_TOOK_FINISHER) != 0, c.finisher);
    }
}

TEST_F(HitDamageTest, AMainDefenderShowsThePopupOfTheScaledDamageDelayedByItsHits) {
    firstHit(100, 2);
    // A first hit has scale 100, so 120 is shown unchanged, as the digits 0, 2 and 1. With 2 hits
    // each digit waits 3; with 0 hits, further down, there is no delay.
    compute(120, 120, 2);
    std::vector<std::int32_t> delays;
    EXPECT_EQ(popupDigits(&delays), (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_EQ(delays, (std::vector<std::int32_t>{3, 3, 3}));

    // Takes the three digits of 120 out of the count, so the next popup has to give a single 7.
    objects().killEffects();
    firstHit(100, 2);
    compute(7, 7, 0);
    delays.clear();
    EXPECT_EQ(popupDigits(&delays), std::vector<std::int32_t>{7});
    EXPECT_EQ(delays, std::vector<std::int32_t>{0});

    // Nothing to show when both were 0.
    objects().killEffects();
    firstHit(100, 2);
    compute(0, 0, 1);
    EXPECT_TRUE(popupDigits().empty());
}

TEST_F(HitDamageTest, TheCollisionPassReachesTheScalingAndTheSparkThroughTheOperationTable) {
    startCombo(90);
    defender->comboScale = 30;
    // The same setup as the row for action 200 at scale 30, so getting 40 and 20 here shows that
    // the table leads to the same calculation.
    laterHit(200, 4, 200, 4);
    std::int32_t damage = 100;
    std::int32_t limit = 50;
    fighterComputeHitDamage(attacker, defender, 0, damage, limit, 1);
    EXPECT_EQ((Damages{damage, limit}), (Damages{40, 20}));
    // A null attacker or defender leaves the values alone: another round of scaling would have
    // taken 40 and 20 to 16 and 8.
    fighterComputeHitDamage(nullptr, defender, 0, damage, limit, 1);
    fighterComputeHitDamage(attacker, nullptr, 0, damage, limit, 1);
    EXPECT_EQ((Damages{damage, limit}), (Damages{40, 20}));

    // Made after the damage calls, so its list holds just what the spark spawns.
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    defender->hitBoxKind = 0;
    defender->hitStrength = 1;
    fighterSpawnHitSpark(attacker, defender);
    EXPECT_EQ(spawns.texts(), std::vector<std::string>{"effectAt(5)"});
}

} // namespace hit_damage_tests
