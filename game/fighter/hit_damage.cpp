// The combo scaling of a landed hit's or throw's damage: the defender's combo counter and scale
// percentages, the moves used in the combo, the round's first-hit and first-combo bonuses, the
// character caps and buffs, then the popup and the hit-state marks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/damage_popup.h"
#include "game/battle/object_table.h"
#include "game/fighter/fighter_phase_support.h"
#include "game/fighter/hit_damage.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::int32_t HIT_DAMAGE_ROUND_BONUS = 250;
// The scale percentages: each new move of a combo takes the next scale, which drops by 10 and
// never below 20; a scale stays within 20 to 100.
constexpr std::int16_t HIT_DAMAGE_SCALE_FLOOR = 20;
constexpr std::int16_t HIT_DAMAGE_SCALE_FULL = 100;
constexpr std::int16_t HIT_DAMAGE_SCALE_STEP = 10;
// Below this scale the special and super moves take the low factor instead of the scale.
constexpr std::int16_t HIT_DAMAGE_LOW_SCALE = 40;
constexpr float HIT_DAMAGE_LOW_FACTOR = 0.4f;
// The fourth partner attack: its own scales and factor.
constexpr std::int16_t HIT_DAMAGE_PARTNER4_NEXT_SCALE = 30;
constexpr std::int16_t HIT_DAMAGE_PARTNER4_SCALE = 40;
constexpr std::int16_t HIT_DAMAGE_BURST_NEXT_SCALE = 50;
constexpr std::int16_t HIT_DAMAGE_REPEAT_STUN = 15;
constexpr std::uint8_t HIT_DAMAGE_REPEAT_KIND = 10;
// The actions named here.
constexpr std::int32_t HIT_DAMAGE_BURST_ACTION = 69;
constexpr std::int32_t HIT_DAMAGE_PARTNER1_ACTION = 307;
constexpr std::int32_t HIT_DAMAGE_PARTNER3_ALT_ACTION = 310;
constexpr std::int32_t HIT_DAMAGE_PARTNER4_ACTION = 311;
// The special and super moves, and the attacks the repeated-move rule looks at.
constexpr std::int32_t HIT_DAMAGE_SPECIAL_FIRST = 197;
constexpr std::int32_t HIT_DAMAGE_SPECIAL_LAST = 253;
constexpr std::int32_t HIT_DAMAGE_ATTACK_FIRST = 31;
// The combo-used set holds action ids 0 to 327 (its words have room for a few more, unused).
constexpr std::int32_t HIT_DAMAGE_USED_MOVE_COUNT = 328;
static_assert(HIT_DAMAGE_USED_MOVE_COUNT <= LCharacter::COMBO_USED_MOVE_WORDS * 32);
constexpr float HIT_DAMAGE_BUFF_UP = 1.2f;
constexpr float HIT_DAMAGE_BUFF_DOWN = 0.8f;
constexpr std::uint16_t HIT_DAMAGE_DEFENCE_UP = 0x04;
constexpr std::uint16_t HIT_DAMAGE_DEFENCE_DOWN = 0x08;
constexpr std::uint16_t HIT_DAMAGE_ATTACK_UP = 0x01;
constexpr std::uint16_t HIT_DAMAGE_ATTACK_DOWN = 0x02;
// Character 7's level factors for levels 1 to 5.
constexpr float HIT_DAMAGE_LEVEL_FACTORS[] = {1.04f, 1.08f, 1.12f, 1.16f, 1.2f};
constexpr std::int32_t HIT_DAMAGE_CHARACTER7 = 7;
constexpr std::int32_t HIT_DAMAGE_CHARACTER9 = 9;
constexpr std::int32_t HIT_DAMAGE_CHARACTER10 = 10;
constexpr std::int32_t HIT_DAMAGE_CHARACTER14 = 14;

bool hitDamageAirborne(const LCharacter& fighter) {
    return (fighter.contactFlags & LMove::CONTACT_GROUNDED) == 0;
}

bool hitDamageSpecialMove(std::int32_t action) {
    return action >= HIT_DAMAGE_SPECIAL_FIRST && action <= HIT_DAMAGE_SPECIAL_LAST;
}

// The hit reactions that continue a combo: 272 to 300 but for the two knock-back recoveries.
bool hitDamageStillReeling(std::uint16_t action) {
    return action >= 272 && action <= 300 && action != 274 && action != 276;
}

// value × factor (or / factor), truncated toward zero in float and held to the 16-bit range, so
// that a buffed 16-bit value never wraps.
std::int32_t hitDamageHeld(float product) {
    const float held = std::clamp(std::trunc(product), static_cast<float>(INT16_MIN),
                                  static_cast<float>(INT16_MAX));
    return static_cast<std::int32_t>(held);
}

void hitDamageMultiply(std::int32_t& dA, std::int32_t& dB, float factor) {
    dA = hitDamageHeld(static_cast<float>(dA) * factor);
    dB = hitDamageHeld(static_cast<float>(dB) * factor);
}

void hitDamageDivide(std::int32_t& dA, std::int32_t& dB, float divisor) {
    dA = hitDamageHeld(static_cast<float>(dA) / divisor);
    dB = hitDamageHeld(static_cast<float>(dB) / divisor);
}

// The combo-used set answers and records only ids 0 to 327; any other id a shot registered is
// never in it.
bool hitDamageMoveUsed(const LCharacter& defender, std::int32_t action) {
    if (action < 0 || action >= HIT_DAMAGE_USED_MOVE_COUNT)
        return false;
    return (defender.comboUsedMoves[action / 32] & (1u << (action % 32))) != 0;
}

void hitDamageMarkMoveUsed(LCharacter& defender, std::int32_t action) {
    if (action < 0 || action >= HIT_DAMAGE_USED_MOVE_COUNT)
        return;
    defender.comboUsedMoves[action / 32] |= 1u << (action % 32);
}

// Who takes a round bonus of attacker's hit: a main fighter itself, else (a partner) its main
// fighter; null when there is none.
LCharacter* hitDamageBonusTaker(LCharacter& attacker) {
    if (attacker.isRegisteredMain())
        return &attacker;
    return LObject::asCharacter(objectFromHandle(attacker.mainFighter));
}

// The round's first-hit bonus: once per round outside training, while the battle mode has not
// given it yet. The third partner attack's second form never earns it.
void hitDamageFirstHitBonus(LCharacter& attacker, const LCharacter& defender) {
    RunningBattleMode* mode = battleModeLink();
    if (trainingPlay() || !mode || mode->roundBonus[RunningBattleMode::FIRST_HIT_BONUS_GIVEN] != 0)
        return;
    LCharacter* taker = &attacker;
    if (!attacker.isRegisteredMain()) {
        if (defender.hitActionId == HIT_DAMAGE_PARTNER3_ALT_ACTION)
            return;
        taker = hitDamageBonusTaker(attacker);
    }
    if (!taker)
        return;
    LCharacter::addGauge1(*taker, HIT_DAMAGE_ROUND_BONUS);
    taker->firstHitBonusFlag = 1;
    mode->roundBonus[RunningBattleMode::FIRST_HIT_BONUS_TAKEN] = 1;
}

// The round's first-combo bonus: the first new move of a combo, once per round outside training.
void hitDamageFirstComboBonus(LCharacter& attacker) {
    RunningBattleMode* mode = battleModeLink();
    if (trainingPlay() || !mode ||
        mode->roundBonus[RunningBattleMode::FIRST_COMBO_BONUS_GIVEN] != 0)
        return;
    LCharacter* taker = hitDamageBonusTaker(attacker);
    if (!taker)
        return;
    LCharacter::addGauge1(*taker, HIT_DAMAGE_ROUND_BONUS);
    taker->firstComboBonusFlag = 1;
    mode->roundBonus[RunningBattleMode::FIRST_COMBO_BONUS_TAKEN] = 1;
}

// The fourth partner attack starts its own low scales unless the combo is already below them.
void hitDamagePartner4Scales(LCharacter& defender) {
    if (defender.comboScale >= HIT_DAMAGE_PARTNER4_SCALE) {
        defender.comboNextScale = HIT_DAMAGE_PARTNER4_NEXT_SCALE;
        defender.comboScale = HIT_DAMAGE_PARTNER4_SCALE;
    }
}

// The combo's first hit: only the fourth partner attack is scaled, and the round's first hit
// earns its bonus.
void hitDamageFirstHit(LCharacter& attacker, LCharacter& defender, std::int32_t& dA,
                       std::int32_t& dB) {
    if (defender.hitActionId == HIT_DAMAGE_PARTNER4_ACTION) {
        hitDamagePartner4Scales(defender);
        hitDamageMultiply(dA, dB, HIT_DAMAGE_LOW_FACTOR);
    }
    hitDamageFirstHitBonus(attacker, defender);
}

// Repeating an attack already used in this combo on an airborne defender drops both scales to
// the floor and turns a launch into the kind that cannot be followed up.
void hitDamageRepeatedMove(LCharacter& attacker, LCharacter& defender) {
    const std::int32_t action = defender.hitActionId;
    if (action < HIT_DAMAGE_ATTACK_FIRST || action > HIT_DAMAGE_SPECIAL_LAST ||
        !hitDamageMoveUsed(defender, action) || !hitDamageAirborne(defender))
        return;
    defender.comboScale = HIT_DAMAGE_SCALE_FLOOR;
    defender.comboNextScale = HIT_DAMAGE_SCALE_FLOOR;
    const std::uint8_t kind = defender.resultKind;
    if (kind == 1 || kind == 13 || kind == 14 || (kind >= 20 && kind <= 29) || kind == 51) {
        defender.resultKind = HIT_DAMAGE_REPEAT_KIND;
        attacker.repeatLimitFlag = 1;
    }
    if (attacker.characterId() == HIT_DAMAGE_CHARACTER14 && defender.resultKind == 6) {
        defender.resultKind = HIT_DAMAGE_REPEAT_KIND;
        defender.stunFrames = HIT_DAMAGE_REPEAT_STUN;
        attacker.repeatLimitFlag = 1;
    }
}

// The caps some characters' moves put on the next scale.
void hitDamageCharacterCaps(const LCharacter& attacker, LCharacter& defender) {
    const std::int32_t action = defender.hitActionId;
    std::int16_t cap = INT16_MAX;
    if (attacker.characterId() == HIT_DAMAGE_CHARACTER9) {
        if (action == 131)
            cap = 40;
        else if (action == 208)
            cap = 20;
    } else if (attacker.characterId() == HIT_DAMAGE_CHARACTER10) {
        if ((action >= 113 && action <= 116) || (action >= 119 && action <= 122))
            cap = 40;
    }
    defender.comboNextScale = std::min(defender.comboNextScale, cap);
}

// A later hit of the combo: a new move takes the next scale, then the scale applies.
void hitDamageLaterHit(LCharacter& attacker, LCharacter& defender, bool zero, std::int32_t& dA,
                       std::int32_t& dB) {
    const std::int32_t action = defender.hitActionId;
    const std::int32_t serial = defender.hitAttackSerial;
    // The last pair is kept as 16-bit words, so the hit's pair is compared as such.
    const bool otherPair = static_cast<std::uint16_t>(action) != defender.comboLastAction ||
                           static_cast<std::uint16_t>(serial) != defender.comboLastSerial;
    const bool newMove = defender.comboLastAction != 0 && otherPair;
    if (!zero && attacker.isRegisteredMain() && action != 0 && serial != 0 && otherPair) {
        defender.comboScale = defender.comboNextScale;
        defender.comboNextScale =
            static_cast<std::int16_t>(defender.comboNextScale - HIT_DAMAGE_SCALE_STEP);
        hitDamageRepeatedMove(attacker, defender);
        if (action == HIT_DAMAGE_BURST_ACTION)
            defender.comboNextScale =
                std::min(defender.comboNextScale, HIT_DAMAGE_BURST_NEXT_SCALE);
    }
    if (newMove)
        hitDamageFirstComboBonus(attacker);
    if (action >= HIT_DAMAGE_PARTNER1_ACTION && action < HIT_DAMAGE_PARTNER1_ACTION + 3)
        defender.partnerAttackMarks[action - HIT_DAMAGE_PARTNER1_ACTION] = 1;
    defender.comboNextScale = std::max(defender.comboNextScale, HIT_DAMAGE_SCALE_FLOOR);
    defender.comboScale =
        std::clamp(defender.comboScale, HIT_DAMAGE_SCALE_FLOOR, HIT_DAMAGE_SCALE_FULL);
    hitDamageCharacterCaps(attacker, defender);

    const float scale = static_cast<float>(defender.comboScale) / 100.0f;
    if (hitDamageSpecialMove(action)) {
        hitDamageMultiply(
            dA, dB, defender.comboScale < HIT_DAMAGE_LOW_SCALE ? HIT_DAMAGE_LOW_FACTOR : scale);
    } else if (action == HIT_DAMAGE_PARTNER4_ACTION) {
        hitDamagePartner4Scales(defender);
        hitDamageMultiply(dA, dB, HIT_DAMAGE_LOW_FACTOR);
    } else {
        hitDamageMultiply(dA, dB, scale);
    }
}

// Character 7's level, then the defence buffs of the defender and the attack buffs of the
// attacker, each product truncated in this order.
void hitDamageFactors(const LCharacter& attacker, const LCharacter& defender, std::int32_t& dA,
                      std::int32_t& dB) {
    if (attacker.characterId() == HIT_DAMAGE_CHARACTER7) {
        const std::uint8_t level = characterSevenPowerLevel(attacker);
        if (level >= 1 && level <= std::size(HIT_DAMAGE_LEVEL_FACTORS))
            hitDamageMultiply(dA, dB, HIT_DAMAGE_LEVEL_FACTORS[level - 1]);
    }
    if (defender.speedBuffFlags & HIT_DAMAGE_DEFENCE_UP)
        hitDamageDivide(dA, dB, HIT_DAMAGE_BUFF_UP);
    if (defender.speedBuffFlags & HIT_DAMAGE_DEFENCE_DOWN)
        hitDamageDivide(dA, dB, HIT_DAMAGE_BUFF_DOWN);
    if (attacker.speedBuffFlags & HIT_DAMAGE_ATTACK_UP)
        hitDamageMultiply(dA, dB, HIT_DAMAGE_BUFF_UP);
    if (attacker.speedBuffFlags & HIT_DAMAGE_ATTACK_DOWN)
        hitDamageMultiply(dA, dB, HIT_DAMAGE_BUFF_DOWN);
}

} // namespace

void computeHitDamage(LCharacter* attacker, LCharacter* defender, std::int32_t displayKind,
                      std::int32_t& damage, std::int32_t& limitDamage, std::int32_t hitsThisStep) {
    if (!attacker || !defender)
        return;
    LCharacter& a = *attacker;
    LCharacter& d = *defender;
    const bool zero = damage == 0 && limitDamage == 0;

    if (hitDamageStillReeling(d.actionId))
        d.comboCounter = static_cast<std::int16_t>(
            std::min<std::int32_t>(std::int32_t{d.comboCounter} + 1, INT16_MAX));
    else
        d.comboCounter = static_cast<std::int16_t>(std::clamp(hitsThisStep, 0, 255));

    if (d.isRegisteredPartner()) {
        d.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_HITTABLE);
        if (d.resultKind == 6)
            d.resultKind = 0;
        d.hitAttribute = 0;
    }

    if (d.comboCounter < 2)
        hitDamageFirstHit(a, d, damage, limitDamage);
    else
        hitDamageLaterHit(a, d, zero, damage, limitDamage);

    hitDamageFactors(a, d, damage, limitDamage);
    // A value that came in beyond 16 bits and met no factor is held as well.
    damage = std::clamp<std::int32_t>(damage, INT16_MIN, INT16_MAX);
    limitDamage = std::clamp<std::int32_t>(limitDamage, INT16_MIN, INT16_MAX);
    if (!zero) {
        damage = damage == 0 ? 1 : damage;
        limitDamage = limitDamage == 0 ? 1 : limitDamage;
    }
    const std::int32_t action = d.hitActionId;
    if (action != 0 && d.hitAttackSerial != 0 && a.isRegisteredMain()) {
        hitDamageMarkMoveUsed(d, action);
        d.comboLastAction = static_cast<std::uint16_t>(action);
        d.comboLastSerial = static_cast<std::uint16_t>(d.hitAttackSerial);
    }
    if (!zero && d.isRegisteredMain())
        spawnDamageEffect(displayKind, d.hitPosition, damage,
                          hitsThisStep != 0 ? hitsThisStep * 3 - 3 : 0);
    if (hitDamageSpecialMove(action))
        a.hitStateFlags |= LCharacter::HIT_STATE_SPECIAL_LANDED;
    if (d.hitType == 2)
        d.hitStateFlags |= LCharacter::HIT_STATE_TOOK_FINISHER;
}
