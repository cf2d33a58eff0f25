// The per-step hash of battle state that the determinism checks and the headless battle runner
// compare: a 64-bit FNV-1a over values fed in a fixed order.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/vec3.h"

class LObject;
class ObjectManager;

// What a group belongs to, so that a report can name it: battle-wide state, or a listed object
// by its class (a fighter by its kind: main, partner or follower).
enum class StateHashObjectKind : std::uint8_t {
    BATTLE,
    OBJECT, // an object of the base classes (types 0 to 3)
    FIGHTER,
    PARTNER,
    FOLLOWER,
    SHOT,
    EFFECT,
};

// One named part of a step's hash: the bytes fed between one beginGroup and the next, hashed on
// their own. The object is the handle of the object the group belongs to, 0 for battle-wide
// state. The name is a string literal of the hash code.
struct StateHashGroup {
    std::uint32_t object = 0;
    const char* group = "";
    std::uint64_t hash = 0;
    StateHashObjectKind kind = StateHashObjectKind::BATTLE;
};

// Integers are fed as their fixed-width little-endian bytes, floats by their bit patterns.
// References are fed as what they stand for (a handle, a present/absent mark), never as
// addresses, so that two processes with the same battle agree.
class StateHasher {
public:
    static constexpr std::uint64_t OFFSET_BASIS = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t PRIME = 0x100000001b3ull;

    void addByte(std::uint8_t byte) {
        m_value ^= byte;
        m_value *= PRIME;
        if (m_groups) {
            m_groupValue ^= byte;
            m_groupValue *= PRIME;
        }
    }
    template <std::integral T> void add(T value) {
        if constexpr (std::same_as<T, bool>) {
            addByte(value ? 1 : 0);
        } else {
            auto bits = static_cast<std::make_unsigned_t<T>>(value);
            for (std::size_t i = 0; i < sizeof(T); ++i) {
                addByte(static_cast<std::uint8_t>(bits & 0xFF));
                if constexpr (sizeof(T) > 1)
                    bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
            }
        }
    }
    void add(float value);
    void add(const Vec3& value);
    // Whether a reference is set, as one byte.
    void addPresence(bool set) { addByte(set ? 1 : 0); }
    void addBytes(const void* bytes, std::size_t count);

    std::uint64_t value() const { return m_value; }

    // The mismatch report's breakdown: with a sink set, every group the hash code opens is
    // appended to it with its own hash once the next group opens or finishGroups runs. Without
    // a sink the marks cost nothing, and the step's hash is the same either way: the marks never
    // feed it.
    void setGroupSink(std::vector<StateHashGroup>* sink) { m_groups = sink; }
    // A group of battle-wide state (object 0) or of an object of the base classes.
    void beginGroup(std::uint32_t object, const char* group) {
        if (m_groups)
            openGroup(object,
                      object == 0 ? StateHashObjectKind::BATTLE : StateHashObjectKind::OBJECT,
                      group);
    }
    void beginGroup(std::uint32_t object, StateHashObjectKind kind, const char* group) {
        if (m_groups)
            openGroup(object, kind, group);
    }
    void finishGroups();

private:
    void openGroup(std::uint32_t object, StateHashObjectKind kind, const char* group);

    std::uint64_t m_value = OFFSET_BASIS;
    std::vector<StateHashGroup>* m_groups = nullptr;
    StateHashGroup m_open;
    bool m_groupOpen = false;
    std::uint64_t m_groupValue = OFFSET_BASIS;
};

// Feeds the whole battle state into the hasher and answers the hasher's value: the object
// table by slot (occupancy and serial); the object manager's share when a manager is given
// (ObjectManager::hashInto (hasher) const feeds its list, toggle, frame counter, hit-stop
// source and priority and extra handles); every live object's fields in slot order; the stage,
// camera and collision world; the global attack serial, the battle lock word and the game
// generator's four words. The first generator is not part of it (see battleStateDigest).
// State that later code adds to the battle is added here, so that there is one hash.
std::uint64_t hashBattleState(StateHasher& hasher, const ObjectManager* manager);

// One live object's share of the battle hash: the fields of each class of its family, its bases
// first, each class's share in a group of its own ("object", "move", "display", "hit", "shot",
// "effect"; a fighter's own share in the finer groups of hashFighterState).
void hashObjectState(StateHasher& hasher, const LObject& object);

// The kind a report names the object by: a fighter by its fighter kind, a shot, an effect, or
// an object of the base classes.
StateHashObjectKind stateHashKindOf(const LObject& object);

// The hash of one step with, beside it, the first (engine) generator's four words, which may
// differ between peers without the battle differing.
struct BattleStateDigest {
    std::uint64_t hash = 0;
    std::uint32_t firstGeneratorWords[4] = {};
};
BattleStateDigest battleStateDigest(const ObjectManager* manager);

// The same hash broken down by group and object, in feeding order: two battles whose step
// hashes differ differ first in the first entry of this list that differs.
std::vector<StateHashGroup> battleStateGroups(const ObjectManager* manager);
// The index of the first entry that differs between two breakdowns (by object, name or hash),
// or the shorter length's when one is a prefix of the other; -1 when they are equal.
std::ptrdiff_t firstDifferingGroup(const std::vector<StateHashGroup>& a,
                                   const std::vector<StateHashGroup>& b);
// How a report names a group: its object's kind and handle, or "battle", then the group's name:
// "fighter 0x3002, CpuAiState", "shot 0x3007, display", "battle, game generator".
std::string describeStateHashGroup(const StateHashGroup& group);
