// The built-in programs drawn for real: a quad through a vertex buffer into a small frame
// buffer, read back and compared with the same formulas computed on the CPU.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"
#include "engine/render/shader_registry.h"
#include "engine/render/vertex_buffer.h"
#include "engine/render/vertex_layout.h"
#include "gl_test_context.h"
#include "shader_test_support.h"
#include "tests/support/small_heaps.h"

namespace {

using RgbaF = std::array<float, 4>;

// An RGBA8 picture, bottom row first (as GL stores and reads it).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    RgbaF at(int x, int y) const {
        x = std::clamp(x, 0, width - 1); // GL_CLAMP_TO_EDGE
        y = std::clamp(y, 0, height - 1);
        const std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

Picture makePicture(int width, int height,
                    const std::function<std::array<int, 4>(int x, int y)>& texel) {
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::array<int, 4> v = texel(x, y);
            for (int c = 0; c < 4; ++c)
                picture.bytes[(std::size_t(y) * width + x) * 4 + c] =
                    static_cast<std::uint8_t>(std::clamp(v[c], 0, 255));
        }
    return picture;
}

class ShaderPixels : public ::testing::Test {
protected:
    static constexpr int MAX_TEXTURES = 3;

    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        gs = std::make_unique<RGraphicsSystem>();
        gs->setShaderProgramsEnabled(true);
        loader = OverridingLoader::overBuiltinArchive();
        gs->shaderRegistry().setSourceLoader(loader);
        gs->shaderRegistry().build();
        for (const ShaderBuildFailure& f : gs->shaderRegistry().buildFailures())
            ADD_FAILURE() << f.message;
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }

    void TearDown() override {
        if (!gs)
            return; // skipped, or no context was made
        if (m_framebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteTextures(1, &m_target);
        }
        if (!m_textures.empty())
            glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
        glUseProgram(0);
        setCurrentShaderSlot(0);
        purgeUnusedVertexBuffers();
        gs.reset();
        loader.reset();
        gl.close();
    }

    // A colour target of that size, bound and set as the viewport.
    void makeTarget(int width, int height) {
        m_width = width;
        m_height = height;
        glGenTextures(1, &m_target);
        glBindTexture(GL_TEXTURE_2D, m_target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Binds the picture to texture unit `unit` with nearest sampling, clamped at the edges.
    void bindTexture(int unit, const Picture& picture) {
        GLuint name = 0;
        glGenTextures(1, &name);
        m_textures.push_back(name);
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture.bytes.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glActiveTexture(GL_TEXTURE0);
    }

    // Binds the slot's program with an identity worldViewProjection and tex0..tex2 on units
    // 0..2; null when the slot has no program.
    RRef<RShader> useSlot(int slot) {
        RRef<RShader> shader = gs->shaderRegistry().shaderAt(slot);
        if (!shader || !shader->program())
            return nullptr;
        shader->bind();
        static const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(shader->uniform(UNIFORM_WORLD_VIEW_PROJECTION).location, 1, GL_TRUE,
                           IDENTITY);
        for (int unit = 0; unit < MAX_TEXTURES; ++unit)
            glUniform1i(shader->uniform(UNIFORM_TEX0 + unit).location, unit);
        return shader;
    }

    // A full-target quad in the slot's layout (texture coordinates 0..1, one vertex colour),
    // uploaded through a vertex buffer and drawn with the bound program.
    void drawQuad(int slot, const RgbaF& colour) {
        RRef<RVertexBuffer> buffer(new RVertexBuffer(4, slot));
        ASSERT_TRUE(buffer && buffer->storage().base);
        const VertexStorage& s = buffer->storage();
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            auto* position = reinterpret_cast<float*>(s.attribute(USAGE_POSITION) +
                                                      i * s.stride(USAGE_POSITION));
            position[0] = corners[i][0];
            position[1] = corners[i][1];
            position[2] = 0.0f;
            auto* rgba =
                reinterpret_cast<float*>(s.attribute(USAGE_COLOR) + i * s.stride(USAGE_COLOR));
            std::copy(colour.begin(), colour.end(), rgba);
            auto* uv = reinterpret_cast<float*>(s.attribute(USAGE_TEXCOORD0) +
                                                i * s.stride(USAGE_TEXCOORD0));
            uv[0] = (corners[i][0] + 1) / 2;
            uv[1] = (corners[i][1] + 1) / 2;
        }
        buffer->markChanged();
        buffer->upload();
        ASSERT_NE(buffer->glName(), 0u);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->glName());
        const VertexLayout* layout = gs->shaderRegistry().layout(slot);
        for (std::uint32_t i = 0; i < layout->attributeCount; ++i) {
            const VertexAttribute& a = layout->attribute(i);
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, a.count, GL_FLOAT, GL_FALSE, layout->stride,
                                  reinterpret_cast<const void*>(std::uintptr_t{a.offset}));
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        for (std::uint32_t i = 0; i < layout->attributeCount; ++i)
            glDisableVertexAttribArray(i);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Every pixel of the target against the expected colour (clamped to 0..1), within 2/255.
    void expectPixels(const std::function<RgbaF(int x, int y)>& expected) {
        std::vector<std::uint8_t> pixels(std::size_t(m_width) * m_height * 4);
        glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int mismatches = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                const RgbaF want = expected(x, y);
                for (int c = 0; c < 4; ++c) {
                    const int wanted =
                        static_cast<int>(std::lround(std::clamp(want[c], 0.0f, 1.0f) * 255.0f));
                    const int got = pixels[(std::size_t(y) * m_width + x) * 4 + c];
                    if (std::abs(got - wanted) > 2 && ++mismatches <= 8)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": "
                                      << got << ", expected " << wanted;
                }
            }
        EXPECT_EQ(mismatches, 0);
    }

    SmallHeaps heaps;
    GlTestContext gl;
    RRef<OverridingLoader> loader;
    std::unique_ptr<RGraphicsSystem> gs;

private:
    int m_width = 0;
    int m_height = 0;
    GLuint m_framebuffer = 0;
    GLuint m_target = 0;
    std::vector<GLuint> m_textures;
};

TEST_F(ShaderPixels, SpriteColourMasksAlphaByTextureOneAndAppliesTheColours) {
    makeTarget(8, 8);
    const Picture tex0 = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{x * 32 + 16, y * 32 + 8, (x + y) * 16, 255 - x * 20};
    });
    const Picture tex1 = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{40 + x * y * 4, 255, 0, 255};
    });
    bindTexture(0, tex0);
    bindTexture(1, tex1);
    RRef<RShader> shader = useSlot(1);
    ASSERT_TRUE(shader);
    const RgbaF vertex = {0.9f, 0.8f, 1.0f, 0.7f};
    const RgbaF mul = {1.0f, 0.75f, 0.5f, 1.0f};
    const float add[3] = {0.05f, 0.1f, 0.0f};
    glUniform4f(shader->uniform(UNIFORM_MUL_COLOR).location, mul[0], mul[1], mul[2], mul[3]);
    glUniform3f(shader->uniform(UNIFORM_ADD_COLOR).location, add[0], add[1], add[2]);
    drawQuad(1, vertex);
    expectPixels([&](int x, int y) {
        RgbaF c = tex0.at(x, y);
        c[3] *= tex1.at(x, y)[0];
        for (int i = 0; i < 4; ++i)
            c[i] *= vertex[i] * mul[i];
        for (int i = 0; i < 3; ++i)
            c[i] += add[i];
        return c;
    });
}

TEST_F(ShaderPixels, GaussianBlurTakesSevenWeightedTaps) {
    makeTarget(16, 2);
    const Picture tex0 = makePicture(16, 2, [](int x, int y) {
        return std::array<int, 4>{(x * 37 + y * 90) % 200, x % 4 == 0 ? 220 : 10, x == 7 ? 255 : 0,
                                  128 + y * 60};
    });
    bindTexture(0, tex0);
    RRef<RShader> shader = useSlot(9);
    ASSERT_TRUE(shader);
    const float bloomScale = 1.25f;
    const RgbaF mul = {0.8f, 1.0f, 0.9f, 1.0f};
    const RgbaF vertex = {1.0f, 0.9f, 1.0f, 0.8f};
    const float add[3] = {0.0f, 0.02f, 0.0f};
    glUniform2f(shader->uniform(UNIFORM_BLUR_OFFSET).location, 1.0f / 16.0f, 0.0f);
    glUniform1f(shader->uniform(UNIFORM_BLOOM_SCALE).location, bloomScale);
    glUniform4f(shader->uniform(UNIFORM_MUL_COLOR).location, mul[0], mul[1], mul[2], mul[3]);
    glUniform3f(shader->uniform(UNIFORM_ADD_COLOR).location, add[0], add[1], add[2]);
    drawQuad(9, vertex);
    const float weights[7] = {0.00443304f, 0.05400557f, 0.24203622f, 0.39905026f,
                              0.24203622f, 0.05400557f, 0.00443304f};
    expectPixels([&](int x, int y) {
        RgbaF c{};
        for (int k = -3; k <= 3; ++k) {
            const RgbaF t = tex0.at(x + k, y);
            for (int i = 0; i < 4; ++i)
                c[i] += t[i] * weights[k + 3];
        }
        for (int i = 0; i < 4; ++i)
            c[i] *= bloomScale * vertex[i] * mul[i];
        for (int i = 0; i < 3; ++i)
            c[i] += add[i];
        return c;
    });
}

TEST_F(ShaderPixels, YuvToRgbConvertsVideoRangeAndIsOpaque) {
    makeTarget(8, 8);
    const Picture tex0 = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{16 + x * 30, 40 + y * 25, 235 - x * 12 - y * 14, 10};
    });
    bindTexture(0, tex0);
    ASSERT_TRUE(useSlot(18));
    drawQuad(18, {0.2f, 0.2f, 0.2f, 0.2f}); // the vertex colour takes no part
    expectPixels([&](int x, int y) {
        const RgbaF t = tex0.at(x, y);
        const float luma = (t[0] - 0.0625f) * 1.164f;
        const float u = t[1] - 0.5f;
        const float v = t[2] - 0.5f;
        return RgbaF{luma + 1.793f * v, luma - 0.213f * u - 0.534f * v, luma + 2.115f * u, 1.0f};
    });
}

TEST_F(ShaderPixels, CompositeAddsTheTwoTextures) {
    makeTarget(8, 4);
    const Picture tex0 = makePicture(8, 4, [](int x, int y) {
        return std::array<int, 4>{x * 30, y * 60, 100, 128};
    });
    const Picture tex1 = makePicture(8, 4, [](int x, int y) {
        return std::array<int, 4>{60, 200 - y * 40, x * 25, 64 + x * 20};
    });
    bindTexture(0, tex0);
    bindTexture(1, tex1);
    ASSERT_TRUE(useSlot(13));
    drawQuad(13, {1, 1, 1, 1});
    expectPixels([&](int x, int y) {
        const RgbaF a = tex0.at(x, y);
        const RgbaF b = tex1.at(x, y);
        return RgbaF{a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
    });
}

} // namespace
