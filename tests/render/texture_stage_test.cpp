// Texture stages and the texture combiner: what the records accept and mark, and (under a real
// GL context) what they leave bound and set in GL: units, the white fallback, the old-GL paths
// and the unit limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/texture_combiner.h"
#include "engine/render/texture_stage.h"
#include "engine/render/texture_unit_limits.h"
#include "gl_recorder.h"
#include "gl_test_context.h"
#include "tests/support/small_heaps.h"

namespace {

// Covers the bookkeeping of the stages alone. No GL context is open, so these tests never call
// apply.
class TextureStages : public ::testing::Test {
protected:
    // The stages must let go first: a texture that a stage still holds is in use and would survive
    // the release of unused ones.
    void TearDown() override {
        stages.releaseAll();
        releaseAllUnusedTextures();
    }
    // A bare texture without pixels is enough here, as only its identity and reference count
    // matter.
    static RRef<RTexture> texture() { return RRef<RTexture>(new RTexture); }

    SmallHeaps heaps;
    ShTextureStage stages;
};

TEST_F(TextureStages, SetTextureRefusesBadStagesModesAndRepeats) {
    stages.reset();
    // The masks hold one bit per stage, 16 in all. A reset marks every stage as changed, even
    // though none holds a texture.
    EXPECT_EQ(stages.changedMask(), 0xFFFF);
    EXPECT_EQ(stages.boundMask(), 0);
    RRef<RTexture> a = texture();
    RRef<RTexture> b = texture();

    // Modes run from 0 to 10 and stages from 0 to 15, so these three calls each step just outside
    // one limit.
    EXPECT_FALSE(stages.setTexture(a, 0, 11));
    EXPECT_FALSE(stages.setTexture(a, 16, 0));
    EXPECT_FALSE(stages.setTexture(a, -1, 0));
    EXPECT_EQ(stages.boundMask(), 0) << "refusals change nothing";
    EXPECT_FALSE(stages.stage(0).texture);

    EXPECT_TRUE(stages.setTexture(a, 3, 10));
    EXPECT_EQ(stages.boundMask(), 1 << 3);
    // False covers both a refusal and a call that changes nothing, so a caller cannot tell the two
    // apart by the result.
    EXPECT_FALSE(stages.setTexture(a, 3, 10)) << "the same texture and mode";
    EXPECT_TRUE(stages.setTexture(a, 3, 2)) << "another mode";
    EXPECT_TRUE(stages.setTexture(b, 15, 0));
    EXPECT_EQ(stages.boundMask(), (1 << 3) | (1 << 15));
    // A null texture empties the stage and clears its bit, taking the mask from 0x8008 to 0x8000,
    // while the mode passed with it is still recorded.
    EXPECT_TRUE(stages.setTexture(nullptr, 3, 2));
    EXPECT_EQ(stages.boundMask(), 1 << 15);
    EXPECT_EQ(stages.stage(3).mode, 2u);

    stages.reset();
    EXPECT_EQ(stages.boundMask(), 0);
    EXPECT_FALSE(stages.stage(15).texture);
    EXPECT_EQ(a->referenceCount(), 2) << "the list and this test";
}

TEST_F(TextureStages, ReleaseAllDropsTheFallbackToo) {
    RRef<RTexture> white = texture();
    stages.setFallbackTexture(white);
    stages.setTexture(white, 0, 0);
    // The four references are the texture list, this test, the fallback and stage 0. releaseAll
    // gives up the last two.
    EXPECT_EQ(white->referenceCount(), 4);
    stages.releaseAll();
    EXPECT_FALSE(stages.fallbackTexture());
    EXPECT_EQ(stages.boundMask(), 0);
    EXPECT_EQ(white->referenceCount(), 2);
    EXPECT_EQ(stages.changedMask(), 0xFFFF) << "the next apply unbinds the units";
}

TEST(TextureCombiner, ResetsToReplaceAndMarksOnlyChanges) {
    ShTextureCombiner combiner;
    EXPECT_EQ(combiner.changedMask(), 0xFFFF) << "reset at construction";
    // Stage 0 starts from the constant colour, while the later stages start from the result of the
    // stage before.
    EXPECT_EQ(combiner.stage(0).rgbSources[2], ShTextureCombiner::SOURCE_CONSTANT);
    EXPECT_EQ(combiner.stage(1).alphaSources[0], ShTextureCombiner::SOURCE_PREVIOUS);
    EXPECT_EQ(combiner.stage(7).constantColor[3], 1.0f);

    const float red[4] = {1, 0, 0, 1};
    EXPECT_FALSE(combiner.setCombine(16, 1, 1));
    EXPECT_FALSE(combiner.setRgbSources(-1, 0, 0, 0));
    EXPECT_FALSE(combiner.setAlphaSources(16, 0, 0, 0));
    EXPECT_FALSE(combiner.setConstantColor(16, red));

    // No GL context is open in this test. A stage count of 0 lets apply clear the mask without
    // sending any stage.
    combiner.setAppliedStageCount(0);
    combiner.apply(); // sends no stage, clears the mask
    EXPECT_EQ(combiner.changedMask(), 0);
    // Unlike setTexture, these setters return true for every valid stage, even when the value is
    // already there; only the mask tells whether something changed. The codes given are the reset
    // values of stage 2: replace, and previous (2) for all three sources.
    EXPECT_TRUE(combiner.setCombine(2, 0, 0));
    EXPECT_TRUE(combiner.setRgbSources(2, 2, 2, 2));
    EXPECT_TRUE(combiner.setConstantColor(2, combiner.stage(2).constantColor));
    EXPECT_EQ(combiner.changedMask(), 0) << "equal values mark nothing";
    // Only the middle source differs from the reset value, 3 against 2, and that is enough to mark
    // the whole stage.
    EXPECT_TRUE(combiner.setAlphaSources(2, 2, 3, 2));
    EXPECT_EQ(combiner.changedMask(), 1 << 2);
    EXPECT_TRUE(combiner.setConstantColor(5, red));
    EXPECT_EQ(combiner.changedMask(), (1 << 2) | (1 << 5));
    combiner.forceReapply();
    EXPECT_EQ(combiner.changedMask(), 0xFFFF);
}

// One number is looked up in two separate tables: 6 is GL_DOT3_RGB as a combine code and
// GL_TEXTURE3 as a source. Combine codes end at 8 and source codes at 6, apart from 2 as the
// regular code for GL_PREVIOUS; beyond the tables a combine code falls back to replace only from
// 10 on, and a source to previous.
TEST(TextureCombiner, CodesMapToTheirGlValues) {
    struct Case {
        std::uint32_t code;
        GLenum combine;
        GLenum source;
    };
    const Case cases[] = {
        {0, GL_REPLACE, GL_PRIMARY_COLOR}, {1, GL_MODULATE, GL_CONSTANT},
        {2, GL_ADD, GL_PREVIOUS},          {3, GL_ADD_SIGNED, GL_TEXTURE0},
        {4, GL_INTERPOLATE, GL_TEXTURE1},  {5, GL_SUBTRACT, GL_TEXTURE2},
        {6, GL_DOT3_RGB, GL_TEXTURE3},     {7, GL_DOT3_RGBA, GL_PREVIOUS},
        {8, GL_MODULATE, GL_PREVIOUS},     {9, GL_ADD, GL_PREVIOUS},
        {10, GL_REPLACE, GL_PREVIOUS},     {0xFFFFFFFF, GL_REPLACE, GL_PREVIOUS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShTextureCombiner::glCombine(c.code), c.combine) << c.code;
        EXPECT_EQ(ShTextureCombiner::glSource(c.code), c.source) << c.code;
    }
}

// Under a real context: what GL holds afterwards.
class TextureStagesGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        // The limits are global and a query keeps an answer that is already stored. Putting the
        // defaults back makes the next line ask the context just opened.
        setTextureUnitLimits(TextureUnitLimits{});
        queryTextureUnitLimits();
        gs = std::make_unique<RGraphicsSystem>();
        stages().reset();
        // Keeps the combiner from addressing units that this context does not have.
        combiner().setAppliedStageCount(textureUnitLimits().unitCount);
    }
    // Google Test runs this even after SetUp skipped or failed, when gs may still be null. The
    // stages let go first, then the system and the unused textures go while the context is still
    // open, and the context closes last.
    void TearDown() override {
        if (gs)
            stages().releaseAll();
        gs.reset();
        releaseAllUnusedTextures();
        // Limits and shader slot are global and would otherwise carry over into the next test.
        setTextureUnitLimits(TextureUnitLimits{});
        setCurrentShaderSlot(0);
        gl.close();
    }
    ShTextureStage& stages() { return gs->textureStage(); }
    ShTextureCombiner& combiner() { return gs->textureCombiner(); }

    // A 4 x 4 texture with pixels (or without, for one that has not decoded yet).
    static RRef<RTexture> texture(bool withPixels = true) {
        RRef<RTexture> t(new RTexture);
        if (withPixels) {
            // create leaves pixels waiting for upload. Without it the texture stands for one whose
            // picture has not arrived.
            EXPECT_TRUE(t->create(4, 4, 4, 4, 10, true));
        }
        return t;
    }
    // Selects the unit in order to read it and leaves it selected, as do texturingOn and env. A
    // test that checks activeUnit has to do so before calling any of them.
    static GLint boundOn(int unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint name = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }
    static bool texturingOn(int unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        return glIsEnabled(GL_TEXTURE_2D);
    }
    static GLint env(int unit, GLenum name) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint value = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
        return value;
    }
    // Returns the GL enumerator, GL_TEXTURE0 plus the unit, not a plain index.
    static GLint activeUnit() {
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        return unit;
    }

    SmallHeaps heaps;
    GlTestContext gl;
    std::unique_ptr<RGraphicsSystem> gs;
};

TEST_F(TextureStagesGl, UnitLimitsAreQueriedOnceAndCapped) {
    const TextureUnitLimits& limits = textureUnitLimits();
    EXPECT_GE(limits.unitCount, 2);
    EXPECT_LE(limits.unitCount, 16);
    EXPECT_GE(limits.fixedFunctionUnits, 1);
    if (glCapabilities().glVersion >= 2.0f) {
        EXPECT_GE(limits.fragmentImageUnits, 1);
        EXPECT_GE(limits.textureCoordSets, 1);
    }
    TextureUnitLimits three = limits;
    three.unitCount = 3;
    setTextureUnitLimits(three);
    queryTextureUnitLimits();
    EXPECT_EQ(textureUnitLimits().unitCount, 3) << "the first answer stays";
    // The cap applies when limits are stored: 40 becomes 16, the number of stages in the records.
    three.unitCount = 40;
    setTextureUnitLimits(three);
    EXPECT_EQ(textureUnitLimits().unitCount, 16);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureStagesGl, ApplyUploadsAndBindsEveryUnit) {
    RRef<RTexture> a = texture();
    RRef<RTexture> b = texture();
    ASSERT_TRUE(a->uploadPending());
    stages().setTexture(a, 0, 0);
    stages().setTexture(b, 1, 0);
    stages().apply();
    EXPECT_EQ(stages().changedMask(), 0);
    EXPECT_FALSE(a->uploadPending());
    EXPECT_EQ(boundOn(0), static_cast<GLint>(a->glName()));
    EXPECT_EQ(boundOn(1), static_cast<GLint>(b->glName()));
    // Units without a texture are handled too: they get name 0 and 2D texturing is switched off.
    EXPECT_EQ(boundOn(2), 0);
    EXPECT_TRUE(texturingOn(0));
    EXPECT_TRUE(texturingOn(1));
    EXPECT_FALSE(texturingOn(2));
    // The sampler state went with the binding.
    glActiveTexture(GL_TEXTURE0);
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);

    // Emptying a stage unbinds its unit; the last unit selected is unit 0.
    stages().setTexture(nullptr, 1, 0);
    stages().apply();
    // Has to come before boundOn, which selects a unit itself.
    EXPECT_EQ(activeUnit(), GL_TEXTURE0);
    EXPECT_EQ(boundOn(1), 0);
    EXPECT_FALSE(texturingOn(1));

    // A program switch binds everything again.
    gs->shaderRegistry().build();
    // Starting from slot 0 makes the bind below a real change of program, which marks all stages
    // again.
    setCurrentShaderSlot(0);
    gs->shaderRegistry().shaderAt(2)->bind();
    EXPECT_EQ(stages().changedMask(), 0xFFFF);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureStagesGl, AnUndecodedTextureDrawsWithTheWhiteFallback) {
    RRef<RTexture> white = texture();
    RRef<RTexture> pending = texture(false);
    stages().setFallbackTexture(white);
    stages().setTexture(pending, 1, 7);
    stages().apply();
    // apply replaces the texture in the record itself, not just the GL binding, so the stage no
    // longer refers to the pending one. The mode stays.
    EXPECT_EQ(stages().stage(1).texture.get(), white.get());
    EXPECT_EQ(stages().stage(1).mode, 7u);
    EXPECT_EQ(boundOn(1), static_cast<GLint>(white->glName()));
    EXPECT_TRUE(texturingOn(1));
}

TEST_F(TextureStagesGl, WithoutAFallbackAnUndecodedTextureDefersTheBinding) {
    RRef<RTexture> ready = texture();
    RRef<RTexture> pending = texture(false);
    // Uploading inside apply could itself change the binding on unit 0 and spoil the marker check
    // below.
    ready->upload(); // pixels already sent: apply has nothing to upload
    GLuint marker = 0;
    glGenTextures(1, &marker);
    glActiveTexture(GL_TEXTURE0);
    // The marker is a texture name the stages know nothing of. If it is still bound afterwards,
    // apply bound nothing on unit 0, although stage 0 was ready: one undecoded texture holds back
    // the whole set.
    glBindTexture(GL_TEXTURE_2D, marker);
    stages().setTexture(ready, 0, 0);
    stages().setTexture(pending, 1, 0);
    stages().apply();
    EXPECT_EQ(boundOn(0), static_cast<GLint>(marker)) << "nothing changed in GL";
    EXPECT_NE(stages().changedMask(), 0) << "tried again at the next draw";
    glDeleteTextures(1, &marker);
}

TEST_F(TextureStagesGl, AnOldContextBindsUnitZeroAndOnlyModulates) {
    RRef<RTexture> a = texture();
    RRef<RTexture> b = texture();
    GLuint marker = 0;
    glGenTextures(1, &marker);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, marker);
    // GL 1.1 has no call to select a unit, so unit 0 must be the active one before the old path
    // runs.
    glActiveTexture(GL_TEXTURE0);
    const float colour[4] = {0.5f, 0.25f, 0.75f, 1.0f};
    combiner().setConstantColor(0, colour);
    // Gives stage 1 a setting that differs from GL's default, so that sending it by mistake would
    // show.
    combiner().setCombine(1, 4, 4);
    {
        // The lowered version ends with this block; the checks after it select units again.
        ScopedGlVersion old{1.1f};
        stages().setTexture(a, 0, 0);
        stages().setTexture(b, 1, 0);
        stages().apply();
        combiner().apply();
    }
    EXPECT_EQ(boundOn(0), static_cast<GLint>(a->glName()));
    EXPECT_EQ(boundOn(1), static_cast<GLint>(marker)) << "unit 1 untouched";
    // Stage 0 is still set to replace, yet the old path sends plain modulate. The constant colour
    // does get through.
    EXPECT_EQ(env(0, GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(env(1, GL_TEXTURE_ENV_MODE), GL_MODULATE) << "GL's default, not GL_COMBINE";
    glActiveTexture(GL_TEXTURE0);
    float sent[4] = {};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, sent);
    // These values are exact in binary floating point, so they can be compared without a
    // tolerance.
    EXPECT_EQ(std::vector<float>(sent, sent + 4), std::vector<float>(colour, colour + 4));
    // The mask is cleared even though stage 1 was never sent.
    EXPECT_EQ(combiner().changedMask(), 0);
    glDeleteTextures(1, &marker);
}

TEST_F(TextureStagesGl, TheCombinerSendsChangedStagesThroughGlCombine) {
    combiner().setCombine(1, ShTextureCombiner::COMBINE_MODULATE, ShTextureCombiner::COMBINE_ADD);
    // 9 is no known source code and reaches GL as GL_PREVIOUS, checked below as the third source.
    combiner().setRgbSources(1, ShTextureCombiner::SOURCE_TEXTURE0,
                             ShTextureCombiner::SOURCE_CONSTANT, 9);
    const float colour[4] = {0.0f, 0.5f, 1.0f, 0.5f};
    combiner().setConstantColor(1, colour);
    combiner().apply();
    EXPECT_EQ(activeUnit(), GL_TEXTURE0);
    EXPECT_EQ(env(1, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(env(1, GL_COMBINE_RGB), GL_MODULATE);
    EXPECT_EQ(env(1, GL_COMBINE_ALPHA), GL_ADD);
    EXPECT_EQ(env(1, GL_SRC0_RGB), GL_TEXTURE0);
    EXPECT_EQ(env(1, GL_SRC1_RGB), GL_CONSTANT);
    EXPECT_EQ(env(1, GL_SRC2_RGB), GL_PREVIOUS);
    // The alpha sources were not set and keep their reset value.
    EXPECT_EQ(env(1, GL_SRC0_ALPHA), GL_PREVIOUS);
    // The combiner switches 2D texturing as well: on for stage 0, which replaces, and off here,
    // where the codes are modulate and add.
    EXPECT_FALSE(texturingOn(1)) << "neither code replaces";
    // Stage 0 after a reset replaces the constant colour, with 2D texturing on.
    EXPECT_EQ(env(0, GL_COMBINE_RGB), GL_REPLACE);
    EXPECT_EQ(env(0, GL_SRC0_RGB), GL_CONSTANT);
    EXPECT_TRUE(texturingOn(0));

    // Unchanged stages are not sent again; a forced re-apply sends them all.
    glActiveTexture(GL_TEXTURE1);
    // GL_DECAL is set behind the combiner's back as a marker. It survives an apply that skips
    // stage 1 and gives way to GL_COMBINE once the stage is really sent.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    combiner().apply();
    EXPECT_EQ(env(1, GL_TEXTURE_ENV_MODE), GL_DECAL);
    combiner().forceReapply();
    combiner().apply();
    EXPECT_EQ(env(1, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
