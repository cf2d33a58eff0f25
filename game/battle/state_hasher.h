// The per-step hash of battle state that the determinism checks and the headless battle runner
// compare: a 64-bit FNV-1a over values fed in a fixed order.
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace state_hash_detail {

inline constexpr std::uint64_t FNV_PRIME = 0x100000001b3ull;

// table[i] = base^i for i below 256.
constexpr std::array<std::uint64_t, 256> fnvPowers(std::uint64_t base) {
    std::array<std::uint64_t, 256> table{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : table) {
        entry = power;
        power *= base;
    }
    return table;
}

inline constexpr std::array<std::uint64_t, 256> PRIME_POWERS = fnvPowers(FNV_PRIME);
inline constexpr std::array<std::uint64_t, 256> PRIME_POWERS_256 =
    fnvPowers(PRIME_POWERS[255] * FNV_PRIME);

inline constexpr std::uint64_t PRIME_POWER_65536 = PRIME_POWERS_256[255] * PRIME_POWERS_256[1];

// PRIME^n modulo 2^64: what n zero bytes do to an FNV-1a value.
inline std::uint64_t primePower(std::uint64_t n) {
    std::uint64_t power = PRIME_POWERS[n & 0xFF];
    if (n > 0xFF) {
        power *= PRIME_POWERS_256[(n >> 8) & 0xFF];
        std::uint64_t base = PRIME_POWER_65536;
        for (n >>= 16; n != 0; n >>= 1) {
            if (n & 1)
                power *= base;
            base *= base;
        }
    }
    return power;
}

} // namespace state_hash_detail

// Integers are fed as their fixed-width little-endian bytes, floats by their bit patterns.
// References are fed as what they stand for (a handle, a present/absent mark), never as
// addresses, so that two processes with the same battle agree.
//
// The value is FNV-1a over the bytes fed, byte by byte. Most of a battle's state is zero, and
// a zero byte only multiplies the value by the prime, so the value is kept as v x PRIME^z:
// a zero byte adds 1 to z, a nonzero byte b makes v = (v x PRIME^z) xor b and z = 1. The same
// value, with one multiplication per nonzero byte on the serial chain instead of one per byte.
// Values fed one by one are gathered in a buffer first and walked with the byte blocks, so
// that a value costs a store and the walk goes from one nonzero byte straight to the next.
class StateHasher {
public:
    static constexpr std::uint64_t OFFSET_BASIS = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t PRIME = state_hash_detail::FNV_PRIME;

    StateHasher() = default;
    StateHasher(const StateHasher&) = delete;
    StateHasher& operator=(const StateHasher&) = delete;

    void addByte(std::uint8_t byte) {
        if (m_fill == BUFFER_SIZE)
            flush();
        m_buffer[m_fill++] = byte;
    }
    template <std::integral T> void add(T value) {
        if constexpr (std::same_as<T, bool>) {
            addByte(value ? 1 : 0);
        } else {
            if (m_fill > BUFFER_SIZE - sizeof(T))
                flush();
            const auto bits = static_cast<std::make_unsigned_t<T>>(value);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(m_buffer + m_fill, &bits, sizeof bits);
            } else {
                for (std::size_t i = 0; i < sizeof bits; ++i)
                    m_buffer[m_fill + i] = static_cast<std::uint8_t>(bits >> (8 * i));
            }
            m_fill += sizeof(T);
        }
    }
    void add(float value) { add(std::bit_cast<std::uint32_t>(value)); }
    void add(const Vec3& value) {
        add(value.x);
        add(value.y);
        add(value.z);
    }
    // Whether a reference is set, as one byte.
    void addPresence(bool set) { addByte(set ? 1 : 0); }
    void addBytes(const void* bytes, std::size_t count);
    // count zero bytes.
    void addZeros(std::size_t count) {
        flush();
        m_chain.zeros += count;
    }
    // An array of records whose bytes in memory are the bytes that feeding each record with
    // `each` gives: integers, bools, or records of them fed in their declared order and without
    // padding (the caller checks the order). On a little-endian host the memory is fed as it
    // stands; elsewhere each record goes through `each`.
    template <class T, std::size_t N, class Each> void addPacked(const T (&records)[N], Each each) {
        static_assert(std::has_unique_object_representations_v<T>, "a record with padding");
        if constexpr (std::endian::native == std::endian::little) {
            addBytes(records, sizeof records);
        } else {
            for (const T& record : records)
                each(*this, record);
        }
    }
    template <class T, std::size_t N>
    requires std::integral<T>
    void addPacked(const T (&values)[N]) {
        addPacked(values, [](StateHasher& h, T value) { h.add(value); });
    }

    std::uint64_t value() const;

    // The mismatch report's breakdown: with a sink set, every group the hash code opens is
    // appended to it with its own hash once the next group opens or finishGroups runs. Without
    // a sink the marks cost nothing, and the step's hash is the same either way: the marks never
    // feed it.
    void setGroupSink(std::vector<StateHashGroup>* sink) {
        flush();
        settleZeros();
        m_groups = sink;
    }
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
    static constexpr std::size_t BUFFER_SIZE = 512;

    // The value as v x PRIME^z, and the open group's value with the same z.
    struct Chain {
        std::uint64_t value = OFFSET_BASIS;
        std::uint64_t groupValue = OFFSET_BASIS;
        std::size_t zeros = 0;

        // z into both values, so that z is 0.
        void settle(bool grouped) {
            if (zeros == 0)
                return;
            const std::uint64_t power = state_hash_detail::primePower(zeros);
            value *= power;
            if (grouped)
                groupValue *= power;
            zeros = 0;
        }
    };

    // The buffered bytes into the chain.
    void flush() {
        if (m_fill != 0)
            flushBuffer();
    }
    void flushBuffer();
    void settleZeros() { m_chain.settle(m_groups); }
    void openGroup(std::uint32_t object, StateHashObjectKind kind, const char* group);

    Chain m_chain;
    std::vector<StateHashGroup>* m_groups = nullptr;
    StateHashGroup m_open;
    bool m_groupOpen = false;
    std::size_t m_fill = 0;
    std::uint8_t m_buffer[BUFFER_SIZE];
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
