/*
 * Turns the queued frames of an input slot into the words game code reads: what is held, what
 * changed and what repeats. The work has two stages joined by the queue: pollIntoQueue has the
 * subclass build a frame and stores it, and latchFromQueue takes the oldest one, lets
 * overrideFrame alter it, then derives edges and repeats from the result. The random bits stand
 * apart from both, with a generator of their own whose state carries over from frame to frame.
 */
#include "engine/media/input.h"

#include <algorithm>

#include "engine/media/input_device.h"
#include "engine/media/input_manager.h"

namespace {
// The mask of each auto-repeat entry. Decide, cancel, L3, R3 and bit 30 never repeat.
constexpr std::uint32_t REPEAT_MASKS[RInput::REPEAT_ENTRIES] = {
    0x2,      0x4,      0x8,        0x10,      0x20,      0x40,      0x80,       0x100,
    0x800,    0x1000,   0x20000000, 0x20000,   0x40000,   0x80000,   0x100000,   0x200000,
    0x400000, 0x800000, 0x1000000,  0x2000000, 0x4000000, 0x8000000, 0x10000000, 0x2000,
    0x4000,   0x8000,   0x10000,    0,         0,         0,         0,          0,
};

// The random bits, drawn in this order: one draw per row, the mask set when the draw is below
// the threshold. Face and shoulder buttons are rare, hat and left-stick directions common.
struct RandomBitRow {
    std::uint32_t mask;
    float threshold;
};
constexpr RandomBitRow RANDOM_BIT_ROWS[] = {
    {INPUT_D, 0.05f},           {INPUT_C, 0.04f},
    {INPUT_A, 0.01f},           {INPUT_B, 0.01f},
    {INPUT_L, 0.05f},           {INPUT_R, 0.05f},
    {INPUT_POV_UP, 0.08f},      {INPUT_POV_DOWN, 0.09f},
    {INPUT_POV_LEFT, 0.10f},    {INPUT_POV_RIGHT, 0.10f},
    {INPUT_LSTICK_UP, 0.08f},   {INPUT_LSTICK_DOWN, 0.09f},
    {INPUT_LSTICK_LEFT, 0.10f}, {INPUT_LSTICK_RIGHT, 0.10f},
};
} // namespace

RRandomXor32& randomInputGenerator() {
    static RRandomXor32 generator(0, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
    return generator;
}

void randomInputBits(const RInput& input, InputFrame& frame) {
    const RInputManager* manager = inputManager();
    if (manager && manager->noRandomInput)
        return;
    if (input.randomHook) {
        input.randomHook(frame);
        return;
    }
    RRandomXor32& generator = randomInputGenerator();
    std::uint32_t bits = 0;
    // A draw is taken whether or not its bit gets set, so the outcome of one row never shifts the
    // draws of the next. The rows are independent: left and right can both be set in the same
    // frame.
    for (const RandomBitRow& row : RANDOM_BIT_ROWS) {
        if (generator.nextFloat() < row.threshold)
            bits |= row.mask;
    }
    frame.buttons |= bits;
}

void RInput::getVirtualDevice(RRef<kq::input::VirtualDevice>& device) const {
    device.reset();
}

void RInput::reset() {
    resetDevice();
    repeatDelay = DEFAULT_REPEAT_DELAY;
    repeatInterval = DEFAULT_REPEAT_INTERVAL;
    clearAutoRepeat();
    current = InputFrame{};
    frameHook = nullptr;
    blocked = false;
    randomInput = false;
    randomHook = nullptr;
    active = true;
}

void RInput::clearAutoRepeat() {
    repeat = 0;
    repeatFast = 0;
    std::fill(std::begin(m_repeatCounters), std::end(m_repeatCounters), 0);
    std::fill(std::begin(m_fastRepeatCounters), std::end(m_fastRepeatCounters), 0);
    std::fill(std::begin(m_fastRepeatCounts), std::end(m_fastRepeatCounts), 0);
}

void RInput::pollIntoQueue() {
    InputFrame frame;
    InputFrame previous;
    // Frames still waiting are newer than current, so the new frame must follow the last queued
    // one.
    if (!m_queue.latest(previous))
        previous = current;
    readFrame(frame, previous);
    m_queue.push(frame);
}

void RInput::latchFromQueue() {
    const InputFrame old = current;
    InputFrame next;
    if (m_queue.pop(next))
        current = next;
    overrideFrame(current, old);

    // Edges are taken after the override, against the state before this latch: buttons 0x6
    // followed by 0xC give pressed 0x8 and released 0x2. With nothing queued and no override both
    // become 0, yet the repeat counters still advance.
    pressed = current.buttons & ~old.buttons;
    released = old.buttons & ~current.buttons;
    updateRepeat();

    // Compared as an amount, not as bits: going from 1 to 3 gives pointerPressed 2.
    if (current.pointerDown > old.pointerDown) {
        pointerPressed = current.pointerDown - old.pointerDown;
        pointerReleased = 0;
    } else {
        pointerPressed = 0;
        pointerReleased = old.pointerDown - current.pointerDown;
    }
}

// Normal repeat: on the press, then after repeatDelay steps, then every repeatInterval steps.
// Fast repeat: the same start, then an interval that halves after 6, 12 and 24 timed repeats.
void RInput::updateRepeat() {
    repeat = 0;
    repeatFast = 0;
    for (int i = 0; i < REPEAT_ENTRIES; ++i) {
        const std::uint32_t mask = REPEAT_MASKS[i];
        const bool held = (current.buttons & mask) != 0;

        std::int32_t& counter = m_repeatCounters[i];
        // A counter of 0 stands for a button that was up, so the press itself fires. With delay 30
        // and interval 6, a button held from step 0 repeats at steps 0, 30, 36 and 42.
        if (counter == 0 && held) {
            repeat |= mask;
            counter = repeatDelay;
        } else if (counter > 0 && held) {
            if (--counter == 0) {
                repeat |= mask;
                counter = repeatInterval;
            }
        } else if (counter > 0) {
            counter = 0;
        }

        std::int32_t& fast = m_fastRepeatCounters[i];
        std::int32_t& count = m_fastRepeatCounts[i];
        if (fast == 0 && held) {
            repeatFast |= mask;
            fast = repeatDelay;
        } else if (fast > 0 && !held) {
            fast = 0;
            // Letting go also forgets the speed reached, so the next press starts slow again.
            count = 0;
        } else if (fast > 0 && --fast == 0) {
            repeatFast |= mask;
            fast = fastRepeatReload(count++);
        }
    }
}

std::int32_t RInput::fastRepeatReload(std::int32_t repeatsSoFar) const {
    if (repeatsSoFar < 6)
        return repeatInterval;
    // The floor of 1 keeps the counter above 0, which updateRepeat would take for a fresh press
    // and answer with the full delay. An interval of 6 shrinks to 3, then 1, and stays at 1.
    if (repeatsSoFar < 12)
        return std::max(repeatInterval / 2, 1);
    if (repeatsSoFar < 24)
        return std::max(repeatInterval / 4, 1);
    return std::max(repeatInterval / 8, 1);
}
