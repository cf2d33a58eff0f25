/*
 * Paints the story scene's pictures pixel by pixel and lists them under their virtual paths. Each
 * picture function makes its own zero-filled, so fully transparent, StoryCanvas, sets pixels
 * through put and passes the buffer to the texture writer through write. The list receives the
 * functions rather than finished pictures, and the functions share no mutable state. The sample
 * scene's texts are constants with an accessor of their own.
 */
#include "tools/content/story_window_content.h"

#include <cmath>
#include <cstdlib>

#include "engine/render/rtex_writer.h"

namespace {

constexpr std::uint32_t STORY_RTEX_BGRA = 1;

struct StoryCanvas {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> bgra;

    // The cast comes first so that the whole product is computed in std::size_t, at four bytes per
    // pixel.
    StoryCanvas(std::int32_t w, std::int32_t h)
        : width(w), height(h), bgra(static_cast<std::size_t>(w) * h * 4, 0) {}
    // Takes the colour as r, g, b, a but stores it as b, g, r, a to suit the format that write
    // passes. It overwrites without blending, so a pixel keeps the alpha of the last call. Points
    // outside the canvas are dropped, which keeps the index inside the buffer.
    void put(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
             std::uint8_t a) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    }
    RRef<RMemBlock> write() const {
        return writeRtexFile(STORY_RTEX_BGRA, static_cast<std::uint32_t>(width),
                             static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width),
                             static_cast<std::uint32_t>(height), bgra.data(),
                             static_cast<std::uint32_t>(bgra.size()), true);
    }
};

constexpr StorySampleTexts STORY_SAMPLE_TEXTS = {
    u"Lirae",
    u"The gate is open. Which way shall we go?",
    {u"Through the gate", u"Along the wall", u"Back to the camp"},
};

} // namespace

RRef<RMemBlock> makeStoryWindowPicture() {
    StoryCanvas canvas(STORY_WINDOW_WIDTH, STORY_WINDOW_HEIGHT);
    for (std::int32_t y = 0; y < STORY_WINDOW_HEIGHT; ++y)
        for (std::int32_t x = 0; x < STORY_WINDOW_WIDTH; ++x) {
            // The rim along the top, and the name tab under the speaker line (from y 480).
            const bool rim = y < 3;
            // The window starts at screen y 456, so these rows 20 to 49 land on screen rows 476 to
            // 505.
            const bool tab = y >= 20 && y < 50 && x >= 150 && x < 420;
            if (rim)
                canvas.put(x, y, 200, 180, 120, 255);
            else if (tab)
                canvas.put(x, y, 60, 70, 120, 230);
            else
                canvas.put(x, y, STORY_WINDOW_RGBA[0], STORY_WINDOW_RGBA[1], STORY_WINDOW_RGBA[2],
                           STORY_WINDOW_RGBA[3]);
        }
    return canvas.write();
}

RRef<RMemBlock> makeStoryPrologueBackground() {
    StoryCanvas canvas(1280, 720);
    for (std::int32_t y = 0; y < 720; ++y)
        for (std::int32_t x = 0; x < 1280; ++x)
            canvas.put(x, y, STORY_PROLOGUE_BACKGROUND_RGB[0], STORY_PROLOGUE_BACKGROUND_RGB[1],
                       STORY_PROLOGUE_BACKGROUND_RGB[2], 255);
    return canvas.write();
}

RRef<RMemBlock> makeStoryPrologueFigure() {
    StoryCanvas canvas(STORY_PROLOGUE_FIGURE_WIDTH, STORY_PROLOGUE_FIGURE_HEIGHT);
    for (std::int32_t y = 0; y < STORY_PROLOGUE_FIGURE_HEIGHT; ++y)
        for (std::int32_t x = 0; x < STORY_PROLOGUE_FIGURE_WIDTH; ++x)
            canvas.put(x, y, STORY_PROLOGUE_FIGURE_RGB[0], STORY_PROLOGUE_FIGURE_RGB[1],
                       STORY_PROLOGUE_FIGURE_RGB[2], 255);
    return canvas.write();
}

RRef<RMemBlock> makeStoryPageIcon() {
    StoryCanvas canvas(STORY_PAGE_ICON_WIDTH, STORY_PAGE_ICON_HEIGHT);
    for (std::int32_t frame = 0; frame < 8; ++frame) {
        // A downward arrow that bounces by up to 6 pixels over the eight frames.
        const std::int32_t lift = static_cast<std::int32_t>(
            std::lround(6.0 * std::fabs(std::sin(frame * 3.14159265 / 8.0))));
        // Row 0 is 31 pixels wide and row 15 a single pixel, so the arrow points down. The lifts
        // come out as 0, 2, 4, 6, 6, 6, 4, 2, which keeps it in rows 24 to 45 and columns 1 to 31
        // of its 32-pixel frame, clear of its neighbours.
        for (std::int32_t row = 0; row < 16; ++row)
            for (std::int32_t dx = -(15 - row); dx <= 15 - row; ++dx)
                canvas.put(frame * 32 + 16 + dx, 30 - lift + row, 240, 220, 160, 255);
    }
    return canvas.write();
}

RRef<RMemBlock> makeStoryWaitIcon() {
    StoryCanvas canvas(STORY_WAIT_ICON_WIDTH, STORY_WAIT_ICON_HEIGHT);
    for (std::int32_t frame = 0; frame < 8; ++frame) {
        // An eighth of a turn per frame, clockwise on screen because y grows downward. In frame 1
        // both offsets are 9 x 0.707 = 6.36, rounded to 6, so the centre is at (22, 24) within the
        // frame.
        const double angle = frame * 3.14159265 / 4.0;
        const std::int32_t cx = frame * 32 + 16 + static_cast<std::int32_t>(std::lround(9.0 * std::cos(angle)));
        const std::int32_t cy = 18 + static_cast<std::int32_t>(std::lround(9.0 * std::sin(angle)));
        // Keeps a disc of radius 4 out of the 9 x 9 square: (4, 0) gives 16 and stays, (3, 3)
        // gives 18 and goes. With the orbit of 9 it reaches columns 3 to 29 and rows 5 to 31,
        // inside the 32 x 36 frame.
        for (std::int32_t dy = -4; dy <= 4; ++dy)
            for (std::int32_t dx = -4; dx <= 4; ++dx)
                if (dx * dx + dy * dy <= 16)
                    canvas.put(cx + dx, cy + dy, 240, 240, 255, 255);
    }
    return canvas.write();
}

const StorySampleTexts& storySampleTexts() {
    return STORY_SAMPLE_TEXTS;
}

void appendStoryWindowFiles(std::vector<ContentFile>& files) {
    files.push_back({u"/spec_win/adv/parts/message_window_namever.rtex", &makeStoryWindowPicture});
    files.push_back({u"/spec_win/adv/parts/pageicon.rtex", &makeStoryPageIcon});
    files.push_back({u"/spec_win/adv/parts/waiticon.rtex", &makeStoryWaitIcon});
    // This path and the next are the header's STORY_PROLOGUE_ names with "/spec_win/" in front and
    // ".rtex" behind; a rename has to change both places.
    files.push_back({u"/spec_win/adv/bg/prologue_hall.rtex", &makeStoryPrologueBackground});
    files.push_back({u"/spec_win/adv/chr/prologue_figure.rtex", &makeStoryPrologueFigure});
}
