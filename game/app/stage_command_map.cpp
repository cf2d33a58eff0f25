// The stage-map command: starts loading a stage's background scene.
#include <string>

#include "game/app/game_app.h"
#include "game/app/stage_command.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/stage_bounds.h"
#include "game/battle/stage_table.h"

// A map id outside the stage table loads nothing, as the row without a scene path does.
void LCmd_CHANGE_MAP::execute() {
    if (m_step != 0) {
        m_done = true;
        return;
    }
    if (!stageBoundsLoaded) {
        m_done = true;
        return;
    }
    const StageBoundsRow* row = stageTableRow(m_mapId);
    GameApp* app = GameApp::instance();
    const RRef<BGStageManager> stage = app ? app->bgStageManager() : nullptr;
    if (row && row->scenePath && stage)
        stage->load(std::u16string(row->scenePath));
    m_step = 1;
}
