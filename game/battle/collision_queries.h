// The two questions the fighters' guard checks ask of the collision world before the pass:
// which opposing attack comes near, and which strike layers threaten the fighter.
#pragma once

#include <cstdint>

class LCharacter;

// The owner of the first opposing attack record (the current attack buffer, or the previous
// step's with usePrevious) that comes within margin of the fighter's body (asset width and
// height); depth is not compared. 0 when none, and at once when the fighter is not hittable
// or notHittable is set. Throw boxes (kinds 2 and 7) and unguardable attacks (attribute 6)
// do not count, nor records whose owner is not a live hit object of another team.
std::uint32_t findNearbyAttack(const LCharacter& fighter, bool usePrevious, float margin);
// The union of the layers of the opposing attack records (the same selection) that overlap
// one of the fighter's guard records, or one of its hurt records unless its resultKind is 10.
std::uint8_t queryThreatBits(const LCharacter& fighter, bool usePrevious);
