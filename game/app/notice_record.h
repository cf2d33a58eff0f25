// One entry of the application's notice queue (at most 32 wait at once): a text that slides in
// at the bottom-right corner, stays 180 steps and fades out.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "game/ui/frame_layer.h"
#include "game/ui/text_layer.h"

struct NoticeRecord {
    // States.
    static constexpr std::int32_t WAITING = 0;
    static constexpr std::int32_t SHOWN = 100;
    static constexpr std::int32_t LEAVING = 200;
    static constexpr std::int32_t DONE = 1000;

    // Its layers exist and it takes part in the slide.
    bool started = false;
    // Its course is run; it is removed at the front of the queue.
    bool finished = false;
    // The second look: other frame cells and a paler, translucent colour.
    bool alternateLook = false;
    std::int32_t state = WAITING;
    // Steps until the next state change.
    std::int32_t countdown = 0;
    std::u16string text;
    RRef<LFrameLayer> frameLayer;
    RRef<LTextLayer> textLayer;
};
