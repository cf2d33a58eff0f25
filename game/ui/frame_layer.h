// A resizable nine-piece frame (four corners, four edges, a centre) from the frames of a sprite
// sheet: the boxes of the message windows, dialogs and text logs. The layer's position is the
// frame's centre; the edges and the centre stretch by the centre frame's scale, so a sheet gives
// its side edges the centre frame's height, its top and bottom edges the centre frame's width and
// its corners the border sizes. Every setter only marks the frame dirty; the next logic step
// lays the pieces out once. The frame does not rotate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/ui/anime_data.h"
#include "game/ui/anime_sprite.h"
#include "game/ui/layer.h"

class LFrameLayer : public LLayer {
public:
    // Piece indexes: corners, then edges, then the centre.
    static constexpr int TOP_LEFT = 0;
    static constexpr int TOP_RIGHT = 1;
    static constexpr int BOTTOM_LEFT = 2;
    static constexpr int BOTTOM_RIGHT = 3;
    static constexpr int LEFT = 4;
    static constexpr int RIGHT = 5;
    static constexpr int TOP = 6;
    static constexpr int BOTTOM = 7;
    static constexpr int CENTRE = 8;
    static constexpr int PIECE_COUNT = 9;
    static constexpr float DEFAULT_SIZE = 128.0f;

    // Frame layers come from the "LFrameLayer" pool while it is active, else from heap 0; new
    // answers null when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Nine anime sprites over the sheet (which may be null) on the render group's screen, in
    // piece order; 128 x 128; dirty. The pieces show nothing until frames are set.
    LFrameLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet);
    ~LFrameLayer() override;

    // One edge shows (row, frame); its border becomes the frame's width (left, right) or height
    // (top, bottom), or 0 when the sheet has no such frame.
    void setLeftFrame(std::uint16_t row, std::uint16_t frame);
    void setRightFrame(std::uint16_t row, std::uint16_t frame);
    void setTopFrame(std::uint16_t row, std::uint16_t frame);
    void setBottomFrame(std::uint16_t row, std::uint16_t frame);
    // Every piece shows nothing and every border is 0.
    void clearFrames();
    // Nine frames of row 0 in reading order: top-left, top, top-right, left, centre, right,
    // bottom-left, bottom, bottom-right.
    void setFrames(const std::array<std::uint16_t, 9>& frames);
    // A horizontal three-piece bar from row 0: left edge, centre, right edge; the rest empty.
    void setBarFrames(std::uint16_t left, std::uint16_t centre, std::uint16_t right);
    // The whole frame's size in layout pixels.
    void setSize(float width, float height);
    // Places the frame by its top-left corner (the position becomes its centre).
    void setTopLeft(float x, float y);

    // Lays the pieces out when dirty (once per logic step).
    void update() override;

    float width() const { return m_width; }
    float height() const { return m_height; }
    bool isDirty() const { return m_dirty != 0; }
    std::uint16_t leftBorder() const { return static_cast<std::uint16_t>(m_border[0]); }
    std::uint16_t rightBorder() const { return static_cast<std::uint16_t>(m_border[1]); }
    std::uint16_t topBorder() const { return static_cast<std::uint16_t>(m_border[2]); }
    std::uint16_t bottomBorder() const { return static_cast<std::uint16_t>(m_border[3]); }
    // The piece of that index; null outside 0..8 or when it could not be allocated.
    LAnimeSprite* piece(int index) const;
    // How many times the pieces were laid out.
    std::uint32_t layoutCount() const { return m_layouts; }

protected:
    void applyVisible(bool) override { markDirty(); }
    void applyDepthMode(std::int32_t) override { markDirty(); }
    void applyDrawLayer(std::int32_t) override { markDirty(); }
    void applyPriority(std::int32_t) override { markDirty(); }
    void applyPosition(float, float, float) override { markDirty(); }
    void applyOffset(float, float, float) override { markDirty(); }
    void applyScale(float, float) override { markDirty(); }
    void applyColor(float, float, float, float) override { markDirty(); }
    void applyColor2(float, float, float, float) override { markDirty(); }
    void applyDrawMode(std::int32_t) override { markDirty(); }

private:
    void markDirty() { m_dirty = 1; }
    // Shows (row, frame) on the piece; true when the sheet had the frame.
    bool showFrame(int index, std::uint16_t row, std::uint16_t frame);
    void setEdge(int index, int border, std::uint16_t row, std::uint16_t frame, bool useWidth);
    void layOut();

    std::uint8_t m_dirty = 1;
    float m_width = DEFAULT_SIZE;
    float m_height = DEFAULT_SIZE;
    // Left, right, top, bottom.
    std::int16_t m_border[4] = {0, 0, 0, 0};
    RRef<LAnimeSprite> m_pieces[PIECE_COUNT];
    std::uint32_t m_layouts = 0;
};
