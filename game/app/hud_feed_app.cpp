/*
 * Answers the battle HUD's queries by reading the running game afresh at each call; the
 * application reference is the only thing kept between calls. Battle progress comes from the
 * battle-mode link and side data from the game state manager. The handles returned by activeHandle
 * and otherHandle can be given to fighterAction, which resolves them through the object table.
 * When a source is absent, these queries answer a fixed fallback (false, 0, -1 or 1).
 */
#include "game/app/hud_feed_app.h"

#include <cstdio>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/screen_placement.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/netplay/net_play_session.h"
#include "game/netplay/net_play_status.h"
#include "game/ui/anime_data.h"

namespace {


// Null without a game state manager or for a side other than 0 and 1. The pointer leads into the
// manager's own entry, so use it at once and don't keep it.
const PlayerEntry* entryOf(GameApp& app, std::int32_t side) {
    GameStatManager* state = app.gameStatManagerInPlace();
    if (!state || (side != 0 && side != 1))
        return nullptr;
    return &state->entry(side);
}

} // namespace

bool GameAppHudFeed::battleRunning() const {
    return battleModeLink() != nullptr;
}

std::int32_t GameAppHudFeed::battleStep() const {
    const RunningBattleMode* mode = battleModeLink();
    return mode ? mode->stepNumber() : 0;
}

std::int32_t GameAppHudFeed::roundTimer() const {
    const RunningBattleMode* mode = battleModeLink();
    return mode ? mode->roundClock() : 0;
}

bool GameAppHudFeed::sideRecord(std::int32_t side, HudSideRecord& record) const {
    const GameStatManager* state = m_app.gameStatManagerInPlace();
    HudSnapshot snapshot;
    // On failure the caller's record is left untouched.
    if (!state || !state->hudSnapshotOfSide(snapshot, side))
        return false;
    // The snapshot's values are the fighter's, in order: HP, limit, maximum, the three gauges
    // with their maxima, the hit counter.
    const auto value = [&](int i) { return snapshot.values[i]; };
    record.hp = value(0);
    record.hpLimit = value(1);
    record.hpMax = value(2);
    for (int g = 0; g < 3; ++g) {
        // Values and maxima alternate from index 3: gauge 1 reads 5 and 6, gauge 2 reads 7 and 8,
        // which puts the hit counter at 9.
        record.gauge[g] = value(3 + 2 * g);
        record.gaugeMax[g] = value(4 + 2 * g);
    }
    record.hitCount = value(9);
    record.roundWins = snapshot.roundWins;
    // Cleared first because the loop only sets bits, so a reused record would keep old ones. State
    // bits 0 and 2 give 5.
    record.techniqueBits[0] = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (snapshot.stateBits[bit])
            record.techniqueBits[0] = static_cast<std::uint8_t>(record.techniqueBits[0] | 1u << bit);
    record.techniqueBits[1] = snapshot.lastStateBit & 1;
    return true;
}

std::uint32_t GameAppHudFeed::activeHandle(std::int32_t side) const {
    const PlayerEntry* entry = entryOf(m_app, side);
    return entry ? entry->fighterHandles[entry->mainSlot()] : 0;
}

std::uint32_t GameAppHudFeed::otherHandle(std::int32_t side) const {
    const PlayerEntry* entry = entryOf(m_app, side);
    return entry ? entry->fighterHandles[entry->partnerSlot()] : 0;
}

std::int32_t GameAppHudFeed::fighterAction(std::uint32_t handle) const {
    const LObject* object = objectFromHandle(handle);
    // The kind is checked before the cast; a handle to nothing or to another kind of object
    // answers -1.
    if (!object || !object->isKindOf(OBJTYPE_CHARACTER))
        return -1;
    const LCharacter* fighter = LObject::asCharacter(object);
    return fighter ? fighter->actionId : -1;
}

std::int32_t GameAppHudFeed::playType() const {
    const GameStatManager* state = m_app.gameStatManagerInPlace();
    return state ? state->playType() : 0;
}

bool GameAppHudFeed::subModeStacked() const {
    return !m_app.subModes().empty();
}

std::int32_t GameAppHudFeed::roundsToWin() const {
    NetPlaySession* session = NetPlaySession::instance();
    // The setting of an active net-play session goes before the local one; without a status object
    // the local game state decides.
    if (session && session->isActive())
        if (const RRef<NetPlayStatus2> status = session->netPlayStatus()) {
            // Declared inside the status reference's scope, so the lock is released before that
            // reference is dropped.
            const kq::platform::RecursiveLock hold(status->lock());
            return status->roundsSetting();
        }
    const GameStatManager* state = m_app.gameStatManagerInPlace();
    // The leading :: is needed: a plain roundsToWin would find this member, which takes no
    // argument.
    return state ? ::roundsToWin(*state) : 1;
}

RRef<LAnimeData> GameAppHudFeed::uiSheet(std::int32_t id) const {
    return m_app.uiAnimeData(id);
}

RRef<RNode> GameAppHudFeed::loadScene(std::u16string_view path, float x, float y) const {
    RRef<RNode> scene;
    loadSceneAtScreenPos(scene, path, x, y);
    return scene;
}

void GameAppHudFeed::log(const std::string& line) const {
    std::fprintf(stderr, "%s\n", line.c_str());
}
