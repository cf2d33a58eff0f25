// The step machine that screens embed: the screen writes the requested step, and the advance at
// the top of each update makes it current and marks the first update of every step.
#pragma once

#include <algorithm>
#include <cstdint>

class StepController {
public:
    // Matches no step of any screen: a screen that cannot go on (its resources failed to load)
    // resets to it and from then on only waits for its finishRequested.
    static constexpr std::int32_t PARKED_STEP = 0x0BADBEEF;

    virtual ~StepController() = default;

    // Makes s the current and the requested step; the previous step keeps the one left; no
    // wait. Screens reset to step 0 in their start.
    void reset(std::int32_t s);
    // From outside the step body: s at once, with one first frame still to come.
    void force(std::int32_t s) { reset(s); }
    // At the top of every update: takes a changed requested step over, else counts the first
    // frame down.
    void advance();
    // True in the first update of a step (after a reset or a change), false in later ones.
    bool isFirstUpdate() const { return firstFrame > 0; }
    // The body waits at least n more updates.
    void waitAtLeast(std::int32_t n) { waitFrames = std::max(waitFrames, n); }

    std::int8_t firstFrame = 2;
    std::int32_t step = 0;
    // Written by the screen to change step; takes effect at the next advance.
    std::int32_t requestedStep = 0;
    std::int32_t previousStep = 0;
    // While above 0 the screen skips its step body (and counts it down).
    std::int32_t waitFrames = 0;
};
