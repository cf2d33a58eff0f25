/*
 * Runs the change between two screens as a capture effect on the application. A start request
 * stops running effects, picks the mask and softness for the type and hands a new effect object to
 * the application's capture utility. That object's start resets its clock, and each step then
 * draws one state of the old picture, advances the time and reports whether it is still running.
 * Hold and activity requests go to the capture utility for all its slots.
 */
#include "game/app/screen_transition.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/core/file_system.h"
#include "engine/render/graphics_system.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"

namespace {

// A quarter turn in radians.
constexpr float RIPPLE_QUARTER_TURN = 90.0f * 0.017453292f;
constexpr float RIPPLE_SECOND_PARAMETER = 5.0f;

struct TransitionRow {
    const char16_t* mask; // null: the white texture (types 1 and 2) or none (type 0)
    float softness;
};

constexpr TransitionRow TRANSITIONS[SCREEN_TRANSITION_TYPES] = {
    {nullptr, 0.0f},
    {nullptr, 256.0f},
    {nullptr, 0.0f},
    {u"/spec_win/transition/ball_DU.rtex", 8.0f},
    {u"/spec_win/transition/BRD_LR.rtex", 1.0f},
    {u"/spec_win/transition/BRD_SLR.rtex", 1.0f},
    {u"/spec_win/transition/focus_L.rtex", 8.0f},
    {u"/spec_win/transition/focus_m.rtex", 8.0f},
    {u"/spec_win/transition/focus_s.rtex", 8.0f},
    {u"/spec_win/transition/kesa.rtex", 32.0f},
    {u"/spec_win/transition/mosaic.rtex", 8.0f},
    {u"/spec_win/transition/move_LR.rtex", 8.0f},
    {u"/spec_win/transition/move_RL.rtex", 8.0f},
    {u"/spec_win/transition/puch.rtex", 8.0f},
    {u"/spec_win/transition/puch_LR.rtex", 8.0f},
    {u"/spec_win/transition/slash_UD.rtex", 8.0f},
    {u"/spec_win/transition/spiral_L.rtex", 8.0f},
    {u"/spec_win/transition/spiral_m.rtex", 8.0f},
    {u"/spec_win/transition/spiral_mz.rtex", 8.0f},
    {u"/spec_win/transition/spiral_s.rtex", 8.0f},
    {u"/spec_win/transition/wipe_ur.rtex", 32.0f},
    {u"/spec_win/transition/wipe_ur_rv.rtex", 32.0f},
};

bool inTable(std::int32_t type) {
    return type >= 0 && type < SCREEN_TRANSITION_TYPES;
}

RRef<RTexture> whiteTexture() {
    const RGraphicsSystem* graphics = graphicsSystem();
    return graphics ? graphics->whiteTexture() : nullptr;
}

// Needs a type from 1 up to the table's end, as the table is indexed unchecked. Type 0 has no path
// to load and is turned away by the caller.
RRef<RTexture> transitionMask(std::int32_t type) {
    if (type == 1 || type == 2)
        return whiteTexture();
    return loadTexture(TRANSITIONS[type].mask, TEXTURE_FORMAT_INDEX_OWN, true,
                       FILE_MODE_READ_DATA);
}

} // namespace

// Both lower limits matter: the duration is a divisor in step, and the type 2 row holds a softness
// of 0.
TatTransitionCaptureEffectFunc::TatTransitionCaptureEffectFunc(RRef<RTexture> mask, bool ripple,
                                                               std::int32_t durationMs,
                                                               float softness)
    : ripple(ripple), softness(std::max(softness, 1.0f)), duration(std::max(durationMs, 1)),
      mask(std::move(mask)) {}

void TatTransitionCaptureEffectFunc::start() {
    elapsed = 0.0f;
    firstApply = true;
}

bool TatTransitionCaptureEffectFunc::step(RSprite& sprite, bool hold, RCaptureUtil& capture) {
    firstApply = false;
    sprite.setVisible(true);
    const float durationF = static_cast<float>(duration);
    const float p = elapsed / durationF;
    progress = p;
    if (ripple) {
        // The strength rises to a quarter turn at half time and falls back to zero. With 1000 ms,
        // half is 500, so 250 ms and 750 ms both give 45 degrees. The lower limit avoids a
        // near-zero divisor for very short durations.
        const float half = std::max(durationF * 0.5f, 1.0f);
        const float x = elapsed <= half ? elapsed : durationF - elapsed;
        sprite.setRippleEffect(capture.currentCapture(), (x / half) * RIPPLE_QUARTER_TURN,
                               RIPPLE_SECOND_PARAMETER, p);
        // Without strength the sprite draws plainly, and a plain sprite's second texture masks
        // its alpha: the capture being written there would hide the old picture.
        if (sprite.effectMode() == RSprite::EFFECT_NONE)
            sprite.setTextureAt(1, nullptr);
    } else if (mask && mask == whiteTexture()) {
        // A white mask has no pattern to reveal, so this is a plain fade: opaque at p = 0, gone at
        // p = 1.
        sprite.setColor(1.0f, 1.0f, 1.0f, 1.0f - p);
    } else {
        sprite.setUniversalTransition(mask, p, softness);
    }
    // While held, the time stands still and the same state is drawn again at each step.
    if (!hold)
        elapsed += STEP_MILLISECONDS;
    // Strictly greater, so a clock that lands exactly on the duration gets one more step, drawn at
    // p = 1.
    if (elapsed > durationF) {
        sprite.setVisible(false);
        return false;
    }
    return true;
}

const char16_t* screenTransitionMaskPath(std::int32_t type) {
    return inTable(type) ? TRANSITIONS[type].mask : nullptr;
}

float screenTransitionSoftness(std::int32_t type) {
    return inTable(type) ? TRANSITIONS[type].softness : 0.0f;
}

// False means only that type 0 was asked for; true does not prove that an effect is running. An
// unknown type, a missing application, a mask that did not load or a failed allocation also answer
// true. Running effects are stopped first in every case, type 0 included.
bool startScreenTransition(std::int32_t type, std::int32_t durationMs) {
    GameApp* app = GameApp::instance();
    if (app)
        app->captureUtil().stopEffect(RCaptureUtil::ALL_SLOTS);
    if (type == 0)
        return false;
    if (!app || !inTable(type))
        return true;
    // The ripple does not draw this mask, yet type 2 still needs it: without a graphics system the
    // white texture is null and no effect starts.
    RRef<RTexture> mask = transitionMask(type);
    if (!mask)
        return true;
    RRef<RCaptureEffectFunc> effect(new (std::nothrow) TatTransitionCaptureEffectFunc(
        std::move(mask), type == 2, durationMs, TRANSITIONS[type].softness));
    if (effect)
        app->setCaptureEffect(std::move(effect), SCREEN_TRANSITION_KIND, SCREEN_TRANSITION_SLOT);
    return true;
}

void setTransitionHold(bool hold) {
    if (GameApp* app = GameApp::instance())
        app->captureUtil().setHold(hold, RCaptureUtil::ALL_SLOTS);
}

bool isTransitionActive() {
    GameApp* app = GameApp::instance();
    return app && app->captureUtil().isEffectActive(RCaptureUtil::ALL_SLOTS);
}
