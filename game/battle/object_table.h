// The process-wide object table that turns battle-object handles into objects: 1024 slots, each
// an object pointer and a 20-bit serial. A handle is (serial shl 12) or (slot + 1); 0 means no
// object. A slot's serial grows each time it is given out, so a handle kept past its object's
// removal never resolves to the slot's next object.
#pragma once

#include <cstdint>

class LObject;

constexpr std::uint32_t OBJECT_TABLE_SIZE = 1024;
constexpr std::uint32_t OBJECT_SERIAL_MASK = 0xFFFFF; // serials count modulo 2^20
constexpr int OBJECT_SERIAL_SHIFT = 12;
constexpr std::uint32_t OBJECT_SLOT_BITS = 0xFFF;

// The slot a handle names: its low 12 bits minus 1 as an unsigned 16-bit number, so that 0
// gives 65535. Only slots below OBJECT_TABLE_SIZE exist.
inline std::uint32_t objectSlotOfHandle(std::uint32_t handle) {
    return static_cast<std::uint16_t>((handle & OBJECT_SLOT_BITS) - 1);
}

// Gives the object the lowest empty slot, advances that slot's serial and answers the new
// handle; 0 for a null object or a full table (nothing changes then).
std::uint32_t allocObjectHandle(LObject* object);
// Empties the slot of a live handle (the serial stays). A handle of 0, of a slot of 1024 or
// more, of another serial or of an empty slot is ignored.
void freeObjectHandle(std::uint32_t handle);
// The object of a handle; null for 0, a slot of 1024 or more, another serial or an empty slot.
LObject* objectFromHandle(std::uint32_t handle);

// Zeroes every pointer and serial (the reset when a battle scene is set up); the objects
// themselves are not touched.
void clearObjectTable();
// What slot (below OBJECT_TABLE_SIZE) holds: its object (null when empty) and its serial.
// Larger slots answer null and 0.
LObject* objectInSlot(std::uint32_t slot);
std::uint32_t objectSlotSerial(std::uint32_t slot);
// Every slot at once, for walks over the whole table (the battle state hash): OBJECT_TABLE_SIZE
// object pointers (null when empty) and serials, in slot order. The arrays live as long as the
// program; the table changes them in place.
struct ObjectTableSlots {
    LObject* const* objects = nullptr;
    const std::uint32_t* serials = nullptr;
};
ObjectTableSlots objectTableSlots();
