// The event camera's clear ends the current camera event and zeroes its words.
#include <gtest/gtest.h>

#include "engine/core/call_log.h"
#include "game/battle/event_camera.h"

TEST(EventCamera, ClearCameraEventZeroesWordsAndActiveFlag) {
    RRef<EventCamera> camera(new EventCamera);
    camera->cameraEvent() = {{0x12345678, -1}, true};
    CallLog log;
    camera->clearCameraEvent();
    const EventCamera& readOnly = *camera;
    EXPECT_EQ(readOnly.cameraEvent().words[0], 0);
    EXPECT_EQ(readOnly.cameraEvent().words[1], 0);
    EXPECT_FALSE(readOnly.cameraEvent().active);
    EXPECT_EQ(log.calls(), std::vector<std::string>{"EventCamera::clearCameraEvent"});
}
