// Fog settings: linear depth fog (also the fixed-function GL fog) and plane fog, sent to the
// programs by the mesh draw. Drawing uses the graphics state's default fog.
#pragma once

#include <cstddef>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"

class RFog : public RObject {
public:
    // Every value 0.
    RFog() = default;
    RFog(const RFog& other) = default;
    RFog& operator=(const RFog&) = delete;
    ~RFog() override;

    // Fog objects come from the "RFog" pool while it is active, else from heap 0; null when
    // neither can supply one.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // A copy of every value; null when no memory is left.
    virtual RRef<RFog> clone() const;

    // Whether the fixed-function GL fog is on: it is off exactly when the depth fog colour's
    // alpha is 0 (the values still go to programs).
    bool fixedFunctionFogEnabled() const { return depthFogColor[3] != 0.0f; }

    float lengthFogStart = 0.0f; // GL_FOG_START and lengthFogParam.x
    float lengthFogEnd = 0.0f;   // GL_FOG_END and lengthFogParam.y
    float depthFogParam[2] = {};
    float depthFogColor[4] = {}; // GL_FOG_COLOR and depthFogColor
    float reserved[2] = {};      // copied with the fog; no drawing code reads them
    float planeFogParam[2] = {};
    float planeFogColor[4] = {};
};
