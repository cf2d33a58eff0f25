// The load-or-create sub-modes of the system data and the game data, as stand-ins until the
// save prompts are built: each reads its store and makes what it read the live data; a store
// that is missing or damaged leaves the live data as it is (the defaults of a fresh run). They
// show no dialog and always run to their end, whatever mode change is asked meanwhile.
#pragma once

#include <cstdint>

#include "game/app/mode.h"

class LSubMode_saveData_confData final : public LSubMode {
public:
    // Pushes the system-data load over the current mode and answers true, but only once the
    // trophy state is initialised and its statistics have arrived; otherwise pushes nothing and
    // answers false (the caller tries again on a later step).
    static bool startLoad();
    bool update() override;

    std::int32_t step = 0;
};

class LSubMode_saveData_playData final : public LSubMode {
public:
    // Pushes the game-data load over the current mode.
    static void startLoad();
    // Pushes the game-data save over the current mode; it ends once the store is idle again,
    // with the write's status (writeGameSave's refusal, else gameSaveWriteStatus) kept in
    // saveStatus. No dialog: the mode beneath waits while it runs.
    static void startSave();
    bool update() override;

    std::int32_t step = 0;
    bool saving = false;
    std::int32_t saveStatus = 0;
};
