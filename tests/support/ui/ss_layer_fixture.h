// The part-animation layer tests' fixture: the UI fixture with the renderer's default resources
// (the white texture) and two pages for the key sheets, a 64 x 64 and a 32 x 32, and a probe of
// the main screen after an update.
#pragma once

#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/texture.h"
#include "game/app/frame_draw_passes.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/ui_app_fixture.h"

class SsLayerUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui().graphics().initResources(nullptr);
        pages = {ui().makeTexture(64, 64), ui().makeTexture(32, 32)};
    }
    void TearDown() override {
        pages.clear();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }

    ScreenProbe probe() {
        return ScreenProbe::afterUpdate(*ui().screen(FrameDrawPasses::MAIN_SCREEN));
    }

    std::vector<RRef<RTexture>> pages;
};
