// Materials and their copies.
#include "engine/render/material.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"

namespace {

// Copies and resets a material's colours and light values, and turns its slot number into a
// shader. A clone goes through the copy constructor, which leaves the effect parameters cleared.
// The shader is looked up on each call and not kept, so a changed shaderSlot counts from the next
// lookup.
template <std::size_t N> void assign(float (&to)[N], std::initializer_list<float> values) {
    std::copy(values.begin(), values.end(), to);
}

} // namespace

RMemPool& RMaterial::pool() {
    static RMemPool instance;
    return instance;
}

RMaterial::RMaterial(std::int32_t slot) : shaderSlot(slot) {}

// Both bases are built fresh instead of copied, so the new object shares no base state with its
// source. A member added to the class must be added here too, or copies silently get its default.
RMaterial::RMaterial(const RMaterial& other)
    : RObject(), ShaderParamExSet(), shaderSlot(other.shaderSlot),
      shininessOffset(other.shininessOffset), rimPower(other.rimPower) {
    std::copy(std::begin(other.ambientColor), std::end(other.ambientColor), ambientColor);
    std::copy(std::begin(other.diffuseColor), std::end(other.diffuseColor), diffuseColor);
    std::copy(std::begin(other.specularColor), std::end(other.specularColor), specularColor);
    std::copy(std::begin(other.emissionColor), std::end(other.emissionColor), emissionColor);
    std::copy(std::begin(other.rimColor), std::end(other.rimColor), rimColor);
}

RMaterial::~RMaterial() = default;

RRef<RMaterial> RMaterial::clone() const {
    // The class's operator new is noexcept, so when it yields null the constructor is skipped and
    // the reference is empty.
    return RRef<RMaterial>(new RMaterial(*this));
}

void RMaterial::setDefaults() {
    assign(ambientColor, {0.5f, 0.5f, 0.5f, 1.0f});
    assign(diffuseColor, {1.0f, 1.0f, 1.0f, 1.0f});
    assign(specularColor, {1.0f, 1.0f, 1.0f, 1.0f});
    assign(emissionColor, {0.0f, 0.0f, 0.0f, 1.0f});
    shininessOffset = 0.0f;
    rimPower = 6.0f;
    assign(rimColor, {0.25f, 0.125f, 0.25f, 1.0f});
}

RRef<RShader> RMaterial::shader() const {
    RGraphicsSystem* gs = graphicsSystem();
    return gs ? gs->shaderRegistry().shaderAt(shaderSlot) : nullptr;
}

float RMaterial::shininess() const {
    // An offset of 0 gives 3, -5 gives 0 and 200 gives 128.
    return std::clamp(3.0f + shininessOffset, 0.0f, 128.0f);
}
