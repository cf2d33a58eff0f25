// The view that drawing takes from a camera: its matrices and its eye. The scene graph's camera
// node implements it, so the renderer uses cameras without depending on the node tree.
#pragma once

#include "engine/core/vec3.h"
#include "engine/render/matrix34.h"
#include "engine/render/matrix44.h"

class RCamera {
public:
    // The camera object's own reference count (its RObject): an RRef<RCamera> keeps the whole
    // camera alive, exactly as a reference to the concrete camera would.
    virtual void retain() = 0;
    virtual void release() = 0;

    // Each read first rebuilds the camera's matrices when they are out of date, so a camera is
    // never const while it is read.
    virtual const Matrix44& projectionMatrix() = 0;
    // World to eye.
    virtual const Matrix34& viewMatrix() = 0;
    // projection x view.
    virtual const Matrix44& viewProjectionMatrix() = 0;
    virtual Vec3 worldPosition() = 0;

protected:
    // Destroyed only through its object's last release.
    ~RCamera() = default;
};
