// The UI resource caches: sprite-sheet definitions and part-animation files, pinned for the whole
// run or shared weakly by resource id.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::releasePinnedResources() {
    recordCall("GameApp::releasePinnedResources");
    for (RRef<LAnimeData>& data : m_pinnedUiAnimeData)
        data.reset();
    for (RRef<RMemBlock>& file : m_pinnedUiAnimeFiles)
        file.reset();
    for (RRef<RMemBlock>& file : m_pinnedPartAnimeFiles)
        file.reset();
}

// The weak records go back to their pool before the pools are released.
void GameApp::clearWeakCaches() {
    recordCall("GameApp::clearWeakCaches");
    for (RWeakRef<LAnimeData>& data : m_uiAnimeDataCache)
        data.reset();
    for (RWeakRef<RMemBlock>& file : m_uiAnimeFileCache)
        file.reset();
    for (RWeakRef<RMemBlock>& file : m_partAnimeFileCache)
        file.reset();
}
