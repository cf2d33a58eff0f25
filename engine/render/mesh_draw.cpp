// Preparing one 3D draw: program, textures, blend state, then the program's uniforms or the
// fixed-function matrices and texture combiner.
#include "engine/render/mesh_draw.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/render/fog.h"
#include "engine/render/graphics_system.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/shader_uniforms.h"
#include "engine/render/texture.h"
#include "engine/render/texture_unit_limits.h"
#include "engine/render/vec4.h"

namespace {

// Additive and screen-like blending draw without fog, lighting and rim light.
bool cancelsLighting(std::uint32_t blendWord) {
    // The low three bits alone decide, so a word of 0x0A counts as 2 whatever its higher bits
    // hold.
    const std::uint32_t k = blendWord & 0x7;
    return k == 2 || k == 6;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Vec4 clamped(const Vec4& v) {
    return Vec4{clamp01(v.x), clamp01(v.y), clamp01(v.z), clamp01(v.w)};
}

// The inverse transpose of m's upper-left 3 x 3 (the cofactors over the determinant), row by
// row; all zeros for a singular part.
void normalMatrix(const Matrix44& m, float out[9]) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    // Laid out untransposed. Transposing them before the division would give the plain inverse, so
    // leaving them in place yields the inverse transpose directly.
    const float cofactors[9] = {e * i - f * h, f * g - d * i, d * h - e * g,
                                c * h - b * i, a * i - c * g, b * g - a * h,
                                b * f - c * e, c * d - a * f, a * e - b * d};
    // Expansion along the first row, reusing the first three cofactors.
    const float det = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    // A scale of (2, 1, 1) has diagonal cofactors 1, 2, 2 and determinant 2, giving 0.5, 1, 1. The
    // result keeps its scale, so transformed normals are not unit length in general. The zero test
    // avoids dividing by a zero determinant.
    for (int k = 0; k < 9; ++k)
        out[k] = det != 0.0f ? cofactors[k] / det : 0.0f;
}

// Must run before the transform uniforms, the fixed-function matrices and the combiner, since all
// three read the bound mask that results from it. Stage 2 is handed an empty reference when the
// draw has no third texture.
void bindStageTextures(RGraphicsSystem& graphics, const MeshDrawInputs& in) {
    const RRef<RTexture> white = graphics.whiteTexture();
    ShTextureStage& stages = graphics.textureStage();
    for (int stage = 0; stage < MeshDrawInputs::TEXTURE_COUNT; ++stage) {
        RRef<RTexture> texture(in.textures[stage]);
        if (!texture && stage < 2)
            texture = white;
        stages.setTexture(std::move(texture), stage, 0);
    }
}

void sendTransformUniforms(const RShader& shader, RGraphicsSystem& graphics,
                           const MeshDrawInputs& in) {
    // Samplers are sent for the stages that hold a texture, and the texture matrix goes out once
    // if there is at least one.
    const std::uint16_t bound = graphics.textureStage().boundMask();
    if (bound != 0) {
        for (int stage = 0; stage < 4; ++stage)
            if (bound & (1u << stage))
                sendUniform1i(shader, UNIFORM_TEX0 + stage, stage);
        sendUniformMatrix4(shader, UNIFORM_MTX_TEX0, in.textureMatrix.data());
    }

    Matrix44 wvp;
    // The projection is the left factor, so a position goes through world and view first. The
    // product is used again below for the projected texture coordinates.
    wvp.multiply(in.projection, in.worldView);
    sendUniformMatrix4(shader, UNIFORM_WORLD_VIEW_PROJECTION, wvp.data());
    // Clip space to texture space: x and y from -1..1 to 0..1.
    Matrix44 bias;
    // The offset sits in the w column, so x becomes 0.5x + 0.5w. After the divide by w, a clip x
    // of -w gives 0 and a clip x of w gives 1.
    bias.at(0, 0) = 0.5f;
    bias.at(0, 3) = 0.5f;
    bias.at(1, 1) = 0.5f;
    bias.at(1, 3) = 0.5f;
    Matrix44 uvProjection;
    uvProjection.multiply(bias, wvp);
    sendUniformMatrix4(shader, UNIFORM_UV_PROJ, uvProjection.data());

    // Three vec4 rows: the matrix is stored row by row, so this sends its first twelve floats and
    // leaves out the last row.
    sendUniform4fv(shader, UNIFORM_WORLD_VIEW, 3, in.worldView.data());
    sendUniformMatrix4(shader, UNIFORM_PROJECTION, in.projection.data());
    float normal[9];
    // Built from worldView, so it takes normals to view space; the inverse transpose of the world
    // matrix further down serves world space.
    normalMatrix(in.worldView, normal);
    sendUniformMatrix3(shader, UNIFORM_NORMAL_MAT0, normal);

    Matrix44 world;
    world.fromMatrix34(in.world);
    sendUniformMatrix4(shader, UNIFORM_WORLD, world.data());
    Matrix34 inverse;
    // Inverted as a 3 x 4 matrix and widened afterwards, because the transpose needs a fourth row
    // to move the translation into.
    inverse.setInverse(in.world);
    Matrix44 inverseTranspose;
    inverseTranspose.fromMatrix34(inverse);
    inverseTranspose.transpose();
    sendUniformMatrix4(shader, UNIFORM_WORLD_INVERSE_TRANSPOSE, inverseTranspose.data());

    // Without a current camera the eye position is sent as the origin.
    Vec3 eye{};
    if (RRef<RCamera> camera = graphics.currentCamera())
        eye = camera->worldPosition();
    sendUniform3f(shader, UNIFORM_CAM_POS, eye.x, eye.y, eye.z);
}

// A fog value, or zeros when its switch is off or there is no fog; a colour keeps its red,
// green and blue with alpha 0 when off.
void sendFogUniforms(const RShader& shader, const RFog* fog, bool depthFog, bool planeFog) {
    // A default-constructed fog stands in for a missing one, so both branches below can read f
    // without a null test. It has to live as long as the reference does.
    const RFog none;
    const RFog& f = fog ? *fog : none;
    if (planeFog) {
        sendUniform2f(shader, UNIFORM_PLANE_FOG_PARAM, f.planeFogParam[0], f.planeFogParam[1]);
        sendUniform4fv(shader, UNIFORM_PLANE_FOG_COLOR, 1, f.planeFogColor);
    } else {
        sendUniform2f(shader, UNIFORM_PLANE_FOG_PARAM, 0.0f, 0.0f);
        sendUniform4f(shader, UNIFORM_PLANE_FOG_COLOR, f.planeFogColor[0], f.planeFogColor[1],
                      f.planeFogColor[2], 0.0f);
    }
    // One switch governs depth fog and length fog together, and they share a colour.
    if (depthFog) {
        sendUniform2f(shader, UNIFORM_DEPTH_FOG_PARAM, f.depthFogParam[0], f.depthFogParam[1]);
        sendUniform2f(shader, UNIFORM_LENGTH_FOG_PARAM, f.lengthFogStart, f.lengthFogEnd);
        sendUniform4fv(shader, UNIFORM_DEPTH_FOG_COLOR, 1, f.depthFogColor);
    } else {
        sendUniform2f(shader, UNIFORM_DEPTH_FOG_PARAM, 0.0f, 0.0f);
        sendUniform2f(shader, UNIFORM_LENGTH_FOG_PARAM, 0.0f, 0.0f);
        sendUniform4f(shader, UNIFORM_DEPTH_FOG_COLOR, f.depthFogColor[0], f.depthFogColor[1],
                      f.depthFogColor[2], 0.0f);
    }
}

// The multi-light programs get eight empty entries: the mesh draw lights through lamp0Vec and
// the simple point light only.
void sendEmptyLamps(const RShader& shader) {
    // The default count is ENTRIES, so a program with lampCount is told to walk eight lamps whose
    // colours are zero, not to walk none. Sending them also overwrites lamps left in the program
    // by an earlier draw.
    sendLampArrays(shader, LampArrays{});
}

// light may be null, and lighting must already be false when cancelled is true, as
// sendProgramUniforms arranges. Each branch writes its uniforms even when a feature is off,
// because a program keeps the values of its previous draw.
void sendLightUniforms(const RShader& shader, const RLightValues* light, const MeshDrawInputs& in,
                       bool cancelled, bool lighting) {
    if (cancelled) {
        sendUniform1f(shader, UNIFORM_RIM_POWER, 0.0f);
        sendUniform3f(shader, UNIFORM_RIM_COLOR, 0.0f, 0.0f, 0.0f);
    } else {
        const Vec4& rim = in.rimColor;
        sendUniform1f(shader, UNIFORM_RIM_POWER, in.rimPower);
        // The rim alpha acts as a strength: (1, 0.5, 0) with w 0.5 is sent as (0.5, 0.25, 0).
        sendUniform3f(shader, UNIFORM_RIM_COLOR, rim.x * rim.w, rim.y * rim.w, rim.z * rim.w);
    }

    // Lighting switched on is not enough, a default light must exist too. Otherwise the direction
    // points straight down and the point light is zero.
    if (lighting && light) {
        const Vec3 direction = light->direction;
        const Vec4 point = light->pointLight;
        const Vec3 position = light->position;
        sendUniform3f(shader, UNIFORM_LAMP0_VEC, direction.x, direction.y, direction.z);
        sendUniform4f(shader, UNIFORM_SMPL_POINT_LIGHT, point.x, point.y, point.z, point.w);
        sendUniform3f(shader, UNIFORM_SMPL_POINT_LIGHT_POS, position.x, position.y, position.z);
    } else {
        sendUniform3f(shader, UNIFORM_LAMP0_VEC, 0.0f, -1.0f, 0.0f);
        sendUniform4f(shader, UNIFORM_SMPL_POINT_LIGHT, 0.0f, 0.0f, 0.0f, 0.0f);
        sendUniform3f(shader, UNIFORM_SMPL_POINT_LIGHT_POS, 0.0f, 0.0f, 0.0f);
    }
    sendUniform3f(shader, UNIFORM_LIGHT_COLOR, 1.0f, 1.0f, 1.0f);
    // 3.0 is the shininess of a draw without a material.
    sendUniform1f(shader, UNIFORM_SHININESS, in.material ? in.material->shininess() : 3.0f);
    sendUniform4f(shader, UNIFORM_EMISSION_COLOR, 0.0f, 0.0f, 0.0f, 0.0f);

    // Without a default light the unlit colours are white ambient and no diffuse.
    const Vec4 ambient = light ? light->ambientColor : Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    const Vec4 diffuse = light ? light->diffuseColor : Vec4{};
    Vec4 a, d;
    // Three cases. A cancelled draw gets full white for both colours whatever the light holds, a
    // lit one gets the light's two colours separately, and an unlit one gets a single flat colour.
    if (cancelled) {
        a = d = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    } else if (lighting) {
        a = clamped(ambient);
        d = clamped(diffuse);
    } else {
        // With no direction to shade by, diffuse is folded into ambient and sent as zero itself.
        // The sum is clamped after adding: 0.6 ambient and 0.7 diffuse give 1.3, sent as 1.
        a = clamped(Vec4{ambient.x + diffuse.x, ambient.y + diffuse.y, ambient.z + diffuse.z,
                         ambient.w + diffuse.w});
        d = Vec4{};
    }
    sendUniform4f(shader, UNIFORM_AMBIENT_COLOR, a.x, a.y, a.z, a.w);
    sendUniform4f(shader, UNIFORM_DIFFUSE_COLOR, d.x, d.y, d.z, d.w);
    sendUniform4f(shader, UNIFORM_SPECULAR_COLOR, 0.0f, 0.0f, 0.0f, 0.0f);
}

void sendProgramUniforms(const RShader& shader, RGraphicsSystem& graphics,
                         const MeshDrawInputs& in) {
    const bool cancelled = cancelsLighting(in.blendWord);
    const RRef<RFog> fog = graphics.defaultFog();
    const RRef<RLight> light = graphics.defaultLight();
    // A local copy of the light's values, passed on by pointer when a light exists. It must stay
    // in scope until sendLightUniforms returns.
    RLightValues values;
    if (light)
        values = light->lightValues();
    sendTransformUniforms(shader, graphics, in);
    // The blend word overrides the draw's own switches here, so the helpers receive flags that
    // already take it into account.
    sendFogUniforms(shader, fog.get(), in.depthFog && !cancelled, in.planeFog && !cancelled);
    sendEmptyLamps(shader);
    sendLightUniforms(shader, light ? &values : nullptr, in, cancelled, in.lighting && !cancelled);
}

void sendColorUniforms(const RShader& shader, const Vec4& c, std::uint32_t mode) {
    if (mode == MeshDrawInputs::COLOR_ADD) {
        // Adding affects red, green and blue alone. The alpha still goes through the multiply
        // colour, so it scales the draw's opacity in this mode as well.
        sendUniform4f(shader, UNIFORM_MUL_COLOR, 1.0f, 1.0f, 1.0f, c.w);
        sendUniform3f(shader, UNIFORM_ADD_COLOR, c.x, c.y, c.z);
    } else if (mode == MeshDrawInputs::COLOR_MULTIPLY) {
        sendUniform4f(shader, UNIFORM_MUL_COLOR, c.x, c.y, c.z, c.w);
        sendUniform3f(shader, UNIFORM_ADD_COLOR, 0.0f, 0.0f, 0.0f);
    } else {
        sendUniform4f(shader, UNIFORM_MUL_COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
        sendUniform3f(shader, UNIFORM_ADD_COLOR, 0.0f, 0.0f, 0.0f);
    }
}

// GL reads column by column; the matrices are stored row by row.
void loadFixedMatrix(GLenum mode, const Matrix44& m) {
    // Transposed in a copy because the caller's matrix is const and is still needed row by row.
    Matrix44 columns = m;
    columns.transpose();
    glMatrixMode(mode);
    glLoadMatrixf(columns.data());
}

// Leaves GL's matrix mode on the last matrix loaded: GL_TEXTURE when a stage holds a texture,
// otherwise GL_MODELVIEW.
void loadFixedFunctionMatrices(RGraphicsSystem& graphics, const MeshDrawInputs& in) {
    loadFixedMatrix(GL_PROJECTION, in.projection);
    loadFixedMatrix(GL_MODELVIEW, in.worldView);
    if (graphics.textureStage().boundMask() != 0)
        loadFixedMatrix(GL_TEXTURE, in.textureMatrix);
}

// Colour and alpha share the same three sources. Replace reads the first of them, modulate and add
// read the first two, so the remaining arguments in the calls below are fillers.
void setStage(ShTextureCombiner& combiner, int stage, std::uint32_t rgb, std::uint32_t alpha,
              std::uint32_t s0, std::uint32_t s1, std::uint32_t s2) {
    combiner.setCombine(stage, rgb, alpha);
    combiner.setRgbSources(stage, s0, s1, s2);
    combiner.setAlphaSources(stage, s0, s1, s2);
}

// Hands on the previous stage's result unchanged, which keeps a combine set up for an earlier draw
// from acting on this one.
void setPassThrough(ShTextureCombiner& combiner, int stage) {
    constexpr std::uint32_t P = ShTextureCombiner::SOURCE_PREVIOUS;
    setStage(combiner, stage, ShTextureCombiner::COMBINE_REPLACE,
             ShTextureCombiner::COMBINE_REPLACE, P, P, P);
}

// The fixed-function texture environment for the textures bound, the unit count, the
// vertex-colour flag and the colour: the colour is added (mode 2) or multiplied (any other
// nonzero mode) after the texture and vertex colour.
void programCombiner(RGraphicsSystem& graphics, const Vec4& colour, std::uint32_t mode,
                     bool vertexColors) {
    using C = ShTextureCombiner;
    constexpr std::uint32_t PRIMARY = C::SOURCE_PRIMARY;
    constexpr std::uint32_t CONSTANT = C::SOURCE_CONSTANT;
    constexpr std::uint32_t PREVIOUS = C::SOURCE_PREVIOUS;
    constexpr std::uint32_t TEXTURE0 = C::SOURCE_TEXTURE0;
    constexpr std::uint32_t REPLACE = C::COMBINE_REPLACE;
    constexpr std::uint32_t MODULATE = C::COMBINE_MODULATE;

    C& combiner = graphics.textureCombiner();
    const bool textured = graphics.textureStage().boundMask() != 0;
    const bool multiUnit = textureUnitLimits().unitCount >= 2;
    const bool used = mode != MeshDrawInputs::COLOR_UNUSED;
    // Chosen for red, green and blue. Alpha is modulated in every stage that applies the colour,
    // matching the way sendColorUniforms treats it.
    const std::uint32_t c = mode == MeshDrawInputs::COLOR_ADD ? C::COMBINE_ADD : MODULATE;
    const float rgba[4] = {colour.x, colour.y, colour.z, colour.w};

    // With two units the work is split: stage 0 makes texture times vertex colour, or the texture
    // alone, and stage 1 applies the draw colour to that result.
    if (textured && multiUnit) {
        if (vertexColors)
            setStage(combiner, 0, MODULATE, MODULATE, PRIMARY, TEXTURE0, PREVIOUS);
        else
            setStage(combiner, 0, REPLACE, REPLACE, TEXTURE0, PREVIOUS, PREVIOUS);
        if (used) {
            // Replaces whatever bindStageTextures put on stage 1, so the draw's second texture
            // does not take part here. The combine itself reads the constant and stage 0's result.
            graphics.textureStage().setTexture(graphics.whiteTexture(), 1, 0);
            setStage(combiner, 1, c, MODULATE, CONSTANT, PREVIOUS, PREVIOUS);
            combiner.setConstantColor(1, rgba);
        } else {
            setPassThrough(combiner, 1);
        }
    } else if (textured) {
        // A single stage combines two sources, so the draw colour takes precedence and the vertex
        // colours are left out when both are wanted.
        if (used) {
            setStage(combiner, 0, c, MODULATE, TEXTURE0, CONSTANT, PREVIOUS);
            combiner.setConstantColor(0, rgba);
        } else if (vertexColors) {
            setStage(combiner, 0, MODULATE, MODULATE, PRIMARY, TEXTURE0, PREVIOUS);
        } else {
            // The texture itself; replacing with the primary colour would drop it.
            setStage(combiner, 0, REPLACE, REPLACE, TEXTURE0, PREVIOUS, PREVIOUS);
        }
    } else if (vertexColors) {
        // Vertex colours without a texture: the draw colour fits into stage 0 beside them, so a
        // second unit just passes the result on.
        if (used) {
            setStage(combiner, 0, c, MODULATE, PRIMARY, CONSTANT, CONSTANT);
            combiner.setConstantColor(0, rgba);
        } else {
            setStage(combiner, 0, REPLACE, REPLACE, PRIMARY, CONSTANT, CONSTANT);
        }
        if (multiUnit)
            setPassThrough(combiner, 1);
    } else if (multiUnit) {
        // Neither texture nor vertex colours: stage 0 emits constant white as the base, and stage
        // 1 applies the draw colour to it when one is in use.
        setStage(combiner, 0, REPLACE, REPLACE, CONSTANT, CONSTANT, CONSTANT);
        combiner.setConstantColor(0, WHITE_RGBA);
        if (used) {
            setStage(combiner, 1, c, MODULATE, PREVIOUS, CONSTANT, PREVIOUS);
            combiner.setConstantColor(1, rgba);
        } else {
            setPassThrough(combiner, 1);
        }
    } else {
        // One unit and nothing else to combine, so the constant is the whole output: the draw
        // colour, or white when the colour is unused.
        setStage(combiner, 0, REPLACE, REPLACE, CONSTANT, PREVIOUS, PREVIOUS);
        combiner.setConstantColor(0, used ? rgba : WHITE_RGBA);
    }
}

} // namespace

void sendLampArrays(const RShader& shader, const LampArrays& lamps) {
    // Skips the packing below for programs that do not use the lamp count.
    if (!uniformUsed(shader, UNIFORM_LAMP_COUNT))
        return;
    constexpr int N = LampArrays::ENTRIES;
    // The count is clamped to the array size, so a count of 12 is sent as 8 and a negative one as
    // 0. All eight entries are sent regardless of it.
    sendUniform1i(shader, UNIFORM_LAMP_COUNT, std::clamp(lamps.count, 0, N));
    // Packed per array: three floats of the vec3 arrays, four of the vec4 ones.
    float position[N * 3], direction[N * 3], spot[N * 3];
    float diffuse[N * 4], ambient[N * 4], specular1[N * 4], specular2[N * 4], attenuation[N * 4];
    // Drops w, so lamp 2 starts at float 6 of a vec3 array but at float 8 of a vec4 one. The
    // strides in the loop must agree with these two helpers.
    const auto pack3 = [](float* to, const Vec4& v) {
        to[0] = v.x;
        to[1] = v.y;
        to[2] = v.z;
    };
    const auto pack4 = [](float* to, const Vec4& v) {
        to[0] = v.x;
        to[1] = v.y;
        to[2] = v.z;
        to[3] = v.w;
    };
    for (int i = 0; i < N; ++i) {
        const LampArrays::Lamp& lamp = lamps.lamps[i];
        pack3(position + i * 3, lamp.position);
        pack3(direction + i * 3, lamp.direction);
        pack3(spot + i * 3, lamp.spot);
        pack4(diffuse + i * 4, lamp.diffuse);
        pack4(ambient + i * 4, lamp.ambient);
        pack4(specular1 + i * 4, lamp.specular1);
        pack4(specular2 + i * 4, lamp.specular2);
        pack4(attenuation + i * 4, lamp.attenuation);
    }
    // N counts vectors, not floats: eight vec3 entries cover the 24 floats of position.
    sendUniform3fv(shader, UNIFORM_LAMP_POS, N, position);
    sendUniform3fv(shader, UNIFORM_LAMP_VEC, N, direction);
    sendUniform4fv(shader, UNIFORM_LAMP_DIFFUSE, N, diffuse);
    sendUniform4fv(shader, UNIFORM_LAMP_AMBIENT, N, ambient);
    sendUniform4fv(shader, UNIFORM_LAMP_SUPECULAR1, N, specular1);
    sendUniform4fv(shader, UNIFORM_LAMP_SUPECULAR2, N, specular2);
    sendUniform4fv(shader, UNIFORM_LAMP_ATTN_PARAM, N, attenuation);
    sendUniform3fv(shader, UNIFORM_LAMP_SPOT_PARAM, N, spot);
}

// The order matters. The shader is bound first because GL sets uniforms on the current program,
// and the textures come next because later steps read the bound mask.
void drawMeshWithMaterial(RShader& shader, const MeshDrawInputs& in) {
    RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics)
        return;
    // Local copies, since screen-like blending rewrites both and the inputs are const.
    Vec4 colour = in.color;
    std::uint32_t mode = in.colorMode;
    if (in.blendWord == 6) {
        // Screen-like blending takes the colour premultiplied by its alpha, fully opaque.
        const float a = colour.w;
        // Multiplying by the alpha turns (0.8, 0.4, 0.2, 0.5) into (0.4, 0.2, 0.1, 1). With the
        // colour unused or added, its red, green and blue are dropped and the alpha alone becomes
        // a grey factor. Either way the mode turns to multiply, so the result reaches the draw as
        // a plain factor.
        colour = mode == MeshDrawInputs::COLOR_UNUSED || mode == MeshDrawInputs::COLOR_ADD
                     ? Vec4{a, a, a, 1.0f}
                     : Vec4{colour.x * a, colour.y * a, colour.z * a, 1.0f};
        mode = MeshDrawInputs::COLOR_MULTIPLY;
    }

    shader.bind();
    bindStageTextures(*graphics, in);
    // Applied ahead of the draw's own uniforms, so where both set the same one the value sent
    // later stands.
    if (in.material)
        in.material->apply(shader);
    RenderState& state = graphics->renderState();
    state.setBlendModeWord(in.blendWord);

    // A program id of 0 selects the fixed-function path, here for the matrices and again below for
    // the colour.
    const bool program = shader.program() != 0;
    if (program)
        sendProgramUniforms(shader, *graphics, in);
    else
        loadFixedFunctionMatrices(*graphics, in);

    // Lowers the flag when it is set and does not raise it again, so a draw with depthAlways false
    // inherits whatever state it finds.
    if (in.depthAlways && state.depthFunctionFlag)
        state.setDepthFunctionFlag(0);

    // The colour goes last, using the values adjusted for blending above and not in.color. On the
    // fixed-function path this step may also swap the texture on stage 1, so it has to follow
    // bindStageTextures.
    if (program)
        sendColorUniforms(shader, colour, mode);
    else
        programCombiner(*graphics, colour, mode, in.vertexColors);
}
