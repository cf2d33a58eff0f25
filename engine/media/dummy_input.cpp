/*
 * Adds random bits to a frame on request, through one lazily built, shared input.
 */
#include "engine/media/dummy_input.h"

void RDummyInput::readFrame(InputFrame& frame, const InputFrame& /*previous*/) {
    if (randomInput)
        randomInputBits(*this, frame);
}

RDummyInput& getDummyInput() {
    static RDummyInput dummy;
    return dummy;
}
