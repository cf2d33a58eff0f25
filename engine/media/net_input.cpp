/*
 * Gives the latch the stored network frame whatever the device polled.
 */
#include "engine/media/net_input.h"

void RNetInput::resetDevice() {
    networkFrame = InputFrame{};
}

void RNetInput::overrideFrame(InputFrame& current, const InputFrame& /*previous*/) {
    current = networkFrame;
}
