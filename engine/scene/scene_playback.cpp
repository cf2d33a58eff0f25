// Scene playback: the clock step with its loop and end marks, the shown time with frame-step
// rounding and node-key posing, and the skeleton binding's bone matrices.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/numeric.h"
#include "engine/render/matrix34.h"
#include "engine/scene/scene_node.h"

void RNodeKeyAnimation::applyFrame(std::int64_t frame) const {
    RRef<RNodeKeyData> keys = data.lock();
    if (!keys)
        return;
    for (const Binding& binding : bindings) {
        // A key set outside the data or without keys has nothing to show.
        if (binding.keySet >= keys->keySets.size())
            continue;
        const std::vector<RNodeKeyData::Key>& set = keys->keySets[binding.keySet].keys;
        if (set.empty())
            continue;
        RRef<RNode> node = binding.node.lock();
        if (!node)
            continue;
        const std::int64_t last = static_cast<std::int64_t>(set.size()) - 1;
        const RNodeKeyData::Key& key =
            set[static_cast<std::size_t>(std::clamp<std::int64_t>(frame, 0, last))];
        node->setPosition(key.position);
        node->setRotation(key.rotation);
        node->setScale(key.scale);
    }
}

void RSceneSkeletonBinding::setBones(std::vector<RWeakRef<RNode>> boneNodes,
                                     std::vector<Matrix44> inverseBind) {
    const std::size_t n = std::min(boneNodes.size(), inverseBind.size());
    boneNodes.resize(n);
    inverseBind.resize(n);
    m_boneNodes = std::move(boneNodes);
    m_inverseBind = std::move(inverseBind);
    m_boneMatrices.assign(n, Matrix44{});
}

void RSceneSkeletonBinding::update() {
    RRef<RNode> root = m_root.lock();
    Matrix34 toRoot; // identity without a root
    if (root)
        toRoot.setInverse(root->worldMatrix());
    for (std::size_t i = 0; i < m_boneNodes.size(); ++i) {
        RRef<RNode> bone = m_boneNodes[i].lock();
        if (!bone)
            continue;
        Matrix34 inverseBind;
        std::memcpy(inverseBind.m, m_inverseBind[i].m, sizeof inverseBind.m);
        Matrix34 posed;
        posed.setProduct(bone->worldMatrix(), inverseBind);
        Matrix34 result;
        result.setProduct(toRoot, posed);
        m_boneMatrices[i].fromMatrix34(result);
    }
    if (root)
        root->markTransformDirty();
}

void RSceneNode::update() {
    if (animated)
        playbackStep();
    if (m_skeleton)
        m_skeleton->update();
}

void RSceneNode::playbackStep() {
    reachedEnd = false;
    if (!m_animation || paused || speed == 0.0f)
        return;
    RRef<RNodeKeyData> keys = m_animation->data.lock();
    const float frameRate = keys ? keys->frameRate : 0.0f;
    // Without a usable frame rate the length is unknown: the end time alone bounds the clock.
    const float length = frameRate > 0.0f
                             ? static_cast<float>(m_animation->frameCount) * 60.0f / frameRate
                             : endTime;
    const float e = std::min(length, endTime);
    const float s = startTime > 0.0f ? startTime : 0.0f;
    if (loop) {
        time += speed;
        if (time > e) {
            reachedEnd = true;
            finished = true;
            time = time - e + s;
        } else if (time < s) {
            passedStart = true;
            finished = true;
            time = time - s + e;
        }
        time = applyTime(time);
        return;
    }
    // The clock is compared before applyTime keeps it within start..end, so that a backward
    // run still sees that it went past the start.
    const float wanted = time + speed;
    time = applyTime(wanted);
    if ((time >= e || wanted >= e) && speed >= 0.0f) {
        reachedEnd = true;
        finished = true;
        time = e;
    } else if (wanted < s && speed < 0.0f) {
        passedStart = true;
        finished = true;
        time = s;
    }
}

float RSceneNode::applyTime(float t) {
    if (!m_animation)
        return t;
    t = clampFloat(t, startTime, endTime);
    RRef<RNodeKeyData> keys = m_animation->data.lock();
    if (!keys || !(keys->frameRate > 0.0f))
        return t;
    const float rate = keys->frameRate;
    const float p = rate * t / 60.0f;
    float f = std::trunc(p);
    if (frameStep > 0.0f) {
        const float d = std::trunc((p - f + frameStep / 2.0f) / frameStep) * frameStep;
        t = (f + d) * 60.0f / rate;
        f += d;
    }
    const float limited = std::clamp(f, -2147483648.0f, 2147483520.0f);
    m_animation->applyFrame(static_cast<std::int64_t>(std::isnan(limited) ? 0.0f : limited));
    return t;
}
