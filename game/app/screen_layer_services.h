// What the screen layers need from the application and what the engine asks of them: the sprite
// sheets' error boxes go to the application's error box, the part-animation layers take their
// table entries from the application's cache, the movie player's full-screen picture is an
// image layer shown through the movie-texture behaviours, and stage backgrounds animate their
// scenes through the scene-node animation behaviour.
#pragma once

#include "engine/core/object.h"

// Installs all of them; the application's constructor calls it. Installing again changes nothing.
void installScreenLayerServices();

// The movie player's full-screen picture: an image layer on render group 2, priority 1, with the
// white texture until the movie's frames arrive, scaled by (scaleX, scaleY) and shown. Null when
// the pool has no room.
RRef<RObject> createFullScreenMovieLayer(float scaleX, float scaleY);
