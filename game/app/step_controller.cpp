// The step machine that screens embed.
#include "game/app/step_controller.h"

// The phase is 2 after a reset so that the advance at the top of the first update leaves it at
// 1 there, as a change does.
void StepController::reset(std::int32_t s) {
    previousStep = currentStep;
    currentStep = s;
    nextStep = s;
    phase = 2;
}

void StepController::advance() {
    if (nextStep != currentStep) {
        previousStep = currentStep;
        currentStep = nextStep;
        phase = 1;
    } else if (phase > 0) {
        --phase;
    }
}
