// The result screens' and game over's content: the result sheet (part-animation entry 31 with
// sheet row 46: the winner page, the players' panels with their gauge, level and counter
// placeholders, the continue prompt and its digits), game over's sheet (entry 32, row 47), the
// winner pictures, icons and plates, the gauge pictures, the sprite fonts of the point labels and
// the level-up scenes. The layout values are public so that the drawn checks compute where each
// picture lies.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/content/content_files.h"
#include "tools/content/hud_content.h"
#include "tools/content/part_anime_manifest.h"

// The winner picture: 128 x 192 pixels drawn at 2.5 times, centred here per winner side.
constexpr std::int32_t RESULT_WINNER_WIDTH = 128;
constexpr std::int32_t RESULT_WINNER_HEIGHT = 192;
constexpr float RESULT_WINNER_SCALE = 2.5f;
constexpr std::int32_t RESULT_WINNER_CENTRE_X[2] = {340, 940};
constexpr std::int32_t RESULT_WINNER_CENTRE_Y = 300;
// The winner picture's torso block, in picture pixels: the character's body colour.
constexpr std::int32_t RESULT_TORSO_X = 24;
constexpr std::int32_t RESULT_TORSO_Y = 80;
constexpr std::int32_t RESULT_TORSO_WIDTH = 80;
constexpr std::int32_t RESULT_TORSO_HEIGHT = 100;
// The winner's name plates (the versus intro's 256 x 48 plates by long name, drawn at full
// size) on the other half of the screen.
constexpr std::int32_t RESULT_NAME_CENTRE_X[2] = {900, 380};
constexpr std::int32_t RESULT_MAIN_NAME_Y = 150;
constexpr std::int32_t RESULT_PARTNER_NAME_Y = 210;
constexpr std::int32_t RESULT_NAME_WIDTH = 256;
constexpr std::int32_t RESULT_NAME_HEIGHT = 48;
// The quote band behind the win quote (from x 0 to 1280), its final alpha and colour.
constexpr std::int32_t RESULT_BAND_TOP = 480;
constexpr std::int32_t RESULT_BAND_HEIGHT = 128;
constexpr std::uint32_t RESULT_BACKGROUND_COLOUR = anime_sheet::rgba(26, 30, 58);
constexpr std::uint32_t RESULT_BAND_COLOUR = anime_sheet::rgba(70, 24, 60);
// Frames of the band's slide; the screen holds its frame 71.
constexpr std::int32_t RESULT_BAND_FRAMES = 72;
// The continue prompt's plate, centred here, with its lettering; the countdown's digits (white)
// stand below it.
constexpr std::int32_t RESULT_PROMPT_CENTRE_X = 640;
constexpr std::int32_t RESULT_PROMPT_CENTRE_Y = 250;
constexpr std::int32_t RESULT_PROMPT_WIDTH = 512;
constexpr std::int32_t RESULT_PROMPT_HEIGHT = 64;
constexpr std::uint32_t RESULT_PROMPT_LETTERS = anime_sheet::rgba(250, 210, 60);
constexpr std::uint32_t RESULT_DIGIT_COLOUR = anime_sheet::rgba(250, 250, 250);
// The continue digit strip: digit d at frame 30 (9 - d) of animation 40.
constexpr std::int32_t RESULT_DIGIT_FRAMES = 300;
// Game over's lettering.
constexpr std::uint32_t GAME_OVER_BACKGROUND = anime_sheet::rgba(30, 6, 8);
constexpr std::uint32_t GAME_OVER_LETTERS = anime_sheet::rgba(220, 40, 40);
constexpr std::int32_t GAME_OVER_FRAMES = 60;
constexpr std::int32_t GAME_OVER_LETTERS_Y = 360;

// The RGBA (red in the lowest byte) of a winner picture's torso for that character and colour
// id (0..7).
std::uint32_t resultWinnerColour(std::int32_t character, std::int32_t colour);

PartAnimeManifest resultScreenManifest();
PartAnimeManifest gameOverManifest();
// Every picture of the result screens, in a fixed order.
std::span<const HudPicture> resultScreenPictures();

// The pictures, the sprite fonts of UI anime 11 and 12 and the two level-up scenes (the sheets
// come with the part-animation manifests).
void appendResultScreenFiles(std::vector<ContentFile>& files);
