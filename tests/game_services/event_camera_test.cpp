// The event camera's clear, run at shutdown, ends the current camera event.
#include <gtest/gtest.h>

#include "engine/core/call_log.h"
#include "game/battle/event_camera.h"
#include "tests/support/small_heaps.h"

TEST(EventCamera, ClearCameraEventEndsTheEvent) {
    SmallHeaps heaps; // the camera comes from heap 0 while its pool is inactive
    RRef<EventCamera> camera(new EventCamera);
    ASSERT_TRUE(camera);
    camera->startEvent(0x12345678u, Vec3{0.0f, -0.2f, 0.0f}, 6, 60, 1.2f);
    CallLog log;
    camera->clearCameraEvent();
    EXPECT_EQ(camera->eventFrames, 0);
    EXPECT_EQ(camera->eventZoomSteps, 0);
    EXPECT_EQ(camera->eventObject, 0u);
    EXPECT_EQ(log.calls(), std::vector<std::string>{"EventCamera::clearCameraEvent"});
}
