// What the frame-data player reads of an object's animation data: whether it is loaded, and
// each anime's frame count and loop flag. The .rani loader implements it; tests use fakes.
#pragma once

#include <cstdint>

#include "engine/core/object.h"

// Counted like the loader that implements it. The answers for one loaded file never change,
// so the player may ask them on every step.
class RaniAnimeSource : public RObject {
public:
    ~RaniAnimeSource() override = default;

    // True once the file's data can be read; until then the player neither advances nor
    // decodes.
    virtual bool isLoaded() const = 0;
    // The anime's number of frames; 0 for an id the data does not hold.
    virtual std::uint16_t animeFrameCount(std::uint16_t animeId) const = 0;
    // True when the anime starts again after its last frame; false for an id the data does not
    // hold.
    virtual bool animeLoops(std::uint16_t animeId) const = 0;
};
