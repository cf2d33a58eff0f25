// The background stage manager: loads the stage scene of a battle in the background and reports
// when it is ready.
#pragma once

#include <string>

#include "engine/core/object.h"

// Its first form records the calls and loads nothing, so it is never loading.
class BGStageManager : public RObject {
public:
    // Forgets any load in progress before a new stage is chosen.
    virtual void resetLoadState();
    // Starts loading the stage scene at scenePath (a virtual path).
    virtual void load(const std::u16string& scenePath);
    // Once per logic step: advances the load.
    virtual void poll();
    // True while a load has started and not finished.
    virtual bool isLoading() const;
};
