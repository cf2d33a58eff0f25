/*
 * Turns a battle's state into text lines: the fighters with their followers first, then the spawns
 * asked for since the last call. While a BattleTrace is the installed spawn observer, the
 * before-hooks append a record with handle 0 and the after-hooks fill in the handle the spawn got.
 * stepLines formats the records and empties the lists, so it has to run once a step for the spawns
 * to land under the right step.
 */
#include "game/devtools/battle_trace.h"

#include <cstdio>

#include "game/battle/character.h"
#include "game/battle/object.h"
#include "game/battle/object_table.h"
#include "game/devtools/battle_runner.h"

namespace {

// Owner links followed before a spawn counts as owned by no fighter.
constexpr int OWNER_LINK_LIMIT = 8;

std::string fixed4(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}

// Starts at the spawn's direct owner and climbs ownerHandle until it meets a character. A shot
// fired by another shot of side 1's fighter takes two lookups and gives "1". A handle that names
// nothing ends the climb, and the link limit ends it even if the links form a ring.
std::string ownerSide(std::uint32_t handle) {
    for (int link = 0; link < OWNER_LINK_LIMIT && handle != 0; ++link) {
        const LObject* object = objectFromHandle(handle);
        if (!object)
            break;
        if (const LCharacter* fighter = LObject::asCharacter(object))
            return fighter->side <= 1 ? std::to_string(fighter->side) : "-";
        handle = object->ownerHandle;
    }
    return "-";
}

} // namespace

std::string formatTraceFighterLine(const LCharacter& fighter, std::int32_t side, bool main) {
    return "fighter " + std::to_string(side) + (main ? " main" : " partner") + " action " +
           std::to_string(fighter.actionId) + " motion " + std::to_string(fighter.motionId) +
           " frame " + std::to_string(fighter.frameEvents.frame) + " step " +
           std::to_string(fighter.actionStep) + " x " + fixed4(fighter.position.x) + " y " +
           fixed4(fighter.position.y) + " hp " + std::to_string(fighter.hp) + " gauge1 " +
           std::to_string(fighter.gauge1);
}

std::string formatTraceFollowerLine(const LCharacter& follower, std::int32_t side, bool main) {
    return "follower " + std::to_string(side) + (main ? " main" : " partner") + " action " +
           std::to_string(follower.actionId) + " x " + fixed4(follower.position.x) + " y " +
           fixed4(follower.position.y);
}

// The former observer is read in the initialiser list, before the body puts this one in its place.
BattleTrace::BattleTrace() : m_previous(spawnObserver()) {
    setSpawnObserver(this);
}

BattleTrace::~BattleTrace() {
    // If another observer has been installed since, it stays, and m_previous is not put back.
    if (spawnObserver() == this)
        setSpawnObserver(m_previous);
}

std::vector<std::string> BattleTrace::stepLines(const BattleRunner& runner) {
    std::vector<std::string> lines;
    for (std::int32_t side = 0; side < 2; ++side)
        for (const bool main : {true, false})
            if (const LCharacter* fighter = runner.fighter(side, main)) {
                lines.push_back(formatTraceFighterLine(*fighter, side, main));
                // The follower is looked up by handle at each call, so one that is gone, is no
                // character or is dead just gives no line.
                const LCharacter* follower =
                    LObject::asCharacter(objectFromHandle(fighter->followerHandle));
                if (follower && !follower->isDead())
                    lines.push_back(formatTraceFollowerLine(*follower, side, main));
            }
    for (const Spawn& spawn : m_spawns)
        lines.push_back(std::string("spawn ") + (spawn.shot ? "shot " : "effect ") +
                        std::to_string(spawn.id) + " x " + fixed4(spawn.position.x) + " y " +
                        fixed4(spawn.position.y) + " z " + fixed4(spawn.position.z) + " owner " +
                        ownerSide(spawn.owner) + (spawn.handle == 0 ? " refused" : ""));
    // Both lists go together, since m_open holds indexes into m_spawns.
    m_spawns.clear();
    m_open.clear();
    return lines;
}

void BattleTrace::open(const Spawn& spawn) {
    // The size before the push is the index the new record gets. An index stays good when the
    // vector grows, where a pointer would not.
    m_open.push_back(m_spawns.size());
    m_spawns.push_back(spawn);
}

void BattleTrace::close(std::uint32_t handle) {
    if (m_open.empty())
        return;
    // The innermost open spawn is answered first. If record 0 is open and its spawner opens record
    // 1, the first answer fills 1 and the second fills 0.
    m_spawns[m_open.back()].handle = handle;
    m_open.pop_back();
}

bool BattleTrace::beforeEffect(SpawnCall, const EffectSpawnRequest& request) {
    open(Spawn{false, request.effectId, request.position, request.ownerHandle, 0});
    return true;
}

bool BattleTrace::beforeShot(const ShotSpawnRequest& request) {
    open(Spawn{true, request.shotId, request.position, request.ownerHandle, 0});
    return true;
}

void BattleTrace::afterEffect(SpawnCall, const EffectSpawnRequest&, std::uint32_t handle) {
    close(handle);
}

void BattleTrace::afterShot(const ShotSpawnRequest&, std::uint32_t handle) {
    close(handle);
}
