// Hit points and the three gauges: the setters and adders every other part goes through, the
// start values with the training presets, and the hit-confirmation reset. Every operation
// computes in 32 bits (wider where a sum could pass them) and saturates to the signed 16-bit
// range of the fields before its own limits apply, so that large sums never wrap.
#include <algorithm>
#include <cstdint>

#include "engine/core/call_log.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/fighter/fighter_app_access.h"

namespace {

// Keeps hit points and gauges within their limits as they are set, changed and initialised.
// Setters saturate and cap at the maximum; adders first give way to the no-damage bit, then sum,
// saturate and cap. setHp moves hp and hpRecoverLimit together, while addHp and addRecoverableHp
// each move one and use the other as a bound. initVitals writes the maxima before the values, and
// in training replaces the gauge values with the chosen ones.
constexpr std::int32_t VITALS_TRAINING_PLAY_TYPE = 4;
constexpr std::int16_t VITALS_REFILL_DELAY = 150;
constexpr std::int16_t VITALS_GAUGE1_CHOICES[] = {0, 500, 1000, 1500, 2000, 2500, 3000};
constexpr std::int16_t VITALS_GAUGE2_CHOICES[] = {0, 1000, 2000, 3000, 4000};

// The 64-bit parameter lets an adder pass a field plus any 32-bit delta without overflow; a sum of
// 40000 comes back as 32767.
std::int16_t vitalsSaturate(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// A fighter whose no-damage bit is set ignores every adder.
bool vitalsAddersBlocked(const LHit& object) {
    // Only a fighter can be blocked: an object for which asCharacter returns null always takes the
    // change.
    const LCharacter* fighter = LObject::asCharacter(&object);
    return fighter && (fighter->eventFlags & LCharacter::EVENT_NO_DAMAGE) != 0;
}

// In training a protected object keeps at least 1.
std::int16_t vitalsProtectedFloor(const LHit& object, std::int16_t value) {
    // With hp 30 and a delta of -50, the sum of -20 becomes 1 for a protected object in training
    // and stays -20 otherwise.
    if (value < 1 && (object.hitFlags & LCharacter::HIT_FLAG_PROTECTED) != 0 &&
        battlePlayType() == VITALS_TRAINING_PLAY_TYPE)
        return 1;
    return value;
}

void vitalsAddGauge(LHit& object, std::int16_t& gauge, std::int16_t maximum, std::int32_t delta,
                    bool restartsRefill) {
    if (vitalsAddersBlocked(object))
        return;
    // A spend restarts the refill delay, and so does a delta of 0; a gain leaves the delay as it
    // is.
    if (restartsRefill && delta <= 0) {
        if (LCharacter* fighter = LObject::asCharacter(&object))
            fighter->refillDelay = VITALS_REFILL_DELAY;
    }
    gauge = std::min(vitalsSaturate(std::int64_t{gauge} + delta), maximum);
}

} // namespace

void LCharacter::setHp(LHit& object, std::int32_t value) {
    // Both fields get the same value, so no recoverable part is left between them.
    object.hp = object.hpRecoverLimit = std::min(vitalsSaturate(value), object.hpMax);
}

void LCharacter::addHp(LHit& object, std::int32_t delta) {
    if (vitalsAddersBlocked(object))
        return;
    std::int16_t value = vitalsSaturate(std::int64_t{object.hp} + delta);
    // Healing stops at the recoverable limit, not at hpMax: hp 400 with a limit of 600 and a delta
    // of 500 ends at 600.
    value = std::min(value, object.hpRecoverLimit);
    object.hp = vitalsProtectedFloor(object, value);
}

void LCharacter::addRecoverableHp(LHit& object, std::int32_t delta) {
    if (vitalsAddersBlocked(object))
        return;
    std::int16_t value = vitalsSaturate(std::int64_t{object.hpRecoverLimit} + delta);
    // The bound by hp is applied last, so it wins and the limit is not pulled below current hp.
    // With hp 400 and a limit of 600, a delta of -300 gives 300, which is raised to 400.
    value = std::max(std::min(value, object.hpMax), object.hp);
    object.hpRecoverLimit = vitalsProtectedFloor(object, value);
}

float LCharacter::hpPercent(const LHit& object) {
    // Guards the division below, for example when initVitals ran without an asset record and left
    // hpMax at 0.
    if (object.hpMax <= 0)
        return 0.0f;
    // Counts in hundredths of a percent and drops the rest: hp 1 of 3 gives 3333, returned as
    // 33.33.
    auto n = static_cast<std::int32_t>(static_cast<float>(object.hp) /
                                       static_cast<float>(object.hpMax) * 10000.0f);
    // Keeps a fighter with hp left from reading as 0: hp 1 of 20000 truncates to 0 and is returned
    // as 0.01.
    if (n == 0 && object.hp > 0)
        n = 1;
    return static_cast<float>(n) / 100.0f;
}

void LCharacter::setGauge1(LHit& object, std::int32_t value) {
    object.gauge1 = std::min(vitalsSaturate(value), object.gauge1Max);
}

void LCharacter::setGauge2(LHit& object, std::int32_t value) {
    object.gauge2 = std::min(vitalsSaturate(value), object.gauge2Max);
}

void LCharacter::setGauge3(LHit& object, std::int32_t value) {
    object.gauge3 = std::min(vitalsSaturate(value), object.gauge3Max);
}

void LCharacter::addGauge1(LHit& object, std::int32_t delta) {
    vitalsAddGauge(object, object.gauge1, object.gauge1Max, delta, true);
}

void LCharacter::addGauge2(LHit& object, std::int32_t delta) {
    vitalsAddGauge(object, object.gauge2, object.gauge2Max, delta, true);
}

void LCharacter::addGauge3(LHit& object, std::int32_t delta) {
    // The false keeps gauge 3 from touching refillDelay, whichever way it changes.
    vitalsAddGauge(object, object.gauge3, object.gauge3Max, delta, false);
}

void LCharacter::initVitals() {
    recordCall("LCharacter::initVitals");
    const std::int16_t hitPoints = vitalsSaturate(assetRecord ? assetRecord->hitPoints : 0);
    hpMax = hitPoints;
    hp = hpRecoverLimit = hitPoints;
    gauge1Max = 3000;
    gauge1 = 0;
    gauge2Max = 4000;
    gauge2 = 2000;
    gauge3Max = 100;
    gauge3 = 100;
    if (battlePlayType() != VITALS_TRAINING_PLAY_TYPE)
        return;
    // The choice is an index into the table, so 3 gives 1500. An index out of range keeps the
    // start value set above, and gauge 2 works the same way.
    const std::int32_t choice1 = fighterTrainingGauge1Choice(side);
    if (choice1 >= 0 && choice1 < static_cast<std::int32_t>(std::size(VITALS_GAUGE1_CHOICES)))
        gauge1 = VITALS_GAUGE1_CHOICES[choice1];
    const std::int32_t choice2 = fighterTrainingGauge2Choice(side);
    if (choice2 >= 0 && choice2 < static_cast<std::int32_t>(std::size(VITALS_GAUGE2_CHOICES)))
        gauge2 = VITALS_GAUGE2_CHOICES[choice2];
    // This setting is the value itself, not an index, and needs gauge3Max already written: 250
    // ends as 100.
    gauge3 = std::min(vitalsSaturate(fighterTrainingGauge3Value(side)), gauge3Max);
}

// beginAction calls this on every action change, so partners and targets recorded during the old
// action do not carry into the new one.
void LCharacter::clearHitHistory(LHit& object) {
    object.clashPartner = 0;
    object.guardedTarget = 0;
    object.guardedBy = 0;
    object.damagedTarget = 0;
    object.damagedBy = 0;
    object.throwTarget = 0;
    object.thrownBy = 0;
    object.pushPartner = 0;
}
