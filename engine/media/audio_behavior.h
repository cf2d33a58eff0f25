// Timed changes of the sound channels, volume ramps and stops after a fade: behaviours kept in
// one process-wide list that the sound manager runs once per frame under its lock.
#pragma once

#include <cstdint>

class RSoundChannel;

class RAudioBehavior {
public:
    // Starts its delay at the sound clock's now; not yet linked.
    explicit RAudioBehavior(RSoundChannel* channel);
    // Unlinks itself.
    virtual ~RAudioBehavior();
    RAudioBehavior(const RAudioBehavior&) = delete;
    RAudioBehavior& operator=(const RAudioBehavior&) = delete;

    // Once the delay has passed, each frame with the milliseconds since construction; answers
    // true when finished.
    virtual bool update(RSoundChannel* channel, std::uint32_t elapsedMs) = 0;

    // Hands behavior to the list (at its head), which destroys it once it has finished.
    static void link(RAudioBehavior* behavior);

    RSoundChannel* channel() const { return m_channel; }
    bool isFinished() const { return m_finished; }
    void markFinished() { m_finished = true; }
    std::uint32_t startMs() const { return m_startMs; }
    std::int32_t delayMs() const { return m_delayMs; }
    void setDelay(std::int32_t milliseconds) { m_delayMs = milliseconds; }

private:
    friend void runAudioBehaviors();
    friend void markBehaviorsFinished(RSoundChannel* channel);
    friend void destroyAudioBehaviors(RSoundChannel* channel);

    RAudioBehavior* m_next = nullptr;
    RAudioBehavior* m_prev = nullptr;
    bool m_linked = false;
    RSoundChannel* m_channel;
    bool m_finished = false;
    std::uint32_t m_startMs;
    std::int32_t m_delayMs = 0;
};

// Stops its channel at once when it runs (after the fade-out it waits for).
class RAudioBehavior_stop final : public RAudioBehavior {
public:
    explicit RAudioBehavior_stop(RSoundChannel* channel) : RAudioBehavior(channel) {}
    bool update(RSoundChannel* channel, std::uint32_t elapsedMs) override;
};

// Moves the channel's audible level from from to to over durationMs. The channel's base volume
// becomes to at once; the fade level carries the ramp while the fade is active.
class RAudioBehavior_fade final : public RAudioBehavior {
public:
    RAudioBehavior_fade(RSoundChannel* channel, float from, float to, std::uint32_t durationMs);
    // The channel's fade ends with its newest fade.
    ~RAudioBehavior_fade() override;
    bool update(RSoundChannel* channel, std::uint32_t elapsedMs) override;

    float from() const { return m_from; }
    float to() const { return m_to; }
    std::uint32_t durationMs() const { return m_durationMs; }

private:
    float m_from;
    float m_to;
    std::uint32_t m_durationMs;
};

// The manager's per-frame pass, under its lock: runs every due behaviour from the head (one
// whose channel has no sound any more is finished), then destroys the finished ones.
// Behaviours linked during the pass wait for the next one.
void runAudioBehaviors();
// Marks every behaviour of channel finished; they go at the next pass.
void markBehaviorsFinished(RSoundChannel* channel);
// Destroys the behaviours of channel at once (the channel is going away), or of every channel
// when null.
void destroyAudioBehaviors(RSoundChannel* channel);
int audioBehaviorCount();
