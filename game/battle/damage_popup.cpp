/*
 * Turns a damage value into floating digits by splitting it into decimals and creating one
 * independent effect for each. The spawn projects the world point once and gives the digits of a
 * number the same target scale, speed and delay, so they move as one without sharing state. Each
 * effect keeps its animation state in its own working words. The animation callback changes only
 * the effect's scale, position, colour and life state; the sync callback then carries the first
 * three to the image layer.
 */
#include "game/battle/damage_popup.h"

#include <cmath>

#include "engine/scene/scene_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/effect.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/ui/anime_data.h"
#include "game/ui/image_layer.h"

namespace {

// The popup's animation steps (kept in endMode).
constexpr std::uint8_t POPUP_STEP_WAIT = 0;
constexpr std::uint8_t POPUP_STEP_START = 1;
constexpr std::uint8_t POPUP_STEP_GROW = 2;
constexpr std::uint8_t POPUP_STEP_SETTLE_START = 10;
constexpr std::uint8_t POPUP_STEP_SETTLE = 11;
constexpr std::uint8_t POPUP_STEP_DONE = 12;
constexpr std::int32_t POPUP_GROW_FRAMES = 8;
constexpr std::int32_t POPUP_SETTLE_FRAMES = 16;
// The digit grows past its target and then shrinks back: a target of 0.5 peaks at 0.8.
constexpr float POPUP_GROW_PEAK = 1.6f;
// Negative y is up on the screen. The speed loses 0.5 a step, so a digit that lives long enough
// rises 12 + 11.5 + ... + 0.5 = 150 units in 24 steps.
constexpr float POPUP_RISE_SPEED = -12.0f;
constexpr float POPUP_GRAVITY_VALUE = -0.5f;
constexpr float POPUP_SCALE_DIVISOR = 800.0f;
constexpr float POPUP_GREY = 0.8f;
// The digits draw on the main screen, in front of the stage.
constexpr std::uint16_t POPUP_RENDER_GROUP = 0;
constexpr std::int32_t POPUP_PRIORITY = 0;

// Sizing rule of one kind: the target scale is value * factor / 800, held between the two limits.
// With the ordinary row (0.4, 0.8, 0.6), values up to 533 get the minimum and values from 1067 the
// maximum.
struct PopupKindRow {
    float minimumScale;
    float maximumScale;
    float factor;
    std::int32_t pictureRow;
};

PopupKindRow popupKindRow(std::int32_t kind) {
    switch (kind) {
    case POPUP_KIND_LARGE:
        return {0.4f, 0.8f, 0.6f, 1};
    case POPUP_KIND_GREY:
        return {0.3f, 0.5f, 0.4f, 0};
    case POPUP_KIND_GREY_ALT:
        return {0.3f, 0.5f, 0.4f, 1};
    case POPUP_KIND_BIG:
        return {0.6f, 1.1f, 0.8f, 2};
    case POPUP_KIND_BIG_ALT:
        return {0.4f, 1.0f, 0.6f, 2};
    default:
        return {0.4f, 0.8f, 0.6f, 0};
    }
}

// Starts at 1 so that 0 still gets a digit; 305 leaves 30, then 3, and gives 3.
std::int32_t popupDigitCount(std::int32_t value) {
    std::int32_t count = 1;
    for (std::int32_t rest = value / 10; rest > 0; rest /= 10)
        ++count;
    return count;
}

std::int16_t popupStartDelay(const LEffect& effect) {
    return static_cast<std::int16_t>(effect.effectScratch[POPUP_START_DELAY]);
}

void popupSetScale(LEffect& effect, float value) {
    effect.scale = {value, value, value};
}

// One digit's effect; its layer shows the digit's picture of the sheet.
void popupMakeDigit(const PopupKindRow& row, const Vec3& screen, std::int32_t value,
                    std::int32_t digit, std::int32_t index, std::int32_t startDelay,
                    std::int32_t kind, const RRef<LAnimeData>& sheet) {
    // Without a manager, or when no effect comes back, this digit is left out and the caller goes
    // on with the next.
    const RRef<ObjectManager> manager = battleObjectManager();
    if (!manager)
        return;
    const std::uint32_t handle =
        manager->create(OBJTYPE_EFFECT, "DamageEffect", &LEffect::update, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr);
    LEffect* effect = LObject::asEffect(objectFromHandle(handle));
    if (!effect)
        return;
    effect->drawCallback = &damagePopupSyncLayer;
    effect->onMove = &damagePopupAnimate;
    const std::int32_t fade = value >= 1000 ? 10 : 6;
    effect->lifetime = static_cast<std::int16_t>(value >= 1000 ? 40 : value >= 250 ? 30 : 20);
    effect->fadeCount = fade;
    effect->fadeLength = fade;
    effect->endMode = POPUP_STEP_WAIT;
    effect->animFrame = 0;
    popupSetScale(*effect, 0.0f);
    // A value of 1000 with factor 0.6 gives 0.75. A negative value arrives here unchanged and ends
    // at the minimum scale.
    float target = static_cast<float>(value) * row.factor / POPUP_SCALE_DIVISOR;
    if (target < row.minimumScale)
        target = row.minimumScale;
    if (target > row.maximumScale)
        target = row.maximumScale;
    effect->setScratchFloat(POPUP_TARGET_SCALE, target);
    effect->velocity = {0.0f, POPUP_RISE_SPEED, 0.0f};
    effect->setScratchFloat(POPUP_GRAVITY, POPUP_GRAVITY_VALUE);
    // The delay is narrowed to 16 bits, and zero or less means the digit starts in its first
    // animated step.
    effect->effectScratch[POPUP_START_DELAY] = static_cast<std::int16_t>(startDelay);
    effect->effectScratch[POPUP_DIGIT] = digit;

    // Index 0 is the units digit and stands at the projected point; higher digits go to its left.
    // Spacing uses the target scale, not the current one, so the digits keep their distance while
    // they grow: at 0.75 they stand 48 apart.
    effect->position = {screen.x - static_cast<float>(index) * POPUP_DIGIT_SPACING * target,
                        screen.y, screen.z};
    effect->previousPosition = effect->position;
    if (kind == POPUP_KIND_GREY || kind == POPUP_KIND_GREY_ALT) {
        effect->colour[0] = POPUP_GREY;
        effect->colour[1] = POPUP_GREY;
        effect->colour[2] = POPUP_GREY;
    }
    effect->colour[3] = 1.0f;

    effect->layer = RRef<LImageLayer>(new LImageLayer(POPUP_RENDER_GROUP, POPUP_PRIORITY));
    if (LImageLayer* layer = effect->layer.get()) {
        LAnimeFrame frame;
        // If the sheet or the frame is absent, the layer gets no picture but the effect still runs
        // its course.
        if (sheet && sheet->getFrame(row.pictureRow, digit, frame)) {
            layer->setTexture(sheet->texture(frame.textureIndex));
            layer->setSourceRectI(frame.x, frame.y, frame.width, frame.height);
        }
        // Writes the starting state at once, so the layer has scale 0 before the first sync.
        layer->setScale(effect->scale.x, effect->scale.y);
        layer->setPosition(effect->position.x, effect->position.y);
        layer->setColor(effect->colour[0], effect->colour[1], effect->colour[2], effect->colour[3]);
    }
}

} // namespace

void spawnDamageEffect(std::int32_t kind, const Vec3& worldPosition, std::int32_t value,
                       std::int32_t startDelay) {
    const PopupKindRow row = popupKindRow(kind);
    // A negative value shows one 0: its remainders would name pictures outside the row.
    const std::int32_t shown = value < 0 ? 0 : value;
    const std::int32_t digits = popupDigitCount(shown);
    const Vec3 screen = battleWorldToScreen(worldPosition);
    const RRef<LAnimeData> sheet = battleUiAnimeData(POPUP_DIGIT_SHEET);
    std::int32_t rest = shown;
    for (std::int32_t i = 0; i < digits; ++i) {
        // Takes digits from the right: 305 gives 5, 0, 3 at indices 0, 1, 2. The unclamped value
        // is passed for size and lifetime, while the digits come from the clamped one.
        popupMakeDigit(row, screen, value, rest % 10, i, startDelay, kind, sheet);
        rest /= 10;
    }
}

void damagePopupAnimate(LEffect* effect) {
    if (!effect)
        return;
    LEffect& e = *effect;
    const float target = e.scratchFloat(POPUP_TARGET_SCALE);
    switch (e.endMode) {
    case POPUP_STEP_WAIT:
        // Returning here holds position, speed and fade until the delay has run out; the frames
        // counted meanwhile are dropped when growing starts.
        if (popupStartDelay(e) > 0) {
            e.colour[3] = 0.0f;
            ++e.animFrame;
            e.effectScratch[POPUP_START_DELAY] = static_cast<std::int16_t>(popupStartDelay(e) - 1);
            return;
        }
        e.colour[3] = 1.0f;
        e.endMode = POPUP_STEP_START;
        // Falls through so that the first growing frame, at scale 0, belongs to this same step.
        [[fallthrough]];
    case POPUP_STEP_START:
        e.endMode = POPUP_STEP_GROW;
        e.animFrame = 0;
        e.effectScratch[POPUP_STEP_LENGTH] = POPUP_GROW_FRAMES;
        [[fallthrough]];
    case POPUP_STEP_GROW: {
        const std::int32_t length = e.effectScratch[POPUP_STEP_LENGTH];
        // Frame 0 gives 0 and frame 8 gives 1, so growing takes nine steps; a length of zero goes
        // straight to the peak instead of dividing by it.
        const float share =
            length > 0 ? static_cast<float>(e.animFrame) / static_cast<float>(length) : 1.0f;
        popupSetScale(e, share * target * POPUP_GROW_PEAK);
        if (e.animFrame >= length)
            e.endMode = POPUP_STEP_SETTLE_START;
        break;
    }
    case POPUP_STEP_SETTLE_START:
        e.animFrame = 0;
        e.effectScratch[POPUP_STEP_LENGTH] = POPUP_SETTLE_FRAMES;
        // Measured from the scale actually reached: for a target of 0.8 the peak is 1.28 and each
        // of the 16 steps adds -0.03.
        e.setScratchFloat(POPUP_SCALE_STEP,
                          (target - e.scale.x) / static_cast<float>(POPUP_SETTLE_FRAMES));
        e.endMode = POPUP_STEP_SETTLE;
        [[fallthrough]];
    case POPUP_STEP_SETTLE:
        if (e.animFrame < e.effectScratch[POPUP_STEP_LENGTH])
            popupSetScale(e, e.scale.x + e.scratchFloat(POPUP_SCALE_STEP));
        else
            e.endMode = POPUP_STEP_DONE;
        break;
    default:
        break;
    }

    e.position.x += e.velocity.x;
    e.position.y += e.velocity.y;
    e.position.z += e.velocity.z;
    const float gravity = e.scratchFloat(POPUP_GRAVITY);
    // Subtracting the negative gravity slows the rise. Once the speed is smaller than one gravity
    // step it is set to 0, so the digit stops instead of falling back.
    if (std::fabs(e.velocity.y) >= std::fabs(gravity))
        e.velocity.y -= gravity;
    else
        e.velocity.y = 0.0f;

    // Fading starts when the remaining lifetime is no more than the fade length. With a length of
    // 6, alpha goes 6/6, 5/6, down to 1/6, and the effect is marked finished in that last step. It
    // comes after the switch, so its alpha replaces the one set there.
    if (e.fadeLength > 0 && e.lifetime - e.fadeLength < 1) {
        const std::int32_t before = e.fadeCount;
        e.colour[3] = static_cast<float>(before) / static_cast<float>(e.fadeLength);
        e.fadeCount = before - 1;
        if (before <= 1)
            e.lifeState = LObject::LIFE_FINISHED;
    }
    // Growing and settling both count on this, and each sets it to 0 at its start.
    ++e.animFrame;
}

// Compares before writing, so a digit at rest causes no layer calls.
void damagePopupSyncLayer(LDisplay* display) {
    LEffect* effect = LObject::asEffect(display);
    if (!effect)
        return;
    if (effect->attachedScene) {
        const Vec3& at = effect->attachedScene->position();
        if (at.x != effect->position.x || at.y != effect->position.y || at.z != effect->position.z)
            effect->attachedScene->setPosition(effect->position);
    }
    LImageLayer* layer = effect->layer.get();
    if (!layer)
        return;
    if (layer->scaleX() != effect->scale.x || layer->scaleY() != effect->scale.y)
        layer->setScale(effect->scale.x, effect->scale.y);
    if (layer->x() != effect->position.x || layer->y() != effect->position.y)
        layer->setPosition(effect->position.x, effect->position.y);
    const float* c = layer->color();
    const float* want = effect->colour;
    if (c[0] != want[0] || c[1] != want[1] || c[2] != want[2] || c[3] != want[3])
        layer->setColor(want[0], want[1], want[2], want[3]);
}
