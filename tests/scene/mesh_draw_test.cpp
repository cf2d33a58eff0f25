// The mesh draw in a real GL context: the uniforms it sends (read back from the program), the
// fixed-function combiner and matrices, the index range it draws and the state it leaves,
// checked through pixels read back from a small target.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/render/fog.h"
#include "engine/render/graphics_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/shader.h"
#include "engine/render/shader_uniforms.h"
#include "engine/render/texture.h"
#include "engine/render/texture_unit_limits.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/light_node.h"
#include "tests/render/gl_test_context.h"
#include "tests/support/small_heaps.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr int TARGET_WIDTH = 16;
constexpr int TARGET_HEIGHT = 8;
constexpr int SLOT_SIMPLE = 2;
constexpr int SLOT_RIMLIGHT = 4;
constexpr int SLOT_DT3_BASIC = 19;

int byteOf(float v) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

// A rectangle in clip coordinates as two counter-clockwise triangles (vertices base .. base+3).
void writeRect(RMesh& mesh, std::uint32_t base, float x0, float y0, float x1, float y1) {
    const float corners[12] = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
    mesh.setPositions(corners, 4, base);
}

std::array<std::uint16_t, 6> rectIndices(std::uint16_t base) {
    return {base, std::uint16_t(base + 1), std::uint16_t(base + 2),
            base, std::uint16_t(base + 2), std::uint16_t(base + 3)};
}

class MeshDrawGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        graphics = std::make_unique<RGraphicsSystem>();
        defaultNodes(*graphics);
        const LayoutRect layout{0, 0, 1280, 720};
        graphics->setScreenLayout(std::span(&layout, 1));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    void TearDown() override {
        if (graphics) {
            if (m_framebuffer) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glDeleteFramebuffers(1, &m_framebuffer);
                glDeleteTextures(1, &m_target);
            }
            glUseProgram(0);
            setCurrentShaderSlot(0);
            graphics->releaseResources();
            graphics.reset();
        }
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        setTextureUnitLimits(TextureUnitLimits{});
        gl.close();
    }

    // The default resources, with the slots built as programs or program-less, then a cleared
    // target with no culling.
    void start(bool programs) {
        if (programs) {
            ASSERT_GE(glCapabilities().glslVersion, 1.3f);
        }
        graphics->setShaderProgramsEnabled(programs);
        graphics->initResources(RExpandedMemfsFileLoader::create(builtInShaderArchive()));
        for (const ShaderBuildFailure& f : graphics->shaderRegistry().buildFailures())
            ADD_FAILURE() << f.message;
        makeTarget();
        graphics->renderState().setCullMode(2);
    }

    // The state of a graphics system without default resources (so without a white texture):
    // program-less slots, the unit limits queried.
    void startBare() {
        graphics->setShaderProgramsEnabled(false);
        graphics->shaderRegistry().build();
        queryTextureUnitLimits();
        graphics->textureCombiner().setAppliedStageCount(
            std::min(textureUnitLimits().unitCount, TextureUnitLimits::MAX_UNITS));
        graphics->renderState().resetForFrame();
        graphics->textureStage().reset();
        makeTarget();
        graphics->renderState().setCullMode(2);
    }

    void makeTarget() {
        glGenTextures(1, &m_target);
        glBindTexture(GL_TEXTURE_2D, m_target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TARGET_WIDTH, TARGET_HEIGHT, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, TARGET_WIDTH, TARGET_HEIGHT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    Rgb pixel(int x, int y) {
        std::uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    // A full-target rectangle with one vertex colour.
    RRef<RMesh> fullRect(const std::array<float, 4>& vertexColour = {1, 1, 1, 1}) {
        RRef<RMesh> mesh(new RMesh(4, 6));
        EXPECT_TRUE(mesh && mesh->vertexBuffer());
        writeRect(*mesh, 0, -1, -1, 1, 1);
        mesh->setVertexColors(vertexColour[0], vertexColour[1], vertexColour[2], vertexColour[3], 0,
                              0);
        const auto indices = rectIndices(0);
        mesh->setIndices(indices.data(), 6, 0);
        return mesh;
    }

    RRef<RShader> shader(int slot) {
        RRef<RShader> s = graphics->shaderRegistry().shaderAt(slot);
        EXPECT_TRUE(s) << slot;
        return s;
    }

    void draw(RShader& s, const MeshDrawInputs& in, RMesh& mesh, std::uint32_t first = 0,
              std::uint32_t count = 0xFFFFFFFFu, int primitive = MESH_PRIMITIVE_TRIANGLES) {
        drawMeshWithMaterial(s, in);
        drawIndexedRange(nullptr, primitive, s, *mesh.indexBuffer(), *mesh.vertexBuffer(), first,
                         count, MESH_POLYGON_FILL, MESH_SHADE_SMOOTH);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    std::vector<float> uniform(const RShader& s, int id, int n) {
        std::vector<float> out(16, -99.0f);
        glGetUniformfv(s.program(), s.uniform(id).location, out.data());
        out.resize(n);
        return out;
    }

    SmallHeaps heaps{16 << 20, 16 << 20};
    GlTestContext gl;
    std::unique_ptr<RGraphicsSystem> graphics;

private:
    GLuint m_framebuffer = 0;
    GLuint m_target = 0;
};

// Additive and screen-like words draw without fog, lighting or rim light whatever the flags
// say; an opaque word with the flags sends the default fog's and light's values.
TEST_F(MeshDrawGl, AdditiveAndScreenWordsCancelFogLightAndRim) {
    start(true);
    RFog& fog = *graphics->defaultFog();
    fog.planeFogParam[0] = 2.0f;
    fog.planeFogParam[1] = 3.0f;
    fog.planeFogColor[0] = 0.5f;
    fog.planeFogColor[3] = 0.75f;
    fog.lengthFogStart = 10.0f;
    fog.lengthFogEnd = 20.0f;
    fog.depthFogColor[1] = 0.25f;
    fog.depthFogColor[3] = 1.0f;
    RLightNode& light = *defaultNodes(*graphics).defaultLight();
    light.setDirection(Vec3{0.6f, -0.8f, 0.0f});
    light.setAmbientColor(Vec4{0.2f, 0.3f, 0.4f, 1.0f});
    light.setDiffuseColor(Vec4{0.5f, 0.5f, 0.5f, 1.0f});

    struct Case {
        const char* name;
        std::uint32_t blendWord;
        bool flags;
        bool cancelled;
    };
    const Case cases[] = {
        {"opaque, flags on", 0, true, false}, {"opaque, flags off", 0, false, false},
        {"additive", 2, true, true},          {"additive with alpha test", 2 | 8, true, true},
        {"screen-like", 6, true, true},
    };
    RRef<RMesh> mesh = fullRect();
    for (int slot : {SLOT_DT3_BASIC, SLOT_RIMLIGHT}) {
        RRef<RShader> s = shader(slot);
        ASSERT_TRUE(s && s->program());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(slot));
            MeshDrawInputs in;
            in.blendWord = c.blendWord;
            in.rimPower = 3.0f;
            in.rimColor = Vec4{0.5f, 0.25f, 1.0f, 0.5f};
            in.depthFog = in.planeFog = in.lighting = c.flags;
            draw(*s, in, *mesh);
            const bool on = c.flags && !c.cancelled;
            using V = std::vector<float>;
            // Each program declares only some of the names.
            auto expect = [&](int id, const V& want) {
                if (!uniformUsed(s->uniform(id)))
                    return;
                EXPECT_EQ(uniform(*s, id, static_cast<int>(want.size())), want) << id;
            };
            expect(UNIFORM_PLANE_FOG_PARAM, on ? V{2, 3} : V{0, 0});
            expect(UNIFORM_PLANE_FOG_COLOR, V{0.5f, 0, 0, on ? 0.75f : 0.0f});
            expect(UNIFORM_LENGTH_FOG_PARAM, on ? V{10, 20} : V{0, 0});
            expect(UNIFORM_DEPTH_FOG_COLOR, V{0, 0.25f, 0, on ? 1.0f : 0.0f});
            // Unlit: ambient + diffuse, clamped.
            expect(UNIFORM_AMBIENT_COLOR, c.cancelled ? V{1, 1, 1, 1}
                                          : on        ? V{0.2f, 0.3f, 0.4f, 1}
                                                      : V{0.7f, 0.8f, 0.9f, 1});
            expect(UNIFORM_DIFFUSE_COLOR, c.cancelled ? V{1, 1, 1, 1}
                                          : on        ? V{0.5f, 0.5f, 0.5f, 1}
                                                      : V{0, 0, 0, 0});
            expect(UNIFORM_LAMP0_VEC, on ? V{0.6f, -0.8f, 0} : V{0, -1, 0});
            expect(UNIFORM_RIM_POWER, c.cancelled ? V{0} : V{3});
            expect(UNIFORM_RIM_COLOR, c.cancelled ? V{0, 0, 0} : V{0.25f, 0.125f, 0.5f});
        }
    }
    // Between them the two programs use every value checked above.
    RRef<RShader> basic = shader(SLOT_DT3_BASIC);
    for (int id : {UNIFORM_PLANE_FOG_COLOR, UNIFORM_LENGTH_FOG_PARAM, UNIFORM_DEPTH_FOG_COLOR,
                   UNIFORM_AMBIENT_COLOR, UNIFORM_DIFFUSE_COLOR, UNIFORM_LAMP0_VEC})
        EXPECT_TRUE(uniformUsed(basic->uniform(id))) << id;
    EXPECT_TRUE(uniformUsed(shader(SLOT_RIMLIGHT)->uniform(UNIFORM_RIM_POWER)));
    EXPECT_TRUE(uniformUsed(shader(SLOT_RIMLIGHT)->uniform(UNIFORM_RIM_COLOR)));
    // The multi-light programs get eight empty lights.
    RRef<RShader> rim = shader(SLOT_RIMLIGHT);
    GLint lamps = 0;
    glGetUniformiv(rim->program(), rim->uniform(UNIFORM_LAMP_COUNT).location, &lamps);
    EXPECT_EQ(lamps, 8);
    EXPECT_EQ(uniform(*rim, UNIFORM_LAMP_ATTN_PARAM, 4), (std::vector<float>{1, 0, 0, 0}));
}

TEST_F(MeshDrawGl, TransformUniformsComeFromTheMatrices) {
    start(true);
    RRef<RShader> s = shader(SLOT_DT3_BASIC);
    ASSERT_TRUE(s && s->program());
    MeshDrawInputs in;
    in.projection.at(0, 0) = 2.0f;
    in.projection.at(3, 2) = -1.0f;
    in.worldView.at(0, 3) = 5.0f;
    in.world.at(0, 0) = 2.0f; // scale x by 2, move by (1, 2, 3)
    in.world.setTranslationPart(Vec3{1, 2, 3});
    RRef<RMesh> mesh = fullRect();
    drawMeshWithMaterial(*s, in);

    // GL hands matrices back column by column.
    std::vector<float> wvp = uniform(*s, UNIFORM_WORLD_VIEW_PROJECTION, 16);
    EXPECT_EQ(wvp[12], 10.0f); // row 0, column 3 of P x WV: 2 x 5
    EXPECT_EQ(wvp[11], -1.0f); // row 3, column 2
    std::vector<float> world = uniform(*s, UNIFORM_WORLD, 16);
    EXPECT_EQ(world[12], 1.0f);
    EXPECT_EQ(world[13], 2.0f);
    EXPECT_EQ(world[15], 1.0f);
    // The transpose of W's inverse: the inverse translation lands in the bottom row.
    std::vector<float> inverseTranspose = uniform(*s, UNIFORM_WORLD_INVERSE_TRANSPOSE, 16);
    EXPECT_EQ(inverseTranspose[0], 0.5f);
    EXPECT_EQ(inverseTranspose[3], -0.5f); // row 3, column 0
    EXPECT_EQ(inverseTranspose[12], 0.0f);
}

// mulColor and addColor by colour mode; blend word 6 premultiplies and multiplies.
TEST_F(MeshDrawGl, ColourModesSetTheMultiplyAndAddColours) {
    start(true);
    struct Case {
        const char* name;
        std::uint32_t blendWord;
        std::uint32_t mode;
        Vec4 colour;
        std::vector<float> mul;
        std::vector<float> add;
    };
    const Case cases[] = {
        {"unused", 0, 0, {0.2f, 0.4f, 0.6f, 0.5f}, {1, 1, 1, 1}, {0, 0, 0}},
        {"added", 0, 2, {0.2f, 0.4f, 0.6f, 0.5f}, {1, 1, 1, 0.5f}, {0.2f, 0.4f, 0.6f}},
        {"multiplied", 0, 4, {0.2f, 0.4f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.6f, 0.5f}, {0, 0, 0}},
        {"other mode", 0, 7, {0.2f, 0.4f, 0.6f, 0.5f}, {1, 1, 1, 1}, {0, 0, 0}},
        {"screen, multiplied", 6, 4, {1, 0, 0, 0.5f}, {0.5f, 0, 0, 1}, {0, 0, 0}},
        {"screen, unused", 6, 0, {1, 0, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0}},
    };
    RRef<RShader> s = shader(SLOT_SIMPLE);
    ASSERT_TRUE(s && s->program());
    RRef<RMesh> mesh = fullRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshDrawInputs in;
        in.blendWord = c.blendWord;
        in.colorMode = c.mode;
        in.color = c.colour;
        draw(*s, in, *mesh);
        EXPECT_EQ(uniform(*s, UNIFORM_MUL_COLOR, 4), c.mul);
        EXPECT_EQ(uniform(*s, UNIFORM_ADD_COLOR, 3), c.add);
    }
}

// Both paths (generic arrays under a program, client arrays without): first 10, count 50 on
// 30 used indices draws indices 10..29, and an unknown primitive draws nothing but still
// uploads and flushes.
class MeshDrawPaths : public MeshDrawGl, public ::testing::WithParamInterface<bool> {};

TEST_P(MeshDrawPaths, TheRangeIsClippedToTheUsedIndices) {
    start(GetParam());
    // Columns of 2 pixels: rectangle k covers pixels 2k, 2k+1.
    RRef<RMesh> mesh(new RMesh(20, 40));
    ASSERT_TRUE(mesh && mesh->vertexBuffer());
    for (int k = 0; k < 5; ++k) {
        const float x0 = -1.0f + k * 0.25f;
        writeRect(*mesh, 4 * k, x0, -1, x0 + 0.25f, 1);
    }
    mesh->setVertexColors(1, 1, 1, 1, 0, 0);
    // Indices 0..9: column 0 and a partial second rectangle; 10..27: columns 1..3; 28, 29: a
    // partial triangle; 30..35, past the used count: column 4.
    std::vector<std::uint16_t> indices;
    auto append = [&](int column, std::size_t n) {
        const auto rect = rectIndices(static_cast<std::uint16_t>(4 * column));
        indices.insert(indices.end(), rect.begin(), rect.begin() + n);
    };
    append(0, 6);
    append(0, 4);
    append(1, 6);
    append(2, 6);
    append(3, 6);
    append(0, 2);
    append(4, 6);
    ASSERT_EQ(indices.size(), 36u);
    mesh->setIndices(indices.data(), 36, 0);
    mesh->indexBuffer()->storage().usedCount = 30;

    MeshDrawInputs in;
    in.vertexColors = true;
    RRef<RShader> s = shader(SLOT_SIMPLE);
    ASSERT_TRUE(s);
    const std::uint32_t draws = graphics->drawCounter();
    draw(*s, in, *mesh, 10, 50);
    EXPECT_EQ(graphics->drawCounter(), draws + 1);
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        const bool drawn = column >= 1 && column <= 3;
        EXPECT_EQ(pixel(2 * column, 4), drawn ? white : black);
    }

    // A start past the used indices draws nothing and counts nothing.
    draw(*s, in, *mesh, 30, 6);
    EXPECT_EQ(pixel(8, 4), black);
    EXPECT_EQ(graphics->drawCounter(), draws + 1);
}

TEST_P(MeshDrawPaths, AnUnknownPrimitiveUploadsAndFlushesButDrawsNothing) {
    start(GetParam());
    RRef<RMesh> mesh = fullRect();
    RRef<RShader> s = shader(SLOT_SIMPLE);
    ASSERT_TRUE(s);
    MeshDrawInputs in;
    in.blendWord = 1;
    draw(*s, in, *mesh, 0, 6, 2);
    EXPECT_EQ(mesh->vertexBuffer()->flags(), 0);
    EXPECT_EQ(mesh->indexBuffer()->flags(), 0);
    EXPECT_EQ(graphics->renderState().dirtyMask, 0);
    EXPECT_EQ(graphics->textureStage().changedMask(), 0);
    EXPECT_EQ(graphics->textureCombiner().changedMask(), 0);
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(pixel(8, 4), (Rgb{0, 0, 0}));
}

// The depth-always flag turns the render state's depth-function flag off, and it stays off
// for later draws until a default resets it.
TEST_P(MeshDrawPaths, DepthAlwaysLastsUntilTheStateIsReset) {
    start(GetParam());
    RRef<RMesh> mesh = fullRect();
    RRef<RShader> s = shader(SLOT_SIMPLE);
    ASSERT_TRUE(s);
    auto depthFunction = [] {
        GLint f = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &f);
        return f;
    };
    applyDefault3dRenderState();
    graphics->renderState().setCullMode(2);
    MeshDrawInputs in;
    draw(*s, in, *mesh);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(depthFunction(), GL_LEQUAL);
    in.depthAlways = true;
    draw(*s, in, *mesh);
    EXPECT_EQ(depthFunction(), GL_ALWAYS);
    in.depthAlways = false;
    draw(*s, in, *mesh);
    EXPECT_EQ(depthFunction(), GL_ALWAYS);
    applyDefault3dRenderState();
    draw(*s, in, *mesh);
    EXPECT_EQ(depthFunction(), GL_LEQUAL);
}

// The viewport start fills the viewport with its screen-quad colour through the quad node.
TEST_P(MeshDrawPaths, TheScreenQuadFillsTheViewport) {
    start(GetParam());
    graphics->setScreenQuadColor(0.25f, 0.5f, 0.75f, 1.0f);
    const std::uint32_t draws = graphics->drawCounter();
    graphics->beginViewport(0);
    EXPECT_EQ(graphics->drawCounter(), draws + 1);
    const Rgb expected{byteOf(0.25f), byteOf(0.5f), byteOf(0.75f)};
    for (auto [x, y] : {std::pair{0, 0}, {TARGET_WIDTH - 1, TARGET_HEIGHT - 1}, {8, 4}}) {
        const Rgb got = pixel(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], expected[c], 2) << x << "," << y << " channel " << c;
    }
    EXPECT_EQ(graphics->currentCamera().get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paths, MeshDrawPaths, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Program")
                                               : std::string("FixedFunction");
                         });

// The fixed-function combiner rows, drawn over vertex colour (1, 0.5, 0.5).
struct CombinerCase {
    const char* name;
    bool bare;         // no default resources: no white texture, so nothing is bound
    bool blackTexture; // texture 0 black (else none: the white fallback)
    int units;         // 0: the context's count
    bool vertexColors;
    std::uint32_t mode;
    Vec4 colour;
    Rgb expected;
};

const CombinerCase COMBINER_CASES[] = {
    {"WhiteVertexColoursMultiplied", false, false, 0, true, 4, {0.5f, 1, 0.5f, 1}, {128, 128, 64}},
    {"WhiteAlone", false, false, 0, false, 0, {}, {255, 255, 255}},
    {"BlackAdded", false, true, 0, false, 2, {0.25f, 0.5f, 0, 1}, {64, 128, 0}},
    {"BlackOneUnitAdded", false, true, 1, false, 2, {0.25f, 0.5f, 0, 1}, {64, 128, 0}},
    // The texture, not the vertex colour.
    {"BlackOneUnitAlone", false, true, 1, false, 0, {}, {0, 0, 0}},
    {"NoTextureVertexColoursAdded", true, false, 0, true, 2, {0, 0.25f, 0.5f, 1}, {255, 191, 255}},
    {"NoTextureMultiplied", true, false, 0, false, 4, {0.2f, 0.4f, 0.6f, 1}, {51, 102, 153}},
    {"NoTextureVertexColours", true, false, 0, true, 0, {}, {255, 128, 128}},
};

void PrintTo(const CombinerCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshDrawCombiner : public MeshDrawGl, public ::testing::WithParamInterface<CombinerCase> {};

TEST_P(MeshDrawCombiner, TheColourIsCombinedAsTheRowSays) {
    const CombinerCase& c = GetParam();
    if (c.bare)
        startBare();
    else
        start(false);
    if (c.units) {
        TextureUnitLimits limits = textureUnitLimits();
        limits.unitCount = c.units;
        setTextureUnitLimits(limits);
        graphics->textureCombiner().setAppliedStageCount(c.units);
    }
    RRef<RMesh> mesh = fullRect({1, 0.5f, 0.5f, 1});
    RRef<RShader> s = shader(SLOT_SIMPLE);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->program(), 0u);
    MeshDrawInputs in;
    RRef<RTexture> black = graphics->blackTexture();
    if (c.blackTexture)
        in.textures[0] = black.get();
    in.vertexColors = c.vertexColors;
    in.colorMode = c.mode;
    in.color = c.colour;
    draw(*s, in, *mesh);
    const Rgb got = pixel(8, 4);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], c.expected[k], 2) << "channel " << k;
}

INSTANTIATE_TEST_SUITE_P(Rows, MeshDrawCombiner, ::testing::ValuesIn(COMBINER_CASES),
                         [](const ::testing::TestParamInfo<CombinerCase>& info) {
                             return std::string(info.param.name);
                         });

// Without a program the projection, model-view and texture matrices go to the fixed-function
// stacks as they are.
TEST_F(MeshDrawGl, TheFixedFunctionMatricesAreLoaded) {
    start(false);
    RRef<RMesh> mesh = fullRect();
    RRef<RShader> s = shader(SLOT_SIMPLE);
    ASSERT_TRUE(s);
    MeshDrawInputs in;
    in.projection.at(0, 3) = 0.5f;
    in.worldView.at(1, 3) = 0.25f;
    in.textureMatrix.at(0, 0) = 2.0f;
    in.textureMatrix.at(0, 3) = 0.125f;
    draw(*s, in, *mesh);
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_EQ(m[12], 0.5f); // column-major: column 3, row 0
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[13], 0.25f);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[12], 0.125f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_TEXTURE);
}

// A lit box: the face towards the viewer (drawn last, no depth buffer) takes the directional
// light's diffuse share by its normal plus the ambient colour, as computed on the CPU.
TEST_F(MeshDrawGl, ALitBoxShadesItsFrontFaceByTheLight) {
    start(true);
    RRef<RMesh> box(new RMesh);
    ASSERT_TRUE(box->allocate(24, 36, SLOT_DT3_BASIC));
    ASSERT_TRUE(box->writeBox(1.0f, 1.0f, 1.0f));
    ASSERT_NE(box->vertexBuffer()->storage().attribute(USAGE_NORMAL), nullptr);
    RLightNode& light = *defaultNodes(*graphics).defaultLight();
    light.setAmbientColor(Vec4{0.2f, 0.1f, 0.0f, 1.0f});
    light.setDiffuseColor(Vec4{0.5f, 0.6f, 0.8f, 1.0f});

    struct Case {
        Vec3 direction;
    } cases[] = {{{0.0f, 0.0f, -1.0f}}, {{0.6f, 0.0f, -0.8f}}, {{0.0f, -0.8f, -0.6f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.x);
        light.setDirection(c.direction);
        MeshDrawInputs in;
        in.lighting = true;
        RRef<RShader> s = shader(SLOT_DT3_BASIC);
        draw(*s, in, *box);
        // The front face's normal is +z: diffuse x dot(-L, N) + ambient, at most 1.
        const float facing = -c.direction.z;
        const Rgb want = {byteOf(std::fmin(0.5f * facing + 0.2f, 1.0f)),
                          byteOf(std::fmin(0.6f * facing + 0.1f, 1.0f)),
                          byteOf(std::fmin(0.8f * facing + 0.0f, 1.0f))};
        const Rgb got = pixel(TARGET_WIDTH / 2, TARGET_HEIGHT / 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 2) << "channel " << i;
    }
}

// A fog ramp: with depth fog on, each pixel of a white rectangle mixes towards the fog colour
// by (distance to the camera / fog end) squared.
TEST_F(MeshDrawGl, LengthFogRampsWithTheDistanceToTheCamera) {
    start(true);
    RFog& fog = *graphics->defaultFog();
    fog.lengthFogStart = 0.0f;
    fog.lengthFogEnd = 1.5f;
    fog.depthFogColor[0] = 0.0f;
    fog.depthFogColor[1] = 0.0f;
    fog.depthFogColor[2] = 1.0f;
    fog.depthFogColor[3] = 1.0f;
    RRef<RMesh> rect = fullRect();
    MeshDrawInputs in;
    in.depthFog = true;
    RRef<RShader> s = shader(SLOT_SIMPLE);
    draw(*s, in, *rect);

    // No current camera: the eye is the origin, which the identity transforms put at the
    // target's centre.
    for (int y : {0, 3, 7}) {
        for (int x : {0, 4, 8, 12, 15}) {
            const float px = (x + 0.5f) / TARGET_WIDTH * 2.0f - 1.0f;
            const float py = (y + 0.5f) / TARGET_HEIGHT * 2.0f - 1.0f;
            float f = std::fmin(1.0f, std::sqrt(px * px + py * py) / 1.5f);
            f *= f;
            const Rgb want = {byteOf(1.0f - f), byteOf(1.0f - f), 255};
            const Rgb got = pixel(x, y);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], want[i], 3) << "pixel " << x << "," << y << " channel " << i;
        }
    }
}

} // namespace
