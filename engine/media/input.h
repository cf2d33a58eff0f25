// One input slot: whatever drives it produces one frame per logic step, and each latch turns
// the oldest queued frame into the held word and its edge and auto-repeat words.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/media/input_frame.h"

class RDefaultInput;
namespace kq::input {
class VirtualDevice;
}

class RInput {
public:
    // Called on every frame a default input builds, after the device has filled it.
    using FrameHook = void (*)(InputFrame& frame);
    // Replaces the built-in random bits while the random-input flag is set.
    using RandomHook = void (*)(InputFrame& frame);

    // Number of auto-repeat entries (one counter triple per button mask).
    static constexpr int REPEAT_ENTRIES = 32;
    static constexpr std::int32_t DEFAULT_REPEAT_DELAY = 30;   // steps
    static constexpr std::int32_t DEFAULT_REPEAT_INTERVAL = 6; // steps

    RInput() = default;
    virtual ~RInput() = default;
    RInput(const RInput&) = delete;
    RInput& operator=(const RInput&) = delete;

    virtual bool isDefaultDevice() const { return false; }
    virtual RDefaultInput* asDefaultInput() { return nullptr; }
    virtual bool isAvailable() const { return true; }
    virtual bool isReady() const { return true; }
    virtual void resetDevice() {}
    // Called by the manager's deactivate pass before it clears `active`.
    virtual void deactivate() {}
    // Fills one new frame; previous is the frame this one follows (the last queued or the
    // current one).
    virtual void readFrame(InputFrame& frame, const InputFrame& previous) = 0;
    // The virtual device the input reads its buttons through; null for inputs without one.
    virtual void getVirtualDevice(RRef<kq::input::VirtualDevice>& device) const;
    // May replace the latched frame before its edges are computed.
    virtual void overrideFrame(InputFrame& /*current*/, const InputFrame& /*previous*/) {}

    // Resets the device, the repeat timing (30 / 6 steps), the words, counters, hooks and flags,
    // and marks the input active. The queue keeps its frames.
    void reset();
    // Builds one frame and queues it (dropped when the queue is full).
    void pollIntoQueue();
    // Latches the oldest queued frame (or keeps `current` when none is queued).
    void latchFromQueue();
    // Clears the auto-repeat words and every repeat counter, so held buttons repeat afresh.
    void clearAutoRepeat();

    InputFrameQueue& queue() { return m_queue; }
    const InputFrameQueue& queue() const { return m_queue; }

    // The words game code reads after each latch.
    bool active = false;
    FrameHook frameHook = nullptr;
    bool blocked = false;
    bool randomInput = false;
    RandomHook randomHook = nullptr;
    std::uint32_t pressed = 0;  // bits that went from 0 to 1 at the last latch
    std::uint32_t released = 0; // bits that went from 1 to 0 at the last latch
    std::uint32_t repeat = 0;
    std::uint32_t repeatFast = 0;
    std::uint32_t pointerPressed = 0;
    std::uint32_t pointerReleased = 0;
    std::int32_t repeatDelay = 0;
    std::int32_t repeatInterval = 0;
    InputFrame current; // the latched frame; current.buttons is the held word

private:
    void updateRepeat();
    std::int32_t fastRepeatReload(std::int32_t repeatsSoFar) const;

    std::int32_t m_repeatCounters[REPEAT_ENTRIES] = {};
    std::int32_t m_fastRepeatCounters[REPEAT_ENTRIES] = {};
    std::int32_t m_fastRepeatCounts[REPEAT_ENTRIES] = {};
    InputFrameQueue m_queue;
};

// Adds random button and direction bits to a frame for an input whose `randomInput` is set (the
// caller checks it). Nothing is added while the manager's `noRandomInput` is set; an input
// with a random hook gets the hook's bits instead of drawn ones. The drawn bits come from
// randomInputGenerator(), never from the global generators, so menus that show random input
// leave the lockstep draws alone.
void randomInputBits(const RInput& input, InputFrame& frame);

// The generator behind randomInputBits: created on first use from the fixed seed
// (0, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z), shared by every input, 14 draws per frame
// that gets drawn bits.
RRandomXor32& randomInputGenerator();
