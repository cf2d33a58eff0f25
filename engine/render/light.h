// What the mesh draw uploads of a light. The scene graph's light node implements it, so the
// renderer lights meshes without depending on the node tree.
#pragma once

#include "engine/core/vec3.h"
#include "engine/render/vec4.h"

// The values of one light as the mesh draw sends them.
struct RLightValues {
    Vec3 direction{};  // the light vector in the light's own frame
    Vec4 pointLight{}; // x, y, z and w of the point-light vector
    Vec3 position{};   // the light's world position
    Vec4 ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
};

class RLight {
public:
    // The light object's own reference count, as for RCamera.
    virtual void retain() = 0;
    virtual void release() = 0;

    // Refreshes the light's world transform first when it is out of date.
    virtual RLightValues lightValues() = 0;

protected:
    // Destroyed only through its object's last release.
    ~RLight() = default;
};
