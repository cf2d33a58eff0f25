// The stand-in input that a screen puts in an empty query slot (the online character select
// while a net-play session has a status record): it holds nothing unless told to play random
// input.
#pragma once

#include "engine/media/input.h"

class RDummyInput : public RInput {
public:
    // Available and ready only while both `blocked` and `randomInput` are set.
    bool isAvailable() const override { return blocked && randomInput; }
    bool isReady() const override { return blocked && randomInput; }
    // The random bits while `randomInput` is set; otherwise the frame stays empty.
    void readFrame(InputFrame& frame, const InputFrame& previous) override;
};

// The one dummy input of the process, built (inactive, queue empty) on the first call.
RDummyInput& getDummyInput();
