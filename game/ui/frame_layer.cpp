/*
 * Builds a resizable box from nine sprites of one sheet: corners keep their size, edges stretch
 * along one axis and the centre along both. The frame setters choose what each sprite shows, and
 * the edge setters also record the border thickness. Edge and size changes call markDirty, and
 * update runs layOut while m_dirty is set, so several changes can share one layout.
 */
#include "game/ui/frame_layer.h"

#include "game/ui/layer_mapping.h"
#include "game/ui/layer_pools.h"

static_assert(alignof(LFrameLayer) <= RMemPool::ALIGNMENT);

void* LFrameLayer::operator new(std::size_t size) noexcept {
    return frameLayerPool().allocObject(size);
}

void LFrameLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LFrameLayer::LFrameLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet)
    : LLayer(renderGroup, priority) {
    // The pieces share the sheet, render group and priority. They are separate sprites, not
    // children of a group, so layOut has to give them world coordinates.
    for (RRef<LAnimeSprite>& piece : m_pieces)
        piece = RRef<LAnimeSprite>(new LAnimeSprite(sheet, renderGroup, priority));
}

// Each piece leaves its screen as it is destroyed.
LFrameLayer::~LFrameLayer() = default;

LAnimeSprite* LFrameLayer::piece(int index) const {
    return index >= 0 && index < PIECE_COUNT ? m_pieces[index].get() : nullptr;
}

// The index is not checked as it is in piece(), so callers must pass 0..PIECE_COUNT - 1. The frame
// number is handed over as the sprite's time, and applyFrame must run before frameFound is read.
bool LFrameLayer::showFrame(int index, std::uint16_t row, std::uint16_t frame) {
    LAnimeSprite* sprite = m_pieces[index].get();
    if (!sprite)
        return false;
    sprite->setRow(row);
    sprite->setTime(static_cast<float>(frame));
    sprite->applyFrame();
    return sprite->frameFound();
}

void LFrameLayer::setEdge(int index, int border, std::uint16_t row, std::uint16_t frame,
                          bool useWidth) {
    const bool found = showFrame(index, row, frame);
    const LAnimeSprite* sprite = m_pieces[index].get();
    // Borders 0 to 3 are left, right, top and bottom. Left and right take the frame's width, top
    // and bottom its height; a missing frame gives 0, so the inner box reaches the outer edge
    // there.
    m_border[border] =
        found && sprite ? (useWidth ? sprite->frame().width : sprite->frame().height) : 0;
    markDirty();
}

void LFrameLayer::setLeftFrame(std::uint16_t row, std::uint16_t frame) {
    setEdge(LEFT, 0, row, frame, true);
}

void LFrameLayer::setRightFrame(std::uint16_t row, std::uint16_t frame) {
    setEdge(RIGHT, 1, row, frame, true);
}

void LFrameLayer::setTopFrame(std::uint16_t row, std::uint16_t frame) {
    setEdge(TOP, 2, row, frame, false);
}

void LFrameLayer::setBottomFrame(std::uint16_t row, std::uint16_t frame) {
    setEdge(BOTTOM, 3, row, frame, false);
}

void LFrameLayer::clearFrames() {
    for (int index = 0; index < PIECE_COUNT; ++index)
        showFrame(index, LAnimeSprite::NO_ROW, 0);
    for (std::int16_t& border : m_border)
        border = 0;
    markDirty();
}

// The frames run left to right, top to bottom, all from row 0 of the sheet.
void LFrameLayer::setFrames(const std::array<std::uint16_t, 9>& frames) {
    showFrame(TOP_LEFT, 0, frames[0]);
    setTopFrame(0, frames[1]);
    showFrame(TOP_RIGHT, 0, frames[2]);
    setLeftFrame(0, frames[3]);
    showFrame(CENTRE, 0, frames[4]);
    setRightFrame(0, frames[5]);
    showFrame(BOTTOM_LEFT, 0, frames[6]);
    setBottomFrame(0, frames[7]);
    showFrame(BOTTOM_RIGHT, 0, frames[8]);
    markDirty();
}

void LFrameLayer::setBarFrames(std::uint16_t left, std::uint16_t centre, std::uint16_t right) {
    // Clearing first removes the corners, top and bottom of an earlier box. Their borders become
    // 0, so the three bar pieces take the full height.
    clearFrames();
    setLeftFrame(0, left);
    showFrame(CENTRE, 0, centre);
    setRightFrame(0, right);
}

void LFrameLayer::setSize(float width, float height) {
    m_width = width;
    m_height = height;
    markDirty();
}

// Uses the current size, so setSize has to come first; a later setSize keeps the centre and moves
// the corner. A 200 by 100 box at (10, 20) gets position (110, 70).
void LFrameLayer::setTopLeft(float x, float y) {
    setPosition(x + m_width / 2.0f, y + m_height / 2.0f);
}

void LFrameLayer::update() {
    if (m_dirty)
        layOut();
}

namespace {

void placePiece(LAnimeSprite* piece, const LLayer& layer, float x, float y, float z, float sx,
                float sy) {
    if (!piece)
        return;
    mapLook(*piece, layer);
    piece->setPosition(x, y);
    piece->setScale(sx, sy);
    piece->setDepth(z);
}

} // namespace

// The outer box is centred on the world position by the unscaled size; the inner box is the
// outer box scaled by the world scale less the borders. The edges and the centre stretch by the
// centre frame's scale; a centre without a frame gives them scale 0.
void LFrameLayer::layOut() {
    // With world position (400, 300), size 200 by 100, scale 1 and borders of 16, the inner box
    // runs from (316, 266) to (484, 334). At scale 2 the outer left stays 300 and the inner right
    // becomes 684, so the box grows to the right and down.
    const float l = worldX() - m_width / 2.0f;
    const float t = worldY() - m_height / 2.0f;
    const float z = worldZ();
    const float il = l + leftBorder();
    const float ir = l + m_width * worldScaleX() - rightBorder();
    const float it = t + topBorder();
    const float ib = t + m_height * worldScaleY() - bottomBorder();
    float cw = 0.0f;
    float ch = 0.0f;
    if (const LAnimeSprite* centre = m_pieces[CENTRE].get(); centre && centre->frameFound()) {
        cw = centre->frame().width;
        ch = centre->frame().height;
    }
    // For an inner box 168 by 68 and a centre frame 8 by 8 the scales are 21 and 8.5. The zero
    // test keeps a missing centre from dividing by 0.
    const float sx = cw != 0.0f ? (ir - il) / cw : 0.0f;
    const float sy = ch != 0.0f ? (ib - it) / ch : 0.0f;
    struct Placement {
        int piece;
        float x, y, sx, sy;
    };
    // Right and bottom pieces start at the inner box's far edges. Corners are not stretched, so
    // they meet the edges without a gap or overlap only if their frames match the border sizes.
    const Placement placements[PIECE_COUNT] = {
        {TOP_LEFT, l, t, 1.0f, 1.0f},     {TOP_RIGHT, ir, t, 1.0f, 1.0f},
        {BOTTOM_LEFT, l, ib, 1.0f, 1.0f}, {BOTTOM_RIGHT, ir, ib, 1.0f, 1.0f},
        {LEFT, l, it, 1.0f, sy},          {RIGHT, ir, it, 1.0f, sy},
        {TOP, il, t, sx, 1.0f},           {BOTTOM, il, ib, sx, 1.0f},
        {CENTRE, il, it, sx, sy},
    };
    for (const Placement& p : placements)
        placePiece(m_pieces[p.piece].get(), *this, p.x, p.y, z, p.sx, p.sy);
    m_dirty = 0;
    ++m_layouts;
}
