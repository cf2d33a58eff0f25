// Layer behaviours: small objects that animate a layer for a number of logic steps and then
// remove themselves (fade its alpha, slide it, blink it, feed it the playing movie). They hold
// their layer weakly, so a layer that goes away ends its behaviours at the next pass, and they
// belong to one global list, newest first, that the logic step's behaviour pass runs.
#pragma once

#include <cstdint>

#include "engine/core/weak_ref.h"
#include "game/ui/behavior_list.h"
#include "game/ui/layer.h"

class LImageLayer;

class LLayerBehavior {
public:
    explicit LLayerBehavior(LLayer* target);
    // Unlinks the behaviour from the list when it is linked.
    virtual ~LLayerBehavior();
    LLayerBehavior(const LLayerBehavior&) = delete;
    LLayerBehavior& operator=(const LLayerBehavior&) = delete;

    // One logic step on the live, update-enabled target once the start delay has run out;
    // 1 finishes the behaviour.
    virtual std::int32_t update(const RRef<LLayer>& target) = 0;
    // Once per drawn frame under the same conditions; no behaviour does anything here.
    virtual void advance(const RRef<LLayer>& /*target*/) {}

    RRef<LLayer> target() const { return m_target.lock(); }
    bool targets(const LLayer* layer) const;
    // Logic steps in which the layer is enabled to wait before the first update; creators set
    // it before the first pass.
    std::int32_t startDelay = 0;

    BehaviorLinks<LLayerBehavior> links;

private:
    RWeakRef<LLayer> m_target;
};

// The second colour's alpha swings between A and B: from A to B over period steps, B held for
// two updates, back to A, and so on for ever. With period 0 it alternates B, A, B, ... each
// update.
class LLayerBehavior_blinkAlpha : public LLayerBehavior {
public:
    LLayerBehavior_blinkAlpha(LLayer* target, std::int32_t period, float alphaA, float alphaB);
    std::int32_t update(const RRef<LLayer>& target) override;

private:
    float m_alphaA;
    float m_alphaB;
    std::int32_t m_counter = 0;
    std::int32_t m_period;
};

// The timed changes below share one timing: update k (k = 1 .. steps) applies
// from + (to - from) x k / steps, update steps + 1 finishes without applying anything, and a
// change of 0 steps finishes at once. The layer's setters call its apply operation only when
// the value changed.

// The second colour's alpha (red, green and blue kept).
class LLayerBehavior_changeAlpha : public LLayerBehavior {
public:
    LLayerBehavior_changeAlpha(LLayer* target, std::int32_t steps, float from, float to);
    std::int32_t update(const RRef<LLayer>& target) override;

private:
    float m_from;
    float m_to;
    std::int32_t m_counter = 0;
    std::int32_t m_steps;
};

// The position's x and y (z kept).
class LLayerBehavior_movePos : public LLayerBehavior {
public:
    LLayerBehavior_movePos(LLayer* target, float fromX, float fromY, float toX, float toY,
                           std::int32_t steps);
    std::int32_t update(const RRef<LLayer>& target) override;

private:
    float m_from[2];
    float m_to[2];
    std::int32_t m_counter = 0;
    std::int32_t m_steps;
};

// The offset's x, y and z.
class LLayerBehavior_moveOffset : public LLayerBehavior {
public:
    LLayerBehavior_moveOffset(LLayer* target, float fromX, float fromY, float fromZ, float toX,
                              float toY, float toZ, std::int32_t steps);
    std::int32_t update(const RRef<LLayer>& target) override;

private:
    float m_from[3];
    float m_to[3];
    std::int32_t m_counter = 0;
    std::int32_t m_steps;
};

// Shows the playing movie's picture on an image layer, which it keeps alive until it ends. On
// the shader path the layer's sprite turns to the packed-YUV effect (mode 10) with its second
// and third textures cleared. It finishes once no movie plays; its destruction lowers the
// full-screen-movie flag that the movie player raised when it attached it.
class LLayerBehavior_movieTexture : public LLayerBehavior {
public:
    static constexpr int MOVIE_EFFECT_MODE = 10;

    explicit LLayerBehavior_movieTexture(LImageLayer* layer);
    ~LLayerBehavior_movieTexture() override;
    std::int32_t update(const RRef<LLayer>& target) override;

private:
    RRef<LImageLayer> m_layer;
};

// The list takes the behaviour over (null: nothing).
void linkLayerBehavior(LLayerBehavior* behavior);
// Deletes every behaviour whose target is the layer.
void removeLayerBehaviorsOf(const LLayer* layer);
std::int32_t layerBehaviorCount();
