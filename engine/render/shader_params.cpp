// Effect parameters: what each post-process and effect program takes from a parameter set, and
// the makers that fill one.
#include <GL/glew.h>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/shader_uniforms.h"
#include "engine/render/texture.h"

namespace {

// Carries effect settings from callers to the uniforms of the effect programs. A maker clears the
// set, stamps it with a kind and stores its values in numbered words; apply later reads the words
// back by the same numbers and sends them to the shader. The meaning of a word is thus fixed only
// by the maker and the matching case in apply, and both must change together. Kinds are slot
// numbers, so a set has no effect on a shader of another slot.
float inverse(float value) {
    return value != 0.0f ? 1.0f / value : 0.0f;
}

// The slots whose programs take effect parameters.
enum : std::int32_t {
    // These values are row indices of shaderSlotTable (row 9 is GAUSSIAN_BLUR_PC) and apply
    // compares them with the shader's slot, so moving a row there means changing its number here.
    KIND_GAUSSIAN_BLUR = 9,
    KIND_BRIGHT_PASS = 10,
    KIND_DOWNSAMPLE_COLOR_DEPTH = 11,
    KIND_DOWNSAMPLE_DEPTH = 12,
    KIND_COMPOSITE = 13,
    KIND_RIPPLE = 14,
    KIND_DISTORT_MAP = 16,
    KIND_TRANSITION = 17,
    KIND_SEA_SIMPLE = 20,
    KIND_UNDERWATER = 21,
};

// A zero denominator gives 1, a neutral scale, where inverse gives 0.
float ratio(float numerator, float denominator) {
    return denominator != 0.0f ? numerator / denominator : 1.0f;
}

} // namespace

// Kind 0 makes apply return at once. Makers start here so that words they don't set read as 0 and
// not as leftovers of an earlier effect.
void ShaderParamExSet::clear() {
    kind = 0;
    words.fill(0.0f);
}

void ShaderParamExSet::apply(const RShader& shader) const {
    if (kind == 0 || kind != shader.slot() || shader.program() == 0)
        return;
    const auto& p = words;
    switch (kind) {
    case KIND_GAUSSIAN_BLUR:
        sendUniform2f(shader, UNIFORM_BLUR_OFFSET, p[0], p[1]);
        sendUniform1f(shader, UNIFORM_BLOOM_SCALE, p[2]);
        break;
    case KIND_BRIGHT_PASS:
        sendUniform1f(shader, UNIFORM_AVG_LUM, p[0]);
        sendUniform1f(shader, UNIFORM_MOD_LUM, p[1]);
        break;
    case KIND_DOWNSAMPLE_COLOR_DEPTH:
    case KIND_DOWNSAMPLE_DEPTH: {
        // The pass draws into the bound target, whose size the GL viewport holds.
        GLint viewport[4] = {};
        // Viewport entries 2 and 3 are width and height, so the pass must set its viewport before
        // apply runs. A 1280x720 viewport sends 1280, 720 and then 1/1280, 1/720.
        glGetIntegerv(GL_VIEWPORT, viewport);
        const float width = static_cast<float>(viewport[2]);
        const float height = static_cast<float>(viewport[3]);
        sendUniform2f(shader, UNIFORM_SCREEN_SIZE, width, height);
        sendUniform2f(shader, UNIFORM_SCREEN_SIZE_INV, inverse(width), inverse(height));
        break;
    }
    case KIND_RIPPLE:
        sendUniform1f(shader, UNIFORM_RIPPLE_INTENSITY, p[0]);
        // A hand-filled set without an aspect counts as square.
        sendUniform1f(shader, UNIFORM_RIPPLE_ASPECT_INV, p[5] != 0.0f ? 1.0f / p[5] : 1.0f);
        sendUniform1f(shader, UNIFORM_RIPPLE_FREQENCY, p[1]);
        sendUniform2f(shader, UNIFORM_RIPPLE_UV_SCALE, p[3], p[4]);
        sendUniform1f(shader, UNIFORM_RIPPLE_BLEND, p[2]);
        break;
    case KIND_DISTORT_MAP:
        sendUniform3f(shader, UNIFORM_DISTORT_INTENSITY, p[0], p[1], p[2]);
        sendUniform1f(shader, UNIFORM_ALPHA_BLEND, p[3]);
        break;
    case KIND_TRANSITION:
        sendUniform1f(shader, UNIFORM_TR_TIME, p[0]);
        sendUniform1f(shader, UNIFORM_TR_VAGUE, p[1]);
        break;
    case KIND_SEA_SIMPLE:
    case KIND_UNDERWATER:
        sendUniform2f(shader, UNIFORM_TEX_OFS0, p[0], p[1]);
        // The +1 relies on texOfs1 following texOfs0 directly in shaderUniformTable (rows 6 and
        // 7).
        sendUniform2f(shader, UNIFORM_TEX_OFS0 + 1, p[2], p[3]);
        break;
    default: // the composite and every other slot take nothing
        break;
    }
}

void makeGaussianBlurParams(ShaderParamExSet& params, float offsetX, float offsetY,
                            float bloomScale) {
    params.clear();
    params.kind = KIND_GAUSSIAN_BLUR;
    params.words[0] = offsetX;
    params.words[1] = offsetY;
    params.words[2] = bloomScale;
}

void makeBrightPassParams(ShaderParamExSet& params, float averageLuminance,
                          float modulationLuminance, RRef<RTexture> texture) {
    params.clear();
    // Without a luminance or a texture the kind stays 0, so apply sends nothing even though the
    // words are filled.
    params.kind = averageLuminance != 0.0f && texture ? KIND_BRIGHT_PASS : 0;
    params.words[0] = averageLuminance;
    params.words[1] = modulationLuminance;
}

// No words are needed: apply takes the size from the viewport when it runs.
void makeDownsampleColorDepthParams(ShaderParamExSet& params) {
    params.clear();
    params.kind = KIND_DOWNSAMPLE_COLOR_DEPTH;
}

void makeDownsampleDepthParams(ShaderParamExSet& params) {
    params.clear();
    params.kind = KIND_DOWNSAMPLE_DEPTH;
}

void makeCompositeParams(ShaderParamExSet& params) {
    params.clear();
    params.kind = KIND_COMPOSITE;
}

void makeRippleParams(ShaderParamExSet& params, float intensity, float frequency, float blend,
                      RRef<RTexture> texture, bool flipY) {
    params.clear();
    params.kind = KIND_RIPPLE;
    params.words[0] = intensity;
    params.words[1] = frequency;
    params.words[2] = blend;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float aspect = 1.0f;
    // A 640x480 image in a 1024x512 texture gives scales 0.625 and 0.9375 and aspect 1.333, which
    // apply sends inverted as 0.75. Without a texture all three stay 1.
    if (texture) {
        const float imageWidth = texture->imageWidth();
        const float imageHeight = texture->imageHeight();
        scaleX = ratio(imageWidth, texture->textureWidth());
        scaleY = ratio(imageHeight, texture->textureHeight());
        aspect = imageWidth != 0.0f && imageHeight != 0.0f ? imageWidth / imageHeight : 1.0f;
    }
    params.words[3] = scaleX;
    // Flipping only changes the sign, so 0.9375 becomes -0.9375.
    params.words[4] = flipY ? -scaleY : scaleY;
    params.words[5] = aspect;
}

void makeDistortMapParams(ShaderParamExSet& params, float intensityX, float intensityY,
                          float intensityZ, float alphaBlend) {
    params.clear();
    params.kind = KIND_DISTORT_MAP;
    params.words[0] = intensityX;
    params.words[1] = intensityY;
    params.words[2] = intensityZ;
    params.words[3] = alphaBlend;
}

void makeTransitionParams(ShaderParamExSet& params, float time, float vague, RRef<RTexture> texture,
                          bool useTextureHeight) {
    params.clear();
    params.kind = KIND_TRANSITION;
    params.words[0] = time;
    // Scales a 0..255 style value down: 51 becomes 0.2. Zero is replaced by 1 first, so it sends
    // 1/255 and not 0.
    params.words[1] = (vague != 0.0f ? vague : 1.0f) / 255.0f;
    params.words[2] = useTextureHeight && texture && texture->textureHeight() != 0
                          ? float(texture->imageHeight()) / float(texture->textureHeight())
                          : 0.0f;
    params.words[3] = 1.0f;
}
