// Placing 3D nodes at 2D screen positions: the front world's orthographic camera looks at its
// origin, and its view of 5.8246 x 3.2764 units covers the 1280 x 720 screen.
#pragma once

#include <string_view>

#include "engine/core/object.h"
#include "engine/scene/node.h"

// A screen position in layout pixels, x to the right and y downwards.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The front world as a new reference; null when detach is set or before the world exists.
RRef<RNode> frontWorldRef(bool detach);
// Hangs the node in the front world at the screen position, or with detach set takes it out of
// its parent and leaves its position alone. Nothing for a null node.
void placeNodeAtScreenPos(RNode* node, bool detach, float x, float y);
void placeNodeAtScreenPosRef(const RRef<RNode>& node, bool detach, const ScreenPoint& at);
// Loads the scene file at path (a ".rxscene" document or ".rscn" archive, read from the data
// root) and places a copy of its tree at the screen position. Answers out, null (and out null)
// when the file could not be loaded or copied.
RRef<RNode> loadSceneAtScreenPos(RRef<RNode>& out, std::u16string_view path, float x, float y);
