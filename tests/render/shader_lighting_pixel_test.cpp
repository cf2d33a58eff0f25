// The mesh programs drawn for real: per-pixel multi-lamp lighting (slots 4, 6, 7, 8), animated
// texture coordinates (slot 3) and two-bone skinning (slot 5), each against the same formula
// computed on the CPU.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/render/mesh_draw.h"
#include "engine/render/shader_uniforms.h"
#include "shader_pixel_fixture.h"

namespace {

// The fog and colour inputs shared by the lit and unlit mesh programs.
struct MeshColours {
    // Stands for the eye in both the fog distance here and the view direction in litColour, so
    // shader and CPU must get the same value.
    Vec3F camPos{0.3f, -0.2f, 4.0f};
    // finish reads only the second entry, the distance at which the fog is full; 0.1 or less there
    // turns the fog off.
    std::array<float, 2> lengthFog{0.0f, 12.0f};
    // The alpha is the strongest share the fog can take: 0.6 here, so even a point past the full
    // distance keeps 0.4 of its own colour.
    RgbaF depthFogColor{0.2f, 0.3f, 0.9f, 0.6f};
    RgbaF mulColor{0.9f, 1.0f, 0.8f, 0.9f};
    Vec3F addColor{0.02f, 0.0f, 0.05f};

    void send(const RShader& shader) const {
        sendUniform3f(shader, UNIFORM_CAM_POS, camPos[0], camPos[1], camPos[2]);
        sendUniform2f(shader, UNIFORM_LENGTH_FOG_PARAM, lengthFog[0], lengthFog[1]);
        sendUniform4f(shader, UNIFORM_DEPTH_FOG_COLOR, depthFogColor[0], depthFogColor[1],
                      depthFogColor[2], depthFogColor[3]);
        sendUniform4f(shader, UNIFORM_MUL_COLOR, mulColor[0], mulColor[1], mulColor[2],
                      mulColor[3]);
        sendUniform3f(shader, UNIFORM_ADD_COLOR, addColor[0], addColor[1], addColor[2]);
    }

    // × vertex colour × mulColor + addColor, then the length fog of world position p.
    RgbaF finish(RgbaF c, const RgbaF& vertex, const Vec3F& p) const {
        // Alpha is multiplied along with the colour, but the added colour and the fog below touch
        // only the first three channels.
        for (int i = 0; i < 4; ++i)
            c[i] *= vertex[i] * mulColor[i];
        for (int i = 0; i < 3; ++i)
            c[i] += addColor[i];
        float f = 0.0f;
        // The threshold also keeps a zero distance out of the division. With a distance of 12, a
        // point 6 away gives 0.5, squared to 0.25, and so moves 0.25 * 0.6 = 0.15 of the way to
        // the fog colour.
        if (lengthFog[1] > 0.1f) {
            f = std::min(1.0f, length3(sub3(p, camPos)) / lengthFog[1]);
            f *= f;
        }
        for (int i = 0; i < 3; ++i)
            c[i] += (depthFogColor[i] - c[i]) * depthFogColor[3] * f;
        // The result may lie outside 0..1; expectPixels clamps it, as the RGBA8 target does.
        return c;
    }
};

// Texture 0 with its alpha multiplied by texture 1's red.
RgbaF spriteTexel(const RgbaF& t0, const RgbaF& t1) {
    return {t0[0], t0[1], t0[2], t0[3] * t1[0]};
}

// Built on the first call and then shared, since the expectations look texels up for every pixel.
const Picture& lightingTexture0() {
    static const Picture picture = makePicture(8, 8, [](int x, int y) {
        // Red changes with x alone and green with y alone, so a sample taken from the wrong column
        // or row changes the colour. All values stay within 0..255 (alpha is lowest at 255 - 49 *
        // 3 = 108), so makePicture clamps none of them.
        return std::array<int, 4>{120 + x * 15, 200 - y * 12, 90 + (x ^ y) * 10, 255 - x * y * 3};
    });
    return picture;
}
const Picture& lightingTexture1() {
    static const Picture picture = makePicture(8, 8, [](int x, int y) {
        // spriteTexel reads only the red, which falls from 255 to 94 across the picture and so
        // gives each row and column its own alpha factor.
        return std::array<int, 4>{255 - y * 20 - x * 3, 0, 0, 255};
    });
    return picture;
}

// A world transform with its inverse transpose for the normals: scaled and moved back.
constexpr Rows44 LIT_WORLD = {2, 0, 0, 0.5f, 0, 1.5f, 0, -0.25f, 0, 0, 1, -3, 0, 0, 0, 1};
// The scales 2 and 1.5 become 0.5 and 1 / 1.5, and the translation ends up in the bottom row,
// which transformDirection never reads. It must be changed together with LIT_WORLD, or the
// expected normals no longer belong to the surface.
constexpr Rows44 LIT_WORLD_INVERSE_TRANSPOSE = {0.5f, 0, 0, 0, 0,      1.0f / 1.5f,  0, 0,
                                                0,    0, 1, 0, -0.25f, 0.25f / 1.5f, 3, 1};

// Three lamps in use and a fourth beyond lampCount that would light everything red: an
// unattenuated lamp from the front, a spot whose cone edge crosses the quad, with distance
// attenuation and both specular terms, and a lamp from behind whose specular must not show.
LampArrays testLamps() {
    LampArrays lamps;
    lamps.count = 3;
    LampArrays::Lamp& front = lamps.lamps[0];
    front.position = {0.0f, 0.0f, 10.0f, 0.0f};
    // A direction is the way the light travels, so -z lights normals that point towards +z.
    front.direction = {0.0f, 0.0f, -1.0f, 0.0f};
    front.diffuse = {0.35f, 0.3f, 0.25f, 1.0f};
    front.ambient = {0.05f, 0.05f, 0.1f, 1.0f};
    LampArrays::Lamp& spot = lamps.lamps[1];
    spot.position = {0.5f, 0.5f, 2.0f, 0.0f};
    // litColour takes dot products with the direction as it stands, so it has to be of unit length
    // for them to be cosines.
    const Vec3F spotDirection = normalize3({0.1f, -0.2f, -1.0f});
    spot.direction = {spotDirection[0], spotDirection[1], spotDirection[2], 0.0f};
    spot.diffuse = {0.5f, 0.4f, 0.2f, 1.0f};
    spot.ambient = {0.0f, 0.02f, 0.0f, 1.0f};
    // The fourth component is the exponent divided by 16: 0.25 gives a power of 4, and the 0.5
    // below a power of 8.
    spot.specular1 = {0.3f, 0.25f, 0.2f, 0.25f};
    spot.specular2 = {0.1f, 0.2f, 0.3f, 0.5f};
    // At distance 5 the numerator is 1 - 0.05 * 5 = 0.75 and the denominator 0.8 + 0.25 + 0.25 =
    // 1.3, held to 1, so the factor is 0.75.
    spot.attenuation = {0.8f, 0.05f, 0.01f, -0.05f};
    // Cosines of the outer and inner cone edge, then the falloff exponent. Halfway between them,
    // at 0.935, the factor is 0.5 to the power 1.5, about 0.35.
    spot.spot = {0.9f, 0.97f, 1.5f, 0.0f};
    LampArrays::Lamp& behind = lamps.lamps[2];
    behind.position = {0.0f, 0.0f, -20.0f, 0.0f};
    behind.direction = {0.0f, 0.0f, 1.0f, 0.0f};
    behind.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    behind.ambient = {0.02f, 0.0f, 0.03f, 1.0f};
    behind.specular1 = {1.0f, 1.0f, 1.0f, 0.25f};
    behind.specular2 = {1.0f, 1.0f, 1.0f, 0.25f};
    LampArrays::Lamp& unused = lamps.lamps[3];
    unused.direction = {0.0f, 0.0f, -1.0f, 0.0f};
    unused.ambient = {1.0f, 0.0f, 0.0f, 1.0f};
    unused.diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    return lamps;
}

// The per-pixel lighting of slots 4, 6, 7 and 8 for world position p and unit normal N.
RgbaF litColour(RgbaF c, const Vec3F& p, const Vec3F& N, const LampArrays& lamps,
                const RgbaF& ambient, const Vec3F& rimColor, float rimPower, const Vec3F& camPos) {
    // V runs from the camera to the point, so the terms that need the direction towards the camera
    // negate it.
    const Vec3F V = normalize3(sub3(p, camPos));
    Vec3F D{}, S{};
    // The second bound keeps a count larger than the array from reading past its end.
    for (int i = 0; i < std::min(lamps.count, LampArrays::ENTRIES); ++i) {
        const LampArrays::Lamp& lamp = lamps.lamps[i];
        const Vec3F l = vec3Of(lamp.direction);
        const Vec3F fromLamp = sub3(p, vec3Of(lamp.position));
        const float d = length3(fromLamp);
        const float s = dot3(normalize3(fromLamp), l);
        const Vec4& at = lamp.attenuation;
        const Vec4& sp = lamp.spot;
        float a = 0.0f;
        // Outside the cone the factor stays 0, which removes the lamp's ambient part as well as
        // its diffuse and specular.
        if (s >= sp.x) {
            a = (1.0f + std::clamp(at.w * d, -1.0f, 0.0f)) /
                std::min(at.x + at.y * d + at.z * d * d, 1.0f);
            // Reached only when s is at least sp.x and below sp.y, so the divisor is above zero.
            if (s < sp.y)
                a *= std::pow((s - sp.x) / (sp.y - sp.x), sp.z);
        }
        // Taken from the lamp's direction, not from the line between lamp and point, so position
        // affects only the cone and the distance factor.
        const float facing = dot3(N, scale3(l, -1.0f));
        const Vec3F lampAmbient = vec3Of(lamp.ambient), lampDiffuse = vec3Of(lamp.diffuse);
        for (int k = 0; k < 3; ++k)
            D[k] += a * (lampAmbient[k] + saturate(facing) * lampDiffuse[k]);
        if (facing > 0.0f) {
            // reflect(-l, N) = -l - 2 dot(N, -l) N
            const Vec3F reflected = normalize3(sub3(scale3(l, -1.0f), scale3(N, 2.0f * facing)));
            const float r1 = std::max(dot3(scale3(V, -1.0f), reflected), 0.0f);
            // l and V both point at the surface, so their sum is the half vector reversed, and N
            // is negated to match it.
            const float r2 = std::max(dot3(scale3(N, -1.0f), normalize3(add3(l, V))), 0.0f);
            // A zero fourth component gives a power of 1 whatever the angle; such a term then
            // vanishes only if its colour is zero.
            const float e1 = std::pow(r1, lamp.specular1.w * 16.0f);
            const float e2 = std::pow(r2, lamp.specular2.w * 16.0f);
            const Vec3F s1 = vec3Of(lamp.specular1), s2 = vec3Of(lamp.specular2);
            // Each term is clamped by itself before it is added, so the sum over terms and lamps
            // can exceed 1.
            for (int k = 0; k < 3; ++k)
                S[k] += saturate(a * e1 * s1[k]) + saturate(a * e2 * s2[k]);
        }
    }
    // Zero where the surface faces the camera squarely and 1 where it is seen edge-on or from
    // behind.
    const float rimBase = saturate(1.0f - dot3(scale3(V, -1.0f), N));
    for (int k = 0; k < 3; ++k) {
        // Ambient and diffuse together can at most restore the texel's own colour; the specular
        // sum is added after that clamp and can go beyond it. Alpha is left as it came.
        c[k] *= saturate(ambient[k] + D[k]) + S[k];
        c[k] += saturate(std::pow(rimBase, rimPower) * rimColor[k]);
    }
    return c;
}

// The quad for the lit programs: corners at differing depths with differing normals and
// vertex colours.
QuadCorners litQuad() {
    // The white is only a filler, replaced for each corner in the loop below.
    QuadCorners quad = screenQuad({1, 1, 1, 1});
    // With the identity projection these are also clip-space depths, so they must stay within
    // -1..1 or parts of the quad would be clipped.
    const float depths[4] = {0.2f, -0.3f, 0.0f, 0.4f};
    // Deliberately not of unit length: the expectation interpolates them first and normalises per
    // pixel afterwards, and the other order would give different normals.
    const Vec3F normals[4] = {
        {0.3f, 0.2f, 1.0f}, {-0.4f, 0.1f, 1.0f}, {0.1f, -0.5f, 1.0f}, {0.2f, 0.3f, 0.8f}};
    const RgbaF colours[4] = {{1.0f, 0.9f, 0.8f, 1.0f},
                              {0.8f, 1.0f, 0.9f, 0.9f},
                              {0.9f, 0.8f, 1.0f, 0.8f},
                              {1.0f, 1.0f, 1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position[2] = depths[i];
        quad[i].normal = normals[i];
        quad[i].colour = colours[i];
    }
    return quad;
}

// Texture coordinates turned by uMtxTex0 in slots 3 and 8: mirrored across and moved up two
// texels of the 8 x 8 pictures, so every pixel still samples one texel's centre.
constexpr Rows44 UV_MIRROR_AND_LIFT = {-1, 0, 0, 1, 0, 1, 0, 0.25f, 0, 0, 1, 0, 0, 0, 0, 1};

struct LitCase {
    int slot;
    bool uvAnimated;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// in its messages.
void PrintTo(const LitCase& c, std::ostream* os) {
    *os << "slot " << c.slot;
}

class LitProgramPixels : public ShaderPixels, public ::testing::WithParamInterface<LitCase> {};

TEST_P(LitProgramPixels, LampsRimColoursAndFogMatchTheFormula) {
    const LitCase& param = GetParam();
    // The target has the size of the pictures, so the centre of pixel (x, y) falls on the centre
    // of texel (x, y).
    makeTarget(8, 8);
    bindTexture(0, lightingTexture0());
    bindTexture(1, lightingTexture1());
    RRef<RShader> shader = useSlot(param.slot);
    ASSERT_TRUE(shader);
    const MeshColours colours;
    colours.send(*shader);
    // Only lighting and fog see this matrix; useSlot leaves worldViewProjection at identity, so
    // the quad still fills the target.
    sendUniformMatrix4(*shader, UNIFORM_WORLD, LIT_WORLD.data());
    sendUniformMatrix4(*shader, UNIFORM_WORLD_INVERSE_TRANSPOSE,
                       LIT_WORLD_INVERSE_TRANSPOSE.data());
    sendUniformMatrix4(*shader, UNIFORM_MTX_TEX0,
                       param.uvAnimated ? UV_MIRROR_AND_LIFT.data() : IDENTITY44.data());
    const RgbaF ambient = {0.15f, 0.1f, 0.2f, 1.0f};
    sendUniform4f(*shader, UNIFORM_AMBIENT_COLOR, ambient[0], ambient[1], ambient[2], ambient[3]);
    const Vec3F rimColor = {0.3f, 0.1f, 0.2f};
    const float rimPower = 0.5f;
    sendUniform3f(*shader, UNIFORM_RIM_COLOR, rimColor[0], rimColor[1], rimColor[2]);
    sendUniform1f(*shader, UNIFORM_RIM_POWER, rimPower);
    const LampArrays lamps = testLamps();
    sendLampArrays(*shader, lamps);
    const QuadCorners quad = litQuad();
    drawCorners(param.slot, quad);

    // interpolateQuad takes one array per attribute, so the corners are regrouped here.
    std::array<std::array<float, 3>, 4> positions, normals;
    std::array<std::array<float, 4>, 4> vertexColours;
    for (int i = 0; i < 4; ++i) {
        positions[i] = quad[i].position;
        normals[i] = quad[i].normal;
        vertexColours[i] = quad[i].colour;
    }
    expectPixels([&](int x, int y) {
        const auto [cx, cy] = pixelCentre(x, y, width(), height());
        // Transforming after interpolating gives the same point as the reverse, because the matrix
        // is affine and the corner weights add up to 1.
        const Vec3F p = transformPoint(LIT_WORLD, interpolateQuad(positions, cx, cy));
        const Vec3F N = normalize3(
            transformDirection(LIT_WORLD_INVERSE_TRANSPOSE, interpolateQuad(normals, cx, cy)));
        // The mirror sends column 0 to texel 7, and the lift of 0.25 is 2 of 8 rows. Rows 6 and 7
        // then ask for 8 and 9, which Picture::at clamps to 7 just as the texture's edge mode
        // does.
        const int tx = param.uvAnimated ? 7 - x : x;
        const int ty = param.uvAnimated ? y + 2 : y;
        RgbaF c = spriteTexel(lightingTexture0().at(tx, ty), lightingTexture1().at(tx, ty));
        c = litColour(c, p, N, lamps, ambient, rimColor, rimPower, colours.camPos);
        return colours.finish(c, interpolateQuad(vertexColours, cx, cy), p);
    });
}

INSTANTIATE_TEST_SUITE_P(Slots, LitProgramPixels,
                         ::testing::Values(LitCase{4, false}, LitCase{6, false}, LitCase{7, false},
                                           LitCase{8, true}),
                         [](const ::testing::TestParamInfo<LitCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique, so two cases cannot share a slot.
                             return "Slot" + std::to_string(info.param.slot);
                         });

// The mesh draw's own lamp arrays light nothing: the lit programs then show the ambient colour
// alone (with the rim and colours), whatever lamps a previous draw left.
TEST_F(ShaderPixels, EmptyLampArraysLeaveOnlyTheAmbientColour) {
    makeTarget(8, 8);
    bindTexture(0, lightingTexture0());
    bindTexture(1, lightingTexture1());
    RRef<RShader> shader = useSlot(7);
    ASSERT_TRUE(shader);
    MeshColours colours;
    // No fog, so the expectation can pass a zero position to finish.
    colours.lengthFog = {0.0f, 0.0f};
    colours.send(*shader);
    sendUniformMatrix4(*shader, UNIFORM_WORLD, LIT_WORLD.data());
    sendUniformMatrix4(*shader, UNIFORM_WORLD_INVERSE_TRANSPOSE,
                       LIT_WORLD_INVERSE_TRANSPOSE.data());
    const RgbaF ambient = {0.6f, 0.5f, 0.7f, 1.0f};
    sendUniform4f(*shader, UNIFORM_AMBIENT_COLOR, ambient[0], ambient[1], ambient[2], ambient[3]);
    sendUniform1f(*shader, UNIFORM_RIM_POWER, 1.0f);
    // Real lamps go first so that the empty arrays have something to overwrite; a lamp value that
    // survived the second call would brighten the pixels.
    sendLampArrays(*shader, testLamps());
    sendLampArrays(*shader, LampArrays{});
    const QuadCorners quad = litQuad();
    drawCorners(7, quad);
    std::array<std::array<float, 4>, 4> vertexColours;
    for (int i = 0; i < 4; ++i)
        vertexColours[i] = quad[i].colour;
    expectPixels([&](int x, int y) {
        const auto [cx, cy] = pixelCentre(x, y, width(), height());
        RgbaF c = spriteTexel(lightingTexture0().at(x, y), lightingTexture1().at(x, y));
        // Each ambient channel is below 1, so litColour's clamp would change nothing and is left
        // out.
        for (int k = 0; k < 3; ++k)
            c[k] *= ambient[k];
        return colours.finish(c, interpolateQuad(vertexColours, cx, cy), {});
    });
}

TEST_F(ShaderPixels, SimpleUvAnimationTransformsTheCoordinatesBeforeSampling) {
    makeTarget(8, 8);
    bindTexture(0, lightingTexture0());
    bindTexture(1, lightingTexture1());
    RRef<RShader> shader = useSlot(3);
    ASSERT_TRUE(shader);
    const MeshColours colours;
    colours.send(*shader);
    // Slot 3 is expected to be unlit, so the world matrix matters here only for the fog distance.
    sendUniformMatrix4(*shader, UNIFORM_WORLD, LIT_WORLD.data());
    sendUniformMatrix4(*shader, UNIFORM_MTX_TEX0, UV_MIRROR_AND_LIFT.data());
    const QuadCorners quad = litQuad();
    drawCorners(3, quad);
    std::array<std::array<float, 3>, 4> positions;
    std::array<std::array<float, 4>, 4> vertexColours;
    for (int i = 0; i < 4; ++i) {
        positions[i] = quad[i].position;
        vertexColours[i] = quad[i].colour;
    }
    expectPixels([&](int x, int y) {
        const auto [cx, cy] = pixelCentre(x, y, width(), height());
        const Vec3F p = transformPoint(LIT_WORLD, interpolateQuad(positions, cx, cy));
        const RgbaF c =
            spriteTexel(lightingTexture0().at(7 - x, y + 2), lightingTexture1().at(7 - x, y + 2));
        return colours.finish(c, interpolateQuad(vertexColours, cx, cy), p);
    });
}

// Two bones carry every corner: the input corners are half-size and off-centre, and 0.25 of
// bone 3 plus 0.75 of bone 7 lands each on the full target. Corners list the pair in either
// order, and a third bone that would throw the corner off sits behind a zero weight (one with
// an index past the palette).
TEST_F(ShaderPixels, BoneSkinningBlendsTwoWeightedBonesAndFogsTheSkinnedPosition) {
    makeTarget(8, 8);
    bindTexture(0, lightingTexture0());
    bindTexture(1, lightingTexture1());
    RRef<RShader> shader = useSlot(5);
    ASSERT_TRUE(shader);
    const int bones = 24;
    // Sixteen floats per bone, row by row, which is why the upload below asks GL to transpose.
    std::vector<float> palette(bones * 16, 0.0f);
    const auto setBone = [&](int index, const Rows44& m) {
        std::copy(m.begin(), m.end(), palette.begin() + index * 16);
    };
    // Every bone starts as one that scales by 3 and shifts by (5, -4), so weight given to a bone
    // other than 3 or 7 moves the corner visibly.
    for (int i = 0; i < bones; ++i)
        setBone(i, {3, 0, 0, 5, 0, 3, 0, -4, 0, 0, 1, 0, 0, 0, 0, 1}); // throws corners off
    // The corner at x = 1 is sent as 0.6: this bone takes it to 1.6 and bone 7 to 0.8, and 0.25 *
    // 1.6 + 0.75 * 0.8 = 1. Its y is sent as 0.55 and becomes 0.7 and 1.1, which blend to 1 as
    // well.
    setBone(3, {2, 0, 0, 0.4f, 0, 2, 0, -0.4f, 0, 0, 1, 0, 0, 0, 0, 1});
    setBone(7, {2, 0, 0, -0.4f, 0, 2, 0, 0.0f, 0, 0, 1, 0, 0, 0, 0, 1});
    const ShaderUniformLocation& boneMtx = shader->uniform(UNIFORM_BONE_MTX_LAST);
    // GL silently ignores an upload to location -1, so a missing uniform would otherwise show up
    // only as wrong pixels.
    ASSERT_GE(boneMtx.location, 0);
    glUniformMatrix4fv(boneMtx.location, bones, GL_TRUE, palette.data());
    MeshColours colours;
    colours.camPos = {0.0f, 0.0f, 3.0f};
    colours.lengthFog = {0.0f, 5.0f};
    colours.depthFogColor = {1.0f, 0.5f, 0.0f, 0.8f};
    colours.send(*shader);
    // With an identity world the skinned position is the world position that the fog measures from
    // the camera.
    sendUniformMatrix4(*shader, UNIFORM_WORLD, IDENTITY44.data());

    QuadCorners quad = screenQuad({0.9f, 1.0f, 0.8f, 1.0f});
    const float depths[4] = {0.5f, -0.5f, 0.0f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        QuadVertex& v = quad[i];
        // Must stay the inverse of the blended bones, which double the position and shift it by
        // (-0.2, -0.1).
        v.position = {v.position[0] * 0.5f + 0.1f, v.position[1] * 0.5f + 0.05f, depths[i]};
        if (i % 2 == 0) {
            v.indices = {3, 7, 11, 30};
            v.weights = {0.25f, 0.75f, 0.0f, 0.0f};
        } else {
            v.indices = {7, 3, 40, 11};
            v.weights = {0.75f, 0.25f, 0.0f, 0.0f};
        }
    }
    drawCorners(5, quad);
    // The bones leave z alone and the weights add up to 1, so the expected corners are the
    // full-target ones with the depths that were sent.
    std::array<std::array<float, 3>, 4> skinned;
    for (int i = 0; i < 4; ++i) {
        skinned[i] = screenQuad({})[i].position;
        skinned[i][2] = depths[i];
    }
    expectPixels([&](int x, int y) {
        const auto [cx, cy] = pixelCentre(x, y, width(), height());
        const RgbaF c = spriteTexel(lightingTexture0().at(x, y), lightingTexture1().at(x, y));
        // All corners share one vertex colour, so it needs no interpolation. Fog measured from the
        // unskinned, half-size position would give other distances.
        return colours.finish(c, quad[0].colour, interpolateQuad(skinned, cx, cy));
    });
}

} // namespace
