// The interface through which the renderer asks a drawable for the values of shader uniforms
// while it prepares that drawable's draw.
#pragma once

#include "engine/core/object.h"

class RShaderUniformServer {
public:
    virtual ~RShaderUniformServer() = default;

    // The values for a uniform index of the shader registry's uniform table, laid out as that
    // uniform expects them; null when this drawable supplies none.
    virtual const void* uniformData(int uniformIndex) = 0;
    // A second lookup of the same form; none by default.
    virtual const void* uniformDataEx(int /*uniformIndex*/) { return nullptr; }
    // Whether the drawable handles the uniform itself; no by default.
    virtual bool queryUniform(int /*uniformIndex*/) { return false; }
    // Hands the drawable an object for the draw in progress; by default it is dropped.
    virtual void notifyUniform(RRef<RObject> /*object*/) {}
};
