// The hook the fighter's action update calls whenever a fighter binds a new motion to its
// frame-data player, so that tests and tools can check every motion a battle plays against
// what the fighter's content holds. With no observer installed a bind costs one pointer test.
#pragma once

#include <cstdint>

class LCharacter;

class MotionBindObserver {
public:
    virtual ~MotionBindObserver() = default;
    // The fighter has just bound motionId (its action id is the one the motion was set for).
    // Called once per change of the bound motion, not again for a turn in the same motion.
    virtual void motionBound(const LCharacter& fighter, std::uint16_t motionId) = 0;
};

// Installs the observer (null removes it); the caller keeps it alive while installed. Main
// thread only.
void setMotionBindObserver(MotionBindObserver* observer);
MotionBindObserver* motionBindObserver();
