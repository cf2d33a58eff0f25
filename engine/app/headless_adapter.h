// A graphics adapter without a window: always active, it runs the tick callback and draws
// nothing. For runs of the frame loop with no display (the program's step runs, tools).
#pragma once

#include "engine/render/graphic_api_adapter.h"

class RHeadlessAdapter : public RGraphicApiAdapter {
public:
    bool isActive() override { return true; }
    // There is no display to synchronise with, so frames pace themselves.
    bool setVSync(bool /*on*/) override { return false; }

    void setRenderCallback(RenderCallback /*callback*/) override {}
    void setResizeCallback(ResizeCallback /*callback*/) override {}
    void setTickCallback(TickCallback callback) override { m_tick = callback; }
    void invokeRender() override {}
    void onResize(std::int32_t /*width*/, std::int32_t /*height*/) override {}
    void invokeTick() override {
        if (m_tick)
            m_tick();
    }

private:
    TickCallback m_tick = nullptr;
};
