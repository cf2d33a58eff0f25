// The battle object manager: the table of every live battle object, reset when a battle scene is
// set up and drawn once a frame.
#pragma once

#include "engine/core/object.h"

// Its first form records what the application asks of it and holds no objects yet.
class ObjectManager : public RObject {
public:
    // Empties the table and the per-match counters before a battle scene starts.
    virtual void resetForBattle();
    // The per-frame draw pass over the live objects.
    virtual void render();
    // Kills every live object.
    virtual void killAll();
    // Deletes every object at once, whatever its state (scene teardown).
    virtual void destroyAll();
    // Drops the manager's references to the two fighters.
    virtual void releaseFighters();
};
