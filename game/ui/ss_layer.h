// The part-animation layer: plays the animations of a part-animation file (game/ui/ss_data.h)
// over a sprite sheet. Each animation is a set of named parts, pictures cut from texture pages,
// placed, scaled, rotated, flipped, faded and tinted frame by frame; the layer keeps one sprite
// per part a frame draws at once and rebuilds them only when the frame, its alpha, its position
// or one of its settings changed. Screens also read it as a layout: they look a part up by name
// and turn it into a stand-alone sprite to see where the designer placed it, or tint, hide,
// re-prioritise or re-picture single parts.
//
// A layer takes its file either from an entry of the application's part-animation table (through
// the installed source, setSsDataSource) or from bytes already loaded. A file is checked whole
// when it is bound; a missing or broken one leaves the layer invalid: it draws nothing, its plays
// and setters do nothing (the part setters answer false), playState answers 0, lastFrame 0 and
// frameTexture the white texture. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/ui/anime_data.h"
#include "game/ui/layer.h"
#include "game/ui/ss_data.h"

class LSsLayer : public LLayer {
public:
    static constexpr std::int32_t NO_TABLE_INDEX = -1;

    // Play states.
    static constexpr std::int16_t STATE_IDLE = 0;
    static constexpr std::int16_t STATE_PLAYING = 1;
    static constexpr std::int16_t STATE_PAUSED = 2;  // at the pause frame
    static constexpr std::int16_t STATE_HOLDING = 3; // at the stop frame
    static constexpr std::int16_t STATE_STOP_REQUESTED = 4;
    static constexpr std::int16_t STATE_FINISHED = 5;

    static constexpr std::int32_t FORWARD = 0;
    static constexpr std::int32_t BACKWARD = 1;

    // End modes: what a play does when it reaches its stop frame.
    static constexpr std::int32_t END_HIDE = 0;       // finish; the next update hides the layer
    static constexpr std::int32_t END_HOLD = 1;       // hold the stop frame
    static constexpr std::int32_t END_LOOP_START = 2; // back to the start frame
    static constexpr std::int32_t END_LOOP_FRAME = 3; // back to the loop frame

    // The start delay delayStartBy40 sets, in updates.
    static constexpr std::int16_t DELAYED_START_STEPS = 40;
    static constexpr std::uint16_t NO_COLOUR_MODE = 0xFFFF;
    static constexpr std::uint16_t TINT_COLOUR_MODE = 4;

    // What a screen has changed of one part, by part index of the current animation's part
    // table (an override follows the index, not the name, when another animation plays).
    struct PartOverride {
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
        float alpha = 1.0f; // kept, never applied
        std::uint16_t colourMode = NO_COLOUR_MODE;
        std::uint16_t visible = 1;
        std::int16_t priority = 0;
    };

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // The file of table entry tableIndex, from the installed source, bound with the sheet (which
    // may be null). Invalid when the entry has no data or its file fails a check.
    LSsLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet,
             std::int32_t tableIndex);
    // The same from bytes already loaded; the table index is NO_TABLE_INDEX.
    LSsLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet,
             RRef<RMemBlock> data);
    // Its sprites leave their screen; sheet, data and part images are released.
    ~LSsLayer() override;

    // Binds the file of another table entry with the sheet; false (the layer invalid) when the
    // entry has no data or the file fails a check.
    bool setData(RRef<LAnimeData> sheet, std::int32_t tableIndex);

    // Playback. Each does nothing on an invalid layer or for an animation the file lacks.
    // Frames are frame numbers of that animation.
    void play(std::int32_t animation, std::int32_t endMode, std::int32_t direction);
    // Start and loop frame 0, stop frame the last frame, forward.
    void playFromStart(std::int32_t animation, std::int32_t endMode);
    // Shows the frame from the next update on and keeps it.
    void showFrame(std::int32_t animation, std::int32_t frame);
    // From the last frame back to 0, holding 0.
    void playReverseFromEnd(std::int32_t animation);
    // From `from` to `to`, holding `to`; backward when to < from. A from beyond the last frame
    // starts at 0, a to beyond it stops at the last frame.
    void playRange(std::int32_t animation, std::int32_t from, std::int32_t to);

    // Plain fields a screen sets after starting a play.
    void setLoopFrame(float frame);
    void setStopFrame(float frame);
    void setCurrentFrame(float frame);
    // Frames advanced per logic step; binding sets frames per second of animation 0 / 60.
    void setFrameStep(float step);
    // The play pauses (state 2) on the frame and the pause frame becomes -1; -1 for none.
    void setPauseFrame(std::int32_t frame);
    // Mirrors the whole animation about the draw offset.
    void setFlip(bool flipX, bool flipY);
    // The next 40 updates do nothing at all.
    void delayStartBy40();
    // State 4: the next update hides the layer and makes it idle.
    void stop();
    // Writing 1 resumes a paused or holding play from its current frame, 4 stops it.
    void setPlayState(std::int16_t state);
    std::int16_t playState() const { return m_invalid ? STATE_IDLE : m_playState; }
    // Frame count - 1; 0 on an invalid layer and for an animation without frames or that the
    // file lacks.
    std::int32_t lastFrame(std::int32_t animation) const;

    // Parts. The name setters look the name up in the current animation's part table (an exact
    // match of the 8-bit names, the first one); true, with the layer marked for a rebuild, when
    // found.
    // Tints the part: red in bits 24-31, then green and blue; the alpha byte is kept, not applied.
    bool setPartColor(std::string_view name, std::uint32_t rgba);
    // The low byte of visible: 0 hides the part.
    bool setPartVisible(std::string_view name, std::int32_t visible);
    // Hides every part, then shows the named one; with an unknown name every part stays hidden.
    bool showOnlyPart(std::string_view name);
    bool setPartPriority(std::string_view name, std::int32_t priority);
    // Drops the part images and resets every override (priority = the layer's priority now).
    void resetParts();
    // The picture of every part whose picture key is key, in every animation, in place of the
    // sheet's; until clearPartImages or resetParts. Marks the layer for a rebuild.
    void setPartImage(std::uint16_t key, RRef<RTexture> texture);
    void clearPartImages();
    // The part image of the key; null when none is set.
    RRef<RTexture> partImage(std::uint16_t key) const;
    // The texture the sheet names for the key in the row of the animation (0: the current one);
    // null without a sheet or without that frame; the white texture on an invalid layer.
    RRef<RTexture> frameTexture(std::uint16_t key, std::int32_t animation) const;
    // A new hidden sprite of the named part, placed and dressed as the layer draws it: from the
    // first record of the part in fromFrame (every frame in order when fromFrame is negative or
    // beyond the last), pictures from the current animation's sheet row, the white texture when
    // none. The caller owns it. Null when the name or a record of it is not found, when that
    // record's alpha is 0, and on an invalid layer.
    RRef<RSprite> createPartSprite(std::int32_t animation, std::string_view name,
                                   std::int32_t fromFrame);
    RRef<RSprite> createPartSpriteInCurrent(std::string_view name, std::int32_t fromFrame);

    // Where and how the layer would draw a part, without a sprite: what createPartSprite's
    // sprite holds of its place (position, scale, rotation), its colour and its priority.
    struct PartPlacement {
        float x = 0.0f;
        float y = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float rotation = 0.0f; // radians
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::int32_t priority = 0;
    };
    // The placement of the named part, found as createPartSprite finds it; none when it would
    // make no sprite.
    std::optional<PartPlacement> partPlacement(std::int32_t animation, std::string_view name,
                                               std::int32_t fromFrame) const;
    std::optional<PartPlacement> partPlacementInCurrent(std::string_view name,
                                                        std::int32_t fromFrame) const;

    // Added to every part's position before the layer's scale; a change marks a rebuild.
    void setDrawOffset(std::int16_t x, std::int16_t y);
    // Truncated toward zero (and kept within 16 bits).
    void setDrawOffsetF(float x, float y);
    // The scale applied to part positions and sizes; a change marks a rebuild.
    void applyScale(float x, float y) override;

    // The per-step animation: start delay, play state, refresh.
    void update() override;

    // Reads.
    bool isInvalid() const { return m_invalid; }
    std::int32_t tableIndex() const { return m_tableIndex; }
    const RRef<LAnimeData>& sheet() const { return m_sheet; }
    const RRef<RMemBlock>& data() const { return m_data; }
    const SsDataFile& file() const { return m_file; }
    std::int32_t animationCount() const { return m_animationCount; }
    std::int32_t largestPartCount() const { return m_largestPartCount; }
    std::int32_t currentAnimation() const { return m_currentAnimation; }
    float currentFrame() const { return m_currentFrame; }
    float startFrame() const { return m_startFrame; }
    float loopFrame() const { return m_loopFrame; }
    float stopFrame() const { return m_stopFrame; }
    std::int32_t pauseFrame() const { return m_pauseFrame; }
    std::int32_t startDelay() const { return m_startDelay; }
    std::int32_t direction() const { return m_direction; }
    std::int32_t endMode() const { return m_endMode; }
    float frameStep() const { return m_frameStep; }
    bool flipX() const { return m_flipX; }
    bool flipY() const { return m_flipY; }
    std::int16_t drawOffsetX() const { return m_drawOffsetX; }
    std::int16_t drawOffsetY() const { return m_drawOffsetY; }
    float appliedScaleX() const { return m_appliedScaleX; }
    float appliedScaleY() const { return m_appliedScaleY; }
    bool isDirty() const { return m_dirty; }
    std::int32_t spriteCount() const { return m_spriteCount; }
    const std::vector<RRef<RSprite>>& sprites() const { return m_sprites; }
    const std::vector<PartOverride>& partOverrides() const { return m_partOverrides; }
    // Frames built since construction: refreshes that got past their comparison.
    std::uint32_t buildCount() const { return m_buildCount; }

protected:
    void applyRenderGroup(std::uint16_t group) override;
    void applyVisible(bool visible) override;
    void applyDepthMode(std::int32_t mode) override;
    void applyDrawLayer(std::int32_t layer) override;
    void applyPriority(std::int32_t priority) override;
    // Position, offset, rotation, colours and draw mode reach no part: the refresh compares the
    // position itself, and the rest is not applied.

private:
    bool bind(RRef<LAnimeData> sheet, RRef<RMemBlock> data);
    void makeInvalid();
    bool playable(std::int32_t animation) const;
    void allocateSprites();
    void releaseSprites();
    void hideSprites();
    void refresh();
    void buildFrame(std::int32_t frame);
    void runEndRule();
    // Dresses sprite (made when null) from the record of the animation; false when nothing is
    // drawn. Forced builds draw hidden parts and parts without a picture (the white texture).
    bool buildPartSprite(const SsAnimationInfo& animation, const SsDrawRecord& record,
                         RRef<RSprite>& sprite, bool forced);
    // The place, colour and priority a record gives its part, with the draw mode of its colour
    // mode (0 keeps the sprite's).
    PartPlacement placePart(const SsAnimationInfo& animation, const SsDrawRecord& record,
                            int& drawMode) const;
    // The first record of the named part in fromFrame (every frame in order when fromFrame is
    // outside the animation); false when there is none or the layer cannot play the animation.
    bool findPartRecord(std::int32_t animation, std::string_view name, std::int32_t fromFrame,
                        SsDrawRecord& out) const;
    RRef<RTexture> pictureOf(std::uint16_t key) const;
    // The part index of the name in the current animation, -1 when none.
    std::int32_t findPart(std::string_view name) const;
    std::int32_t frameIndexOf(float frame, std::int32_t last) const;

    std::vector<RRef<RSprite>> m_sprites;
    RRef<LAnimeData> m_sheet;
    RRef<RMemBlock> m_data;
    bool m_invalid = true;
    std::vector<std::pair<std::uint16_t, RRef<RTexture>>> m_partImages;
    std::vector<PartOverride> m_partOverrides;
    // The file base and the draw-record table, read in place.
    SsDataFile m_file;
    std::int32_t m_tableIndex = NO_TABLE_INDEX;
    std::int16_t m_drawOffsetX = 0;
    std::int16_t m_drawOffsetY = 0;
    float m_appliedScaleX = 1.0f;
    float m_appliedScaleY = 1.0f;
    float m_currentFrame = 0.0f;
    std::int16_t m_currentAnimation = 0;
    std::int16_t m_startDelay = 0;
    std::uint16_t m_animationCount = 0;
    std::uint16_t m_largestPartCount = 0;
    std::uint16_t m_spriteCount = 0;
    std::int16_t m_playState = STATE_IDLE;
    std::int16_t m_direction = FORWARD;
    std::int16_t m_endMode = END_HIDE;
    float m_frameStep = 1.0f;
    float m_loopFrame = 0.0f;
    float m_startFrame = 0.0f;
    float m_stopFrame = 0.0f;
    std::int32_t m_pauseFrame = -1;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_dirty = false;
    bool m_shown = true;
    float m_lastBuiltFrame = -1.0f;
    float m_lastAlpha = 0.0f;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    std::uint32_t m_buildCount = 0;
};

// Where the table-index constructor and setData take an entry's bytes: the application
// installs its part-animation cache (GameApp::ssDataFile). Without one every entry has no
// data. Answers the previous source; null uninstalls.
using SsDataSource = RRef<RMemBlock> (*)(std::int32_t tableIndex);
SsDataSource setSsDataSource(SsDataSource source);

// Where a refused file's line goes ("part-animation entry 13: refused: ..."); standard error
// by default, restored by null. Answers the previous one.
using SsLayerLog = void (*)(const std::string& line);
SsLayerLog setSsLayerLog(SsLayerLog log);
