/*
 * Runs the timed animations attached to layers and defines how the blink, fade and slide ones
 * compute their values. A behaviour is created for a layer, then linked into one shared list;
 * constructing it alone changes nothing. The step pass locks each target, deletes behaviours whose
 * layer is gone, skips paused ones, counts down delays and otherwise calls update, deleting the
 * behaviour when it answers 1. The concrete updates turn a step counter into a fraction and write
 * the interpolated value through the layer's setters.
 */
#include "game/ui/layer_behaviors.h"

#include <algorithm>
#include <utility>

#include "engine/core/call_log.h"
#include "game/ui/behavior_passes.h"

namespace {

BehaviorList<LLayerBehavior>& theLayerBehaviors() {
    static BehaviorList<LLayerBehavior> list;
    return list;
}

// counter / steps clamped to 0..1.
float progress(std::int32_t counter, std::int32_t steps) {
    // The steps must not be 0 here: nextStep gets this far only with a counter from 1 to steps,
    // and the blink tests its period first.
    return std::clamp(static_cast<float>(counter) / static_cast<float>(steps), 0.0f, 1.0f);
}

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

// The shared timing: false once the counter passed the steps (the change has finished),
// otherwise the progress of this update in t.
bool nextStep(std::int32_t& counter, std::int32_t steps, float& t) {
    ++counter;
    if (counter > steps)
        return false;
    t = progress(counter, steps);
    return true;
}

} // namespace

LLayerBehavior::LLayerBehavior(LLayer* target) : m_target(target) {}

LLayerBehavior::~LLayerBehavior() {
    theLayerBehaviors().unlink(this);
}

bool LLayerBehavior::targets(const LLayer* layer) const {
    // The null test comes first because a target that is gone also locks to null and would
    // otherwise match a null layer.
    return layer && m_target.lock().get() == layer;
}

void linkLayerBehavior(LLayerBehavior* behavior) {
    // The passes end a behaviour with delete, so it must come from new and its creator must not
    // delete it while a pass may still do so.
    theLayerBehaviors().link(behavior);
}

void updateLayerBehaviors() {
    recordCall("updateLayerBehaviors");
    theLayerBehaviors().forEach([](LLayerBehavior& behavior) {
        // This local reference keeps the layer alive through the update, and also past the
        // deletion of the behaviour.
        const RRef<LLayer> target = behavior.target();
        if (!target) {
            delete &behavior;
        } else if (!target->isUpdateEnabled()) {
            // Paused with its layer: the delay does not count either.
        } else if (behavior.startDelay > 0) {
            // A delay of 2 uses up two enabled passes (2 to 1, 1 to 0); the third makes the first
            // update.
            --behavior.startDelay;
        } else if (behavior.update(target) == 1) {
            delete &behavior;
        }
    });
}

void advanceLayerBehaviors(float) {
    recordCall("advanceLayerBehaviors");
    theLayerBehaviors().forEach([](LLayerBehavior& behavior) {
        const RRef<LLayer> target = behavior.target();
        // The delay may have reached 0 in the latest step, so advance can run before the first
        // update. Behaviours with a lost target are left for the step pass to delete.
        if (target && target->isUpdateEnabled() && behavior.startDelay <= 0)
            behavior.advance(target);
    });
}

void removeLayerBehaviorsOf(const LLayer* layer) {
    if (!layer)
        return;
    theLayerBehaviors().forEach([layer](LLayerBehavior& behavior) {
        if (behavior.targets(layer))
            delete &behavior;
    });
}

void deleteAllLayerBehaviors() {
    recordCall("deleteAllLayerBehaviors");
    theLayerBehaviors().deleteAll();
}

std::int32_t layerBehaviorCount() {
    return theLayerBehaviors().count();
}

LLayerBehavior_blinkAlpha::LLayerBehavior_blinkAlpha(LLayer* target, std::int32_t period,
                                                     float alphaA, float alphaB)
    : LLayerBehavior(target), m_alphaA(alphaA), m_alphaB(alphaB), m_period(period) {}

std::int32_t LLayerBehavior_blinkAlpha::update(const RRef<LLayer>& target) {
    ++m_counter;
    // With period 4, A 1 and B 0, updates 1 to 4 give 0.75, 0.5, 0.25 and 0; update 5 swaps the
    // ends and restarts at 0, giving 0 again, and update 6 gives 0.25.
    if (m_counter > m_period) {
        m_counter = 0;
        std::swap(m_alphaA, m_alphaB);
    }
    // A period of 0 (or less) stays on A, which the swap alternates each update.
    const float t = m_period > 0 ? progress(m_counter, m_period) : 0.0f;
    target->setAlpha(lerp(m_alphaA, m_alphaB, t));
    return 0;
}

LLayerBehavior_changeAlpha::LLayerBehavior_changeAlpha(LLayer* target, std::int32_t steps,
                                                       float from, float to)
    : LLayerBehavior(target), m_from(from), m_to(to), m_steps(steps) {}

std::int32_t LLayerBehavior_changeAlpha::update(const RRef<LLayer>& target) {
    float t = 0.0f;
    if (!nextStep(m_counter, m_steps, t))
        return 1;
    target->setAlpha(lerp(m_from, m_to, t));
    return 0;
}

LLayerBehavior_movePos::LLayerBehavior_movePos(LLayer* target, float fromX, float fromY, float toX,
                                               float toY, std::int32_t steps)
    : LLayerBehavior(target), m_from{fromX, fromY}, m_to{toX, toY}, m_steps(steps) {}

std::int32_t LLayerBehavior_movePos::update(const RRef<LLayer>& target) {
    float t = 0.0f;
    if (!nextStep(m_counter, m_steps, t))
        return 1;
    // The path comes only from the stored ends, so an x or y set elsewhere during the slide is
    // overwritten at the next update.
    target->setPosition(lerp(m_from[0], m_to[0], t), lerp(m_from[1], m_to[1], t));
    return 0;
}

LLayerBehavior_moveOffset::LLayerBehavior_moveOffset(LLayer* target, float fromX, float fromY,
                                                     float fromZ, float toX, float toY, float toZ,
                                                     std::int32_t steps)
    : LLayerBehavior(target), m_from{fromX, fromY, fromZ}, m_to{toX, toY, toZ}, m_steps(steps) {}

std::int32_t LLayerBehavior_moveOffset::update(const RRef<LLayer>& target) {
    float t = 0.0f;
    if (!nextStep(m_counter, m_steps, t))
        return 1;
    target->setOffset(lerp(m_from[0], m_to[0], t), lerp(m_from[1], m_to[1], t),
                      lerp(m_from[2], m_to[2], t));
    return 0;
}
