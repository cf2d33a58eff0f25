// Keeps the process-wide default pixel scale of animation data, which the character cache's
// start-up sets from the battle camera, from leaking out of a test into the next one.
#pragma once

#include "game/battle/rani_loader.h"

class SavedPixelScale {
public:
    SavedPixelScale() : m_saved(raniDefaultPixelScale) {}
    ~SavedPixelScale() { raniDefaultPixelScale = m_saved; }
    SavedPixelScale(const SavedPixelScale&) = delete;
    SavedPixelScale& operator=(const SavedPixelScale&) = delete;

private:
    float m_saved;
};
