#include "game/battle/object_table.h"

#include <array>

#include "game/battle/cpu_think_counter.h"

namespace {

struct ObjectTable {
    std::array<LObject*, OBJECT_TABLE_SIZE> objects{};
    std::array<std::uint32_t, OBJECT_TABLE_SIZE> serials{};
};

// Used on the main thread only, inside the logic step and the render callback.
ObjectTable& objectTable() {
    static ObjectTable table;
    return table;
}

// The slot of a handle that still names its slot's current serial; OBJECT_TABLE_SIZE when
// there is none.
std::uint32_t matchingSlot(const ObjectTable& table, std::uint32_t handle) {
    const std::uint32_t slot = objectSlotOfHandle(handle);
    if (slot >= OBJECT_TABLE_SIZE || table.serials[slot] != (handle >> OBJECT_SERIAL_SHIFT))
        return OBJECT_TABLE_SIZE;
    return slot;
}

} // namespace

std::uint32_t allocObjectHandle(LObject* object) {
    if (!object)
        return 0;
    ObjectTable& table = objectTable();
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot) {
        if (table.objects[slot])
            continue;
        const std::uint32_t serial = (table.serials[slot] + 1) & OBJECT_SERIAL_MASK;
        table.serials[slot] = serial;
        table.objects[slot] = object;
        return (serial << OBJECT_SERIAL_SHIFT) | (slot + 1);
    }
    return 0;
}

void freeObjectHandle(std::uint32_t handle) {
    if (handle == 0)
        return;
    ObjectTable& table = objectTable();
    const std::uint32_t slot = matchingSlot(table, handle);
    if (slot < OBJECT_TABLE_SIZE)
        table.objects[slot] = nullptr;
}

LObject* objectFromHandle(std::uint32_t handle) {
    if (handle == 0)
        return nullptr;
    const ObjectTable& table = objectTable();
    const std::uint32_t slot = matchingSlot(table, handle);
    return slot < OBJECT_TABLE_SIZE ? table.objects[slot] : nullptr;
}

void clearObjectTable() {
    ObjectTable& table = objectTable();
    table.objects.fill(nullptr);
    table.serials.fill(0);
}

LObject* objectInSlot(std::uint32_t slot) {
    return slot < OBJECT_TABLE_SIZE ? objectTable().objects[slot] : nullptr;
}

std::uint32_t objectSlotSerial(std::uint32_t slot) {
    return slot < OBJECT_TABLE_SIZE ? objectTable().serials[slot] : 0;
}

ObjectTableSlots objectTableSlots() {
    const ObjectTable& table = objectTable();
    return ObjectTableSlots{table.objects.data(), table.serials.data()};
}

// The computer opponent's think counter (cpu_think_counter.h) lives with the object table: both
// are battle-wide state that starts again at every battle set-up.
namespace {

std::uint8_t theCpuThinkCounter = 0;

} // namespace

std::uint8_t cpuThinkCounter() {
    return theCpuThinkCounter;
}

void advanceCpuThinkCounter() {
    ++theCpuThinkCounter;
}

void resetCpuThinkCounter() {
    theCpuThinkCounter = 0;
}
