/*
 * Describes the title screen as one page of picture cells plus three animations that place those
 * cells, and draws the maker logo as a finished texture. A cell's index in PAGE_CELLS is its
 * picture key, and the animations, the lettering and the manifest all rely on that.
 * titleScreenManifest gathers the cells, the animations and the lettering function into one value.
 * The logo takes a separate path: it draws its page at once, swaps the colour order and writes the
 * texture.
 */
#include "tools/content/title_screen_manifest.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/rtex_writer.h"
#include "tools/content/picture_cells.h"

// A namespace of its own: the generator's sources are built together.
namespace title_content {

using anime_sheet::PageCell;
using anime_sheet::rgba;
using ss_writer::DrawRecord;

// Zero has no alpha whatever the channel order, so cells in this colour stay see-through around
// the text drawn into them.
constexpr std::uint32_t CLEAR = 0;
constexpr std::uint32_t RTEX_BGRA = 1;
// Picture keys of the page.
constexpr std::uint16_t KEY_BACKGROUND = 0;
// The keys index PAGE_CELLS, so a new or moved cell needs its key changed with it.
constexpr std::uint16_t KEY_GLOW = 1;
constexpr std::uint16_t KEY_LETTERS = 2;
constexpr std::uint16_t KEY_BAR = 3;
constexpr std::uint16_t KEY_BAR_2 = 4;
constexpr std::uint16_t KEY_FLASH = 5;
constexpr std::uint16_t KEY_BAND = 6;
constexpr std::uint16_t KEY_PROMPT = 7;

// Position, size, fill and outline of each cell. The cells do not overlap; for example, the prompt
// ends at row 619 and the band starts at 622. Cells that get stretched have an outline equal to
// their fill, so no border shows when they are scaled. The two CLEAR cells are the room for
// drawTitleLettering's text.
constexpr PageCell PAGE_CELLS[] = {
    {0, 0, 64, 64, TITLE_BACKGROUND_COLOUR, TITLE_BACKGROUND_COLOUR},
    {64, 0, 64, 64, rgba(70, 96, 190), rgba(70, 96, 190)},
    {0, 96, 1024, 176, CLEAR, CLEAR},
    {128, 0, 64, 16, TITLE_LETTER_COLOUR, TITLE_LETTER_COLOUR},
    {192, 0, 64, 16, TITLE_BAR_COLOUR, TITLE_BAR_COLOUR},
    {256, 0, 64, 64, rgba(255, 255, 255), rgba(255, 255, 255)},
    {0, 622, 702, 44, TITLE_BAND_COLOUR, TITLE_BAND_EDGE_COLOUR},
    {84, 588, 540, 32, CLEAR, CLEAR},
};

constexpr std::string_view TITLE_WORD = "MORVANE";
constexpr std::int32_t TITLE_WORD_SCALE = 20;
constexpr std::string_view SUBTITLE = "VERSUS FIGHTING";
constexpr std::int32_t SUBTITLE_SCALE = 3;
constexpr std::string_view PROMPT = "PRESS START BUTTON";
constexpr std::int32_t PROMPT_SCALE = 4;

// The title lettering with a dark drop shadow, the subtitle under it, and the prompt.
void drawTitleLettering(std::vector<std::uint8_t>& pixels, std::int32_t width,
                        std::int32_t height) {
    picture_cells::Canvas canvas{pixels, width, height};
    const PageCell& letters = PAGE_CELLS[KEY_LETTERS];
    const std::int32_t wordWidth = picture_cells::labelWidth(TITLE_WORD, TITLE_WORD_SCALE);
    // Half of the spare width goes on the left, so the word stays centred when its text or scale
    // changes, as long as it fits the cell.
    const std::int32_t x = letters.x + (letters.width - wordWidth) / 2;
    const std::int32_t y = letters.y + 4;
    // The shadow goes down first, 6 pixels right and below; drawn second, it would cover the
    // letters.
    picture_cells::drawLabel(canvas, x + 6, y + 6, TITLE_WORD_SCALE, TITLE_WORD,
                             rgba(70, 20, 16));
    picture_cells::drawLabel(canvas, x, y, TITLE_WORD_SCALE, TITLE_WORD, TITLE_LETTER_COLOUR);
    const std::int32_t subtitleWidth = picture_cells::labelWidth(SUBTITLE, SUBTITLE_SCALE);
    picture_cells::drawLabel(canvas, letters.x + (letters.width - subtitleWidth) / 2,
                             y + picture_cells::labelHeight(TITLE_WORD_SCALE) + 10,
                             SUBTITLE_SCALE, SUBTITLE, rgba(220, 226, 240));
    const PageCell& prompt = PAGE_CELLS[KEY_PROMPT];
    const std::int32_t promptWidth = picture_cells::labelWidth(PROMPT, PROMPT_SCALE);
    picture_cells::drawLabel(canvas, prompt.x + (prompt.width - promptWidth) / 2,
                             prompt.y + (prompt.height - picture_cells::labelHeight(PROMPT_SCALE)) /
                                            2,
                             PROMPT_SCALE, PROMPT, TITLE_PROMPT_COLOUR);
}

// The part number is the position in the animation's parts list, and the key picks the cell.
// Positions count from the middle of a 1280 x 720 screen, which is why callers subtract 360 from
// the y constants.
DrawRecord recordOf(std::uint16_t part, std::uint16_t key, std::int32_t x, std::int32_t y,
                    float scaleX = 1.0f, float scaleY = 1.0f, std::uint16_t alpha = 255) {
    return cellRecord(part, PAGE_CELLS[key], x, y, scaleX, scaleY, alpha);
}

// Starts fast and settles slowly, from 0 at frame 0 to 1 at the last frame, and stays at 1 beyond
// it. With 40 frames, frame 13 gives t = 1/3 and a result of 1 - 4/9, about 0.56. It needs at
// least 2 frames, because it divides by frames - 1.
float eased(std::int32_t frame, std::int32_t frames) {
    const float t = std::min(1.0f, static_cast<float>(frame) / static_cast<float>(frames - 1));
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// The background: the dark field, a slow glow sweeping across it and a horizon line.
ss_writer::Animation background() {
    constexpr std::int32_t FRAMES = 240;
    ss_writer::Animation animation;
    animation.parts = {{"bg", KEY_BACKGROUND}, {"sweep", KEY_GLOW}, {"horizon", KEY_GLOW}};
    for (std::int32_t f = 0; f < FRAMES; ++f) {
        // Runs from -900 to 900. The product has to come before the integer division: f / 239
        // alone would be 0 until the last frame. Frame 120 gives 216000 / 239 = 903, so x is 3.
        const std::int32_t sweepX = -900 + 1800 * f / (FRAMES - 1);
        // The 64-pixel glow cell becomes a faint strip 192 wide and 768 high, which is taller than
        // the screen.
        DrawRecord sweep = recordOf(1, KEY_GLOW, sweepX, 0, 3.0f, 12.0f, 60);
        sweep.rotation = 18.0f;
        // The 64-pixel background cell times 20 and 11.25 gives 1280 x 720. The horizon is the
        // glow cell again, squeezed to about 4 pixels high.
        animation.frames.push_back(
            {{recordOf(0, KEY_BACKGROUND, 0, 0, 20.0f, 11.25f), sweep,
              recordOf(2, KEY_GLOW, 0, TITLE_BAR_Y + 150 - 360, 20.0f, 0.06f, 150)}});
    }
    return animation;
}

// The lettering grows into place and stays.
ss_writer::Animation lettering() {
    constexpr std::int32_t FRAMES = 40;
    ss_writer::Animation animation;
    animation.parts = {{"logo", KEY_LETTERS}};
    for (std::int32_t f = 0; f < FRAMES; ++f) {
        const float t = eased(f, FRAMES);
        // The scale falls from 1.25 to 1.0 while the alpha rises from 0 to 255, so the lettering
        // fades in oversized and settles at its drawn size. At frame 13 the scale is about 1.11
        // and the alpha 141.
        const float scale = 1.25f - 0.25f * t;
        animation.frames.push_back({{recordOf(0, KEY_LETTERS, 0, TITLE_LETTERS_CENTRE_Y - 360, scale,
                                              scale, static_cast<std::uint16_t>(255.0f * t))}});
    }
    return animation;
}

// The accent bars open out from the middle; a flash the title hides.
ss_writer::Animation bars() {
    constexpr std::int32_t FRAMES = 40;
    ss_writer::Animation animation;
    animation.parts = {{"bar", KEY_BAR}, {"bar_2", KEY_BAR_2}, {"flash", KEY_FLASH}};
    for (std::int32_t f = 0; f < FRAMES; ++f) {
        const float t = eased(f, FRAMES);
        // The bars grow from no width to 64 x 14 = 896 and 64 x 10 = 640 pixels, the second one 14
        // pixels below the first. The flash fills the screen at full alpha in frame 0 and has
        // faded to 0 in the last frame.
        animation.frames.push_back(
            {{recordOf(0, KEY_BAR, 0, TITLE_BAR_Y - 360, 14.0f * t, 0.5f),
              recordOf(1, KEY_BAR_2, 0, TITLE_BAR_Y + 14 - 360, 10.0f * t, 0.25f),
              recordOf(2, KEY_FLASH, 0, 0, 20.0f, 11.25f,
                       static_cast<std::uint16_t>(255.0f * (1.0f - t)))}});
    }
    return animation;
}

// Exchanges bytes 0 and 2 of each pixel in place. The size must be a multiple of 4, and a second
// call undoes the first.
void swapRedBlue(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
}

} // namespace title_content

using namespace title_content;

PartAnimeManifest titleScreenManifest() {
    PartAnimeManifest manifest = partAnimeManifestAt(26, 41, u"/spec_win/ssdata/title/title",
                                                     TITLE_PAGE_WIDTH, TITLE_PAGE_HEIGHT);
    // Registers each cell under its index, which is what makes the KEY_ constants valid picture
    // keys.
    for (std::uint16_t key = 0; key < std::size(PAGE_CELLS); ++key)
        manifest.pictures.push_back({key, PAGE_CELLS[key]});
    // The order fixes the animation numbers: background 0, lettering 1, bars 2.
    manifest.file.animations = {title_content::background(), title_content::lettering(),
                                title_content::bars()};
    manifest.drawMarks = &title_content::drawTitleLettering;
    return manifest;
}

RRef<RMemBlock> makeMakerLogoPicture() {
    const std::int32_t half = MAKER_LOGO_EMBLEM_SIZE / 2;
    const std::int32_t left = MAKER_LOGO_EMBLEM_X - half;
    const std::int32_t top = MAKER_LOGO_EMBLEM_Y - half;
    // Nested squares, listed from the outside in; the second has the page's background colour, so
    // the emblem looks like a frame around the small inner square. The fixed insets are centred
    // for an emblem 200 wide: 40 + 120 + 40 and 70 + 60 + 70.
    const PageCell cells[] = {
        {left, top, MAKER_LOGO_EMBLEM_SIZE, MAKER_LOGO_EMBLEM_SIZE, MAKER_LOGO_EMBLEM,
         rgba(250, 250, 250)},
        {left + 40, top + 40, 120, 120, MAKER_LOGO_BACKGROUND, rgba(250, 250, 250)},
        {left + 70, top + 70, 60, 60, rgba(250, 250, 250), rgba(250, 250, 250)},
    };
    std::vector<std::uint8_t> pixels =
        anime_sheet::drawPage(MAKER_LOGO_WIDTH, MAKER_LOGO_HEIGHT, cells, MAKER_LOGO_BACKGROUND);
    picture_cells::Canvas canvas{pixels, MAKER_LOGO_WIDTH, MAKER_LOGO_HEIGHT};
    constexpr std::string_view NAME = "MORVANE PROJECT";
    constexpr std::int32_t NAME_SCALE = 6;
    picture_cells::drawLabel(canvas, (MAKER_LOGO_WIDTH - picture_cells::labelWidth(NAME, NAME_SCALE)) / 2,
                             top + MAKER_LOGO_EMBLEM_SIZE + 48, NAME_SCALE, NAME,
                             rgba(236, 236, 240));
    // Comes after all drawing, so that cells, background and label are converted together;
    // anything drawn later would show red and blue exchanged.
    title_content::swapRedBlue(pixels);
    return writeRtexFile(RTEX_BGRA, MAKER_LOGO_WIDTH, MAKER_LOGO_HEIGHT, MAKER_LOGO_WIDTH,
                         MAKER_LOGO_HEIGHT, pixels.data(), static_cast<std::uint32_t>(pixels.size()),
                         true);
}
