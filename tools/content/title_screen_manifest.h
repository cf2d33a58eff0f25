// The title screen's part-animation file (table entry 26, sheet row 41) and the maker logo's
// picture. The title page holds the background and glow cells, the lettered title, the two
// accent bars and, at the page rectangles the title shows at its foot, the band and the prompt.
// The colours are public so that the flow tests compute the expected pixels.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "tools/content/part_anime_manifest.h"

constexpr std::int32_t TITLE_PAGE_WIDTH = 1024;
constexpr std::int32_t TITLE_PAGE_HEIGHT = 704;
constexpr std::uint32_t TITLE_BACKGROUND_COLOUR = anime_sheet::rgba(18, 22, 48);
constexpr std::uint32_t TITLE_LETTER_COLOUR = anime_sheet::rgba(238, 186, 66);
constexpr std::uint32_t TITLE_BAR_COLOUR = anime_sheet::rgba(214, 60, 44);
// The band behind the prompt (page rectangle 0, 622, 702, 44) and the prompt's letters.
constexpr std::uint32_t TITLE_BAND_COLOUR = anime_sheet::rgba(34, 24, 64);
constexpr std::uint32_t TITLE_BAND_EDGE_COLOUR = anime_sheet::rgba(238, 186, 66);
constexpr std::uint32_t TITLE_PROMPT_COLOUR = anime_sheet::rgba(250, 250, 250);
// The title lettering's centre on the screen and its size there.
constexpr std::int32_t TITLE_LETTERS_CENTRE_Y = 250;
constexpr std::int32_t TITLE_BAR_Y = 356;

// The maker logo: a 1280 x 720 picture drawn at the layout's origin, its emblem a square of
// that colour centred at the point.
constexpr std::int32_t MAKER_LOGO_WIDTH = 1280;
constexpr std::int32_t MAKER_LOGO_HEIGHT = 720;
constexpr std::uint32_t MAKER_LOGO_BACKGROUND = anime_sheet::rgba(6, 6, 10);
constexpr std::uint32_t MAKER_LOGO_EMBLEM = anime_sheet::rgba(200, 40, 52);
constexpr std::int32_t MAKER_LOGO_EMBLEM_X = 640;
constexpr std::int32_t MAKER_LOGO_EMBLEM_Y = 290;
constexpr std::int32_t MAKER_LOGO_EMBLEM_SIZE = 200;

PartAnimeManifest titleScreenManifest();
// "/spec_win/rtex/logo_hxt.rtex".
RRef<RMemBlock> makeMakerLogoPicture();
