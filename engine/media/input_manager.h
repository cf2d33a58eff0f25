// The input manager: eight input slots, the physical device lists, and the per-step passes
// (poll, latch, release) that the frame loop runs. One instance per process.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/media/input_device.h"
#include "platform/mutex.h"

class RInput;

class RInputManager {
public:
    static constexpr int SLOT_COUNT = 8;

    // Publishes the manager in the process-wide pointer; starts in direct mode.
    RInputManager();
    // Clears the process-wide pointer.
    ~RInputManager();
    RInputManager(const RInputManager&) = delete;
    RInputManager& operator=(const RInputManager&) = delete;

    // Puts input (null clears) in both the query and the polled slot; a non-null input is first
    // removed from every other polled slot. False, changing nothing, for a slot outside 0..7.
    bool setSlot(int slot, RInput* input);
    // Empties all sixteen slot pointers and the seven device lists.
    void clear();
    void registerDevice(const RRef<kq::input::PhysicalDevice>& device);
    // A copy of the list of one device type (empty for a type outside 0..6).
    std::vector<RRef<kq::input::PhysicalDevice>> devicesOfType(int deviceType) const;

    // Once per logic step before the step: updates every device and queues one frame per input.
    void pollDevices();
    // Once per logic step after the poll: latches every input.
    void latchInputs();
    // Discards every frame still queued; on a frame's last step and when its steps are cut.
    void releaseFrames();
    // Clears the auto-repeat state of every input in the polled slots.
    void clearAutoRepeat();
    // Teardown: deactivates every active input.
    void deactivateSlots();
    // Teardown after deactivateSlots: releases the devices and clears the slots (only when
    // initialised).
    void term();

    // The slot that the queries and game code read (null outside 0..7 or when empty).
    RInput* querySlot(int slot) const;
    // The slot that the poll, latch, release and deactivate passes visit.
    RInput* polledSlot(int slot) const;
    kq::platform::RecursiveMutex& lock() const { return m_lock; }

    bool initialised = false; // the physical devices have been enumerated
    bool noRandomInput = false;
    bool directMode = true;
    bool toggleFullscreenPressed = false; // the first keyboard's Alt+Enter went down this step

private:
    void clearSlots();

    RInput* m_querySlots[SLOT_COUNT] = {};
    RInput* m_polledSlots[SLOT_COUNT] = {};
    std::vector<RRef<kq::input::PhysicalDevice>> m_deviceLists[kq::input::DEVICE_TYPE_COUNT];
    mutable kq::platform::RecursiveMutex m_lock;
};

// The one input manager, null before it is constructed and after it is destroyed.
RInputManager* inputManager();

// Queries by slot 0..7; an empty slot (or a slot outside 0..7) answers false. They read the
// query slots without the manager's lock.
bool isInputHeld(int slot, std::uint32_t mask);
bool isInputPressed(int slot, std::uint32_t mask);
bool isInputRepeated(int slot, std::uint32_t mask);
bool isInputRepeatedFast(int slot, std::uint32_t mask);
bool isInputEnabled(int slot);

// The mouse as a slot latched it this step: held (a button went down inside the game view, or
// was already down), the edges of held, and the position in layout pixels (valid while held).
struct PointerState {
    bool held = false;
    bool pressed = false;
    bool released = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
// All false (position 0, 0) for an empty slot or one outside 0..7.
PointerState inputPointerState(int slot);
