// Raised while a movie plays over the whole screen: the game then stops its modes, fades,
// notices and world updates and draws neither the back nor the middle world.
#pragma once

bool fullScreenMoviePlaying();
void setFullScreenMoviePlaying(bool on);
