// Sprite-sheet and animation data that the interface layers draw from, shared through the
// application's UI resource caches.
#pragma once

#include "engine/core/object.h"

class LAnimeData : public RObject {};
