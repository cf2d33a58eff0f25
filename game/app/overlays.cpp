// The overlays every screen may use: the two fade layers and the capture effects. The system
// message, the notices and the loading icon are in overlay_messages.cpp.
#include <cmath>

#include "engine/core/call_log.h"
#include "engine/render/graphics_system.h"
#include "engine/render/render_object_2d.h"
#include "game/app/game_app.h"

namespace {

// The fade sprites draw over everything: on "uiWorld0_fg", in front of the other layers.
constexpr std::uint16_t FADE_SCREEN_ID = 2;
constexpr int FADE_PRIORITIES[2] = {5, 6};
constexpr float FADE_FALLBACK_WIDTH = 1280.0f;
constexpr float FADE_FALLBACK_HEIGHT = 720.0f;

// Screen 1 stands for every screen, and there is one set of fade layers.
bool addressesFadeLayers(std::int32_t screen) {
    return screen == 0 || screen == 1;
}

} // namespace

void GameApp::createFadeLayers() {
    recordCall("GameApp::createFadeLayers");
    const RGraphicsSystem* gs = graphicsSystem();
    const RRef<RTexture> white = gs ? gs->whiteTexture() : RRef<RTexture>();
    float width = gs ? static_cast<float>(gs->baseLayoutWidth()) : 0.0f;
    float height = gs ? static_cast<float>(gs->baseLayoutHeight()) : 0.0f;
    if (!(width > 0.0f) || !(height > 0.0f)) {
        width = FADE_FALLBACK_WIDTH;
        height = FADE_FALLBACK_HEIGHT;
    }
    for (int i = 0; i < 2; ++i) {
        FadeLayer& fade = m_fades[i];
        fade = FadeLayer{};
        RRef<RSprite> sprite(new RSprite(0));
        if (!sprite)
            continue;
        attachToScreenById(*sprite, FADE_SCREEN_ID);
        // The quad's size is its texel rectangle times its scale: the whole 8 x 8 white texture
        // stretched over the screen, centred on the screen's centre.
        sprite->setTextureAndUv(white, 0.0f, 0.0f, 8.0f, 8.0f);
        sprite->setScale(width / 8.0f, height / 8.0f);
        sprite->setFlagBits(
            R2dRenderObject::FLAG_CENTRED_QUAD | R2dRenderObject::FLAG_CENTRED_COORDINATES, true);
        sprite->setPosition(0.0f, 0.0f);
        sprite->setVisible(false);
        sprite->setPriority(FADE_PRIORITIES[i]);
        fade.sprite = sprite;
    }
}

void GameApp::fadeOut(std::int32_t screen, float r, float g, float b, float a, std::int32_t frames,
                      std::int32_t layer) {
    if (!addressesFadeLayers(screen))
        return;
    if (layer == -1) {
        fadeOut(screen, r, g, b, a, frames, 0);
        fadeOut(screen, r, g, b, a, frames, 1);
        return;
    }
    if (layer < 0 || layer > 1)
        return;
    FadeLayer& fade = m_fades[layer];
    fade.covered = true;
    fade.colour[0] = r;
    fade.colour[1] = g;
    fade.colour[2] = b;
    fade.colour[3] = a;
    fade.counter = 0;
    if (frames == 0) {
        fade.running = false;
        fade.duration = 0;
        if (fade.sprite)
            fade.sprite->setColor(r, g, b, a);
        // The picture is covered now: no further logic step runs in this frame.
        requestStopStepping();
    } else {
        fade.running = true;
        fade.duration = frames;
        if (fade.sprite)
            fade.sprite->setColor(r, g, b, 0.0f);
    }
    if (fade.sprite)
        fade.sprite->setVisible(true);
}

void GameApp::fadeOutBlack(std::int32_t screen, std::int32_t frames) {
    fadeOut(screen, 0.0f, 0.0f, 0.0f, 1.0f, frames, 0);
}

void GameApp::fadeOutWhite(std::int32_t screen, std::int32_t frames) {
    fadeOut(screen, 1.0f, 1.0f, 1.0f, 1.0f, frames, 0);
}

void GameApp::fadeIn(std::int32_t screen, std::int32_t frames, std::int32_t layer) {
    if (!addressesFadeLayers(screen))
        return;
    if (layer == -1) {
        fadeIn(screen, frames, 0);
        fadeIn(screen, frames, 1);
        return;
    }
    if (layer < 0 || layer > 1)
        return;
    FadeLayer& fade = m_fades[layer];
    if (fade.covered) {
        fade.covered = false;
        fade.running = true;
        fade.duration = frames;
        fade.counter = 0;
        if (fade.sprite)
            fade.sprite->setVisible(true);
    } else {
        fade.running = false;
        if (fade.sprite)
            fade.sprite->setVisible(false);
    }
}

bool GameApp::isFadedOut(std::int32_t screen, std::int32_t layer) const {
    if (!addressesFadeLayers(screen))
        return false;
    if (layer == -1)
        return m_fades[0].covered || m_fades[1].covered;
    return layer >= 0 && layer <= 1 && m_fades[layer].covered;
}

bool GameApp::isFading(std::int32_t screen, std::int32_t layer) const {
    if (!addressesFadeLayers(screen))
        return false;
    if (layer == -1)
        return m_fades[0].running || m_fades[1].running;
    return layer >= 0 && layer <= 1 && m_fades[layer].running;
}

RRef<RSprite> GameApp::fadeSprite(std::int32_t layer) const {
    return layer >= 0 && layer <= 1 ? m_fades[layer].sprite : RRef<RSprite>();
}

// A fade of n steps shows alpha a x k / n (covering) or a - a x k / n (uncovering) in steps 1 to
// n - 1 and ends in step n, ending that frame's logic steps; a fade of 0 or fewer steps ends in
// the next step.
void GameApp::updateFades() {
    recordCall("GameApp::updateFades");
    for (FadeLayer& fade : m_fades) {
        if (!fade.running)
            continue;
        ++fade.counter;
        const float* c = fade.colour;
        if (fade.counter < fade.duration) {
            const float t = static_cast<float>(fade.counter) / static_cast<float>(fade.duration);
            const float alpha = fade.covered ? c[3] * t : c[3] - c[3] * t;
            if (fade.sprite)
                fade.sprite->setColor(c[0], c[1], c[2], alpha);
            continue;
        }
        if (fade.sprite) {
            if (fade.covered)
                fade.sprite->setColor(c[0], c[1], c[2], c[3]);
            else
                fade.sprite->setVisible(false);
        }
        fade.running = false;
        requestStopStepping();
    }
}

void GameApp::clearFades() {
    recordCall("GameApp::clearFades");
    for (FadeLayer& fade : m_fades) {
        fade.covered = false;
        fade.running = false;
    }
}

void GameApp::releaseFadeSprites() {
    recordCall("GameApp::releaseFadeSprites");
    for (FadeLayer& fade : m_fades)
        fade.sprite.reset();
}

void GameApp::setCaptureEffect(RRef<RCaptureEffectFunc> effect, std::int32_t parameter,
                               std::int32_t slot) {
    m_capture.setEffect(std::move(effect), parameter, slot);
}

void GameApp::stopCaptureEffect(std::int32_t slot) {
    m_capture.stopEffect(slot);
}

// The application has one capture utility: index 0.
void GameApp::currentCapture(RRef<RTexture>& out, std::int32_t index) {
    out = index == 0 ? m_capture.currentCapture() : RRef<RTexture>();
}

AdvFadeFields GameApp::fadeLayerFields(std::int32_t layer) {
    if (layer < 0 || layer > 1)
        return {};
    FadeLayer& fade = m_fades[layer];
    return {&fade.covered, &fade.running, &fade.duration, &fade.counter, fade.sprite.get()};
}
