// The movie player's picture targets: installs the layer and node movie-texture behaviours as
// the operations the movie player calls when a movie starts on a layer or a scene node.
#pragma once

// Keeps the full-screen-layer operation already installed; installing again changes nothing.
void installMovieTextureBehaviors();
