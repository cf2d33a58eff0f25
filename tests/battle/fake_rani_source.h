// Test helper: animation data with a settable anime table (frame count and loop flag per id)
// and a settable loaded state, for the frame-data player's tests.
#pragma once

#include <cstdint>
#include <map>

#include "game/battle/rani_source.h"

namespace fake_rani {

class FakeRaniSource : public RaniAnimeSource {
public:
    struct Anime {
        std::uint16_t frameCount = 0;
        bool loops = false;
    };

    void setAnime(std::uint16_t id, std::uint16_t frameCount, bool loops) {
        animes[id] = Anime{frameCount, loops};
    }

    bool isLoaded() const override { return loaded; }
    std::uint16_t animeFrameCount(std::uint16_t id) const override {
        const auto it = animes.find(id);
        return it == animes.end() ? 0 : it->second.frameCount;
    }
    bool animeLoops(std::uint16_t id) const override {
        const auto it = animes.find(id);
        return it != animes.end() && it->second.loops;
    }

    std::map<std::uint16_t, Anime> animes;
    bool loaded = true;
};

} // namespace fake_rani
