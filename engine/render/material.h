// Materials: the shader slot a mesh is drawn with, its lighting and rim-light values, and a
// small block of effect parameters for the post-process and effect programs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"

class RShader;
class RTexture;

// Effect parameters meant for one shader slot (the kind; 0 = none): words p1 .. p6 whose meaning
// depends on the kind.
struct ShaderParamExSet {
    static constexpr int WORD_COUNT = 6;

    std::int32_t kind = 0;
    std::array<float, WORD_COUNT> words{}; // words[0] is p1

    // Sends the uniforms of the kind to the shader's program, which the caller has made current.
    // Nothing unless the kind is nonzero, equals the shader's slot and the program is linked;
    // uniforms the program does not use are skipped.
    void apply(const RShader& shader) const;
    // Kind 0, every word 0.
    void clear();
};

// The parameter makers start from a cleared set; texture references are dropped on return.
void makeGaussianBlurParams(ShaderParamExSet& params, float offsetX, float offsetY,
                            float bloomScale);
// Kind 10 only with a nonzero average luminance and a texture; kind 0 otherwise.
void makeBrightPassParams(ShaderParamExSet& params, float averageLuminance,
                          float modulationLuminance, RRef<RTexture> texture);
void makeDownsampleColorDepthParams(ShaderParamExSet& params);
void makeDownsampleDepthParams(ShaderParamExSet& params);
void makeCompositeParams(ShaderParamExSet& params);
// The UV scale and aspect come from the texture's picture inside it (1 without a texture or a
// size); flipY negates the vertical scale.
void makeRippleParams(ShaderParamExSet& params, float intensity, float frequency, float blend,
                      RRef<RTexture> texture, bool flipY);
void makeDistortMapParams(ShaderParamExSet& params, float intensityX, float intensityY,
                          float intensityZ, float alphaBlend);
// vague is 0..255 (0 counts as 1); with useTextureHeight the picture's share of the texture
// height goes in p3.
void makeTransitionParams(ShaderParamExSet& params, float time, float vague, RRef<RTexture> texture,
                          bool useTextureHeight);

class RMaterial : public RObject, public ShaderParamExSet {
public:
    // Slot, no effect parameters, rim power 6 and the default rim colour; the lighting colours
    // and shininess start at their defaults too.
    explicit RMaterial(std::int32_t shaderSlot);
    // Everything but the effect parameters: the copy's kind is 0.
    RMaterial(const RMaterial& other);
    RMaterial& operator=(const RMaterial&) = delete;
    ~RMaterial() override;

    // Material objects come from the "RMaterial" pool while it is active, else from heap 0;
    // null when neither can supply one.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // A copy as the copy constructor makes it; null when no memory is left.
    virtual RRef<RMaterial> clone() const;
    // The default colours, shininess offset, rim power and rim colour (the slot and effect
    // parameters stay).
    void setDefaults();
    // The RShader of the slot from the graphics state's registry; null without one.
    RRef<RShader> shader() const;

    // 3 + the offset, within 0..128.
    float shininess() const;

    std::int32_t shaderSlot = 0;
    float ambientColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float diffuseColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specularColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float emissionColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float shininessOffset = 0.0f;
    float rimPower = 6.0f;
    // rimColor sends these three times the fourth.
    float rimColor[4] = {0.25f, 0.125f, 0.25f, 1.0f};
};
