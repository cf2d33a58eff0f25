// The drawn placeholder figure of a generated fighter: a silhouette of a head, a torso and four
// limbs in one pose per cell, on one page of 8-bit palette indices, coloured by a small palette.
// The fighter fixture writer turns a motion's pose group and frame into one of these cells.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The picture groups of the motions: which pose a motion shows. The attack groups show a
// wind-up pose, and their strike pose on the frames that have attack boxes.
enum class FigurePose : std::uint8_t {
    STAND, // two breathing poses, eight frames each
    WALK,  // two steps, four frames each
    CROUCH,
    LANDING,
    DASH,
    BACK_DASH,
    JUMP_RISE,
    JUMP_TOP,
    FALL,
    STAND_ATTACK,
    CROUCH_ATTACK,
    AIR_ATTACK,
    GUARD,
    CROUCH_GUARD,
    AIR_GUARD,
    HIT,
    CROUCH_HIT,
    AIR_HIT,
    LYING,
    GET_UP,
    GRAB,
    THROW,
    APPEAL,
    CHARGE,
    BURST,
};

// A colour as red, green, blue.
using FigureRgb = std::array<std::uint8_t, 3>;

// The figure's palette entries: 1 outline, 2 torso, 3 front limbs, 4 head, 5 back limbs (the
// front limbs' colour, darker). Entry 0 and the rest are transparent.
struct FigureColours {
    FigureRgb outline{16, 16, 24};
    FigureRgb body{200, 200, 200};
    FigureRgb limbs{160, 160, 160};
    FigureRgb head{240, 208, 176};
};

constexpr std::uint16_t FIGURE_PAGE_SIZE = 256; // the page is square
// The standing figure spans this many pixels from its feet to the top of its head, so a fighter
// of height h units is drawn at h / FIGURE_STANDING_PIXELS units a pixel.
constexpr int FIGURE_STANDING_PIXELS = 50;

// One cell's rectangle on the page and its origin: the pixel corner that sits at the object's
// position (the point between the feet on the ground), relative to the rectangle's top left.
struct FigureCell {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t originX = 0;
    std::uint16_t originY = 0;
};

// Every cell of the page, by cell number.
std::span<const FigureCell> figureCells();

// The page (FIGURE_PAGE_SIZE squared indices, row by row) of a figure whose body width is
// widthShare of its height (the asset row's width / height); the torso and limbs thicken with it.
// Pixels outside the cells are 0. The same share always gives the same bytes.
std::vector<std::uint8_t> drawFigurePage(float widthShare);

// 256 colours of 4 bytes each (alpha, blue, green, red), as the .rani palette tables hold them.
std::vector<std::uint8_t> figurePalette(const FigureColours& colours);

// The cell a motion of the pose group shows on a frame; striking: the frame has attack boxes.
std::uint16_t figureCellOf(FigurePose pose, std::uint16_t frame, bool striking);
