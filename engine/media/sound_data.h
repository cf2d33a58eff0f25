// One loaded sound and the counters the output channels keep on it. Shared by reference: the
// owner and every channel that plays it hold one.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "platform/mutex.h"

class RSoundChannel;

class RSoundData : public RObject {
public:
    RSoundData() = default;
    ~RSoundData() override = default;

    // Stops every channel of the sound manager's table that plays this sound: at once when
    // immediate, else with a fade of max(fadeMilliseconds, 16) ms. Nothing while no channel
    // plays it.
    void stop(std::uint32_t fadeMilliseconds, bool immediate);

    // Channels bound to the sound, and channels that started it and have not released it.
    std::int32_t boundCount() const;
    std::int32_t activePlays() const;
    std::int32_t maxPlays() const;

private:
    friend class RSoundChannel;

    std::int32_t m_boundCount = 0;
    std::int32_t m_activePlays = 0;
    std::int32_t m_maxPlays = 1;
};

// Guards the counters of every sound. Taken inside the sound manager's lock while a channel
// binds; RSoundData::stop holds it while it takes the manager's lock (both on the main thread).
kq::platform::RecursiveMutex& soundDataLock();
