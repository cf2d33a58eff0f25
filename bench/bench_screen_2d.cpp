// Frames of a 2D screen drawn for real: a window with its GL context (skipped without a
// display), the graphics state with its default resources drawing into a 1280x720 offscreen
// target, and each frame's update (quad writes, index placement, sort), draw and glFinish, so
// the time covers the GL work as well. Two scenes: screenFrame, 1536 sprites in eight textures
// where every fourth sprite takes its ids from the back and so alternates between the groups,
// and screenFrameTypical, what a game screen shows (a full-screen background, 300 sprites over
// four textures with the front and back groups kept apart, two lines of text in each of two
// bitmap fonts). Counters: draw calls and drawn sprites of the last frame.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_documents.h"
#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "engine/render/font.h"
#include "engine/render/font_writer.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_buffer.h"
#include "engine/render/png_writer.h"
#include "engine/render/screen_2d.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/texture_unit_limits.h"
#include "platform/sdl_window.h"

namespace {

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 720;
constexpr int ALTERNATING_SPRITES = 1536;
constexpr int TYPICAL_SPRITES = 300;

// What a drawn 2D screen needs around it: the platform, a file system over a fresh working
// folder (the fonts are read through it), the window and context, and the graphics state with
// its default resources bound to an offscreen target of the screen's size. The shared heap
// table is used and left in place. Made and undone inside one benchmark function; whatever
// the benchmark made on the screen must be gone before this ends.
class DrawnScreenEnvironment {
public:
    DrawnScreenEnvironment() {
        ensureBenchHeaps();
        if (!kq::platform::hasDisplay()) {
            m_error = "no display: the 2D benchmarks draw with GL and need an X server";
            return;
        }
        if (!platformState().initialised) {
            const PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
            if (!startPlatformWith(facts)) {
                m_error = "the platform did not start";
                return;
            }
            m_ownsPlatform = true;
        }
        std::random_device random;
        m_folder =
            std::filesystem::temp_directory_path() /
            ("morvane_bench_screen_2d." + std::to_string(random()) + std::to_string(random()));
        std::error_code error;
        std::filesystem::create_directories(m_folder / "fsroot" / "font", error);
        if (error) {
            m_error = "no working folder";
            return;
        }
        m_mainQueue.emplace(platformState().mainThreadId, u"MainThread's taskQueue");
        m_files.emplace();
        publishFileSystem(&*m_files);
        if (!m_files->start(utf8ToUtf16(m_folder.string()))) {
            m_error = "the file system did not start";
            return;
        }
        m_window =
            kq::platform::SdlWindow::create("bench 2d", SCREEN_WIDTH, SCREEN_HEIGHT, m_error);
        if (!m_window)
            return;
        setCurrentShaderSlot(0);
        setTextureUnitLimits(TextureUnitLimits{});
        recordGlCapabilities(m_window->contextFacts());
        m_graphics = std::make_unique<RGraphicsSystem>();
        const LayoutRect layout{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        m_graphics->setScreenLayout(std::span(&layout, 1));
        m_graphics->setWindowClientSize(SCREEN_WIDTH, SCREEN_HEIGHT);
        m_graphics->setCurrentViewport(0);
        m_graphics->setShaderProgramsEnabled(true);
        m_graphics->initResources(RExpandedMemfsFileLoader::create(builtInShaderArchive()));
        if (!m_graphics->shaderRegistry().buildFailures().empty()) {
            m_error = m_graphics->shaderRegistry().buildFailures().front().message;
            return;
        }
        RRef<RTexture> texture(new RTexture);
        if (!texture->create(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT, 1, true)) {
            m_error = "no render target texture";
            return;
        }
        texture->upload();
        m_target = RRef<RFrameBuffer>(new RFrameBuffer);
        if (!m_target->create(texture) || !m_target->bind()) {
            m_error = "the render target did not bind";
            return;
        }
        m_ready = true;
    }

    ~DrawnScreenEnvironment() {
        if (m_graphics) {
            resetFrameBufferStack();
            m_target.reset();
            m_graphics->releaseResources();
            dropRenderTargets();
            m_graphics.reset();
        }
        releaseAllUnusedTextures();
        if (m_window) {
            m_window.reset();
            setCurrentShaderSlot(0);
            recordGlCapabilities(GlCapabilities{});
        }
        m_files.reset();
        publishFileSystem(nullptr);
        m_mainQueue.reset();
        if (m_ownsPlatform)
            shutdownPlatform();
        if (!m_folder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
        }
    }

    DrawnScreenEnvironment(const DrawnScreenEnvironment&) = delete;
    DrawnScreenEnvironment& operator=(const DrawnScreenEnvironment&) = delete;

    bool ready() const { return m_ready; }
    // Why the environment is not ready.
    const std::string& error() const { return m_error; }
    RGraphicsSystem& graphics() { return *m_graphics; }

    // A file under the data root ("fsroot/<relative>"); false when it cannot be written.
    bool putData(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(m_folder / "fsroot" / relative, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }

private:
    bool m_ownsPlatform = false;
    bool m_ready = false;
    std::string m_error;
    std::filesystem::path m_folder;
    std::optional<RTaskQueue> m_mainQueue;
    std::optional<RFileSystem> m_files;
    std::unique_ptr<kq::platform::SdlWindow> m_window;
    std::unique_ptr<RGraphicsSystem> m_graphics;
    RRef<RFrameBuffer> m_target;
};

// A texture of side x side texels in one colour (RGBA, alpha 255), uploaded at first use.
RRef<RTexture> solidTexture(std::uint16_t side, std::uint32_t rgba) {
    RRef<RTexture> t(new RTexture);
    if (!t->create(side, side, side, side, 1, true))
        return {};
    ImageBuffer pixels;
    if (t->describePixels(pixels))
        pixels.fillRect(0, 0, side, side, rgba);
    t->setUploadPending(true);
    return t;
}

RRef<RSprite> makeSprite(R2dScreen& screen, const RRef<RTexture>& texture, float x, float y,
                         int priority, bool back) {
    RRef<RSprite> s(new RSprite(0));
    s->setScreen(&screen);
    s->setTexture(texture);
    s->setPosition(x, y);
    s->setPriority(priority);
    if (back)
        s->useBackIds();
    s->setVisible(true);
    return s;
}

// A bitmap font of the printable ASCII codes in cells of cellWidth x cellHeight, 16 to a
// column, written with the font writer and read back through the file system as id.
RRef<RFont> makeAsciiFont(DrawnScreenEnvironment& environment, std::int32_t id,
                          std::uint16_t cellWidth, std::uint16_t cellHeight) {
    FontFileContents contents;
    for (char16_t code = 0x20; code < 0x7F; ++code) {
        contents.codes.push_back(code);
        contents.advances.push_back(cellWidth);
    }
    contents.cellWidth = cellWidth;
    contents.cellHeight = cellHeight;
    contents.cellsPerColumn = 16;
    constexpr int PAGE_WIDTH = 128;
    constexpr int PAGE_HEIGHT = 512;
    // Each cell an opaque box inset by a texel, so that glyphs blend their edges.
    std::vector<std::uint8_t> rgba(PAGE_WIDTH * PAGE_HEIGHT * 4, 0);
    for (int y = 0; y < PAGE_HEIGHT; ++y)
        for (int x = 0; x < PAGE_WIDTH; ++x) {
            const bool inside = x % cellWidth != 0 && y % cellHeight != 0;
            for (int c = 0; c < 4; ++c)
                rgba[(static_cast<std::size_t>(y) * PAGE_WIDTH + x) * 4 + c] = inside ? 255 : 0;
        }
    std::vector<std::uint8_t> png;
    const std::string name = "font/f" + std::to_string(id);
    if (!encodePngRgba(PAGE_WIDTH, PAGE_HEIGHT, rgba, png) ||
        !environment.putData(name + ".fnt", encodeFontFile(contents)) ||
        !environment.putData(name + ".png", png))
        return {};
    const std::u16string path = u"/" + utf8ToUtf16(name);
    return loadFont(id, path + u".fnt", path + u".png");
}

// Glyph sprites of the text along a pen from (x, y) on screen 0.
void addText(RFont& font, std::u16string_view text, float x, float y, int priority,
             std::vector<RRef<RSprite>>& out) {
    for (char16_t code : text) {
        RRef<RSprite> glyph = font.createGlyphSprite(code, 0, x, y, 0, nullptr, 0,
                                                     static_cast<std::int16_t>(priority), 0);
        if (glyph)
            out.push_back(glyph);
        x += font.glyphAdvance(code);
    }
}

// One timed frame: a tenth of the moving sprites step sideways (each back and forth by a pixel
// on its turns, so that none drifts into its neighbour), the screen updates and draws,
// and GL finishes. The draw calls are the graphics state's count over the draw.
std::uint32_t drawFrame(RGraphicsSystem& graphics, R2dScreen& screen,
                        std::vector<RRef<RSprite>>& moving, int frame) {
    const auto count = static_cast<int>(moving.size());
    for (int i = frame % 10; i < count; i += 10) {
        RSprite& s = *moving[static_cast<std::size_t>(i)];
        s.setPosition(s.positionX() + ((frame / 10) % 2 ? -1.0f : 1.0f), s.positionY());
    }
    screen.update(1.0f);
    const std::uint32_t before = graphics.drawCounter();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    screen.draw();
    glFinish();
    return graphics.drawCounter() - before;
}

// The counters, and the GL renderer as the label (which software rasteriser drew).
void reportFrame(benchmark::State& state, const R2dScreen& screen, std::uint32_t drawCalls) {
    if (const GLubyte* renderer = glGetString(GL_RENDERER))
        state.SetLabel(reinterpret_cast<const char*>(renderer));
    state.counters["drawCalls"] = drawCalls;
    state.counters["sprites"] = screen.drawnCount();
}

void screenFrame(benchmark::State& state) {
    DrawnScreenEnvironment environment;
    if (!environment.ready()) {
        state.SkipWithError(environment.error().c_str());
        return;
    }
    std::uint32_t drawCalls = 0;
    {
        R2dScreen screen(0, ALTERNATING_SPRITES, u"uiWorld0");
        std::vector<RRef<RTexture>> textures;
        for (std::uint32_t i = 0; i < 8; ++i)
            textures.push_back(solidTexture(64, 0xFF000000u | (0x1F3F5Fu * (i + 1))));
        std::vector<RRef<RSprite>> sprites;
        for (int i = 0; i < ALTERNATING_SPRITES; ++i)
            sprites.push_back(makeSprite(screen, textures[static_cast<std::size_t>(i / 192)],
                                         float(i % 40) * 32.0f, float(i / 40) * 18.0f,
                                         i % 3 == 0 ? 300 : 200, i % 4 == 0));
        screen.update(1.0f);
        int frame = 0;
        for (auto _ : state) {
            // A few sprites change order as well.
            sprites[static_cast<std::size_t>(frame % ALTERNATING_SPRITES)]->setPriority(
                frame % 2 ? 250 : 200);
            drawCalls = drawFrame(environment.graphics(), screen, sprites, frame);
            ++frame;
        }
        reportFrame(state, screen, drawCalls);
    }
    releaseAllUnusedTextures();
}

void screenFrameTypical(benchmark::State& state) {
    DrawnScreenEnvironment environment;
    if (!environment.ready()) {
        state.SkipWithError(environment.error().c_str());
        return;
    }
    std::uint32_t drawCalls = 0;
    {
        R2dScreen screen(0, ALTERNATING_SPRITES, u"uiWorld0");
        RRef<RFont> large = makeAsciiFont(environment, 0, 16, 24);
        RRef<RFont> small = makeAsciiFont(environment, 1, 10, 14);
        if (!large || !small) {
            state.SkipWithError("the benchmark fonts did not load");
            return;
        }
        RRef<RTexture> backdrop = solidTexture(256, 0xFF402010u);
        std::vector<RRef<RTexture>> textures;
        for (std::uint32_t i = 0; i < 4; ++i)
            textures.push_back(solidTexture(64, 0xFF000000u | (0x2F4F6Fu * (i + 1))));
        std::vector<RRef<RSprite>> fixed;
        RRef<RSprite> background = makeSprite(screen, backdrop, 0.0f, 0.0f, 500, false);
        background->setScale(float(SCREEN_WIDTH) / 256.0f, float(SCREEN_HEIGHT) / 256.0f);
        fixed.push_back(background);
        // Panels in front ids (two textures), icons in back ids (the other two), each texture
        // at a priority of its own so that the groups stay apart in the draw order; 40 x 40
        // each on a grid of 42, so that none overlaps another.
        std::vector<RRef<RSprite>> moving;
        for (int i = 0; i < TYPICAL_SPRITES; ++i) {
            const int texture = i * 4 / TYPICAL_SPRITES;
            const bool back = texture >= 2;
            moving.push_back(makeSprite(screen, textures[static_cast<std::size_t>(texture)],
                                        float(i % 30) * 42.0f, float(i / 30) * 64.0f + 40.0f,
                                        400 - texture * 10, back));
            moving.back()->setScale(40.0f / 64.0f, 40.0f / 64.0f);
        }
        addText(*large, u"The quick brown fox jumps over the lazy dog 0123456789", 40, 600, 200,
                fixed);
        addText(*large, u"Pack my box with five dozen liquor jugs!", 40, 630, 200, fixed);
        addText(*small, u"Sphinx of black quartz, judge my vow. (small print)", 700, 600, 190,
                fixed);
        addText(*small, u"How vexingly quick daft zebras jump; 42 points", 700, 620, 190, fixed);
        screen.update(1.0f);
        int frame = 0;
        for (auto _ : state) {
            drawCalls = drawFrame(environment.graphics(), screen, moving, frame);
            ++frame;
        }
        reportFrame(state, screen, drawCalls);
        moving.clear();
        fixed.clear();
        large.reset();
        small.reset();
    }
    releaseAllUnusedTextures();
}

} // namespace

BENCHMARK(screenFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(screenFrameTypical)->Unit(benchmark::kMicrosecond)->UseRealTime();
