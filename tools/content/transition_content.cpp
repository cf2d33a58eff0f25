#include "tools/content/transition_content.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/render/rtex_writer.h"
#include "game/app/screen_transition.h"

namespace {

constexpr std::uint32_t RTEX_FORMAT_BGRA = 1;
constexpr std::int32_t FIRST_MASK_TYPE = 3;
constexpr std::int32_t MASK_COUNT = SCREEN_TRANSITION_TYPES - FIRST_MASK_TYPE;
constexpr float W = static_cast<float>(TRANSITION_MASK_WIDTH);
constexpr float H = static_cast<float>(TRANSITION_MASK_HEIGHT);
constexpr float FULL_TURN = 2.0f * std::numbers::pi_v<float>;

std::uint8_t grey(float brightness) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(brightness, 0.0f, 1.0f) * 255.0f));
}

float fraction(float v) {
    return v - std::floor(v);
}

// Distance from (cx, cy) relative to the farthest corner.
float radial(float x, float y, float cx, float cy) {
    const float far = std::hypot(std::max(cx, W - cx), std::max(cy, H - cy));
    return std::hypot(x - cx, y - cy) / far;
}

// Brightness of a spiral of `turns` turns around the centre, turning the other way when
// reversed: angle and distance together decide.
float spiral(float x, float y, float turns, bool reversed) {
    float angle = std::atan2(y - H * 0.5f, x - W * 0.5f) / FULL_TURN + 0.5f;
    if (reversed)
        angle = 1.0f - angle;
    const float d = radial(x, y, W * 0.5f, H * 0.5f);
    return 1.0f - fraction(angle + d * turns) * 0.5f - d * 0.5f;
}

// A fixed hash of a block, for the mosaic's order of blocks.
float blockOrder(std::int32_t bx, std::int32_t by) {
    std::uint32_t h = static_cast<std::uint32_t>(bx) * 73856093u ^
                      static_cast<std::uint32_t>(by) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFF) / 255.0f;
}

float maskBrightness(std::int32_t type, float x, float y) {
    switch (type) {
    case 3: // ball_DU: a ball rising from the bottom
        return 1.0f - radial(x, y, W * 0.5f, H);
    case 4: // BRD_LR: left to right
        return 1.0f - x / (W - 1.0f);
    case 5: // BRD_SLR: stripes, each wiped left to right
        return 1.0f - std::fmod(x, 80.0f) / 79.0f;
    case 6: // focus_L: one large circle closing on the centre
        return radial(x, y, W * 0.5f, H * 0.5f);
    case 7: // focus_m: middle-sized circles
        return fraction(radial(x, y, W * 0.5f, H * 0.5f) * 2.0f);
    case 8: // focus_s: small circles
        return fraction(radial(x, y, W * 0.5f, H * 0.5f) * 4.0f);
    case 9: // kesa: a diagonal from the top left
        return 1.0f - (x / W + y / H) * 0.5f;
    case 10: // mosaic: 40-pixel blocks in a fixed random order
        return blockOrder(static_cast<std::int32_t>(x) / 40, static_cast<std::int32_t>(y) / 40);
    case 11: // move_LR
        return 1.0f - x / (W - 1.0f);
    case 12: // move_RL
        return x / (W - 1.0f);
    case 13: // puch: opening from the centre
        return 1.0f - radial(x, y, W * 0.5f, H * 0.5f);
    case 14: // puch_LR: opening sideways from the centre line
        return 1.0f - std::fabs(x - W * 0.5f) / (W * 0.5f);
    case 15: // slash_UD: a slanted cut from top to bottom
        return 1.0f - std::clamp((y + (x - W * 0.5f) * 0.3f) / H, 0.0f, 1.0f);
    case 16: // spiral_L
        return spiral(x, y, 1.0f, false);
    case 17: // spiral_m
        return spiral(x, y, 2.0f, false);
    case 18: // spiral_mz: the other way round
        return spiral(x, y, 2.0f, true);
    case 19: // spiral_s
        return spiral(x, y, 4.0f, false);
    case 20: // wipe_ur: from the lower left toward the upper right
        return 1.0f - (x / W + (H - y) / H) * 0.5f;
    case 21: // wipe_ur_rv: the same wipe from the upper right
        return (x / W + (H - y) / H) * 0.5f;
    default:
        return 0.0f;
    }
}

RRef<RMemBlock> writeBgra(std::int32_t width, std::int32_t height,
                          const std::vector<std::uint8_t>& bgra) {
    return writeRtexFile(RTEX_FORMAT_BGRA, static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(height), bgra.data(),
                         static_cast<std::uint32_t>(bgra.size()), true);
}

// A bar of the strip colour, its top and bottom two rows lighter.
RRef<RMemBlock> makeStrip(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4);
    for (std::int32_t y = 0; y < height; ++y) {
        const bool edge = y < 2 || y >= height - 2;
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * width + x) * 4];
            const int lift = edge ? 60 : 0;
            p[0] = static_cast<std::uint8_t>(GUIDE_STRIP_RGB[2] + lift);
            p[1] = static_cast<std::uint8_t>(GUIDE_STRIP_RGB[1] + lift);
            p[2] = static_cast<std::uint8_t>(GUIDE_STRIP_RGB[0] + lift);
            p[3] = 255;
        }
    }
    return writeBgra(width, height, bgra);
}

template <std::size_t N> RRef<RMemBlock> makeMaskAt() {
    return makeTransitionMask(FIRST_MASK_TYPE + static_cast<std::int32_t>(N));
}

template <std::size_t... N>
void appendMasks(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back(
         {screenTransitionMaskPath(FIRST_MASK_TYPE + static_cast<std::int32_t>(N)),
          &makeMaskAt<N>}),
     ...);
}

} // namespace

std::uint8_t transitionMaskValue(std::int32_t type, std::int32_t x, std::int32_t y) {
    if (type < FIRST_MASK_TYPE || type >= SCREEN_TRANSITION_TYPES)
        return 0;
    return grey(maskBrightness(type, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

RRef<RMemBlock> makeTransitionMask(std::int32_t type) {
    if (type < FIRST_MASK_TYPE || type >= SCREEN_TRANSITION_TYPES)
        return nullptr;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(TRANSITION_MASK_WIDTH) *
                                   TRANSITION_MASK_HEIGHT * 4);
    std::size_t i = 0;
    for (std::int32_t y = 0; y < TRANSITION_MASK_HEIGHT; ++y) {
        for (std::int32_t x = 0; x < TRANSITION_MASK_WIDTH; ++x) {
            const std::uint8_t v = transitionMaskValue(type, x, y);
            bgra[i++] = v;
            bgra[i++] = v;
            bgra[i++] = v;
            bgra[i++] = 255;
        }
    }
    return writeBgra(TRANSITION_MASK_WIDTH, TRANSITION_MASK_HEIGHT, bgra);
}

RRef<RMemBlock> makeGuideLongStrip() {
    return makeStrip(GUIDE_LONG_STRIP_WIDTH, GUIDE_LONG_STRIP_HEIGHT);
}

RRef<RMemBlock> makeGuideSmallStrip() {
    return makeStrip(GUIDE_SMALL_STRIP_WIDTH, GUIDE_SMALL_STRIP_HEIGHT);
}

void appendTransitionFiles(std::vector<ContentFile>& files) {
    appendMasks(files, std::make_index_sequence<MASK_COUNT>{});
    files.push_back({u"/spec_win/ui/button_guide_long.rtex", &makeGuideLongStrip});
    // The file name is kept as the data has it.
    files.push_back({u"/spec_win/ui/botton_contlole_minigide.rtex", &makeGuideSmallStrip});
}
