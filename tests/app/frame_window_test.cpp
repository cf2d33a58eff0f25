// One whole frame of the program in its real window: the default resources built at start-up,
// the render callback clearing the screen, starting the viewport in its screen-quad colour and
// drawing the application's checker square, and the frame that the present kept read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/app_base.h"
#include "engine/app/program_entry.h"
#include "engine/app/window_adapter_factory.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_registry.h"
#include "engine/render/texture.h"
#include "engine/render/wgl_adapter.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/mesh_node.h"
#include "platform/message_box.h"
#include "tests/app/recorded_boxes.h"

namespace {

constexpr int CHECKER_SQUARE = 128; // the default checker, one texel a pixel
constexpr int CHECKER_SQUARE_CELL = 8;
constexpr float QUAD_RED = 0.25f;
constexpr float QUAD_GREEN = 0.5f;
constexpr float QUAD_BLUE = 0.75f;

struct FrameSeen {
    static inline bool resourcesBuilt = false;
    static inline int buildFailures = 0;
    static inline int framesDrawn = 0;
    static inline kq::platform::PixelImage frame;
};

// Builds the default resources once the window exists, draws the default checker in the middle
// of every viewport under its screen camera, and keeps the last presented frame at shutdown,
// before it releases the resources while the context still exists.
class CheckerFrameApp : public RAppBase {
public:
    void onInit() override {
        RAppBase::onInit();
        RGraphicsSystem* gs = graphicsSystem();
        if (!gs)
            return;
        gs->setShaderProgramsEnabled(glCapabilities().glslVersion >= 1.3f);
        defaultNodes(*gs);
        gs->initResources(builtinArchiveLoader());
        FrameSeen::buildFailures = static_cast<int>(gs->shaderRegistry().buildFailures().size());
        gs->setScreenQuadColor(QUAD_RED, QUAD_GREEN, QUAD_BLUE, 1.0f);
        m_square = RRef<RMeshNode>(new RMeshNode);
        m_square->setMesh(
            createQuadMesh(RMesh::QUAD_ONE_SIDED, CHECKER_SQUARE, CHECKER_SQUARE, 0.0f, 0.0f));
        m_square->setTexture(gs->checkerTexture());
        m_square->setFlags(RNode::FLAG_RENDERER_SWITCH_19, true); // white vertex colours
        FrameSeen::resourcesBuilt = gs->checkerTexture() && defaultNodes(*gs).screenQuadNode(0);
    }
    void preUpdate(float, float) override {
        if (updateCounter() >= 2) {
            requestQuit();
            requestStopStepping();
        }
    }
    void renderViewport(std::int32_t id) override {
        RGraphicsSystem* gs = graphicsSystem();
        RRef<RCameraNode> camera = defaultNodes(*gs).screenCamera(id);
        gs->setCurrentCamera(RRef<RCamera>(camera.get()));
        if (m_square->draw())
            ++FrameSeen::framesDrawn;
        gs->setCurrentCamera(nullptr);
    }
    void onTerm() override {
        if (auto* window = dynamic_cast<RWglAdapter*>(adapter()))
            FrameSeen::frame = window->lastFrame();
        releaseNodeTree(m_square);
        if (RGraphicsSystem* gs = graphicsSystem())
            gs->releaseResources();
        RAppBase::onTerm();
    }

private:
    RRef<RMeshNode> m_square;
};

std::unique_ptr<RAppBase> createCheckerFrameApp() {
    return std::make_unique<CheckerFrameApp>();
}

// The colour expected at window pixel (x, y), y down: the checker square centred in the
// 1280 x 720 window with its top-left cell white, the screen-quad colour around it.
void expectedColour(int x, int y, int rgb[3]) {
    const int left = (1280 - CHECKER_SQUARE) / 2;
    const int top = (720 - CHECKER_SQUARE) / 2;
    const int u = x - left;
    const int v = y - top;
    if (u >= 0 && u < CHECKER_SQUARE && v >= 0 && v < CHECKER_SQUARE) {
        const bool white = (u / CHECKER_SQUARE_CELL + v / CHECKER_SQUARE_CELL) % 2 == 0;
        rgb[0] = rgb[1] = rgb[2] = white ? 255 : 0;
        return;
    }
    rgb[0] = static_cast<int>(QUAD_RED * 255.0f + 0.5f);
    rgb[1] = static_cast<int>(QUAD_GREEN * 255.0f + 0.5f);
    rgb[2] = static_cast<int>(QUAD_BLUE * 255.0f + 0.5f);
}

TEST(FrameWindow, AFullFrameComesBackFromThePresent) {
    if (!windowSystemAvailable())
        GTEST_SKIP() << "no display";
    // Mesa's softpipe, as the GL test context uses: texel for pixel, its filtering is exact,
    // and without LLVM the leak check's unwinding cannot deadlock on the JIT's unwind tables.
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    setenv("DRAW_USE_LLVM", "0", 0);
    boxes.clear();
    const auto previous = kq::platform::setMessageBoxBackend(&recordBox);
    FrameSeen::frame = {};

    ProgramConfig config;
    config.heaps = HeapTableConfig::sized(16 << 20, 16 << 20);
    config.hooks.createApplication = &createCheckerFrameApp;
    config.adapter = windowAdapterFactory(true);
    const int code = runProgram(0, nullptr, config);
    kq::platform::setMessageBoxBackend(previous);

    ASSERT_EQ(code, PROGRAM_EXIT_OK) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_TRUE(FrameSeen::resourcesBuilt);
    EXPECT_EQ(FrameSeen::buildFailures, 0);
    EXPECT_GE(FrameSeen::framesDrawn, 1);
    const kq::platform::PixelImage& frame = FrameSeen::frame;
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    ASSERT_EQ(frame.rgba.size(), std::size_t{1280} * 720 * 4);

    int wrong = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            int expected[3];
            expectedColour(x, y, expected);
            const std::uint8_t* p = &frame.rgba[(std::size_t{1280} * y + x) * 4];
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p[c] - expected[c]) > 2 && ++wrong <= 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << " is "
                                  << int(p[c]) << ", expected " << expected[c];
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
