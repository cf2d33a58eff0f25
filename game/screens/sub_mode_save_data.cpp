// The load-or-create stand-ins: start the read, wait for the store, take what it read; and the
// game data's save: start the write, wait for the store.
#include "game/screens/sub_mode_save_data.h"

#include "game/app/achievements.h"
#include "game/app/game_app.h"
#include "game/app/save_data.h"

namespace {

constexpr std::int32_t STEP_READ = 0;
constexpr std::int32_t STEP_WAIT = 1;
constexpr std::int32_t READ_OK = 0;

// One step of a load: the read started, then, once the store is idle, a finished read made the
// live data; any failure keeps the live data. True once the load has ended.
template <std::int32_t (*Read)(), bool (*Idle)(), std::int32_t (*Status)(), bool (*Finish)()>
bool loadStep(std::int32_t& step) {
    if (step == STEP_READ) {
        if (Read() != READ_OK)
            return true;
        step = STEP_WAIT;
    }
    if (!Idle())
        return false;
    if (Status() == READ_OK)
        Finish();
    return true;
}

} // namespace

bool LSubMode_saveData_confData::startLoad() {
    if (!achievementStatisticsArrived())
        return false;
    GameApp* app = GameApp::instance();
    return app && app->pushSubMode(new LSubMode_saveData_confData);
}

bool LSubMode_saveData_confData::update() {
    return loadStep<&readSystemSave, &isSystemSaveIdle, &systemSaveReadStatus,
                    &finishSystemSaveRead>(step);
}

void LSubMode_saveData_playData::startLoad() {
    if (GameApp* app = GameApp::instance())
        app->pushSubMode(new LSubMode_saveData_playData);
}

void LSubMode_saveData_playData::startSave() {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    auto* save = new LSubMode_saveData_playData;
    save->saving = true;
    app->pushSubMode(save);
}

bool LSubMode_saveData_playData::update() {
    if (saving) {
        if (step == STEP_READ) {
            saveStatus = writeGameSave();
            if (saveStatus != READ_OK)
                return true;
            step = STEP_WAIT;
        }
        if (!isGameSaveIdle())
            return false;
        saveStatus = gameSaveWriteStatus();
        return true;
    }
    return loadStep<&readGameSave, &isGameSaveIdle, &gameSaveReadStatus, &finishGameSaveRead>(step);
}
