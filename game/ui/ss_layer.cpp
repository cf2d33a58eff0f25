// The part-animation layer: construction and binding, the play calls and fields, the part
// operations and the placement setters. The per-step update and the drawing are in
// ss_layer_draw.cpp.
#include "game/ui/ss_layer.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "engine/render/graphics_system.h"
#include "game/ui/layer_mapping.h"
#include "game/ui/layer_pools.h"

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LSsLayer) <= RMemPool::ALIGNMENT);

namespace {

// While this is null, ssEntryData gives no block and a layer bound by table index becomes invalid.
SsDataSource g_ssDataSource = nullptr;

void ssLogToStandardError(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Kept non-null by setSsLayerLog, so bind calls it without a test.
SsLayerLog g_ssLayerLog = &ssLogToStandardError;

RRef<RMemBlock> ssEntryData(std::int32_t tableIndex) {
    return g_ssDataSource ? g_ssDataSource(tableIndex) : nullptr;
}

// Handles NaN and values out of range first, because converting those to an integer is undefined
// in C++. 12.9 gives 12, -12.9 gives -12 and 40000 gives 32767.
std::int16_t truncateToInt16(float value) {
    if (!(value == value))
        return 0;
    const float truncated = std::trunc(value);
    if (truncated <= -32768.0f)
        return std::numeric_limits<std::int16_t>::min();
    if (truncated >= 32767.0f)
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(truncated);
}

} // namespace

// Hands back the previous source so that a caller can restore it later.
SsDataSource setSsDataSource(SsDataSource source) {
    return std::exchange(g_ssDataSource, source);
}

// Null selects the standard error log again. The previous log is returned for restoring.
SsLayerLog setSsLayerLog(SsLayerLog log) {
    return std::exchange(g_ssLayerLog, log ? log : &ssLogToStandardError);
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so code that creates a layer must test the pointer.
void* LSsLayer::operator new(std::size_t size) noexcept {
    return ssLayerPool().allocObject(size);
}

void LSsLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

// The index is stored before bind, whose refusal message names it.
LSsLayer::LSsLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet,
                   std::int32_t tableIndex)
    : LLayer(renderGroup, priority) {
    m_tableIndex = tableIndex;
    bind(std::move(sheet), ssEntryData(tableIndex));
}

LSsLayer::LSsLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet,
                   RRef<RMemBlock> data)
    : LLayer(renderGroup, priority) {
    bind(std::move(sheet), std::move(data));
}

LSsLayer::~LSsLayer() {
    releaseSprites();
    m_sheet.reset();
    m_data.reset();
    m_partImages.clear();
}

// Replaces the whole binding. On success the playback, part, colour, scale and position settings
// return to their starting values; on failure the layer becomes invalid.
bool LSsLayer::setData(RRef<LAnimeData> sheet, std::int32_t tableIndex) {
    m_tableIndex = tableIndex;
    return bind(std::move(sheet), ssEntryData(tableIndex));
}

// The view is cleared before the block is dropped, since it points into the block's bytes. The
// sheet and part images stay; a later successful bind makes the layer usable again.
void LSsLayer::makeInvalid() {
    releaseSprites();
    m_file.clear();
    m_data.reset();
    m_invalid = true;
}

// Null data makes the layer invalid silently, while refused data is also logged. After the checks
// the order counts: m_invalid must be false and the counts set before allocateSprites and
// resetParts, which test or use them.
bool LSsLayer::bind(RRef<LAnimeData> sheet, RRef<RMemBlock> data) {
    if (!data) {
        makeInvalid();
        return false;
    }
    std::string failure;
    if (!m_file.bind(data->data(), data->size(), &failure)) {
        makeInvalid();
        const std::string entry = m_tableIndex == NO_TABLE_INDEX
                                      ? std::string("part-animation data")
                                      : "part-animation entry " + std::to_string(m_tableIndex);
        g_ssLayerLog(entry + ": refused: " + failure);
        return false;
    }
    m_invalid = false;
    m_sheet = std::move(sheet);
    // The layer keeps the block for as long as m_file points into its bytes.
    m_data = std::move(data);
    m_animationCount = m_file.animationCount();
    m_largestPartCount = m_file.largestPartCount();
    // One entry per part of the animation with the most parts, so an index from findPart fits
    // whichever animation is current. resetParts below fills in the layer's priority.
    m_partOverrides.assign(m_largestPartCount, PartOverride{});
    m_pauseFrame = -1;
    m_currentAnimation = 0;
    allocateSprites();
    m_playState = STATE_IDLE;
    setDrawOffset(0, 0);
    // Turns frames per second into frames per sixtieth of a second: 30 gives 0.5. The rate is that
    // of animation 0, and play does not change it. A file with no animations has no record to
    // read, hence the 1.
    m_frameStep = m_animationCount > 0
                      ? static_cast<float>(m_file.animation(0).framesPerSecond) / 60.0f
                      : 1.0f;
    applyScale(1.0f, 1.0f);
    setColor2(1.0f, 1.0f, 1.0f, 1.0f);
    setColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_partImages.clear();
    resetParts();
    setPosition(0.0f, 0.0f);
    m_flipX = false;
    m_flipY = false;
    return true;
}

// The gate before reads from m_file, which do not check their index. m_invalid has to be tested
// too, because makeInvalid leaves m_animationCount at its old value while the view is already
// empty.
bool LSsLayer::playable(std::int32_t animation) const {
    return !m_invalid && animation >= 0 && animation < m_animationCount;
}

// Takes each sprite off its screen before dropping the reference, and zeroes the count so that the
// next allocateSprites builds anew.
void LSsLayer::releaseSprites() {
    for (RRef<RSprite>& sprite : m_sprites)
        if (sprite)
            sprite->setScreen(nullptr);
    m_sprites.clear();
    m_spriteCount = 0;
}

// Provides enough sprites for the fullest frame of the current animation: frames of 3, 7 and 5
// entries need 7. An equal count keeps the existing sprites as they are.
void LSsLayer::allocateSprites() {
    const std::int32_t needed = playable(m_currentAnimation)
                                    ? m_file.largestEntryCount(m_file.animation(m_currentAnimation))
                                    : 0;
    if (needed == m_spriteCount)
        return;
    releaseSprites();
    m_spriteCount = static_cast<std::uint16_t>(needed);
    m_sprites.resize(static_cast<std::size_t>(needed));
    R2dScreen* screen = screenOfRenderGroup(renderGroup());
    for (RRef<RSprite>& sprite : m_sprites) {
        sprite = RRef<RSprite>(new RSprite(0));
        // An allocation can fail and leave its slot null, which is why the loops over m_sprites
        // test each one.
        if (!sprite)
            continue;
        sprite->setScreen(screen);
        sprite->setDepthMode(depthMode());
        sprite->setDrawLayer(drawLayer());
        sprite->setPriority(priority());
        sprite->setVisible(false);
    }
}

void LSsLayer::hideSprites() {
    for (RRef<RSprite>& sprite : m_sprites)
        if (sprite)
            sprite->setVisible(false);
}

// --- Playback -------------------------------------------------------------------------------

void LSsLayer::play(std::int32_t animation, std::int32_t endMode, std::int32_t direction) {
    // The start frame must already be set: the callers below store start, loop and stop frames
    // first, and this call copies the start into the current frame.
    if (!playable(animation))
        return;
    // Worked out before the state and animation are overwritten. Repeating a play whose start
    // frame is the one last built is not fresh, so calling showFrame with the same arguments each
    // step keeps the built sprites.
    const bool fresh = !(m_playState == STATE_PLAYING && animation == m_currentAnimation &&
                         m_lastBuiltFrame == m_startFrame);
    m_currentFrame = m_startFrame;
    m_direction = static_cast<std::int16_t>(direction);
    m_endMode = static_cast<std::int16_t>(endMode);
    m_playState = STATE_PLAYING;
    m_currentAnimation = static_cast<std::int16_t>(animation);
    // Cancels a pending delay, so delayStartBy40 takes effect when called after the play call, not
    // before.
    m_startDelay = 0;
    if (!isVisible())
        setVisible(true);
    // allocateSprites reads m_currentAnimation, so it has to follow the assignment above. The -1
    // makes the last built frame differ from real frame numbers.
    if (fresh) {
        m_lastBuiltFrame = -1.0f;
        allocateSprites();
    }
    // An animation without frames has nothing to show: its play ends at once.
    if (m_file.animation(animation).frameCount() == 0)
        m_playState = STATE_FINISHED;
}

// For 20 frames the range is 0 to 19. The loop frame is reset too, so a custom one must be set
// after this call.
void LSsLayer::playFromStart(std::int32_t animation, std::int32_t endMode) {
    if (!playable(animation))
        return;
    m_startFrame = 0.0f;
    m_loopFrame = 0.0f;
    m_stopFrame = static_cast<float>(lastFrame(animation));
    play(animation, endMode, FORWARD);
}

// Start, loop and stop are the same frame, so the range holds one frame. The number is stored as
// given, without a clamp to the last frame.
void LSsLayer::showFrame(std::int32_t animation, std::int32_t frame) {
    if (!playable(animation))
        return;
    m_startFrame = static_cast<float>(frame);
    m_loopFrame = m_startFrame;
    m_stopFrame = m_startFrame;
    play(animation, END_LOOP_FRAME, FORWARD);
}

// The mirror of playFromStart: for 20 frames it starts at 19 and stops at 0, then holds.
void LSsLayer::playReverseFromEnd(std::int32_t animation) {
    if (!playable(animation))
        return;
    m_startFrame = static_cast<float>(lastFrame(animation));
    m_loopFrame = m_startFrame;
    m_stopFrame = 0.0f;
    play(animation, END_HOLD, BACKWARD);
}

void LSsLayer::playRange(std::int32_t animation, std::int32_t from, std::int32_t to) {
    if (!playable(animation))
        return;
    const std::int32_t last = lastFrame(animation);
    // The two ends are treated differently past the last frame: from restarts at 0, to is cut to
    // the last. With 20 frames, 25 to 10 becomes 0 to 10, and the direction below is chosen from
    // these adjusted values, so it runs forward.
    if (from > last)
        from = 0;
    if (to > last)
        to = last;
    m_startFrame = static_cast<float>(from);
    m_loopFrame = m_startFrame;
    m_stopFrame = static_cast<float>(to);
    play(animation, END_HOLD, to < from ? BACKWARD : FORWARD);
}

void LSsLayer::setLoopFrame(float frame) {
    if (!m_invalid)
        m_loopFrame = frame;
}

void LSsLayer::setStopFrame(float frame) {
    if (!m_invalid)
        m_stopFrame = frame;
}

// play overwrites this with the start frame, so a jump has to come after the play call.
void LSsLayer::setCurrentFrame(float frame) {
    if (!m_invalid)
        m_currentFrame = frame;
}

// Lasts until the next successful bind, which works the step out again from the file.
void LSsLayer::setFrameStep(float step) {
    if (!m_invalid)
        m_frameStep = step;
}

// Stays set across play calls; a successful bind puts it back to -1.
void LSsLayer::setPauseFrame(std::int32_t frame) {
    if (!m_invalid)
        m_pauseFrame = frame;
}

void LSsLayer::setFlip(bool flipX, bool flipY) {
    if (m_invalid)
        return;
    m_flipX = flipX;
    m_flipY = flipY;
}

void LSsLayer::delayStartBy40() {
    if (!m_invalid)
        m_startDelay = DELAYED_START_STEPS;
}

// Records a request in the play state rather than hiding or releasing anything here. An invalid
// layer ignores it.
void LSsLayer::stop() {
    setPlayState(STATE_STOP_REQUESTED);
}

void LSsLayer::setPlayState(std::int16_t state) {
    if (!m_invalid)
        m_playState = state;
}

// Gives 0 for a single frame, for no frames and for an animation that is not playable, so 0 does
// not prove that a frame exists.
std::int32_t LSsLayer::lastFrame(std::int32_t animation) const {
    if (!playable(animation))
        return 0;
    const std::int32_t frames = m_file.animation(animation).frameCount();
    return frames > 0 ? frames - 1 : 0;
}

// --- Parts ----------------------------------------------------------------------------------

std::int32_t LSsLayer::findPart(std::string_view name) const {
    // Searches the current animation's parts, and with duplicate names the first wins. The index
    // also addresses m_partOverrides, so after a change of animation an override applies to
    // whichever part has that index.
    if (!playable(m_currentAnimation))
        return -1;
    const SsAnimationInfo animation = m_file.animation(m_currentAnimation);
    for (std::int32_t p = 0; p < animation.partCount; ++p)
        if (m_file.part(animation, p).name == name)
            return p;
    return -1;
}

bool LSsLayer::setPartColor(std::string_view name, std::uint32_t rgba) {
    const std::int32_t part = findPart(name);
    if (part < 0)
        return false;
    PartOverride& entry = m_partOverrides[static_cast<std::size_t>(part)];
    entry.colourMode = TINT_COLOUR_MODE;
    // Red is in the top byte and alpha in the lowest: 0xFF8000FF gives red 1, green about 0.502,
    // blue 0 and alpha 1.
    entry.red = static_cast<float>((rgba >> 24) & 0xFF) / 255.0f;
    entry.green = static_cast<float>((rgba >> 16) & 0xFF) / 255.0f;
    entry.blue = static_cast<float>((rgba >> 8) & 0xFF) / 255.0f;
    entry.alpha = static_cast<float>(rgba & 0xFF) / 255.0f;
    m_dirty = true;
    return true;
}

bool LSsLayer::setPartVisible(std::string_view name, std::int32_t visible) {
    const std::int32_t part = findPart(name);
    if (part < 0)
        return false;
    // Keeps the low 8 bits, so 256 is stored as 0 and -1 as 255.
    m_partOverrides[static_cast<std::size_t>(part)].visible =
        static_cast<std::uint16_t>(visible & 0xFF);
    m_dirty = true;
    return true;
}

// Hides every entry before the search, so an unknown name returns false with all parts hidden.
bool LSsLayer::showOnlyPart(std::string_view name) {
    if (m_invalid)
        return false;
    for (PartOverride& entry : m_partOverrides)
        entry.visible = 0;
    m_dirty = true;
    const std::int32_t part = findPart(name);
    if (part < 0)
        return false;
    m_partOverrides[static_cast<std::size_t>(part)].visible = 1;
    return true;
}

bool LSsLayer::setPartPriority(std::string_view name, std::int32_t priority) {
    const std::int32_t part = findPart(name);
    if (part < 0)
        return false;
    m_partOverrides[static_cast<std::size_t>(part)].priority = static_cast<std::int16_t>(priority);
    m_dirty = true;
    return true;
}

// Also drops the part images. The entries take the layer's priority as it is at this call.
void LSsLayer::resetParts() {
    if (m_invalid)
        return;
    m_partImages.clear();
    PartOverride reset;
    reset.priority = static_cast<std::int16_t>(priority());
    for (PartOverride& entry : m_partOverrides)
        entry = reset;
    m_dirty = true;
}

// Holds at most one image per key: a known key has its texture replaced. A null texture is stored
// as well, and partImage then answers null just as for an absent key.
void LSsLayer::setPartImage(std::uint16_t key, RRef<RTexture> texture) {
    if (m_invalid)
        return;
    m_dirty = true;
    for (std::pair<std::uint16_t, RRef<RTexture>>& image : m_partImages)
        if (image.first == key) {
            image.second = std::move(texture);
            return;
        }
    m_partImages.emplace_back(key, std::move(texture));
}

// Leaves the colour, visibility and priority overrides alone, unlike resetParts.
void LSsLayer::clearPartImages() {
    if (m_invalid)
        return;
    m_partImages.clear();
    m_dirty = true;
}

RRef<RTexture> LSsLayer::partImage(std::uint16_t key) const {
    for (const std::pair<std::uint16_t, RRef<RTexture>>& image : m_partImages)
        if (image.first == key)
            return image.second;
    return nullptr;
}

// An invalid layer answers with the white texture, or null without a graphics system. A valid one
// gives null when it has no sheet or the sheet has no such frame.
RRef<RTexture> LSsLayer::frameTexture(std::uint16_t key, std::int32_t animation) const {
    if (m_invalid) {
        const RGraphicsSystem* graphics = graphicsSystem();
        return graphics ? graphics->whiteTexture() : nullptr;
    }
    if (!m_sheet)
        return nullptr;
    LAnimeFrame frame;
    // Animation 0 stands for the current one: while animation 3 is current, passing 0 looks in row
    // 3.
    const std::int32_t row = animation == 0 ? m_currentAnimation : animation;
    if (!m_sheet->getFrame(row, key, frame))
        return nullptr;
    return m_sheet->texture(frame.textureIndex);
}

// --- Placement and the layer's own operations -----------------------------------------------

void LSsLayer::setDrawOffset(std::int16_t x, std::int16_t y) {
    // An unchanged offset returns early, so repeating the call does not mark the layer dirty.
    if (x == m_drawOffsetX && y == m_drawOffsetY)
        return;
    m_drawOffsetX = x;
    m_drawOffsetY = y;
    m_dirty = true;
}

void LSsLayer::setDrawOffsetF(float x, float y) {
    setDrawOffset(truncateToInt16(x), truncateToInt16(y));
}

void LSsLayer::applyScale(float x, float y) {
    if (x == m_appliedScaleX && y == m_appliedScaleY)
        return;
    m_appliedScaleX = x;
    m_appliedScaleY = y;
    m_dirty = true;
}

// The new value is not used here; the layer is just marked dirty. The depth mode, draw layer and
// priority hooks below do the same.
void LSsLayer::applyRenderGroup(std::uint16_t) {
    m_dirty = true;
}

// m_shown holds the last visibility applied, so a repeated value causes no new work.
void LSsLayer::applyVisible(bool visible) {
    if (visible == m_shown)
        return;
    m_shown = visible;
    m_dirty = true;
}

void LSsLayer::applyDepthMode(std::int32_t) {
    m_dirty = true;
}

void LSsLayer::applyDrawLayer(std::int32_t) {
    m_dirty = true;
}

void LSsLayer::applyPriority(std::int32_t) {
    m_dirty = true;
}
