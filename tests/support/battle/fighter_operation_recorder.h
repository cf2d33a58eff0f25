// Installs a fighter operation table whose entries record their calls in order, for battle
// tests of code that reaches fighter behaviour through the table; the table found at
// construction comes back at destruction. One at a time.
#pragma once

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

private:
    FighterOperations m_previous;
};
