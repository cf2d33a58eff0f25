// Materials and fogs: defaults, copies (a material copy loses its effect parameters), clones
// from their pools, the parameter makers, and the uniforms each kind sends to the built-in
// programs (under a real GL context).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/fog.h"
#include "engine/render/graphics_system.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "gl_recorder.h"
#include "gl_test_context.h"
#include "shader_test_support.h"
#include "tests/support/small_heaps.h"

namespace {

// Checks how effect parameters travel from a maker to a GL program, along with the materials and
// fogs around them. A maker stores a kind and up to six words in a parameter set or a material;
// apply then sends them as uniforms, but only to the shader whose slot equals that kind. The
// Materials and ShaderParams tests look at the stored values and need no display. The
// ShaderParamsGl tests bind a real program, apply the parameters and read the uniforms back, so
// they depend on the order kept by SetUp, bound and TearDown.
constexpr int SLOT_GAUSSIAN_BLUR = 9;

std::vector<float> four(const float (&c)[4]) {
    return {c[0], c[1], c[2], c[3]};
}

TEST(Materials, ConstructionDefaultsAndCopiesWithoutEffectParameters) {
    SmallHeaps heaps;
    RRef<RMaterial> material(new RMaterial(SLOT_GAUSSIAN_BLUR));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->kind, 0);
    EXPECT_EQ(material->rimPower, 6.0f);
    EXPECT_EQ(four(material->rimColor), (std::vector<float>{0.25f, 0.125f, 0.25f, 1.0f}));
    EXPECT_EQ(four(material->ambientColor), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));

    // The constructor's argument is only the shader slot. kind stays 0 until a maker fills in the
    // parameters, and 0 is what a copy goes back to.
    makeGaussianBlurParams(*material, 1.0f, 2.0f, 3.0f);
    material->rimPower = 2.0f;
    material->shininessOffset = 10.0f;
    material->diffuseColor[1] = 0.5f;
    for (RRef<RMaterial> copy : {RRef<RMaterial>(new RMaterial(*material)), material->clone()}) {
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->shaderSlot, SLOT_GAUSSIAN_BLUR);
        EXPECT_EQ(copy->kind, 0) << "a copy has no effect parameters";
        EXPECT_EQ(copy->words[0], 0.0f);
        EXPECT_EQ(copy->rimPower, 2.0f);
        EXPECT_EQ(copy->shininessOffset, 10.0f);
        EXPECT_EQ(copy->diffuseColor[1], 0.5f);
    }

    material->setDefaults();
    EXPECT_EQ(material->rimPower, 6.0f);
    EXPECT_EQ(material->shininessOffset, 0.0f);
    EXPECT_EQ(material->diffuseColor[1], 1.0f);
    EXPECT_EQ(four(material->emissionColor), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(material->kind, SLOT_GAUSSIAN_BLUR) << "defaults keep the effect parameters";

    struct Case {
        float offset;
        float shininess;
    };
    // shininess() is the offset plus 3, held to 0..128: -5 gives -2 and so 0, while 200 gives 203
    // and so 128, the largest exponent fixed-function GL accepts.
    for (const Case& c : {Case{0, 3}, Case{-5, 0}, Case{200, 128}, Case{1.5f, 4.5f}}) {
        material->shininessOffset = c.offset;
        EXPECT_EQ(material->shininess(), c.shininess) << c.offset;
    }
}

TEST(Materials, ClonesComeFromTheirPools) {
    SmallHeaps heaps;
    ASSERT_TRUE(RMaterial::pool().init("RMaterial", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                       sizeof(RMaterial), 4));
    ASSERT_TRUE(RFog::pool().init("RFog", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID, sizeof(RFog), 4));
    {
        RRef<RMaterial> material(new RMaterial(2));
        RRef<RMaterial> clone = material->clone();
        // Two blocks for one new and one clone: plain new draws from the pool as well.
        EXPECT_EQ(RMaterial::pool().usedBlocks(), 2u);
        RRef<RFog> fog(new RFog);
        fog->lengthFogStart = 10.0f;
        fog->depthFogColor[0] = 0.5f;
        fog->reserved[1] = 4.0f;
        RRef<RFog> fogClone = fog->clone();
        ASSERT_TRUE(fogClone);
        EXPECT_EQ(RFog::pool().usedBlocks(), 2u);
        EXPECT_EQ(fogClone->lengthFogStart, 10.0f);
        EXPECT_EQ(fogClone->depthFogColor[0], 0.5f);
        EXPECT_EQ(fogClone->reserved[1], 4.0f) << "a fog copy takes every value";
        EXPECT_FALSE(fogClone->fixedFunctionFogEnabled()) << "alpha 0 keeps GL fog off";
        fogClone->depthFogColor[3] = 0.1f;
        EXPECT_TRUE(fogClone->fixedFunctionFogEnabled());
    }
    // The inner scope has dropped all four handles, so every block must be back.
    EXPECT_EQ(RMaterial::pool().usedBlocks(), 0u);
    EXPECT_EQ(RFog::pool().usedBlocks(), 0u);
}

TEST(Materials, TheShaderComesFromTheGraphicsStatesRegistry) {
    SmallHeaps heaps;
    EXPECT_FALSE(RMaterial(2).shader()) << "no graphics state";
    ScopedGlVersion version{1.4f};
    GlRecorder recorder;
    RGraphicsSystem gs;
    gs.shaderRegistry().build();
    // The same slot that gave nothing above now finds its shader, so the lookup depends on the
    // graphics state present at the call. Slots 0 and 300 give null rather than an error.
    EXPECT_EQ(RMaterial(2).shader().get(), gs.shaderRegistry().shaderAt(2).get());
    EXPECT_TRUE(RMaterial(2).shader());
    EXPECT_FALSE(RMaterial(0).shader());
    EXPECT_FALSE(RMaterial(300).shader());
}

TEST(ShaderParams, MakersFillTheWordsOfTheirKind) {
    SmallHeaps heaps;
    ScopedGlVersion version{2.1f};
    // A 100 x 50 picture in a 128 x 64 texture.
    RRef<RTexture> texture(new RTexture);
    ASSERT_TRUE(texture->create(100, 50, 128, 64, 10, true));

    ShaderParamExSet p;
    // Stale values in all six words would show up in any word the maker leaves untouched.
    p.words.fill(9.0f);
    makeGaussianBlurParams(p, 0.5f, 0.25f, 2.0f);
    EXPECT_EQ(p.kind, 9);
    EXPECT_EQ(p.words, (std::array<float, 6>{0.5f, 0.25f, 2.0f, 0, 0, 0})) << "starts cleared";

    makeBrightPassParams(p, 0.5f, 0.7f, texture);
    EXPECT_EQ(p.kind, 10);
    EXPECT_EQ(p.words[1], 0.7f);
    // A refused call must also clear the kind 10 left by the call before; with kind 0, apply sends
    // nothing.
    makeBrightPassParams(p, 0.0f, 0.7f, texture);
    EXPECT_EQ(p.kind, 0) << "no average luminance";
    makeBrightPassParams(p, 0.5f, 0.7f, nullptr);
    EXPECT_EQ(p.kind, 0) << "no texture";

    makeRippleParams(p, 1.0f, 2.0f, 3.0f, texture, false);
    EXPECT_EQ(p.kind, 14);
    // Words 3 and 4 are the used part of the texture, 100/128 and 50/64 (both 0.78125), and word 5
    // is the picture's aspect, 100/50. Passing true as the last argument negates word 4.
    EXPECT_EQ(p.words, (std::array<float, 6>{1, 2, 3, 100.0f / 128, 50.0f / 64, 2.0f}));
    makeRippleParams(p, 1.0f, 2.0f, 3.0f, texture, true);
    EXPECT_EQ(p.words[4], -50.0f / 64);
    makeRippleParams(p, 1.0f, 2.0f, 3.0f, nullptr, true);
    EXPECT_EQ(p.words, (std::array<float, 6>{1, 2, 3, 1, -1, 1})) << "no texture: unit scale";

    makeDistortMapParams(p, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(p.kind, 16);
    EXPECT_EQ(p.words, (std::array<float, 6>{0.1f, 0.2f, 0.3f, 0.4f, 0, 0}));

    makeTransitionParams(p, 0.5f, 0.0f, texture, true);
    EXPECT_EQ(p.kind, 17);
    // Word 1 is the third argument over 255, with 0 replaced by 1/255; 51 gives 0.2. Word 2 is the
    // used height, 50/64, when the flag is true and 0 when it is false.
    EXPECT_EQ(p.words, (std::array<float, 6>{0.5f, 1.0f / 255, 50.0f / 64, 1.0f, 0, 0}));
    makeTransitionParams(p, 0.5f, 51.0f, texture, false);
    EXPECT_EQ(p.words[1], 51.0f / 255);
    EXPECT_EQ(p.words[2], 0.0f);

    makeDownsampleColorDepthParams(p);
    EXPECT_EQ(p.kind, 11);
    makeDownsampleDepthParams(p);
    EXPECT_EQ(p.kind, 12);
    makeCompositeParams(p);
    EXPECT_EQ(p.kind, 13);
    EXPECT_EQ(p.words, (std::array<float, 6>{}));
    EXPECT_EQ(texture->referenceCount(), 2) << "the makers keep no reference";
    // The count of 2 includes one reference besides this handle, so dropping the handle is not
    // enough; unused textures are released while the heaps still exist.
    texture.reset();
    releaseAllUnusedTextures();
}

// The uniforms under the built-in programs.
class ShaderParamsGl : public ::testing::Test {
protected:
    // The context must be open before the graphics system is made, and the programs enabled and
    // the source loader set before build() uses them. A skip or failed assertion here leaves out
    // the test body, but TearDown still runs.
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        ASSERT_GE(glCapabilities().glslVersion, 1.3f);
        gs = std::make_unique<RGraphicsSystem>();
        gs->setShaderProgramsEnabled(true);
        gs->shaderRegistry().setSourceLoader(OverridingLoader::overBuiltinArchive());
        gs->shaderRegistry().build();
    }
    // Runs after a skipped SetUp too, when gs is still null. The graphics system goes before the
    // context closes, so its GL objects are released while there is a context to release them in.
    void TearDown() override {
        setCurrentShaderSlot(0);
        gs.reset();
        gl.close();
    }

    // The program of the slot made current.
    RRef<RShader> bound(int slot) {
        RRef<RShader> shader = gs->shaderRegistry().shaderAt(slot);
        EXPECT_TRUE(shader && shader->program()) << slot;
        // Going through slot 0 makes the bind below a real change of slot, even if this slot was
        // already current.
        setCurrentShaderSlot(0);
        shader->bind();
        return shader;
    }
    std::vector<float> uniform(const RShader& shader, int id, int n) {
        // GL writes as many floats as the uniform holds, whatever n is. Sixteen covers the
        // largest, a 4 x 4 matrix; the result is cut to n afterwards.
        std::vector<float> out(16);
        glGetUniformfv(shader.program(), shader.uniform(id).location, out.data());
        out.resize(n);
        return out;
    }

    SmallHeaps heaps;
    GlTestContext gl;
    std::unique_ptr<RGraphicsSystem> gs;
};

TEST_F(ShaderParamsGl, EachKindSetsItsUniforms) {
    RRef<RShader> blur = bound(SLOT_GAUSSIAN_BLUR);
    ShaderParamExSet p;
    makeGaussianBlurParams(p, 0.5f, 0.25f, 2.0f);
    p.apply(*blur);
    EXPECT_EQ(uniform(*blur, UNIFORM_BLUR_OFFSET, 2), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(uniform(*blur, UNIFORM_BLOOM_SCALE, 1), (std::vector<float>{2.0f}));

    RRef<RShader> ripple = bound(14);
    p.kind = 14;
    // Word 5 is an aspect ratio and the program receives its inverse: 4 becomes 0.25. The other
    // words arrive unchanged.
    p.words = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 4.0f};
    p.apply(*ripple);
    EXPECT_EQ(uniform(*ripple, UNIFORM_RIPPLE_INTENSITY, 1)[0], 0.1f);
    EXPECT_EQ(uniform(*ripple, UNIFORM_RIPPLE_FREQENCY, 1)[0], 0.2f);
    EXPECT_EQ(uniform(*ripple, UNIFORM_RIPPLE_BLEND, 1)[0], 0.3f);
    EXPECT_EQ(uniform(*ripple, UNIFORM_RIPPLE_UV_SCALE, 2), (std::vector<float>{0.4f, 0.5f}));
    EXPECT_EQ(uniform(*ripple, UNIFORM_RIPPLE_ASPECT_INV, 1)[0], 0.25f);

    // The downsampling passes take the size of the GL viewport.
    RRef<RShader> downsample = bound(11);
    // The maker stores no size, so the viewport must be set before apply: 40 x 20 gives 1/40 and
    // 1/20.
    glViewport(0, 0, 40, 20);
    makeDownsampleColorDepthParams(p);
    p.apply(*downsample);
    EXPECT_EQ(uniform(*downsample, UNIFORM_SCREEN_SIZE_INV, 2),
              (std::vector<float>{1.0f / 40, 1.0f / 20}));

    RRef<RShader> sea = bound(20);
    p.kind = 20;
    p.words = {1, 2, 3, 4, 0, 0};
    p.apply(*sea);
    EXPECT_EQ(uniform(*sea, UNIFORM_TEX_OFS0, 2), (std::vector<float>{1, 2}));
    EXPECT_EQ(uniform(*sea, UNIFORM_TEX_OFS0 + 1, 2), (std::vector<float>{3, 4}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderParamsGl, ACopiedMaterialOrAnotherSlotSetsNothing) {
    RRef<RShader> blur = bound(SLOT_GAUSSIAN_BLUR);
    // Marker values that no maker here produces: finding 7 and 8 again proves that apply wrote
    // nothing. glUniform2f acts on the current program, so bound() has to come first.
    glUniform2f(blur->uniform(UNIFORM_BLUR_OFFSET).location, 7.0f, 8.0f);

    RMaterial material(SLOT_GAUSSIAN_BLUR);
    makeGaussianBlurParams(material, 0.5f, 0.25f, 2.0f);
    RMaterial copy(material);
    copy.apply(*blur);
    EXPECT_EQ(uniform(*blur, UNIFORM_BLUR_OFFSET, 2), (std::vector<float>{7.0f, 8.0f}));

    // Parameters meant for another slot leave this program alone.
    ShaderParamExSet p;
    makeGaussianBlurParams(p, 1.0f, 1.0f, 1.0f);
    p.kind = 10;
    p.apply(*blur);
    EXPECT_EQ(uniform(*blur, UNIFORM_BLUR_OFFSET, 2), (std::vector<float>{7.0f, 8.0f}));

    // The original still has its kind, and its success shows that the two silent cases were
    // refused and not merely broken.
    material.apply(*blur);
    EXPECT_EQ(uniform(*blur, UNIFORM_BLUR_OFFSET, 2), (std::vector<float>{0.5f, 0.25f}));
}

} // namespace
