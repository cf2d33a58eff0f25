// Test helper for drawing the built-in programs for real: a quad through a vertex buffer into a
// small frame buffer, read back and compared with the same formulas computed on the CPU.
#pragma once

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/shader.h"
#include "engine/render/shader_registry.h"
#include "engine/render/vec4.h"
#include "engine/render/vertex_buffer.h"
#include "gl_test_context.h"
#include "shader_test_support.h"
#include "tests/support/small_heaps.h"

using RgbaF = std::array<float, 4>;
using Vec3F = std::array<float, 3>;

// Small vector helpers for the CPU side of the formulas.
inline Vec3F add3(const Vec3F& a, const Vec3F& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3F sub3(const Vec3F& a, const Vec3F& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3F scale3(const Vec3F& a, float k) {
    return {a[0] * k, a[1] * k, a[2] * k};
}
inline float dot3(const Vec3F& a, const Vec3F& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float length3(const Vec3F& a) {
    return std::sqrt(dot3(a, a));
}
inline Vec3F normalize3(const Vec3F& a) {
    return scale3(a, 1.0f / length3(a));
}
inline Vec3F vec3Of(const Vec4& v) {
    return {v.x, v.y, v.z};
}
inline float saturate(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Row-major 4 x 4 matrices acting on column vectors, as the engine sends them.
using Rows44 = std::array<float, 16>;
inline constexpr Rows44 IDENTITY44 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline Vec3F transformPoint(const Rows44& m, const Vec3F& p) {
    Vec3F out{};
    for (int r = 0; r < 3; ++r)
        out[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
    return out;
}
inline Vec3F transformDirection(const Rows44& m, const Vec3F& v) {
    Vec3F out{};
    for (int r = 0; r < 3; ++r)
        out[r] = m[r * 4] * v[0] + m[r * 4 + 1] * v[1] + m[r * 4 + 2] * v[2];
    return out;
}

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

    // Nearest sampling at a texture coordinate, clamped at the edges.
    RgbaF sample(float s, float t) const {
        return at(static_cast<int>(std::floor(s * width)),
                  static_cast<int>(std::floor(t * height)));
    }
};

inline Picture makePicture(int width, int height,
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

// One corner of the drawn quad; each attribute goes where the slot's layout has it.
struct QuadVertex {
    Vec3F position{};
    RgbaF colour{1, 1, 1, 1};
    std::array<float, 2> uv0{};
    std::array<float, 2> uv1{};
    Vec3F normal{0, 0, 1};
    RgbaF weights{};
    std::array<std::int32_t, 4> indices{};
};

// The four corners of a triangle strip: (-1,-1), (1,-1), (-1,1), (1,1) in clip space.
using QuadCorners = std::array<QuadVertex, 4>;

// The full-target quad with texture coordinates 0..1 (both sets) and one vertex colour.
inline QuadCorners screenQuad(const RgbaF& colour) {
    QuadCorners quad;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = {corners[i][0], corners[i][1], 0.0f};
        quad[i].colour = colour;
        quad[i].uv0 = {(corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2};
        quad[i].uv1 = quad[i].uv0;
    }
    return quad;
}

// The centre of pixel (x, y) of a width x height target in clip coordinates.
inline std::array<float, 2> pixelCentre(int x, int y, int width, int height) {
    return {(x + 0.5f) / width * 2.0f - 1.0f, (y + 0.5f) / height * 2.0f - 1.0f};
}

// What GL interpolates at clip point (x, y) of the full-target strip from per-corner values:
// linear over the triangle (0, 1, 2) below the diagonal and (1, 2, 3) above it (w is 1).
template <std::size_t N>
std::array<float, N> interpolateQuad(const std::array<std::array<float, N>, 4>& corner, float x,
                                     float y) {
    const float u = (x + 1) / 2; // 0..1 across
    const float v = (y + 1) / 2; // 0..1 up
    float w[4] = {};
    if (u + v <= 1.0f) {
        w[0] = 1 - u - v;
        w[1] = u;
        w[2] = v;
    } else {
        w[3] = u + v - 1;
        w[1] = 1 - v;
        w[2] = 1 - u;
    }
    std::array<float, N> out{};
    for (int k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < N; ++i)
            out[i] += w[k] * corner[k][i];
    return out;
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
        if (m_depth)
            glDeleteRenderbuffers(1, &m_depth);
        if (!m_textures.empty())
            glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
        glDisable(GL_DEPTH_TEST);
        glUseProgram(0);
        setCurrentShaderSlot(0);
        purgeUnusedVertexBuffers();
        gs.reset();
        loader.reset();
        gl.close();
    }

    // A colour target of that size, bound and set as the viewport; with a 32-bit float depth
    // buffer (cleared to 0) when asked.
    void makeTarget(int width, int height, bool withDepth = false) {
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
        if (withDepth) {
            glGenRenderbuffers(1, &m_depth);
            glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      m_depth);
        }
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClearDepth(0.0);
        glClear(GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0));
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
    void drawQuad(int slot, const RgbaF& colour) { drawCorners(slot, screenQuad(colour)); }

    // The four corners as a triangle strip, each attribute the slot's layout has written from
    // them and bound to the program by the mesh draw's own attribute binding (blend indices as
    // integers).
    void drawCorners(int slot, const QuadCorners& corners) {
        RRef<RVertexBuffer> buffer(new RVertexBuffer(4, slot));
        ASSERT_TRUE(buffer && buffer->storage().base);
        const VertexStorage& s = buffer->storage();
        const auto put = [&](int usage, int i, const void* source, std::size_t bytes) {
            if (std::uint8_t* to = s.attribute(usage))
                std::memcpy(to + i * s.stride(usage), source,
                            std::min<std::size_t>(bytes, s.attributeSize(usage)));
        };
        for (int i = 0; i < 4; ++i) {
            const QuadVertex& v = corners[i];
            put(USAGE_POSITION, i, v.position.data(), sizeof v.position);
            put(USAGE_COLOR, i, v.colour.data(), sizeof v.colour);
            put(USAGE_TEXCOORD0, i, v.uv0.data(), sizeof v.uv0);
            put(USAGE_TEXCOORD1, i, v.uv1.data(), sizeof v.uv1);
            put(USAGE_NORMAL, i, v.normal.data(), sizeof v.normal);
            put(USAGE_BLEND_WEIGHT, i, v.weights.data(), sizeof v.weights);
            put(USAGE_BLEND_INDEX, i, v.indices.data(), sizeof v.indices);
        }
        buffer->markChanged();
        buffer->upload();
        ASSERT_NE(buffer->glName(), 0u);
        RRef<RShader> shader = gs->shaderRegistry().shaderAt(slot);
        ASSERT_TRUE(shader);
        bindVertexArrays(*buffer, *shader);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        for (const std::int32_t location : attributeLocationByUsage())
            if (location >= 0)
                glDisableVertexAttribArray(static_cast<GLuint>(location));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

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

    // Every depth value of the target against the expected one, within `tolerance`.
    void expectDepths(const std::function<float(int x, int y)>& expected, float tolerance) {
        std::vector<float> depths(std::size_t(m_width) * m_height);
        glReadPixels(0, 0, m_width, m_height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        int mismatches = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                const float want = std::clamp(expected(x, y), 0.0f, 1.0f);
                const float got = depths[std::size_t(y) * m_width + x];
                if (std::abs(got - want) > tolerance && ++mismatches <= 8)
                    ADD_FAILURE() << "depth (" << x << ", " << y << "): " << got << ", expected "
                                  << want;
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
    GLuint m_depth = 0;
    std::vector<GLuint> m_textures;
};
