// The built-in programs drawn for real: a quad through a vertex buffer into a small frame
// buffer, read back and compared with the same formulas computed on the CPU.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>

#include "shader_pixel_fixture.h"

namespace {

// Checks four programs, in slots 1, 9, 18 and 13, against formulas written out in lambdas. Each
// test makes the target first, binds its pictures to texture units, calls useSlot, draws with the
// same slot number, and hands expectPixels the expected colour of one pixel. Uniforms are set
// after useSlot because glUniform writes to the program in use. Pictures have the size of the
// target, so pixel (x, y) corresponds to texel (x, y); bytes go in and fractions come out of at().
TEST_F(ShaderPixels, SpriteColourMasksAlphaByTextureOneAndAppliesTheColours) {
    makeTarget(8, 8);
    const Picture tex0 = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{x * 32 + 16, y * 32 + 8, (x + y) * 16, 255 - x * 20};
    });
    // Only red varies, from 40 to 40 + 7 * 7 * 4 = 236; a mask taken from another channel would be
    // constant and miss the expected alpha.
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
        // The add colour has three parts, so alpha stays as masked and multiplied.
        for (int i = 0; i < 3; ++i)
            c[i] += add[i];
        return c;
    });
}

TEST_F(ShaderPixels, GaussianBlurTakesSevenWeightedTaps) {
    makeTarget(16, 2);
    // Blue is lit in column 7 alone and so traces the kernel: before scaling, pixel 7 gets
    // 0.39905026 and pixel 4 gets 0.00443304.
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
    // One texel of a 16 wide picture, so tap k lands k texels away in the same row.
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
            // x + k runs from -3 to 18, so at() has to treat coordinates outside the picture as
            // the bound texture does.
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
        // A byte of 16 is 0.0627 and gives luma near 0; 235 would give about 1.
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
        // Some sums exceed full scale: red at x = 7 is (210 + 60) / 255.
        return RgbaF{a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
    });
}

} // namespace
