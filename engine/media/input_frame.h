// The input frame (one logic step of one input slot), the bits of its button word and the
// five-frame queue between a slot's poll and its latch.
#pragma once

#include <cstdint>
#include <semaphore>

#include "platform/mutex.h"

// Button word bits, the same for every kind of input.
constexpr std::uint32_t INPUT_DECIDE = 0x1;
constexpr std::uint32_t INPUT_D = 0x2;
constexpr std::uint32_t INPUT_C = 0x4;
constexpr std::uint32_t INPUT_A = 0x8;
constexpr std::uint32_t INPUT_B = 0x10;
constexpr std::uint32_t INPUT_L = 0x20;
constexpr std::uint32_t INPUT_R = 0x40;
constexpr std::uint32_t INPUT_L2 = 0x80;
constexpr std::uint32_t INPUT_R2 = 0x100;
constexpr std::uint32_t INPUT_L3 = 0x200;
constexpr std::uint32_t INPUT_R3 = 0x400;
constexpr std::uint32_t INPUT_START = 0x800;
constexpr std::uint32_t INPUT_SELECT = 0x1000;
constexpr std::uint32_t INPUT_UP = 0x2000;
constexpr std::uint32_t INPUT_DOWN = 0x4000;
constexpr std::uint32_t INPUT_LEFT = 0x8000;
constexpr std::uint32_t INPUT_RIGHT = 0x10000;
constexpr std::uint32_t INPUT_POV_UP = 0x20000;
constexpr std::uint32_t INPUT_POV_DOWN = 0x40000;
constexpr std::uint32_t INPUT_POV_LEFT = 0x80000;
constexpr std::uint32_t INPUT_POV_RIGHT = 0x100000;
constexpr std::uint32_t INPUT_LSTICK_UP = 0x200000;
constexpr std::uint32_t INPUT_LSTICK_DOWN = 0x400000;
constexpr std::uint32_t INPUT_LSTICK_LEFT = 0x800000;
constexpr std::uint32_t INPUT_LSTICK_RIGHT = 0x1000000;
constexpr std::uint32_t INPUT_RSTICK_UP = 0x2000000;
constexpr std::uint32_t INPUT_RSTICK_DOWN = 0x4000000;
constexpr std::uint32_t INPUT_RSTICK_LEFT = 0x8000000;
constexpr std::uint32_t INPUT_RSTICK_RIGHT = 0x10000000;
constexpr std::uint32_t INPUT_CANCEL = 0x80000000;

// One step of one input, copied by value between the device, the queue and the slot.
struct InputFrame {
    std::uint32_t buttons = 0;     // held buttons and directions (the bits above)
    std::uint32_t pointerDown = 0; // 1 while a mouse button is down over the window
    float stickX = 0.0f;           // sticks in [-1, 1]
    float stickRX = 0.0f;
    float stickY = 0.0f;
    float stickRY = 0.0f;
    std::int32_t pointerX = 0; // pointer position on the layout
    std::int32_t pointerY = 0;
};

// A ring of five frames. The semaphore counts the free places, so a push never waits: when the
// ring is full the frame is dropped. Lock order: the input manager's lock, then this lock; the
// semaphore is released after the lock is left.
class InputFrameQueue {
public:
    static constexpr int CAPACITY = 5;

    // False (frame dropped) when all five places are taken.
    bool push(const InputFrame& frame);
    // Takes the oldest frame; false when the queue is empty.
    bool pop(InputFrame& frame);
    // Copies the most recently queued frame; false when the queue is empty.
    bool latest(InputFrame& frame) const;
    // Drops every queued frame and gives its place back; answers how many were dropped.
    int dropAll();
    int count() const;

private:
    mutable kq::platform::RecursiveMutex m_lock;
    std::counting_semaphore<CAPACITY> m_freePlaces{CAPACITY};
    int m_readIndex = 0;
    int m_writeIndex = 0;
    int m_count = 0;
    InputFrame m_ring[CAPACITY];
};
