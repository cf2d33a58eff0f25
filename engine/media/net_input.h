// The input of one side of a net-play match: the session writes the agreed frame of a step into
// `networkFrame` and then latches the input, so edges and repeats come out as for a local input.
#pragma once

#include "engine/media/input.h"

class RNetInput : public RInput {
public:
    // Clears the network frame.
    void resetDevice() override;
    // Nothing polls a network input; a polled frame stays empty and is replaced at the latch.
    void readFrame(InputFrame& /*frame*/, const InputFrame& /*previous*/) override {}
    // The latched frame is always the network frame.
    void overrideFrame(InputFrame& current, const InputFrame& previous) override;

    // The frame the next latch takes; zero after construction and after resetDevice.
    InputFrame networkFrame;
};
