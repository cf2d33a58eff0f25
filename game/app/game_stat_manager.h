// The running game's state for the two sides. Its first form is the object the application
// creates, initialises and releases, with the ready flag it clears at shutdown.
#pragma once

#include "engine/core/object.h"

class GameStatManager : public RObject {
public:
    virtual void initialize();
    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

private:
    bool m_ready = false;
};
