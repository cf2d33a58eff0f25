// The stash of the local play settings around an online match started from a standby menu.
#include "game/app/game_stat_manager.h"

void GameStatManager::stashPlaySettings() {
    m_stash.playType = m_playType;
    m_stash.localSide = m_localSide;
    // Plain assignment copies every field; the button map keeps its own class identity.
    for (int side = 0; side < 2; ++side)
        m_stash.entries[side] = m_entries[side];
    m_stash.valid = 1;
}

void GameStatManager::clearStashedPlaySettings() {
    m_stash.playType = PLAY_TYPE_NONE;
    m_stash.localSide = SIDE_NONE;
    m_stash.valid = 0;
}

void GameStatManager::restoreStashedPlaySettings() {
    if (!m_stash.valid)
        return;
    const std::int16_t localDevice = inputDeviceOfSide(m_localSide);
    const std::int16_t otherDevice = inputDeviceOfSide(otherSideCode(m_localSide));
    m_localSide = m_stash.localSide;
    const RVariant document = m_profiles[0].writeDocument();
    const std::int32_t otherSide = otherSideCode(m_localSide);
    setInputDevice(m_localSide, localDevice);
    setInputDevice(otherSide, otherDevice);
    setSideJoined(otherSide, false);
    if (m_stash.playType == PLAY_TYPE_TRAINING)
        resetSide(otherSide);
    m_profiles[0].readDocument(document);
    for (int side = 0; side < 2; ++side)
        m_entries[side] = m_stash.entries[side];
    m_playType = m_stash.playType;
    resetArcadeLadder();
}
