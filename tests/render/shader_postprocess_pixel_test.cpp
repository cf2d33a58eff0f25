// The screen-pass programs drawn for real: the bright pass (slot 10), the depth downsamplers
// (slots 11 and 12), the ripple (slot 14), the distortion vectors (slot 15) and the mask
// transition (slot 17), each against the same formula computed on the CPU.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/render/shader_uniforms.h"
#include "shader_pixel_fixture.h"

namespace {

constexpr float MID_GREY = 127.0f / 255.0f;

// Gentle gradients for programs that sample at computed coordinates: neighbouring texels differ
// by at most 2/255 per channel, so a coordinate on a texel edge may round either way.
const Picture& gentlePicture0() {
    static const Picture picture = makePicture(16, 16, [](int x, int y) {
        return std::array<int, 4>{60 + 2 * x, 80 + 2 * y, 200 - 2 * x, 255 - 2 * y};
    });
    return picture;
}
const Picture& gentlePicture1() {
    static const Picture picture = makePicture(16, 16, [](int x, int y) {
        return std::array<int, 4>{220 - 2 * y, 10 + 2 * x, 100 + 2 * y, 128 + 2 * x};
    });
    return picture;
}

TEST_F(ShaderPixels, BrightPassKeepsScaledPixelsAboveTheAverageOverTextureOne) {
    makeTarget(8, 8);
    const Picture tex0 = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{x * 36, y * 36, (x * y * 9) % 256, 200};
    });
    const Picture tex1 = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{20 + y * 4, 10, x * 6, 30};
    });
    bindTexture(0, tex0);
    bindTexture(1, tex1);
    RRef<RShader> shader = useSlot(10);
    ASSERT_TRUE(shader);
    const float avgLum = 1.21f; // between sums of whole 1/255 steps
    const float modLum = 0.7f;
    sendUniform1f(*shader, UNIFORM_AVG_LUM, avgLum);
    sendUniform1f(*shader, UNIFORM_MOD_LUM, modLum);
    drawQuad(10, {0.3f, 0.3f, 0.3f, 0.3f}); // the vertex colour takes no part
    int kept = 0;
    expectPixels([&](int x, int y) {
        const RgbaF c = tex0.at(x, y);
        const RgbaF under = tex1.at(x, y);
        const bool bright = c[0] + c[1] + c[2] > avgLum;
        kept += bright;
        RgbaF out{};
        for (int i = 0; i < 4; ++i)
            out[i] = (bright ? c[i] * modLum : 0.0f) + under[i];
        return out;
    });
    EXPECT_GT(kept, 8); // both sides of the threshold are on the picture
    EXPECT_LT(kept, 56);
}

struct DownsampleCase {
    int slot;
    int depthUnit;     // where the program reads depth
    bool writesColour; // texture 0's colour, else opaque black
};
void PrintTo(const DownsampleCase& c, std::ostream* os) {
    *os << "slot " << c.slot;
}

class DownsamplePixels : public ShaderPixels,
                         public ::testing::WithParamInterface<DownsampleCase> {};

// The depth texture is read in its red channel at the flipped coordinate of each pixel; the
// written depth is the farthest of it and the neighbours right, up-right and up, one step
// farther.
TEST_P(DownsamplePixels, WritesTheFarthestOfFourDepthTexelsPushedBackOneStep) {
    const DownsampleCase& param = GetParam();
    const int w = 8, h = 6;
    makeTarget(w, h, true);
    const Picture depth = makePicture(w, h, [](int x, int y) {
        return std::array<int, 4>{(x * 53 + y * 97) % 251, 0, 0, 255};
    });
    const Picture colour = makePicture(w, h, [](int x, int y) {
        return std::array<int, 4>{x * 30, y * 40, 255 - x * 20, 100 + y * 20};
    });
    bindTexture(param.depthUnit, depth);
    if (param.depthUnit != 0)
        bindTexture(0, colour);
    RRef<RShader> shader = useSlot(param.slot);
    ASSERT_TRUE(shader);
    // The position alone places the quad: a worldViewProjection that would move it is ignored.
    const Rows44 away = {0.5f, 0, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    sendUniformMatrix4(*shader, UNIFORM_WORLD_VIEW_PROJECTION, away.data());
    sendUniform2f(*shader, UNIFORM_SCREEN_SIZE, float(w), float(h));
    sendUniform2f(*shader, UNIFORM_SCREEN_SIZE_INV, 1.0f / w, 1.0f / h);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    drawQuad(param.slot, {0.5f, 0.5f, 0.5f, 0.5f});
    glDisable(GL_DEPTH_TEST);
    expectDepths(
        [&](int x, int y) {
            const int tx = x, ty = h - 1 - y; // the coordinate's y is flipped
            const float d = std::max({depth.at(tx, ty)[0], depth.at(tx + 1, ty)[0],
                                      depth.at(tx + 1, ty + 1)[0], depth.at(tx, ty + 1)[0]});
            return d + 1.0f / (4096.0f * 128.0f);
        },
        4e-7f);
    expectPixels([&](int x, int y) {
        return param.writesColour ? colour.at(x, h - 1 - y) : RgbaF{0, 0, 0, 1};
    });
}

INSTANTIATE_TEST_SUITE_P(Slots, DownsamplePixels,
                         ::testing::Values(DownsampleCase{11, 1, true},
                                           DownsampleCase{12, 0, false}),
                         [](const ::testing::TestParamInfo<DownsampleCase>& info) {
                             return "Slot" + std::to_string(info.param.slot);
                         });

struct RippleCase {
    const char* name;
    float intensity;
    float frequency;
    std::array<float, 2> uvScale;
    float aspectInv;
    float blend;
};
void PrintTo(const RippleCase& c, std::ostream* os) {
    *os << c.name;
}

class RipplePixels : public ShaderPixels, public ::testing::WithParamInterface<RippleCase> {};

// The warp works on the vertex position, not on the transformed one: the quad is drawn through
// a worldViewProjection that mirrors it and pushes it past the far plane, which the program's
// depth of 0 brings back.
TEST_P(RipplePixels, RotatesEachPointByItsWaveAndBlendsTheTwoPictures) {
    const RippleCase& param = GetParam();
    makeTarget(16, 16);
    bindTexture(0, gentlePicture0());
    bindTexture(1, gentlePicture1());
    RRef<RShader> shader = useSlot(14);
    ASSERT_TRUE(shader);
    const Rows44 mirroredAndFar = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1};
    sendUniformMatrix4(*shader, UNIFORM_WORLD_VIEW_PROJECTION, mirroredAndFar.data());
    sendUniform1f(*shader, UNIFORM_RIPPLE_INTENSITY, param.intensity);
    sendUniform1f(*shader, UNIFORM_RIPPLE_FREQENCY, param.frequency);
    sendUniform2f(*shader, UNIFORM_RIPPLE_UV_SCALE, param.uvScale[0], param.uvScale[1]);
    sendUniform1f(*shader, UNIFORM_RIPPLE_ASPECT_INV, param.aspectInv);
    sendUniform1f(*shader, UNIFORM_RIPPLE_BLEND, param.blend);
    const RgbaF mul = {0.9f, 0.8f, 1.0f, 0.95f};
    const Vec3F add = {0.03f, 0.0f, 0.06f};
    sendUniform4f(*shader, UNIFORM_MUL_COLOR, mul[0], mul[1], mul[2], mul[3]);
    sendUniform3f(*shader, UNIFORM_ADD_COLOR, add[0], add[1], add[2]);
    drawQuad(14, {0.2f, 0.2f, 0.2f, 0.2f}); // the vertex colour takes no part
    expectPixels([&](int x, int y) {
        auto [px, py] = pixelCentre(x, y, width(), height());
        px = -px; // the vertex position under the mirrored pixel
        const float angle =
            std::sin(std::hypot(px, py) * 6.28318530718f * param.frequency) * param.intensity;
        float qx = px * std::cos(angle) - py * std::sin(angle);
        float qy = px * std::sin(angle) + py * std::cos(angle);
        qx *= param.aspectInv;
        qy = -qy;
        qx = (qx * 0.5f + 0.5f) * param.uvScale[0];
        qy = (qy * 0.5f + 0.5f) * param.uvScale[1];
        if (param.uvScale[1] < 0.0f)
            qy -= param.uvScale[1];
        const RgbaF a = gentlePicture0().sample(qx, qy);
        const RgbaF b = gentlePicture1().sample(qx, qy);
        RgbaF c{};
        for (int i = 0; i < 4; ++i)
            c[i] = (a[i] + (b[i] - a[i]) * param.blend) * mul[i];
        for (int i = 0; i < 3; ++i)
            c[i] += add[i];
        return c;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RipplePixels,
    ::testing::Values(RippleCase{"Still", 0.0f, 2.0f, {1, 1}, 1.0f, 0.0f},
                      RippleCase{"Waving", 0.6f, 1.3f, {1, 1}, 0.75f, 0.35f},
                      RippleCase{"FlippedScale", 0.4f, 0.8f, {0.9f, -0.8f}, 0.6f, 1.0f}),
    [](const ::testing::TestParamInfo<RippleCase>& info) { return std::string(info.param.name); });

TEST_F(ShaderPixels, DistortBlendWritesTheTurnedUnitVectorAroundMidGrey) {
    makeTarget(8, 8);
    const Picture tex0 = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{20 + x * 30, 240 - y * 30, 60 + (x + y) * 10, 120 + x * 15};
    });
    bindTexture(0, tex0);
    RRef<RShader> shader = useSlot(15);
    ASSERT_TRUE(shader);
    // A turn of 30 degrees about z, and a bottom row added by the constant 1 of the vector.
    const float c30 = std::cos(0.5235988f), s30 = std::sin(0.5235988f);
    const Rows44 turn = {c30, s30, 0, 0, -s30, c30, 0, 0, 0, 0, 1, 0, 0.05f, -0.02f, 0.3f, 1};
    sendUniformMatrix4(*shader, UNIFORM_MTX_TEX0, turn.data());
    const RgbaF mul = {1.0f, 0.9f, 0.8f, 0.9f};
    const Vec3F add = {0.01f, 0.02f, -0.05f};
    sendUniform4f(*shader, UNIFORM_MUL_COLOR, mul[0], mul[1], mul[2], mul[3]);
    sendUniform3f(*shader, UNIFORM_ADD_COLOR, add[0], add[1], add[2]);
    const RgbaF vertex = {0.9f, 1.0f, 0.7f, 0.8f};
    drawQuad(15, vertex);
    expectPixels([&](int x, int y) {
        RgbaF t = tex0.at(x, y);
        for (int i = 0; i < 3; ++i)
            t[i] -= MID_GREY;
        for (int i = 0; i < 4; ++i)
            t[i] *= vertex[i] * mul[i];
        for (int i = 0; i < 3; ++i)
            t[i] += add[i];
        const float row[4] = {t[0], t[1], t[2], 1.0f};
        Vec3F v{};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i)
                v[j] += row[i] * turn[i * 4 + j];
        v = normalize3(v);
        return RgbaF{v[0] + MID_GREY, v[1] + MID_GREY, v[2], std::hypot(v[0], v[1]) * t[3]};
    });
}

struct TransitionCase {
    const char* name;
    float time;
    float vague;
};
void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << c.name;
}

class TransitionPixels : public ShaderPixels,
                         public ::testing::WithParamInterface<TransitionCase> {};

// The mask is read at the screen position of each pixel (y flipped, through the clip w), and
// fades texture 0's alpha in where it has passed the phase of the time.
TEST_P(TransitionPixels, FadesInWhereTheMaskHasPassedThePhase) {
    const TransitionCase& param = GetParam();
    const int w = 8, h = 8;
    makeTarget(w, h);
    const Picture tex0 = makePicture(w, h, [](int x, int y) {
        return std::array<int, 4>{30 + x * 25, 200 - y * 20, 90, 160 + x * 12};
    });
    const Picture mask = makePicture(w, h, [](int x, int y) {
        return std::array<int, 4>{x * 32 + y * 3, 0, 0, 255};
    });
    bindTexture(0, tex0);
    bindTexture(1, mask);
    RRef<RShader> shader = useSlot(17);
    ASSERT_TRUE(shader);
    const Rows44 doubledW = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2};
    sendUniformMatrix4(*shader, UNIFORM_WORLD_VIEW_PROJECTION, doubledW.data());
    sendUniform1f(*shader, UNIFORM_TR_TIME, param.time);
    sendUniform1f(*shader, UNIFORM_TR_VAGUE, param.vague);
    sendUniform1f(*shader, UNIFORM_MASK_FLIP, 1.0f); // declared, takes no part
    sendUniform1f(*shader, UNIFORM_MASK_MUL, 3.0f);
    const RgbaF mul = {0.9f, 1.0f, 0.8f, 1.0f};
    const Vec3F add = {0.0f, 0.04f, 0.02f};
    sendUniform4f(*shader, UNIFORM_MUL_COLOR, mul[0], mul[1], mul[2], mul[3]);
    sendUniform3f(*shader, UNIFORM_ADD_COLOR, add[0], add[1], add[2]);
    drawQuad(17, {0.5f, 0.5f, 0.5f, 0.5f}); // the vertex colour takes no part
    expectPixels([&](int x, int y) {
        const float p = 1.0f - mask.at(x, h - 1 - y)[0];
        const float phase = param.time * (1.0f + param.vague) - param.vague;
        const float fade = param.vague > 0.0f ? std::clamp((p - phase) / param.vague, 0.0f, 1.0f)
                                              : (p > phase ? 1.0f : 0.0f);
        RgbaF c = tex0.at(x, y);
        c[3] *= fade;
        for (int i = 0; i < 4; ++i)
            c[i] *= mul[i];
        for (int i = 0; i < 3; ++i)
            c[i] += add[i];
        return c;
    });
}

INSTANTIATE_TEST_SUITE_P(Times, TransitionPixels,
                         ::testing::Values(TransitionCase{"Start", 0.0f, 0.3f},
                                           TransitionCase{"Midway", 0.45f, 0.25f},
                                           TransitionCase{"HardEdge", 0.7f, 0.0f},
                                           TransitionCase{"End", 1.0f, 0.3f}),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
