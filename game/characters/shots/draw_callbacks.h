// The draw callbacks of the shot kinds: the shot's scene follows it, turned by the shot's
// rotation or along its direction, or nothing is drawn. Like LShot::updateNode they write only
// what differs. The fade and follow steps the effect kinds share are LEffect::fadeStep and
// LEffect::followStep, and the alpha lowering of a scene is lowerSceneAlpha (game/battle/effect.h).
#pragma once

#include "game/battle/display.h"

// The scene at the shot's position with the shot's rotation.
void nodeFollowDraw(LDisplay* display);
// The scene at the shot's position, turned about z along the shot's direction.
void nodeDirectionDraw(LDisplay* display);
// Draws nothing: the display's empty draw.
inline constexpr DrawCallback noDraw = &noDrawCallback;
