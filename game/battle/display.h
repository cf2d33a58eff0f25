// The display part of the battle objects that show a character animation: what binds cached
// animation and box data to the object's frame-data player.
#pragma once

#include <cstdint>

// Its first form holds no frame-data player yet: binding records the call
// ("LDisplay::bindAnimeData(slotKind,index,mode)") and succeeds. The display-object issue
// replaces it with the real part of the object hierarchy.
class LDisplay {
public:
    // Binds the animation and box data of the character asset cache's slot kind and index
    // (mode 0, or 6 for a fighter's own data); false when nothing could be bound.
    bool bindAnimeData(std::int32_t slotKind, std::int32_t index, std::int32_t mode);
};
