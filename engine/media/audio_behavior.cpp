/*
 * Runs delayed stops and volume ramps on sound channels from one doubly linked list. A pass first
 * updates the entries that are due and then deletes the finished ones, and each deleted entry
 * takes itself out of the list in its destructor. No function here takes a lock, so the caller
 * must hold the sound manager's lock while linking, running or destroying.
 */
#include "engine/media/audio_behavior.h"

#include <algorithm>

#include "engine/media/audio_engine.h"
#include "engine/media/sound_channel.h"

namespace {
// The list of linked behaviours, guarded by the sound manager's lock.
struct AudioBehaviorList {
    RAudioBehavior* head = nullptr;
    RAudioBehavior* tail = nullptr;
    int count = 0;
};

AudioBehaviorList& behaviorList() {
    static AudioBehaviorList list;
    return list;
}
} // namespace

RAudioBehavior::RAudioBehavior(RSoundChannel* channel)
    : m_channel(channel), m_startMs(soundClockMilliseconds()) {}

RAudioBehavior::~RAudioBehavior() {
    // An entry that was not linked has null neighbours; unlinking it would set head and tail to
    // null and lose the whole list.
    if (!m_linked)
        return;
    AudioBehaviorList& list = behaviorList();
    (m_prev ? m_prev->m_next : list.head) = m_next;
    (m_next ? m_next->m_prev : list.tail) = m_prev;
    --list.count;
}

void RAudioBehavior::link(RAudioBehavior* behavior) {
    AudioBehaviorList& list = behaviorList();
    behavior->m_prev = nullptr;
    behavior->m_next = list.head;
    (list.head ? list.head->m_prev : list.tail) = behavior;
    list.head = behavior;
    behavior->m_linked = true;
    ++list.count;
}

bool RAudioBehavior_stop::update(RSoundChannel* channel, std::uint32_t) {
    channel->stopNow();
    return true;
}

RAudioBehavior_fade::RAudioBehavior_fade(RSoundChannel* channel, float from, float to,
                                         std::uint32_t durationMs)
    : RAudioBehavior(channel), m_from(from), m_to(to), m_durationMs(durationMs) {
    channel->beginFade(this);
    channel->setFadeLevel(from);
    channel->setVolume(to);
}

RAudioBehavior_fade::~RAudioBehavior_fade() {
    channel()->endFade(this);
}

bool RAudioBehavior_fade::update(RSoundChannel* channel, std::uint32_t elapsedMs) {
    // A newer fade of the channel took over: this one ends without touching the level.
    if (!channel->isFadeDrivenBy(this))
        return true;
    // A fade from 1 to 0 over 200 ms gives progress 0.25 and level 0.75 at 50 ms. A duration of 0
    // skips the division and jumps straight to the target level.
    if (m_durationMs > 0 && elapsedMs <= m_durationMs) {
        const float progress = std::clamp(
            static_cast<float>(elapsedMs) / static_cast<float>(m_durationMs), 0.0f, 1.0f);
        channel->setFadeLevel(m_from + (m_to - m_from) * progress);
        return false;
    }
    channel->setFadeLevel(m_to);
    return true;
}

void runAudioBehaviors() {
    AudioBehaviorList& list = behaviorList();
    const std::uint32_t now = soundClockMilliseconds();
    for (RAudioBehavior* behavior = list.head; behavior; behavior = behavior->m_next) {
        if (behavior->m_finished)
            continue;
        if (!behavior->m_channel->sound()) {
            behavior->m_finished = true;
            continue;
        }
        // Unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFFFB and a now
        // of 5 give 10 ms.
        const std::uint32_t elapsed = now - behavior->m_startMs;
        if (behavior->m_delayMs <= 0 || elapsed >= static_cast<std::uint32_t>(behavior->m_delayMs))
            behavior->m_finished = behavior->update(behavior->m_channel, elapsed);
    }
    // Deleting waits for this second walk, so the first one does not step through freed entries.
    // The next pointer is read before the delete for the same reason.
    for (RAudioBehavior* behavior = list.head; behavior;) {
        RAudioBehavior* next = behavior->m_next;
        if (behavior->m_finished)
            delete behavior;
        behavior = next;
    }
}

void markBehaviorsFinished(RSoundChannel* channel) {
    for (RAudioBehavior* behavior = behaviorList().head; behavior; behavior = behavior->m_next) {
        if (behavior->m_channel == channel)
            behavior->m_finished = true;
    }
}

// Deletes entries immediately, so it must not be called from a behaviour's update: the running
// pass still reads the current entry's next pointer. markBehaviorsFinished only sets flags.
void destroyAudioBehaviors(RSoundChannel* channel) {
    for (RAudioBehavior* behavior = behaviorList().head; behavior;) {
        RAudioBehavior* next = behavior->m_next;
        if (!channel || behavior->m_channel == channel)
            delete behavior;
        behavior = next;
    }
}

int audioBehaviorCount() {
    return behaviorList().count;
}
