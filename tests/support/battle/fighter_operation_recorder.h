// Installs a fighter operation table whose entries record their calls in order, for battle
// tests of code that reaches fighter behaviour through the table; the table found at
// construction comes back at destruction. One at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/fighter_operations.h"

class FighterOperationRecorder {
public:
    FighterOperationRecorder();
    ~FighterOperationRecorder();
    FighterOperationRecorder(const FighterOperationRecorder&) = delete;
    FighterOperationRecorder& operator=(const FighterOperationRecorder&) = delete;

    // "construct", "enterRoundEndState(4097)", "enterStand(4097)", "enterStandAsPartner(4097)":
    // fighters by handle. A fighter constructed by the manager has handle 0 at that point.
    std::vector<std::string> calls;
    // Whether construction calls are logged (off by default: every type-4 object makes one).
    bool logsConstruction = false;
    // "enterAction288(4097)" and "enterAction290(4097,10,-0.7,0.6,1,120)" (floats as %g).
    // "computeHitDamage(4097,4098,20,120,120,1)" (attacker, defender, display kind, the two
    // damages as they came, hits; a missing fighter as 0), "spawnHitSpark(4097,4098)" and
    // "addGauge1(4097,340)" are logged too. What computeHitDamage gives back: an unset value
    // leaves that damage as it came.
    std::optional<std::int32_t> computedDamage;
    std::optional<std::int32_t> computedLimitDamage;

private:
    FighterOperations m_previous;
};
