// The stage background programs drawn for real: the sea (slot 20), the water surface from
// below (slot 21) and the sky sphere (slot 22), each against the same vertex and fragment
// formulas computed on the CPU (the vertex values at the corners, interpolated as GL does).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/shader_uniforms.h"
#include "shader_pixel_fixture.h"

namespace {

using Varyings4 = std::array<std::array<float, 4>, 4>;
using Varyings3 = std::array<std::array<float, 3>, 4>;
using Varyings1 = std::array<std::array<float, 1>, 4>;

float smoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The quad laid flat: (x, y, z) goes to (x, z, -y), so the depth of a corner is its height.
constexpr Rows44 WATER_WORLD = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
constexpr float WATER_HEIGHTS[4] = {0.0f, 0.1f, -0.1f, 0.05f};

// The inputs the two water programs share.
struct WaterSetting {
    Vec3F camPos;
    std::array<float, 2> lengthFog{0.0f, 8.0f};
    RgbaF pointLight{0.3f, 0.5f, 0.2f, 1.6f}; // green, red, blue; radius
    Vec3F pointLightPos{0.6f, 0.0f, 0.4f};
    std::array<float, 2> offset0{2.0f / 8, 0.0f}; // whole texels of the 8 x 8 maps
    std::array<float, 2> offset1{-1.0f / 8, 3.0f / 8};
    RgbaF depthFogColor{0.5f, 0.6f, 0.7f, 0.5f};
    RgbaF mulColor{0.95f, 0.9f, 1.0f, 0.85f};
    Vec3F addColor{0.02f, 0.03f, 0.0f};

    void send(const RShader& shader) const {
        sendUniformMatrix4(shader, UNIFORM_WORLD, WATER_WORLD.data());
        sendUniformMatrix4(shader, UNIFORM_WORLD_INVERSE_TRANSPOSE, WATER_WORLD.data());
        sendUniformMatrix4(shader, UNIFORM_MTX_TEX0, IDENTITY44.data());
        sendUniform3f(shader, UNIFORM_CAM_POS, camPos[0], camPos[1], camPos[2]);
        sendUniform2f(shader, UNIFORM_LENGTH_FOG_PARAM, lengthFog[0], lengthFog[1]);
        sendUniform4f(shader, UNIFORM_SMPL_POINT_LIGHT, pointLight[0], pointLight[1], pointLight[2],
                      pointLight[3]);
        sendUniform3f(shader, UNIFORM_SMPL_POINT_LIGHT_POS, pointLightPos[0], pointLightPos[1],
                      pointLightPos[2]);
        sendUniform2f(shader, UNIFORM_TEX_OFS0, offset0[0], offset0[1]);
        sendUniform2f(shader, UNIFORM_TEX_OFS0 + 1, offset1[0], offset1[1]);
        sendUniform4f(shader, UNIFORM_DEPTH_FOG_COLOR, depthFogColor[0], depthFogColor[1],
                      depthFogColor[2], depthFogColor[3]);
        sendUniform4f(shader, UNIFORM_MUL_COLOR, mulColor[0], mulColor[1], mulColor[2],
                      mulColor[3]);
        sendUniform3f(shader, UNIFORM_ADD_COLOR, addColor[0], addColor[1], addColor[2]);
    }

    // The point-light tint at world position w: (second, first, third) by the nearness.
    Vec3F tint(const Vec3F& w) const {
        const float d = length3(sub3(w, pointLightPos));
        if (!(pointLight[3] > 0.0f && d < pointLight[3]))
            return {};
        const float k = (pointLight[3] - d) / pointLight[3];
        return {pointLight[1] * k, pointLight[0] * k, pointLight[2] * k};
    }

    float lengthFogRate(const Vec3F& w) const {
        if (!(lengthFog[1] > 0.1f))
            return 0.0f;
        const float f = std::min(1.0f, length3(sub3(w, camPos)) / lengthFog[1]);
        return f * f;
    }

    // The normal of the two scrolling maps at pixel (x, y): their texels moved by the offsets.
    Vec3F mapNormal(const Picture& map0, const Picture& map1, int x, int y) const {
        const RgbaF a =
            map0.at(x + int(std::lround(offset0[0] * 8)), y + int(std::lround(offset0[1] * 8)));
        const RgbaF b =
            map1.at(x + int(std::lround(offset1[0] * 8)), y + int(std::lround(offset1[1] * 8)));
        // .xzy of each: red, blue, green
        return normalize3({(a[0] + b[0]) * 0.5f - 0.5f, (a[2] + b[2]) * 0.5f - 0.5f,
                           (a[1] + b[1]) * 0.5f - 0.5f});
    }

    // × (c + tint), + tint / 4, × mulColor + addColor, then towards the fog colour by `fog`.
    RgbaF finish(RgbaF c, const RgbaF& vertex, const Vec3F& t, float fog) const {
        for (int i = 0; i < 4; ++i)
            c[i] *= vertex[i] + (i < 3 ? t[i] : 0.0f);
        for (int i = 0; i < 3; ++i)
            c[i] += t[i] * 0.25f;
        for (int i = 0; i < 4; ++i)
            c[i] *= mulColor[i];
        for (int i = 0; i < 3; ++i) {
            c[i] += addColor[i];
            c[i] += (depthFogColor[i] - c[i]) * fog;
        }
        return c;
    }
};

// Normal maps pointing mostly up (green), tilted by red and blue.
const Picture& waterMap0() {
    static const Picture picture = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{100 + x * 8, 220 + y * 4, 150 - y * 7, 255};
    });
    return picture;
}
const Picture& waterMap1() {
    static const Picture picture = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{160 - y * 6, 230 - x * 3, 110 + x * 6, 255};
    });
    return picture;
}
// The reflection: a gentle gradient, as it is sampled at bent coordinates.
const Picture& reflectionPicture() {
    static const Picture picture = makePicture(16, 16, [](int x, int y) {
        return std::array<int, 4>{150 + 2 * x, 120 + 2 * y, 220 - 2 * x, 200 - 2 * y};
    });
    return picture;
}

// The water quad: flat with small heights, vertex colours whose red also raises the fog from
// below.
QuadCorners waterQuad() {
    QuadCorners quad = screenQuad({1, 1, 1, 1});
    const RgbaF colours[4] = {{0.1f, 0.9f, 0.8f, 1.0f},
                              {0.3f, 1.0f, 0.9f, 0.9f},
                              {0.0f, 0.8f, 1.0f, 0.8f},
                              {0.2f, 1.0f, 1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position[2] = WATER_HEIGHTS[i];
        quad[i].colour = colours[i];
    }
    return quad;
}

Varyings3 waterWorldCorners(const QuadCorners& quad) {
    Varyings3 world;
    for (int i = 0; i < 4; ++i)
        world[i] = transformPoint(WATER_WORLD, quad[i].position);
    return world;
}

// Seen from above, with the reflection coordinate projected through a w that changes across
// the quad; the camera stands over part of the quad, so the view turns some pixels to the fog
// colour.
TEST_F(ShaderPixels, SeaShadesAndBendsTheReflectionByTheScrollingNormals) {
    makeTarget(8, 8);
    bindTexture(0, reflectionPicture());
    bindTexture(1, waterMap0());
    bindTexture(2, waterMap1());
    RRef<RShader> shader = useSlot(20);
    ASSERT_TRUE(shader);
    WaterSetting setting;
    setting.camPos = {0.4f, 2.0f, -0.3f};
    setting.send(*shader);
    const Rows44 uvProj = {0.5f, 0, 0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 1, 0, 0.1f, 0, 0, 1};
    sendUniformMatrix4(*shader, UNIFORM_UV_PROJ, uvProj.data());
    const QuadCorners quad = waterQuad();
    drawCorners(20, quad);

    const Varyings3 world = waterWorldCorners(quad);
    Varyings3 tints;
    Varyings1 fogs;
    Varyings4 colours, reflections;
    for (int i = 0; i < 4; ++i) {
        tints[i] = setting.tint(world[i]);
        fogs[i] = {setting.lengthFogRate(world[i])};
        colours[i] = quad[i].colour;
        for (int r = 0; r < 4; ++r)
            reflections[i][r] = uvProj[r * 4] * quad[i].position[0] +
                                uvProj[r * 4 + 1] * quad[i].position[1] +
                                uvProj[r * 4 + 2] * quad[i].position[2] + uvProj[r * 4 + 3];
    }
    const Vec3F l = normalize3({0.1f, 0.8f, 0.1f});
    int fogged = 0;
    expectPixels([&](int x, int y) {
        const auto [cx, cy] = pixelCentre(x, y, width(), height());
        const Vec3F n = setting.mapNormal(waterMap0(), waterMap1(), x, y);
        const Vec3F ln = normalize3(add3(l, scale3(n, dot3(n, l))));
        const Vec3F e = sub3(interpolateQuad(world, cx, cy), setting.camPos);
        const float k = dot3(scale3(normalize3(e), -1.0f), ln);
        RgbaF c{};
        const Vec3F deep = {0.078f, 0.078f, 0.2f};
        for (int i = 0; i < 3; ++i) {
            const float near = setting.depthFogColor[i] * 0.7f;
            c[i] = near + (deep[i] - near) * k;
        }
        c[3] = 1.0f;
        const std::array<float, 4> r = interpolateQuad(reflections, cx, cy);
        const RgbaF reflected =
            reflectionPicture().sample((r[0] + n[0]) / r[3], (1.0f - (r[1] + n[2])) / r[3]);
        for (int i = 0; i < 4; ++i)
            c[i] *= reflected[i];
        const float toFog = smoothStep(0.9f, 0.91f, k);
        fogged += toFog > 0.5f;
        for (int i = 0; i < 3; ++i)
            c[i] += (setting.depthFogColor[i] - c[i]) * toFog;
        return setting.finish(c, interpolateQuad(colours, cx, cy), interpolateQuad(tints, cx, cy),
                              setting.depthFogColor[3] * interpolateQuad(fogs, cx, cy)[0]);
    });
    EXPECT_GT(fogged, 0);
    EXPECT_LT(fogged, 64);
}

// Seen from below: white vertex colour, the vertex red raising the fog, and the fog colour at
// steep views.
TEST_F(ShaderPixels, UnderwaterShadesTheBentNormalAndFogsByTheVertexRed) {
    makeTarget(8, 8);
    bindTexture(0, reflectionPicture()); // declared, never sampled
    bindTexture(1, waterMap0());
    bindTexture(2, waterMap1());
    RRef<RShader> shader = useSlot(21);
    ASSERT_TRUE(shader);
    WaterSetting setting;
    setting.camPos = {0.3f, -1.2f, 0.2f};
    setting.send(*shader);
    sendUniform4f(*shader, UNIFORM_PLANE_FOG_COLOR, 1.0f, 0.0f, 0.0f, 1.0f); // takes no part
    const QuadCorners quad = waterQuad();
    drawCorners(21, quad);

    const Varyings3 world = waterWorldCorners(quad);
    Varyings3 tints;
    Varyings1 fogs;
    for (int i = 0; i < 4; ++i) {
        tints[i] = setting.tint(world[i]);
        fogs[i] = {std::min(setting.lengthFogRate(world[i]) + quad[i].colour[0], 1.0f)};
    }
    const Vec3F l = scale3(normalize3({0.1f, 0.8f, 0.1f}), -1.0f);
    int fogged = 0;
    expectPixels([&](int x, int y) {
        const auto [cx, cy] = pixelCentre(x, y, width(), height());
        const Vec3F n = scale3(setting.mapNormal(waterMap0(), waterMap1(), x, y), -1.0f);
        const Vec3F ln = normalize3(add3(l, scale3(n, dot3(n, l))));
        const Vec3F e = sub3(interpolateQuad(world, cx, cy), setting.camPos);
        const float k = dot3(normalize3(e), ln);
        RgbaF c{};
        const Vec3F light = {0.4f, 0.7f, 1.0f}, dark = {0.05f, 0.125f, 0.175f};
        for (int i = 0; i < 3; ++i) {
            const float from = light[i] * setting.depthFogColor[i];
            c[i] = from + (dark[i] - from) * 2.0f * k;
        }
        c[3] = 1.0f;
        const float toFog = smoothStep(0.8f, 0.81f, -k);
        fogged += toFog > 0.5f;
        for (int i = 0; i < 3; ++i)
            c[i] += (setting.depthFogColor[i] - c[i]) * toFog;
        return setting.finish(c, {1, 1, 1, 1}, interpolateQuad(tints, cx, cy),
                              interpolateQuad(fogs, cx, cy)[0]);
    });
    EXPECT_GT(fogged, 0);
    EXPECT_LT(fogged, 64);
}

// The sky: lit per vertex by lamp0Vec, its texture coordinates turned by uMtxTex0, and fogged
// by height, fully at the horizon and not at all 100 units up.
TEST_F(ShaderPixels, SkySphereLightsPerVertexAndFogsByHeight) {
    makeTarget(8, 8);
    const Picture sky = makePicture(8, 8, [](int x, int y) {
        return std::array<int, 4>{90 + x * 20, 150 + y * 10, 240 - x * y * 2, 180 + x * 8};
    });
    bindTexture(0, sky);
    RRef<RShader> shader = useSlot(22);
    ASSERT_TRUE(shader);
    const Rows44 world = {3, 0, 0, 0, 0, 30, 0, 60, 0, 0, 3, 0, 0, 0, 0, 1};
    const Rows44 inverseTranspose = {1.0f / 3, 0, 0,        0, 0, 1.0f / 30, 0, 0,
                                     0,        0, 1.0f / 3, 0, 0, -2,        0, 1};
    sendUniformMatrix4(*shader, UNIFORM_WORLD, world.data());
    sendUniformMatrix4(*shader, UNIFORM_WORLD_INVERSE_TRANSPOSE, inverseTranspose.data());
    // Mirrored across and moved up two texels, so every pixel still samples a texel's centre.
    const Rows44 uvTurn = {-1, 0, 0, 1, 0, 1, 0, 0.25f, 0, 0, 1, 0, 0, 0, 0, 1};
    sendUniformMatrix4(*shader, UNIFORM_MTX_TEX0, uvTurn.data());
    const Vec3F lamp = normalize3({0.3f, -1.0f, 0.2f});
    const RgbaF ambient = {0.3f, 0.3f, 0.35f, 1.0f}, diffuse = {0.6f, 0.5f, 0.4f, 1.0f};
    sendUniform3f(*shader, UNIFORM_LAMP0_VEC, lamp[0], lamp[1], lamp[2]);
    sendUniform4f(*shader, UNIFORM_AMBIENT_COLOR, ambient[0], ambient[1], ambient[2], ambient[3]);
    sendUniform4f(*shader, UNIFORM_DIFFUSE_COLOR, diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
    const RgbaF fogColour = {0.8f, 0.85f, 0.9f, 0.2f}; // its alpha takes no part
    const RgbaF mul = {1.0f, 0.95f, 0.9f, 0.9f};
    const Vec3F add = {0.0f, 0.02f, 0.04f};
    sendUniform4f(*shader, UNIFORM_DEPTH_FOG_COLOR, fogColour[0], fogColour[1], fogColour[2],
                  fogColour[3]);
    sendUniform4f(*shader, UNIFORM_MUL_COLOR, mul[0], mul[1], mul[2], mul[3]);
    sendUniform3f(*shader, UNIFORM_ADD_COLOR, add[0], add[1], add[2]);

    QuadCorners quad = screenQuad({1, 1, 1, 1});
    const Vec3F normals[4] = {
        {0.2f, 1.0f, 0.3f}, {-0.5f, 0.4f, 0.1f}, {0.1f, -0.3f, 1.0f}, {0.0f, 1.0f, -0.4f}};
    const RgbaF colours[4] = {{1.0f, 0.9f, 0.8f, 1.0f},
                              {0.8f, 1.0f, 0.9f, 0.8f},
                              {0.9f, 0.9f, 1.0f, 0.9f},
                              {1.0f, 1.0f, 1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        quad[i].normal = normals[i];
        quad[i].colour = colours[i];
    }
    drawCorners(22, quad);

    Varyings4 lit;
    Varyings1 fogs;
    for (int i = 0; i < 4; ++i) {
        const Vec3F N = normalize3(transformDirection(inverseTranspose, normals[i]));
        const float facing = dot3(scale3(lamp, -1.0f), N);
        for (int k = 0; k < 3; ++k)
            lit[i][k] = std::min(saturate(diffuse[k] * facing) + ambient[k], 1.0f) * colours[i][k];
        lit[i][3] = colours[i][3];
        const float h = std::abs(transformPoint(world, quad[i].position)[1]) / 100.0f;
        fogs[i] = {1.0f - std::min(1.0f, h * h)};
    }
    expectPixels([&](int x, int y) {
        const auto [cx, cy] = pixelCentre(x, y, width(), height());
        const std::array<float, 4> vertex = interpolateQuad(lit, cx, cy);
        const float fog = interpolateQuad(fogs, cx, cy)[0];
        RgbaF c = sky.at(7 - x, y + 2);
        for (int i = 0; i < 4; ++i)
            c[i] *= vertex[i] * mul[i];
        for (int i = 0; i < 3; ++i) {
            c[i] += add[i];
            c[i] += (fogColour[i] - c[i]) * fog;
        }
        return c;
    });
}

} // namespace
