// The part-animation layer's per-step update (start delay, play states, end rule, pause frame)
// and its drawing: the refresh test, the frame build and the dressing of one part sprite from a
// draw record.
#include <cmath>
#include <optional>

#include "engine/render/graphics_system.h"
#include "game/ui/layer_mapping.h"
#include "game/ui/ss_layer.h"

namespace {

constexpr float SS_DEGREES_TO_RADIANS = 0.017453292f;

// The sprite draw mode of a colour mode; 0 leaves the sprite's as it is.
int drawModeOfColourMode(std::uint16_t mode) {
    switch (mode) {
    // Mode 4 blends exactly as mode 0; the two differ only in where placePart takes the colour
    // from.
    case 0:
    case 4:
        return 1; // alpha blending
    case 1:
        return 4; // multiply
    case 2:
        return 2; // additive
    case 3:
        return 3; // subtractive
    default:
        return 0;
    }
}

// Null while there is no graphics system, so a forced build can still end up without a texture.
RRef<RTexture> ssWhiteTexture() {
    const RGraphicsSystem* graphics = graphicsSystem();
    return graphics ? graphics->whiteTexture() : nullptr;
}

} // namespace

// While the start delay runs, nothing else happens: no drawing, no frame advance, and a stop
// request waits too. An idle layer falls through to the default case, so its sprites stay as they
// were last left.
void LSsLayer::update() {
    if (m_invalid)
        return;
    if (m_startDelay != 0) {
        --m_startDelay;
        return;
    }
    switch (m_playState) {
    case STATE_PLAYING:
        // Drawing comes before the advance, so the start frame gets its own update. Going from 0
        // to stop frame 3 in steps of 0.5, the play draws 0 up to 2.5, then reaches 3 and applies
        // the end rule in the same update; only END_HOLD goes on to draw 3.
        refresh();
        if (m_direction == FORWARD) {
            m_currentFrame += m_frameStep;
            if (!(m_currentFrame < m_stopFrame))
                runEndRule();
        } else {
            m_currentFrame -= m_frameStep;
            if (!(m_currentFrame > m_stopFrame))
                runEndRule();
        }
        // Tested after the advance and the end rule, so it looks at the frame the next update
        // would draw, and its state replaces a holding or finished one set just before. The
        // fraction is ignored: 4.5 pauses a play whose pause frame is 4. Clearing the pause frame
        // lets a resumed play move on instead of pausing again at once.
        if (m_pauseFrame >= 0 &&
            std::trunc(static_cast<double>(m_currentFrame)) == static_cast<double>(m_pauseFrame)) {
            m_pauseFrame = -1;
            m_playState = STATE_PAUSED;
        }
        break;
    case STATE_PAUSED:
    case STATE_HOLDING:
        // The frame stands still here, but a moved, faded or otherwise changed layer must still be
        // redrawn.
        refresh();
        break;
    case STATE_STOP_REQUESTED:
    case STATE_FINISHED:
        // Going idle makes this cleanup run once. Both frames go back to 0, so the next play has
        // to set its own range.
        m_playState = STATE_IDLE;
        m_stopFrame = 0.0f;
        m_currentFrame = 0.0f;
        if (isVisible())
            setVisible(false);
        hideSprites();
        break;
    default:
        break;
    }
}

// The loop modes jump to their exact frame and drop any overshoot: with step 0.75 and stop frame 2
// the play goes 0, 0.75, 1.5, and 2.25 becomes the start frame, not start plus 0.25. Holding
// likewise puts the frame back on the stop frame. END_HIDE only marks the play finished and leaves
// the hiding to the next update.
void LSsLayer::runEndRule() {
    switch (m_endMode) {
    case END_HIDE:
        m_playState = STATE_FINISHED;
        break;
    case END_HOLD:
        m_playState = STATE_HOLDING;
        m_currentFrame = m_stopFrame;
        break;
    case END_LOOP_START:
        m_currentFrame = m_startFrame;
        break;
    case END_LOOP_FRAME:
        m_currentFrame = m_loopFrame;
        break;
    default:
        break;
    }
}

// The frame a current frame shows: its whole part, kept within 0..last (the current frame
// itself is clamped only from above, by the refresh).
std::int32_t LSsLayer::frameIndexOf(float frame, std::int32_t last) const {
    // Written as negated tests so that a NaN gives frame 0. Both bounds are checked before the
    // cast because converting a float outside the integer range is undefined. With last 9, a frame
    // of 9.7 gives 9, and so does 10 or more.
    if (!(frame >= 1.0f))
        return 0;
    if (!(frame < static_cast<float>(last) + 1.0f))
        return last;
    return static_cast<std::int32_t>(frame);
}

void LSsLayer::refresh() {
    const float x = this->x() + offsetX();
    const float y = this->y() + offsetY();
    const float alpha = color2()[3];
    // Compares what the last build used with the values now. Anything else the build reads, such
    // as flips, overrides or scale, shows up only when m_dirty is set or one of these values
    // changes as well.
    if (!m_dirty && m_currentFrame == m_lastBuiltFrame && alpha == m_lastAlpha && x == m_lastX &&
        y == m_lastY)
        return;
    m_lastBuiltFrame = m_currentFrame;
    m_lastAlpha = alpha;
    m_lastX = x;
    m_lastY = y;
    ++m_buildCount;
    const std::int32_t frames = m_file.animation(m_currentAnimation).frameCount();
    const std::int32_t last = frames - 1;
    // Writes the clamp back into the play position, so playback goes on from the last frame.
    // Comparing the whole part leaves 9.7 alone when the last frame is 9.
    if (frames > 0 && std::trunc(m_currentFrame) > static_cast<float>(last))
        m_currentFrame = static_cast<float>(last);
    if (m_shown && frames > 0)
        buildFrame(frameIndexOf(m_currentFrame, last));
    else
        hideSprites();
    m_dirty = false;
}

// Fills the sprite slots from the front. A record that draws nothing does not use up a slot, so of
// five entries with one hidden and one of zero size, slots 0 to 2 are shown. Entries beyond the
// number of slots are dropped.
void LSsLayer::buildFrame(std::int32_t frameIndex) {
    const SsAnimationInfo animation = m_file.animation(m_currentAnimation);
    const SsFrameInfo frame = m_file.frame(animation, frameIndex);
    std::size_t drawn = 0;
    for (std::int32_t k = 0; k < frame.entryCount && drawn < m_sprites.size(); ++k) {
        const SsDrawRecord record = m_file.record(m_file.drawEntry(frame, k));
        if (record.zeroSize())
            continue;
        RRef<RSprite>& sprite = m_sprites[drawn];
        if (!sprite)
            continue;
        if (buildPartSprite(animation, record, sprite, false))
            ++drawn;
    }
    // Slots past the drawn count may still hold a part of an earlier frame, so they are hidden on
    // each build.
    for (std::size_t n = 0; n < m_sprites.size(); ++n)
        if (m_sprites[n])
            m_sprites[n]->setVisible(n < drawn);
}

// A part image wins over the sheet, and the first entry for the key is returned even if it holds
// null. The sheet row is that of the current animation, also when the part being built belongs to
// another one.
RRef<RTexture> LSsLayer::pictureOf(std::uint16_t key) const {
    for (const std::pair<std::uint16_t, RRef<RTexture>>& image : m_partImages)
        if (image.first == key)
            return image.second;
    if (!m_sheet)
        return nullptr;
    LAnimeFrame frame;
    if (!m_sheet->getFrame(m_currentAnimation, key, frame))
        return nullptr;
    return m_sheet->texture(frame.textureIndex);
}

// Each refusal comes before the sprite is touched, so on false a reused slot keeps its old
// contents and can take the next record. Slots pass from part to part between frames, which is why
// nearly every property is set again here.
bool LSsLayer::buildPartSprite(const SsAnimationInfo& animation, const SsDrawRecord& record,
                               RRef<RSprite>& sprite, bool forced) {
    if ((record.flags & ss_format::FLAG_ALPHA) && record.alpha == 0)
        return false;
    const SsPartInfo part = m_file.part(animation, record.part);
    // Overrides go by part index, so the record's index must lie within m_partOverrides.
    const PartOverride& entry = m_partOverrides[record.part];
    if (!forced && (part.hidden != 0 || entry.visible == 0))
        return false;
    RRef<RTexture> picture = pictureOf(part.pictureKey);
    if (!picture) {
        if (!forced)
            return false;
        picture = ssWhiteTexture();
    }
    // Reached only for stand-alone sprites, since buildFrame passes slots that already hold one.
    if (!sprite) {
        sprite = RRef<RSprite>(new RSprite(0));
        if (!sprite)
            return false;
    }
    RSprite& out = *sprite;
    out.setScreen(screenOfRenderGroup(renderGroup()));
    if (out.texture() != picture)
        out.setTexture(picture);
    int drawMode = 0;
    const PartPlacement place = placePart(animation, record, drawMode);
    out.setPriority(place.priority);
    out.setDepthMode(depthMode());
    out.setDrawLayer(drawLayer());
    out.setUvRect(record.cellX, record.cellY, record.cellWidth, record.cellHeight);
    out.setPosition(place.x, place.y);
    out.setDepth(z());
    out.setScale(place.scaleX, place.scaleY);
    out.setRotation(place.rotation);

    // Without a pivot the quad is centred. With one, the anchor is given in cell pixels, a missing
    // axis takes half the cell, and the vertical value is counted from the opposite edge. For a 64
    // by 32 cell with pivot 10, 8 the anchor is 10, 24; flipping X makes it 54, 24 and flipping Y
    // makes it 10, 8.
    if (!record.hasPivotX() && !record.hasPivotY()) {
        out.setFlagBits(R2dRenderObject::FLAG_CENTRED_QUAD, true);
    } else {
        const std::int32_t width = record.cellWidth;
        const std::int32_t height = record.cellHeight;
        const std::int32_t pivotX = record.hasPivotX() ? record.pivotX : width / 2;
        const std::int32_t pivotY = record.hasPivotY() ? record.pivotY : height / 2;
        out.setFlagBits(R2dRenderObject::FLAG_CENTRED_QUAD, false);
        out.setAnchor(static_cast<float>(m_flipX ? width - pivotX : pivotX),
                      static_cast<float>(m_flipY ? pivotY : height - pivotY));
    }
    // A part's own mirroring and the layer's flip cancel each other out, hence the inequality.
    out.setFlagBits(R2dRenderObject::FLAG_MIRROR_U,
                    ((record.flags & ss_format::FLAG_MIRROR_X) != 0) != m_flipX);
    out.setFlagBits(R2dRenderObject::FLAG_MIRROR_V,
                    ((record.flags & ss_format::FLAG_MIRROR_Y) != 0) != m_flipY);
    if (drawMode != 0)
        out.setBlendMode(drawMode);
    out.setColor(place.colour[0], place.colour[1], place.colour[2], place.colour[3]);
    return true;
}

// Shared by buildPartSprite and partPlacement, so a queried placement matches what is drawn.
LSsLayer::PartPlacement LSsLayer::placePart(const SsAnimationInfo& animation,
                                            const SsDrawRecord& record, int& drawMode) const {
    const SsPartInfo part = m_file.part(animation, record.part);
    const PartOverride& entry = m_partOverrides[record.part];
    PartPlacement place;
    place.priority = entry.priority;
    // The flip mirrors the record's position but not the draw offset, and the scale covers both.
    // With layer x 100, draw offset 10, record x 30 and scale 2, the part lands at 180, or at 60
    // when flipped.
    const std::int32_t px = m_drawOffsetX + (m_flipX ? -record.x : record.x);
    const std::int32_t py = m_drawOffsetY + (m_flipY ? -record.y : record.y);
    place.x = x() + offsetX() + m_appliedScaleX * static_cast<float>(px);
    place.y = y() + offsetY() + m_appliedScaleY * static_cast<float>(py);
    place.scaleX = record.scaleX * m_appliedScaleX;
    place.scaleY = record.scaleY * m_appliedScaleY;
    place.rotation = record.rotation * SS_DEGREES_TO_RADIANS;

    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    // The colour mode is settled in rising order of precedence: the part's own, the record's
    // colour block, then the override. A record colour is read as red, green, blue from bit 23
    // down, so 0x336699 gives 0.2, 0.4, 0.6, and it forces mode 0.
    std::uint16_t mode = part.colourMode;
    if (record.hasColourBlock()) {
        mode = record.colourMode;
        if (record.hasColour()) {
            red = static_cast<float>((record.colour >> 16) & 0xFF) / 255.0f;
            green = static_cast<float>((record.colour >> 8) & 0xFF) / 255.0f;
            blue = static_cast<float>(record.colour & 0xFF) / 255.0f;
            mode = 0;
        }
    }
    if (entry.colourMode != NO_COLOUR_MODE)
        mode = entry.colourMode;
    // Tinting replaces a record colour rather than multiplying it. It also applies when the file
    // itself asks for mode 4, and then uses the override's colour, white unless changed.
    if (mode == TINT_COLOUR_MODE) {
        red = entry.red;
        green = entry.green;
        blue = entry.blue;
    }
    drawMode = drawModeOfColourMode(mode);
    const float* second = color2();
    place.colour[0] = red * second[0];
    place.colour[1] = green * second[1];
    place.colour[2] = blue * second[2];
    place.colour[3] = static_cast<float>(record.alpha) / 255.0f * second[3];
    return place;
}

bool LSsLayer::findPartRecord(std::int32_t animation, std::string_view name,
                              std::int32_t fromFrame, SsDrawRecord& out) const {
    if (!playable(animation))
        return false;
    const SsAnimationInfo info = m_file.animation(animation);
    std::int32_t part = -1;
    for (std::int32_t p = 0; p < info.partCount && part < 0; ++p)
        if (m_file.part(info, p).name == name)
            part = p;
    if (part < 0)
        return false;
    const std::int32_t last = info.frameCount() - 1;
    // In a ten-frame animation, fromFrame 3 searches frame 3 alone, while -1 or 10 searches 0 to
    // 9. With no frames the last index is -1 and the loop does not run.
    const bool one = fromFrame >= 0 && fromFrame <= last;
    const std::int32_t first = one ? fromFrame : 0;
    const std::int32_t end = one ? fromFrame : last;
    for (std::int32_t f = first; f <= end; ++f) {
        const SsFrameInfo frame = m_file.frame(info, f);
        for (std::int32_t k = 0; k < frame.entryCount; ++k) {
            const SsDrawRecord record = m_file.record(m_file.drawEntry(frame, k));
            // The first match is final even if it is fully transparent; the callers then refuse it
            // instead of searching on.
            if (record.part == part) {
                out = record;
                return true;
            }
        }
    }
    return false;
}

RRef<RSprite> LSsLayer::createPartSprite(std::int32_t animation, std::string_view name,
                                         std::int32_t fromFrame) {
    SsDrawRecord record;
    if (!findPartRecord(animation, name, fromFrame, record))
        return nullptr;
    RRef<RSprite> sprite;
    // Forcing the build gives a sprite even for a hidden part. The layer keeps no reference to it,
    // so later moves or tints of the layer do not reach it.
    if (!buildPartSprite(m_file.animation(animation), record, sprite, true))
        return nullptr;
    sprite->setVisible(false);
    return sprite;
}

RRef<RSprite> LSsLayer::createPartSpriteInCurrent(std::string_view name, std::int32_t fromFrame) {
    return createPartSprite(m_currentAnimation, name, fromFrame);
}

std::optional<LSsLayer::PartPlacement> LSsLayer::partPlacement(std::int32_t animation,
                                                               std::string_view name,
                                                               std::int32_t fromFrame) const {
    SsDrawRecord record;
    if (!findPartRecord(animation, name, fromFrame, record))
        return std::nullopt;
    // Repeats buildPartSprite's alpha test so that both queries refuse the same records.
    if ((record.flags & ss_format::FLAG_ALPHA) && record.alpha == 0)
        return std::nullopt;
    int drawMode = 0;
    return placePart(m_file.animation(animation), record, drawMode);
}

std::optional<LSsLayer::PartPlacement>
LSsLayer::partPlacementInCurrent(std::string_view name, std::int32_t fromFrame) const {
    return partPlacement(m_currentAnimation, name, fromFrame);
}
