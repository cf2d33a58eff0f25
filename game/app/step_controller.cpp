// The step machine that screens embed.
#include "game/app/step_controller.h"

// The first frame is 2 after a reset so that the advance at the top of the first update leaves
// it at 1 there, as a change does.
void StepController::reset(std::int32_t s) {
    previousStep = step;
    step = s;
    requestedStep = s;
    firstFrame = 2;
}

void StepController::advance() {
    if (requestedStep != step) {
        previousStep = step;
        step = requestedStep;
        firstFrame = 1;
    } else if (firstFrame > 0) {
        --firstFrame;
    }
}
