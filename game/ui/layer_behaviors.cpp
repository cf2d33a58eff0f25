#include "game/ui/layer_behaviors.h"

#include <algorithm>

#include "engine/core/call_log.h"
#include "game/ui/behavior_passes.h"

namespace {

// The global list, newest first.
LLayerBehavior* g_head = nullptr;
std::int32_t g_count = 0;

// counter / steps clamped to 0..1.
float progress(std::int32_t counter, std::int32_t steps) {
    return std::clamp(static_cast<float>(counter) / static_cast<float>(steps), 0.0f, 1.0f);
}

} // namespace

LLayerBehavior::LLayerBehavior(LLayer* target) : m_target(target) {}

LLayerBehavior::~LLayerBehavior() {
    if (!m_linked)
        return;
    if (m_previous)
        m_previous->m_next = m_next;
    else
        g_head = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    --g_count;
}

bool LLayerBehavior::targets(const LLayer* layer) const {
    return layer && m_target.lock().get() == layer;
}

void linkLayerBehavior(LLayerBehavior* behavior) {
    if (!behavior || behavior->m_linked)
        return;
    behavior->m_next = g_head;
    behavior->m_previous = nullptr;
    if (g_head)
        g_head->m_previous = behavior;
    g_head = behavior;
    behavior->m_linked = true;
    ++g_count;
}

// The next link is read before a behaviour runs, so one may finish (and go) in its own update.
void updateLayerBehaviors() {
    recordCall("updateLayerBehaviors");
    for (LLayerBehavior* behavior = g_head; behavior;) {
        LLayerBehavior* next = behavior->m_next;
        const RRef<LLayer> target = behavior->m_target.lock();
        if (!target) {
            delete behavior;
        } else if (behavior->startDelay > 0) {
            --behavior->startDelay;
        } else if (behavior->update(target) == 1) {
            delete behavior;
        }
        behavior = next;
    }
}

void advanceLayerBehaviors(float) {
    recordCall("advanceLayerBehaviors");
    for (LLayerBehavior* behavior = g_head; behavior; behavior = behavior->m_next) {
        const RRef<LLayer> target = behavior->m_target.lock();
        if (target && behavior->startDelay <= 0)
            behavior->advance(target);
    }
}

void removeLayerBehaviorsOf(const LLayer* layer) {
    for (LLayerBehavior* behavior = g_head; behavior;) {
        LLayerBehavior* next = behavior->m_next;
        if (behavior->targets(layer))
            delete behavior;
        behavior = next;
    }
}

void deleteAllLayerBehaviors() {
    recordCall("deleteAllLayerBehaviors");
    while (g_head)
        delete g_head;
}

std::int32_t layerBehaviorCount() {
    return g_count;
}

LLayerBehavior_changeAlpha::LLayerBehavior_changeAlpha(LLayer* target, std::int32_t steps,
                                                       float from, float to)
    : LLayerBehavior(target), m_from(from), m_to(to), m_steps(steps) {}

std::int32_t LLayerBehavior_changeAlpha::update(const RRef<LLayer>& target) {
    ++m_counter;
    if (m_counter > m_steps)
        return 1;
    target->setAlpha(m_from + (m_to - m_from) * progress(m_counter, m_steps));
    return 0;
}

LLayerBehavior_movePos::LLayerBehavior_movePos(LLayer* target, float fromX, float fromY, float toX,
                                               float toY, std::int32_t steps)
    : LLayerBehavior(target), m_from{fromX, fromY}, m_to{toX, toY}, m_steps(steps) {}

std::int32_t LLayerBehavior_movePos::update(const RRef<LLayer>& target) {
    ++m_counter;
    if (m_counter > m_steps)
        return 1;
    const float t = progress(m_counter, m_steps);
    target->setPosition(m_from[0] + (m_to[0] - m_from[0]) * t,
                        m_from[1] + (m_to[1] - m_from[1]) * t);
    return 0;
}
