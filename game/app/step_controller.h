// The step machine that screens embed: the screen writes the next step, and the advance at the
// top of each update makes it current and marks the first update of every step.
#pragma once

#include <cstdint>

class StepController {
public:
    // Matches no step of any screen: a screen that cannot go on (its resources failed to load)
    // resets to it and from then on only waits for its finishRequested.
    static constexpr std::int32_t PARKED_STEP = 0x0BADBEEF;

    virtual ~StepController() = default;

    // Makes s the current and the next step; the previous step keeps the one left. Screens reset
    // to step 0 in their start.
    void reset(std::int32_t s);
    // At the top of every update: takes a changed next step over, else counts the phase down.
    void advance();
    // True in the first update of a step (after a reset or a change), false in later ones.
    bool isFirstUpdate() const { return phase > 0; }

    std::uint8_t phase = 2;
    std::int32_t currentStep = 0;
    // Written by the screen to change step; takes effect at the next advance.
    std::int32_t nextStep = 0;
    std::int32_t previousStep = 0;
};
