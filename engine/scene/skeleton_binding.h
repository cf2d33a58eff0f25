// What a skinned mesh node reads of the skeleton that deforms it: the bones' current matrices.
// The scene's skin record implements it; mesh nodes hold it weakly, so a skeleton that goes
// away simply stops the skinning of the meshes bound to it.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/matrix44.h"

class RSkeletonBinding : public RObject {
public:
    // Bones whose matrices boneMatrices holds; 0 while the binding has none yet.
    virtual std::uint32_t boneCount() const = 0;
    // boneCount matrices, each taking a bind-pose vertex to where the bone has moved it (rows
    // 0-2 used, row 3 ignored); null while there are none. Valid until the binding's next
    // update.
    virtual const Matrix44* boneMatrices() const = 0;
};
