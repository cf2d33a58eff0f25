#include "tools/writers/fighter_figure.h"

#include <algorithm>
#include <utility>

namespace {

// Upright cells are 32 x 56 pixels, eight to a row in four rows; the lying cells, 64 x 32, fill
// the strip below them.
constexpr std::uint16_t FIGURE_UPRIGHT_WIDTH = 32;
constexpr std::uint16_t FIGURE_UPRIGHT_HEIGHT = 56;
constexpr std::uint16_t FIGURE_UPRIGHT_COLUMNS = 8;
constexpr std::uint16_t FIGURE_LYING_WIDTH = 64;
constexpr std::uint16_t FIGURE_LYING_HEIGHT = 32;
constexpr std::uint16_t FIGURE_LYING_TOP = 4 * FIGURE_UPRIGHT_HEIGHT;
// The feet stand two pixels above a cell's bottom edge, so that a foot's outline fits.
constexpr std::uint16_t FIGURE_FEET_ABOVE_BOTTOM = 2;

constexpr std::uint8_t FIGURE_INDEX_OUTLINE = 1;
constexpr std::uint8_t FIGURE_INDEX_BODY = 2;
constexpr std::uint8_t FIGURE_INDEX_LIMBS = 3;
constexpr std::uint8_t FIGURE_INDEX_HEAD = 4;
constexpr std::uint8_t FIGURE_INDEX_BACK_LIMBS = 5;

// The figure's proportions in standing heights (FIGURE_STANDING_PIXELS).
constexpr float FIGURE_HEAD_RADIUS = 0.11f;
constexpr float FIGURE_TORSO_SHARE = 0.3f; // torso half thickness per unit of widthShare
constexpr float FIGURE_MIN_TORSO_HALF = 0.03f;
constexpr float FIGURE_LIMB_SHARE = 0.45f; // limb half thickness per torso half thickness
constexpr float FIGURE_MIN_LIMB_HALF = 0.024f;

struct FigurePoint {
    float x; // toward the facing
    float y; // above the feet
};

// The joints of one pose.
struct FigureSkeleton {
    FigurePoint head, neck, hip;
    FigurePoint elbowFront, handFront, elbowBack, handBack;
    FigurePoint kneeFront, footFront, kneeBack, footBack;
};

// The cells by number; the first 27 are upright, the last lies down.
enum FigureCellNumber : std::uint16_t {
    FIGURE_CELL_STAND_A,
    FIGURE_CELL_STAND_B,
    FIGURE_CELL_WALK_A,
    FIGURE_CELL_WALK_B,
    FIGURE_CELL_CROUCH,
    FIGURE_CELL_LANDING,
    FIGURE_CELL_DASH,
    FIGURE_CELL_BACK_DASH,
    FIGURE_CELL_JUMP_RISE,
    FIGURE_CELL_JUMP_TOP,
    FIGURE_CELL_FALL,
    FIGURE_CELL_WIND_UP,
    FIGURE_CELL_STRIKE,
    FIGURE_CELL_CROUCH_STRIKE,
    FIGURE_CELL_AIR_STRIKE,
    FIGURE_CELL_GUARD,
    FIGURE_CELL_CROUCH_GUARD,
    FIGURE_CELL_AIR_GUARD,
    FIGURE_CELL_HIT,
    FIGURE_CELL_CROUCH_HIT,
    FIGURE_CELL_AIR_HIT,
    FIGURE_CELL_GET_UP,
    FIGURE_CELL_GRAB,
    FIGURE_CELL_THROW,
    FIGURE_CELL_APPEAL,
    FIGURE_CELL_CHARGE,
    FIGURE_CELL_BURST,
    FIGURE_CELL_LYING,
    FIGURE_CELL_COUNT,
};

// The joints of each cell's pose as x, y pairs in standing heights from the origin: head, neck,
// hip, front elbow and hand, back elbow and hand, front knee and foot, back knee and foot.
constexpr int FIGURE_JOINT_VALUES = 22;
constexpr float FIGURE_POSES[FIGURE_CELL_COUNT][FIGURE_JOINT_VALUES] = {
    // stand A, stand B (a breath lower)
    {0,    .89f, 0,    .78f, 0,    .48f, .08f, .62f,  .14f, .7f,   -.05f,
     .62f, .02f, .68f, .06f, .25f, .08f, .02f, -.05f, .25f, -.08f, .02f},
    {0,   .875f, 0,    .765f, 0,    .47f, .08f, .6f,   .14f, .68f,  -.05f,
     .6f, .02f,  .66f, .06f,  .25f, .08f, .02f, -.05f, .25f, -.08f, .02f},
    // walk A (stride), walk B (passing)
    {.02f, .88f, .02f, .77f, 0,    .47f, .02f, .6f,   -.06f, .52f,  .06f,
     .6f,  .12f, .54f, .1f,  .26f, .16f, .02f, -.06f, .24f,  -.14f, .02f},
    {.02f, .89f, .02f, .78f, 0,    .48f, .04f, .6f,   .04f, .5f,   .02f,
     .6f,  .02f, .5f,  .06f, .26f, .02f, .02f, -.02f, .26f, -.03f, .06f},
    // crouch, landing
    {.04f, .56f, .02f, .46f, -.02f, .24f, .1f,  .34f, .14f, .42f,  -.02f,
     .32f, .06f, .38f, .14f, .2f,   .1f,  .02f, .02f, .14f, -.12f, .02f},
    {.02f, .72f,  .02f, .62f, -.01f, .36f, .1f,  .5f,   .16f, .44f, -.08f,
     .5f,  -.14f, .44f, .1f,  .2f,   .1f,  .02f, -.06f, .18f, -.1f, .02f},
    // dash (leaning in), back dash (leaning away)
    {.16f, .8f,   .12f, .7f,  0,    .46f, .2f,  .56f,  .26f, .5f,  -.04f,
     .56f, -.12f, .5f,  .14f, .26f, .22f, .04f, -.08f, .22f, -.2f, .06f},
    {-.1f, .86f,  -.07f, .76f, 0,    .48f, .06f, .6f,   .12f, .66f,  -.12f,
     .62f, -.18f, .58f,  .08f, .26f, .14f, .06f, -.04f, .24f, -.06f, .02f},
    // jump rise (reaching up), jump top (tucked), fall (legs down, arms out)
    {.02f, .9f,   .02f, .8f, 0,   .5f,  .08f, .9f,   .1f,  1.02f, -.04f,
     .88f, -.04f, .98f, .1f, .3f, .06f, .1f,  -.02f, .26f, -.08f, .06f},
    {.04f, .86f, .03f, .76f, 0,    .5f,  .1f,  .64f, .16f, .7f,   -.04f,
     .64f, .04f, .72f, .14f, .46f, .08f, .28f, .08f, .38f, -.04f, .26f},
    {0,    .9f,   0,    .8f,  0,    .5f,  .1f,  .86f,  .16f, .94f,  -.1f,
     .86f, -.16f, .94f, .06f, .28f, .04f, .06f, -.06f, .28f, -.06f, .08f},
    // wind-up (arm drawn back), strike (arm thrown out)
    {-.02f, .88f,  -.02f, .77f, 0,    .47f, -.06f, .64f,  -.02f, .72f, -.08f,
     .62f,  -.04f, .68f,  .08f, .25f, .12f, .02f,  -.05f, .25f,  -.1f, .02f},
    {.06f, .88f,  .04f, .78f, 0,    .47f, .18f, .72f,  .32f, .74f,  -.06f,
     .64f, -.02f, .7f,  .1f,  .24f, .16f, .02f, -.06f, .24f, -.14f, .02f},
    // crouching strike (a low kick), air strike (a kick down and forward)
    {0,    .56f, 0,    .46f, -.04f, .24f, .08f, .36f,  .16f, .42f,  -.04f,
     .32f, .02f, .38f, .16f, .12f,  .3f,  .04f, -.02f, .12f, -.14f, .02f},
    {0,   .86f,  0,    .76f, 0,    .5f, .08f, .7f,  .12f, .8f,   -.08f,
     .7f, -.14f, .78f, .16f, .36f, .3f, .22f, .06f, .36f, -.04f, .28f},
    // guard, crouching guard, air guard: the arms crossed before the face
    {-.02f, .86f, -.02f, .76f, 0,    .46f, .12f, .68f,  .1f,  .84f, .1f,
     .62f,  .12f, .78f,  .08f, .24f, .12f, .02f, -.06f, .24f, -.1f, .02f},
    {.02f, .56f, 0,   .46f, -.02f, .24f, .14f, .42f, .12f, .56f,  .12f,
     .38f, .14f, .5f, .14f, .2f,   .1f,  .02f, .02f, .14f, -.12f, .02f},
    {.02f, .86f, .02f, .76f, 0,    .5f,  .14f, .68f, .12f, .84f,  .12f,
     .62f, .14f, .78f, .14f, .44f, .08f, .28f, .06f, .38f, -.04f, .26f},
    // hit, crouching hit, air hit: thrown back
    {-.1f, .84f, -.07f, .74f, .02f, .47f, .08f, .66f,  .06f, .8f,   -.12f,
     .7f,  -.2f, .72f,  .08f, .24f, .12f, .02f, -.04f, .24f, -.08f, .02f},
    {-.08f, .54f, -.06f, .44f, -.02f, .24f, .06f, .38f, .08f, .5f,   -.12f,
     .4f,   -.2f, .46f,  .14f, .2f,   .1f,  .02f, .02f, .14f, -.12f, .02f},
    {-.14f, .8f,   -.1f, .72f, .04f, .5f,  -.02f, .82f, .04f, .92f, -.18f,
     .7f,   -.26f, .76f, .14f, .34f, .22f, .2f,   .06f, .3f,  .12f, .12f},
    // get up (kneeling), grab (both arms reaching), throw (arms over the head)
    {.02f, .66f,  .02f, .56f, -.04f, .3f, .08f, .42f,  .1f,  .3f,   -.06f,
     .42f, -.02f, .3f,  .1f,  .28f,  .1f, .02f, -.02f, .04f, -.18f, .02f},
    {.1f,  .84f, .08f, .74f, 0,    .46f, .16f, .68f,  .3f,  .68f,  .14f,
     .64f, .28f, .62f, .1f,  .24f, .16f, .02f, -.06f, .24f, -.12f, .02f},
    {-.06f, .86f, -.04f, .76f, 0,    .47f, .1f,  .86f,  .18f, .98f,  .04f,
     .86f,  .12f, .98f,  .1f,  .24f, .14f, .02f, -.06f, .24f, -.12f, .02f},
    // appeal (one arm raised), charge (a low stance, fists drawn in), burst (spread wide)
    {0,    .89f,  0,   .78f, 0,    .48f, .06f, .9f,   .06f, 1.02f, -.12f,
     .62f, -.06f, .5f, .06f, .25f, .08f, .02f, -.05f, .25f, -.08f, .02f},
    {.02f, .7f,   .02f, .6f,  0,   .36f, .14f, .52f,  .08f, .44f,  -.1f,
     .52f, -.04f, .44f, .14f, .2f, .18f, .02f, -.12f, .2f,  -.18f, .02f},
    {0,    .9f,   0,    .8f,  0,    .5f, .14f, .88f,  .26f, .98f, -.14f,
     .88f, -.26f, .98f, .12f, .26f, .2f, .02f, -.12f, .26f, -.2f, .02f},
    // lying on the back, head behind
    {-.42f, .16f, -.3f, .16f, 0,   .16f, -.2f, .24f, -.08f, .26f, -.22f,
     .1f,   -.1f, .08f, .22f, .2f, .44f, .1f,  .2f,  .12f,  .42f, .06f},
};

constexpr std::array<FigureCell, FIGURE_CELL_COUNT> layFigureCells() {
    std::array<FigureCell, FIGURE_CELL_COUNT> cells{};
    for (std::uint16_t n = 0; n < FIGURE_CELL_LYING; ++n) {
        FigureCell& cell = cells[n];
        cell.x = static_cast<std::uint16_t>((n % FIGURE_UPRIGHT_COLUMNS) * FIGURE_UPRIGHT_WIDTH);
        cell.y = static_cast<std::uint16_t>((n / FIGURE_UPRIGHT_COLUMNS) * FIGURE_UPRIGHT_HEIGHT);
        cell.width = FIGURE_UPRIGHT_WIDTH;
        cell.height = FIGURE_UPRIGHT_HEIGHT;
        cell.originX = FIGURE_UPRIGHT_WIDTH / 2;
        cell.originY = FIGURE_UPRIGHT_HEIGHT - FIGURE_FEET_ABOVE_BOTTOM;
    }
    FigureCell& lying = cells[FIGURE_CELL_LYING];
    lying.x = 0;
    lying.y = FIGURE_LYING_TOP;
    lying.width = FIGURE_LYING_WIDTH;
    lying.height = FIGURE_LYING_HEIGHT;
    lying.originX = FIGURE_LYING_WIDTH / 2;
    lying.originY = FIGURE_LYING_HEIGHT - FIGURE_FEET_ABOVE_BOTTOM;
    return cells;
}

constexpr std::array<FigureCell, FIGURE_CELL_COUNT> FIGURE_CELLS = layFigureCells();

FigureSkeleton figureSkeletonOf(const float (&v)[FIGURE_JOINT_VALUES]) {
    auto at = [&v](int joint) { return FigurePoint{v[2 * joint], v[2 * joint + 1]}; };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10)};
}

// Whether p lies within half of the segment a-b (a capsule), all in standing heights.
bool figureInCapsule(FigurePoint p, FigurePoint a, FigurePoint b, float half) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = p.x - (a.x + t * dx);
    const float ey = p.y - (a.y + t * dy);
    return ex * ex + ey * ey <= half * half;
}

// Paints one capsule (a circle when a and b are one point) into the cell, visiting only the
// pixels of its bounding box; later shapes cover earlier ones.
void paintFigureCapsule(std::vector<std::uint8_t>& page, const FigureCell& cell, FigurePoint a,
                        FigurePoint b, float half, std::uint8_t index) {
    const float perPixel = FIGURE_STANDING_PIXELS;
    const auto column = [&](float x) { return x * perPixel + float(cell.originX) - 0.5f; };
    const auto row = [&](float y) { return float(cell.originY) - y * perPixel - 0.5f; };
    const int left = std::max(0, int(column(std::min(a.x, b.x) - half)) - 1);
    const int right = std::min(int(cell.width) - 1, int(column(std::max(a.x, b.x) + half)) + 1);
    const int top = std::max(0, int(row(std::max(a.y, b.y) + half)) - 1);
    const int bottom = std::min(int(cell.height) - 1, int(row(std::min(a.y, b.y) - half)) + 1);
    const float pixel = 1.0f / FIGURE_STANDING_PIXELS;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const FigurePoint p{(float(x) + 0.5f - float(cell.originX)) * pixel,
                                (float(cell.originY) - float(y) - 0.5f) * pixel};
            if (figureInCapsule(p, a, b, half))
                page[(cell.y + y) * FIGURE_PAGE_SIZE + cell.x + x] = index;
        }
}

// Back limbs first, then the torso, the front limbs and the head over them; then the outline.
void drawFigureCell(std::vector<std::uint8_t>& page, const FigureCell& cell,
                    const FigureSkeleton& s, float torso, float limb) {
    const std::pair<FigurePoint, FigurePoint> backLimbs[] = {{s.neck, s.elbowBack},
                                                             {s.elbowBack, s.handBack},
                                                             {s.hip, s.kneeBack},
                                                             {s.kneeBack, s.footBack}};
    const std::pair<FigurePoint, FigurePoint> frontLimbs[] = {{s.neck, s.elbowFront},
                                                              {s.elbowFront, s.handFront},
                                                              {s.hip, s.kneeFront},
                                                              {s.kneeFront, s.footFront}};
    for (const auto& [a, b] : backLimbs)
        paintFigureCapsule(page, cell, a, b, limb, FIGURE_INDEX_BACK_LIMBS);
    paintFigureCapsule(page, cell, s.neck, s.hip, torso, FIGURE_INDEX_BODY);
    for (const auto& [a, b] : frontLimbs)
        paintFigureCapsule(page, cell, a, b, limb, FIGURE_INDEX_LIMBS);
    paintFigureCapsule(page, cell, s.head, s.head, FIGURE_HEAD_RADIUS, FIGURE_INDEX_HEAD);
    // The outline: every empty pixel of the cell beside a drawn one.
    auto at = [&](int x, int y) -> std::uint8_t& {
        return page[(cell.y + y) * FIGURE_PAGE_SIZE + cell.x + x];
    };
    auto drawn = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < cell.width && y < cell.height &&
               at(x, y) > FIGURE_INDEX_OUTLINE;
    };
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (at(x, y) == 0 &&
                (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)))
                at(x, y) = FIGURE_INDEX_OUTLINE;
}

void putFigureColour(std::vector<std::uint8_t>& palette, std::uint8_t index, const FigureRgb& rgb) {
    palette[4 * index + 0] = 255;
    palette[4 * index + 1] = rgb[2];
    palette[4 * index + 2] = rgb[1];
    palette[4 * index + 3] = rgb[0];
}

std::uint16_t alternateFigureCell(std::uint16_t frame, std::uint16_t period, std::uint16_t a,
                                  std::uint16_t b) {
    return (frame / period) % 2 == 0 ? a : b;
}

} // namespace

std::span<const FigureCell> figureCells() {
    return FIGURE_CELLS;
}

std::vector<std::uint8_t> drawFigurePage(float widthShare) {
    std::vector<std::uint8_t> page(std::size_t{FIGURE_PAGE_SIZE} * FIGURE_PAGE_SIZE, 0);
    const float torso = std::max(FIGURE_MIN_TORSO_HALF, FIGURE_TORSO_SHARE * widthShare);
    const float limb = std::max(FIGURE_MIN_LIMB_HALF, FIGURE_LIMB_SHARE * torso);
    for (std::uint16_t n = 0; n < FIGURE_CELL_COUNT; ++n)
        drawFigureCell(page, FIGURE_CELLS[n], figureSkeletonOf(FIGURE_POSES[n]), torso, limb);
    return page;
}

std::vector<std::uint8_t> figurePalette(const FigureColours& colours) {
    std::vector<std::uint8_t> palette(1024, 0);
    putFigureColour(palette, FIGURE_INDEX_OUTLINE, colours.outline);
    putFigureColour(palette, FIGURE_INDEX_BODY, colours.body);
    putFigureColour(palette, FIGURE_INDEX_LIMBS, colours.limbs);
    putFigureColour(palette, FIGURE_INDEX_HEAD, colours.head);
    const FigureRgb darker{static_cast<std::uint8_t>(colours.limbs[0] * 3 / 4),
                           static_cast<std::uint8_t>(colours.limbs[1] * 3 / 4),
                           static_cast<std::uint8_t>(colours.limbs[2] * 3 / 4)};
    putFigureColour(palette, FIGURE_INDEX_BACK_LIMBS, darker);
    return palette;
}

std::uint16_t figureCellOf(FigurePose pose, std::uint16_t frame, bool striking) {
    switch (pose) {
    case FigurePose::STAND:
        return alternateFigureCell(frame, 8, FIGURE_CELL_STAND_A, FIGURE_CELL_STAND_B);
    case FigurePose::WALK:
        return alternateFigureCell(frame, 4, FIGURE_CELL_WALK_A, FIGURE_CELL_WALK_B);
    case FigurePose::CROUCH:
        return FIGURE_CELL_CROUCH;
    case FigurePose::LANDING:
        return FIGURE_CELL_LANDING;
    case FigurePose::DASH:
        return FIGURE_CELL_DASH;
    case FigurePose::BACK_DASH:
        return FIGURE_CELL_BACK_DASH;
    case FigurePose::JUMP_RISE:
        return FIGURE_CELL_JUMP_RISE;
    case FigurePose::JUMP_TOP:
        return FIGURE_CELL_JUMP_TOP;
    case FigurePose::FALL:
        return FIGURE_CELL_FALL;
    case FigurePose::STAND_ATTACK:
        return striking ? FIGURE_CELL_STRIKE : FIGURE_CELL_WIND_UP;
    case FigurePose::CROUCH_ATTACK:
        return striking ? FIGURE_CELL_CROUCH_STRIKE : FIGURE_CELL_CROUCH;
    case FigurePose::AIR_ATTACK:
        return striking ? FIGURE_CELL_AIR_STRIKE : FIGURE_CELL_JUMP_TOP;
    case FigurePose::GUARD:
        return FIGURE_CELL_GUARD;
    case FigurePose::CROUCH_GUARD:
        return FIGURE_CELL_CROUCH_GUARD;
    case FigurePose::AIR_GUARD:
        return FIGURE_CELL_AIR_GUARD;
    case FigurePose::HIT:
        return FIGURE_CELL_HIT;
    case FigurePose::CROUCH_HIT:
        return FIGURE_CELL_CROUCH_HIT;
    case FigurePose::AIR_HIT:
        return FIGURE_CELL_AIR_HIT;
    case FigurePose::LYING:
        return FIGURE_CELL_LYING;
    case FigurePose::GET_UP:
        return FIGURE_CELL_GET_UP;
    case FigurePose::GRAB:
        return FIGURE_CELL_GRAB;
    case FigurePose::THROW:
        return FIGURE_CELL_THROW;
    case FigurePose::APPEAL:
        return FIGURE_CELL_APPEAL;
    case FigurePose::CHARGE:
        return FIGURE_CELL_CHARGE;
    case FigurePose::BURST:
        return FIGURE_CELL_BURST;
    }
    return FIGURE_CELL_STAND_A;
}
