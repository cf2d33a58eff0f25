// The battle trace of `morvane --battle SCRIPT --trace`: after each step's hash line, one line per
// fighter (where it is in its action and motion, where it stands, its hit points and gauge 1) and
// one line per shot or effect spawned in the step. The trace only reads: it runs after the step's
// hash and its spawn observer lets every spawn through, so the hash lines are the same with and
// without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/vec3.h"
#include "game/battle/spawn_observer.h"

class BattleRunner;
class LCharacter;

// "fighter 0 main action 1 motion 110 frame 3 step 0 x -1.5000 y 0.0000 hp 1000 gauge1 0": the
// side, main or partner, the action, the motion and the motion's frame counter, actionStep, the
// position to four decimals, hit points and gauge 1.
std::string formatTraceFighterLine(const LCharacter& fighter, std::int32_t side, bool main);
// "follower 0 main action 1 x -1.5000 y 0.0000": the follower a fighter brought along (its
// followerHandle, while it names a live fighter), after that fighter's line: its action and
// position.
std::string formatTraceFollowerLine(const LCharacter& follower, std::int32_t side, bool main);

// Installed while it exists (the observer found at construction comes back at destruction); one
// at a time, main thread.
class BattleTrace final : public SpawnObserver {
public:
    BattleTrace();
    ~BattleTrace() override;
    BattleTrace(const BattleTrace&) = delete;
    BattleTrace& operator=(const BattleTrace&) = delete;

    // The lines of the step that just ran: a fighter line for each side's main and partner that
    // exists (each followed by its follower's line when it has one), then "spawn effect 58 x 0.1000 y 1.0000 z 0.0000 owner 0" for each spawn since the
    // previous call (the set-up's with step 0), in call order: its kind, id, requested position
    // and the side of the fighter that owns it through its owner links ("owner -" for none),
    // with " refused" when the factory made nothing.
    std::vector<std::string> stepLines(const BattleRunner& runner);

    bool beforeEffect(SpawnCall call, const EffectSpawnRequest& request) override;
    bool beforeShot(const ShotSpawnRequest& request) override;
    void afterEffect(SpawnCall call, const EffectSpawnRequest& request,
                     std::uint32_t handle) override;
    void afterShot(const ShotSpawnRequest& request, std::uint32_t handle) override;

private:
    struct Spawn {
        bool shot = false;
        std::int32_t id = 0;
        Vec3 position;
        std::uint32_t owner = 0;
        std::uint32_t handle = 0;
    };
    void open(const Spawn& spawn);
    void close(std::uint32_t handle);

    SpawnObserver* m_previous = nullptr;
    std::vector<Spawn> m_spawns;
    // Spawns opened and not yet answered, innermost last (a spawner may spawn before it answers).
    std::vector<std::size_t> m_open;
};
