// The versus intro's content: its part-animation file (table entry 28, drawn without a sheet:
// every part takes its picture from a key the screen sets), the four screen pictures, the
// character cut-ins, partner icons and name plates, and the sprite fonts of its count and
// win-rate texts. Side 0's main character slides in on the left, side 1's on the right, with
// the "VS" emblem between them over a background split in the two sides' colours. The layout
// values are public so that the drawn checks compute where each picture lies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/content/content_files.h"
#include "tools/content/hud_content.h"
#include "tools/writers/ss_data_writer.h"

// A cut-in at rest: its picture's size and centre on the screen, per side.
constexpr std::int32_t VS_CUT_IN_WIDTH = 512;
constexpr std::int32_t VS_CUT_IN_HEIGHT = 256;
constexpr std::int32_t VS_CUT_IN_CENTRE_X[2] = {340, 940};
constexpr std::int32_t VS_CUT_IN_CENTRE_Y = 330;
// The cut-in's torso block, in picture pixels: the character's body colour.
constexpr std::int32_t VS_TORSO_X = 136;
constexpr std::int32_t VS_TORSO_Y = 120;
constexpr std::int32_t VS_TORSO_WIDTH = 240;
constexpr std::int32_t VS_TORSO_HEIGHT = 136;
// Steps the cut-in takes to slide in, and the length of its animation.
constexpr std::int32_t VS_CUT_IN_SLIDE_FRAMES = 15;
constexpr std::int32_t VS_CUT_IN_FRAMES = 240;
// The background picture (key 7), scaled to the whole screen.
constexpr std::int32_t VS_BACK_WIDTH = 320;
constexpr std::int32_t VS_BACK_HEIGHT = 180;
// The info plate's placeholders appear from this frame of animations 4 and 12.
constexpr std::int32_t VS_PLACEHOLDER_FIRST_FRAME = 10;
// The online information plate (animations 5 and 13): its centre on the screen for side 0
// (side 1 mirrors it about the middle), the user plate picture's size and offset from it, the
// name and win-rate placeholders' offsets, and the prompt icons' offset and height.
constexpr std::int32_t VS_ONLINE_PLATE_X = 320;
constexpr std::int32_t VS_ONLINE_PLATE_Y = 130;
constexpr std::int32_t VS_USER_PLATE_WIDTH = 184;
constexpr std::int32_t VS_USER_PLATE_HEIGHT = 40;
constexpr std::int32_t VS_USER_PLATE_DX = -100;
constexpr std::int32_t VS_USER_PLATE_DY = -50;
constexpr std::int32_t VS_NAME_DX = 60;
constexpr std::int32_t VS_NAME_DY = 0;
constexpr std::int32_t VS_RATE_DX = 190;
constexpr std::int32_t VS_RATE_DY = 40;
constexpr std::int32_t VS_ICON_DX = 80;
constexpr std::int32_t VS_ICON_Y = 660;

// The RGBA (red in the lowest byte) of a character's body in a colour: its cut-in's torso.
std::uint32_t versusCutInColour(std::int32_t character, std::int32_t colour);
// The RGBA of the background's left (side 0) and right halves.
std::uint32_t versusBackColour(int side);

// The part-animation file's description.
const ss_writer::File& versusIntroFile();
// Every picture of the screen, in a fixed order.
std::span<const HudPicture> versusIntroPictures();

// The .bin, the pictures and the two sprite fonts.
void appendVersusIntroFiles(std::vector<ContentFile>& files);
