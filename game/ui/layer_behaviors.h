// Layer behaviours: small objects that animate a layer for a number of logic steps and then
// remove themselves (fade its alpha, slide it). They hold their layer weakly and belong to one
// global list, newest first, that the logic step's behaviour pass runs.
#pragma once

#include <cstdint>

#include "engine/core/weak_ref.h"
#include "game/ui/layer.h"

class LLayerBehavior {
public:
    explicit LLayerBehavior(LLayer* target);
    // Unlinks the behaviour from the list when it is linked.
    virtual ~LLayerBehavior();
    LLayerBehavior(const LLayerBehavior&) = delete;
    LLayerBehavior& operator=(const LLayerBehavior&) = delete;

    // One logic step on the live target; 1 finishes the behaviour.
    virtual std::int32_t update(const RRef<LLayer>& target) = 0;
    virtual void advance(const RRef<LLayer>& /*target*/) {}

    RRef<LLayer> target() const { return m_target.lock(); }
    bool targets(const LLayer* layer) const;
    // Logic steps to wait before the first update.
    std::int32_t startDelay = 0;

private:
    friend void linkLayerBehavior(LLayerBehavior* behavior);
    friend void updateLayerBehaviors();
    friend void advanceLayerBehaviors(float);
    friend void removeLayerBehaviorsOf(const LLayer* layer);
    friend void deleteAllLayerBehaviors();
    friend std::int32_t layerBehaviorCount();

    RWeakRef<LLayer> m_target;
    LLayerBehavior* m_next = nullptr;
    LLayerBehavior* m_previous = nullptr;
    bool m_linked = false;
};

// The second colour's alpha from `from` to `to` over steps logic steps: each update applies
// from + (to - from) x counter / steps, and the update after the last finishes.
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

// The position's x and y (z kept) from one point to another with the same timing.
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

// The list takes the behaviour over (null: nothing).
void linkLayerBehavior(LLayerBehavior* behavior);
// Deletes every behaviour whose target is the layer.
void removeLayerBehaviorsOf(const LLayer* layer);
std::int32_t layerBehaviorCount();
