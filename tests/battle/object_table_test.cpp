// The object table: handles by slot and serial, the full table, reuse of a slot, the serial's
// wrap, the handles that name no slot and the handles that are no longer live.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/battle/object.h"
#include "game/battle/object_table.h"

namespace {

// Enough objects for every slot and one more; only their addresses are used.
LObject tableObjects[OBJECT_TABLE_SIZE + 1];

// Every slot's object and serial, to prove that a refused call changed nothing.
struct TableImage {
    std::vector<const LObject*> objects;
    std::vector<std::uint32_t> serials;
    // Both vectors take part in the comparison, so an empty slot whose serial moved still makes
    // two images differ, though its object pointer is null in both.
    bool operator==(const TableImage&) const = default;
};

TableImage imageOfTable() {
    TableImage image;
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot) {
        image.objects.push_back(objectInSlot(slot));
        image.serials.push_back(objectSlotSerial(slot));
    }
    return image;
}

// Fills every slot; handles[i] is the handle of slot i.
std::vector<std::uint32_t> fillTable() {
    std::vector<std::uint32_t> handles;
    for (std::uint32_t i = 0; i < OBJECT_TABLE_SIZE; ++i)
        handles.push_back(allocObjectHandle(&tableObjects[i]));
    return handles;
}

// With the table just cleared, the first allocation takes slot 0 and raises its serial from 0 to
// 1. The handle is the serial shifted up by 12 bits plus the slot number plus one: (1 << 12) | 1 =
// 0x1001.
void firstHandleIsSerialOneSlotZero() {
    const std::uint32_t handle = allocObjectHandle(&tableObjects[0]);
    EXPECT_EQ(handle, 0x1001u);
    EXPECT_EQ(objectFromHandle(handle), &tableObjects[0]);
    EXPECT_EQ(allocObjectHandle(nullptr), 0u) << "a null object gets no handle";
    // Slot 1 would have been the next one given out, so its serial still being 0 shows that the
    // null request used up nothing.
    EXPECT_EQ(objectSlotSerial(1), 0u);
}

void liveObjectsFillTheSlotsInOrderAndTheNextIsRefused() {
    const std::vector<std::uint32_t> handles = fillTable();
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot) {
        // Slot 700, for example, must answer 0x1000 | 701 = 0x12BD. The plus one keeps the low 12
        // bits of a live handle from ever being 0.
        EXPECT_EQ(handles[slot], (1u << 12) | (slot + 1)) << "slot " << slot;
        EXPECT_EQ(objectFromHandle(handles[slot]), &tableObjects[slot]) << "slot " << slot;
    }
    const TableImage full = imageOfTable();
    // This is the extra object at the end of the array, which no slot holds, so finding it in the
    // table would reveal a partial write.
    EXPECT_EQ(allocObjectHandle(&tableObjects[OBJECT_TABLE_SIZE]), 0u);
    EXPECT_EQ(imageOfTable(), full) << "the refused allocation left nothing behind";
    freeObjectHandle(handles[700]);
    EXPECT_EQ(allocObjectHandle(&tableObjects[OBJECT_TABLE_SIZE]), (2u << 12) | 701u)
        << "the one free slot is given out with its next serial";
}

void aKeptHandleDiesWhenItsSlotIsReused() {
    // Slot 0 stays occupied throughout, which makes slot 1 the lowest empty slot both times.
    allocObjectHandle(&tableObjects[0]);
    const std::uint32_t kept = allocObjectHandle(&tableObjects[1]);
    freeObjectHandle(kept);
    EXPECT_EQ(objectFromHandle(kept), nullptr) << "removed, the slot empty";
    const std::uint32_t reused = allocObjectHandle(&tableObjects[2]);
    EXPECT_EQ(reused, 0x2002u) << "the lowest empty slot, serial 2";
    EXPECT_EQ(objectFromHandle(kept), nullptr) << "the old serial no longer matches";
    EXPECT_EQ(objectFromHandle(reused), &tableObjects[2]);
}

void theSerialWrapsAfterTwoToTheTwentyReuses() {
    // Slots 0 to 4 stay occupied, so that each allocation in the loop below lands in slot 5 and
    // its handle ends in 6.
    for (std::uint32_t slot = 0; slot < 5; ++slot)
        allocObjectHandle(&tableObjects[slot]);
    std::uint32_t handle = 0;
    // Pass n gets serial n, because each pass frees the slot for the next one. Pass 1,048,575
    // therefore has the largest 20-bit serial, and pass 1,048,576 wraps to 0.
    for (std::uint32_t use = 1; use <= (1u << 20); ++use) {
        handle = allocObjectHandle(&tableObjects[5]);
        if (use == (1u << 20) - 1) {
            EXPECT_EQ(handle, (OBJECT_SERIAL_MASK << 12) | 6u) << "the largest serial";
        }
        // The last handle is kept, since the checks after the loop need a live object under serial
        // 0.
        if (use < (1u << 20))
            freeObjectHandle(handle);
    }
    EXPECT_EQ(handle, 6u) << "serial 0: just slot 5 plus one";
    EXPECT_EQ(objectFromHandle(handle), &tableObjects[5]);
    freeObjectHandle(handle);
    EXPECT_EQ(objectInSlot(5), nullptr) << "a serial-0 handle is still a live handle";
}

// The table is filled first so that a wrong slot calculation would meet a live object. Were 0x1401
// cut down to ten bits of slot number, it would name slot 0 with serial 1, which is live here, and
// the free would remove that object.
void handlesOutsideTheSlotsResolveToNothing() {
    fillTable();
    const TableImage full = imageOfTable();
    for (const std::uint32_t handle :
         {0u, 0x1000u, 0x1401u, 0x1402u, 0x1800u, 0x1FFFu, 0xFFFFF000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(objectFromHandle(handle), nullptr) << std::hex << handle;
        freeObjectHandle(handle);
    }
    EXPECT_EQ(imageOfTable(), full) << "freeing them changed nothing";
}

void freeingAStaleHandleChangesNothing() {
    const std::uint32_t stale = allocObjectHandle(&tableObjects[0]);
    freeObjectHandle(stale);
    const std::uint32_t live = allocObjectHandle(&tableObjects[1]);
    const TableImage before = imageOfTable();
    freeObjectHandle(stale);
    // The live handle is 0x2001, serial 2 in slot 0, so this one is 0x7001. A serial must match
    // exactly; being newer is not enough.
    freeObjectHandle(live + (5u << 12)); // a future serial of the same slot
    freeObjectHandle(0x1002u);           // an empty slot
    EXPECT_EQ(imageOfTable(), before);
    EXPECT_EQ(objectFromHandle(live), &tableObjects[1]);
}

void clearingTheTableStartsTheSerialsOver() {
    const std::uint32_t old = allocObjectHandle(&tableObjects[0]);
    freeObjectHandle(old);
    allocObjectHandle(&tableObjects[0]);
    clearObjectTable();
    // This has to be checked before the next allocation: that one answers 0x1001 again, the same
    // value as the old handle, which would then resolve to the new object.
    EXPECT_EQ(objectFromHandle(old), nullptr);
    EXPECT_EQ(allocObjectHandle(&tableObjects[3]), 0x1001u);
}

TEST(ObjectTable, Handles) {
    struct Case {
        const char* name;
        void (*run)();
    } cases[] = {
        {"the first handle is serial 1, slot 0", firstHandleIsSerialOneSlotZero},
        {"1024 live objects fill the table, the 1025th is refused",
         liveObjectsFillTheSlotsInOrderAndTheNextIsRefused},
        {"a kept handle dies when its slot is reused", aKeptHandleDiesWhenItsSlotIsReused},
        {"the serial wraps after 2^20 reuses", theSerialWrapsAfterTwoToTheTwentyReuses},
        {"low bits 0 and 0x401 to 0xFFF name no slot", handlesOutsideTheSlotsResolveToNothing},
        {"freeing a stale handle changes nothing", freeingAStaleHandleChangesNothing},
        {"clearing the table starts the serials over", clearingTheTableStartsTheSerialsOver},
    };
    // The table is shared by all cases, and they expect exact handles such as 0x1001, so each must
    // start with empty slots and serials at 0. The final clear keeps pointers to these objects
    // from staying behind for later tests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearObjectTable();
        c.run();
    }
    clearObjectTable();
}

} // namespace
