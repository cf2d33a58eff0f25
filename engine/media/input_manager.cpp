/*
 * Holds the process-wide manager pointer, the input slots and the device lists, and runs the
 * per-step passes over them. Each slot number has two pointers: the passes visit the polled one,
 * while the free query functions read the query one. pollDevices refreshes the devices and has the
 * inputs queue frames, latchInputs then lets them take from those queues, and releaseFrames
 * empties what is left. Each pass holds the manager's lock from start to end.
 */
#include "engine/media/input_manager.h"

#include <atomic>

#include "engine/core/call_log.h"
#include "engine/media/input.h"

namespace {
std::atomic<RInputManager*> theInputManager{nullptr};

bool validSlot(int slot) {
    return slot >= 0 && slot < RInputManager::SLOT_COUNT;
}

// Turns a missing manager into a null input, so a query made before construction or after
// destruction answers false like an empty slot.
const RInput* queried(int slot) {
    const RInputManager* manager = inputManager();
    return manager ? manager->querySlot(slot) : nullptr;
}
} // namespace

RInputManager* inputManager() {
    return theInputManager.load();
}

RInputManager::RInputManager() {
    recordCall("RInputManager::RInputManager");
    theInputManager.store(this);
}

RInputManager::~RInputManager() {
    recordCall("RInputManager::~RInputManager");
    // The pointer is cleared only if it still names this object, so destroying one manager does
    // not unpublish another that was constructed later.
    RInputManager* self = this;
    theInputManager.compare_exchange_strong(self, nullptr);
}

bool RInputManager::setSlot(int slot, RInput* input) {
    recordCall("RInputManager::setSlot", slot);
    if (!validSlot(slot))
        return false;
    kq::platform::RecursiveLock guard(m_lock);
    if (input) {
        // An input stays in one polled slot at most, so a pass visits it once. The query slots are
        // not searched: moving an input from slot 2 to slot 5 empties polled slot 2, but query
        // slot 2 still points to it.
        for (RInput*& polled : m_polledSlots) {
            if (polled == input)
                polled = nullptr;
        }
    }
    m_querySlots[slot] = input;
    m_polledSlots[slot] = input;
    return true;
}

void RInputManager::clear() {
    recordCall("RInputManager::clear");
    kq::platform::RecursiveLock guard(m_lock);
    clearSlots();
    for (auto& list : m_deviceLists)
        list.clear();
}

void RInputManager::registerDevice(const RRef<kq::input::PhysicalDevice>& device) {
    if (!device || !device->device())
        return;
    // The type becomes an array index below, so it is checked against both ends first.
    const int deviceType = device->device()->type;
    if (deviceType < 0 || deviceType >= kq::input::DEVICE_TYPE_COUNT)
        return;
    kq::platform::RecursiveLock guard(m_lock);
    m_deviceLists[deviceType].push_back(device);
}

std::vector<RRef<kq::input::PhysicalDevice>> RInputManager::devicesOfType(int deviceType) const {
    if (deviceType < 0 || deviceType >= kq::input::DEVICE_TYPE_COUNT)
        return {};
    kq::platform::RecursiveLock guard(m_lock);
    // The copy is made before the guard is released, so the caller can walk it without the lock.
    return m_deviceLists[deviceType];
}

void RInputManager::pollDevices() {
    recordCall("RInputManager::pollDevices");
    kq::platform::RecursiveLock guard(m_lock);
    // Devices are updated before any input is polled, so the inputs queue frames after this step's
    // device update.
    for (const auto& list : m_deviceLists) {
        for (const auto& device : list)
            device->device()->update();
    }
    const auto& keyboards = m_deviceLists[kq::input::DEVICE_TYPE_KEYBOARD];
    // Assigned on each poll, so the flag falls back to false on the next one unless the key is
    // reported again. Only the first registered keyboard counts.
    toggleFullscreenPressed =
        !keyboards.empty() && keyboards.front()->device()->pressed[kq::input::CODE_ALT_ENTER];
    for (RInput* input : m_polledSlots) {
        if (input)
            input->pollIntoQueue();
    }
}

void RInputManager::latchInputs() {
    recordCall("RInputManager::latchInputs");
    kq::platform::RecursiveLock guard(m_lock);
    for (RInput* input : m_polledSlots) {
        if (input)
            input->latchFromQueue();
    }
}

void RInputManager::releaseFrames() {
    recordCall("RInputManager::releaseFrames");
    kq::platform::RecursiveLock guard(m_lock);
    for (RInput* input : m_polledSlots) {
        if (input)
            input->queue().dropAll();
    }
}

void RInputManager::clearAutoRepeat() {
    recordCall("RInputManager::clearAutoRepeat");
    kq::platform::RecursiveLock guard(m_lock);
    for (RInput* input : m_polledSlots) {
        if (input)
            input->clearAutoRepeat();
    }
}

void RInputManager::deactivateSlots() {
    recordCall("RInputManager::deactivateSlots");
    kq::platform::RecursiveLock guard(m_lock);
    for (RInput* input : m_polledSlots) {
        if (input && input->active) {
            input->deactivate();
            // Clearing the flag makes a second call skip this input.
            input->active = false;
        }
    }
}

void RInputManager::term() {
    recordCall("RInputManager::term");
    kq::platform::RecursiveLock guard(m_lock);
    if (!initialised)
        return;
    for (auto& list : m_deviceLists)
        list.clear();
    // The slots hold plain pointers, so clearing them destroys no input.
    clearSlots();
    initialised = false;
}

// Takes no lock itself; clear and term call it with the lock already held.
void RInputManager::clearSlots() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        m_querySlots[slot] = nullptr;
        m_polledSlots[slot] = nullptr;
    }
}

RInput* RInputManager::querySlot(int slot) const {
    return validSlot(slot) ? m_querySlots[slot] : nullptr;
}

RInput* RInputManager::polledSlot(int slot) const {
    return validSlot(slot) ? m_polledSlots[slot] : nullptr;
}

bool isInputHeld(int slot, std::uint32_t mask) {
    const RInput* input = queried(slot);
    return input && (input->current.buttons & mask) != 0;
}

bool isInputPressed(int slot, std::uint32_t mask) {
    const RInput* input = queried(slot);
    return input && (input->pressed & mask) != 0;
}

bool isInputRepeated(int slot, std::uint32_t mask) {
    const RInput* input = queried(slot);
    return input && (input->repeat & mask) != 0;
}

bool isInputRepeatedFast(int slot, std::uint32_t mask) {
    const RInput* input = queried(slot);
    return input && (input->repeatFast & mask) != 0;
}

bool isInputEnabled(int slot) {
    const RInput* input = queried(slot);
    return input && input->randomInput;
}

PointerState inputPointerState(int slot) {
    // Starts with the default state, which is returned unchanged when the slot has no input.
    PointerState state;
    const RInput* input = queried(slot);
    if (!input)
        return state;
    state.held = input->current.pointerDown != 0;
    state.pressed = input->pointerPressed != 0;
    state.released = input->pointerReleased != 0;
    state.x = input->current.pointerX;
    state.y = input->current.pointerY;
    return state;
}
