// The two routines behind every 3D draw: drawMeshWithMaterial prepares the program, textures,
// blend state and uniforms (or the fixed-function matrices and texture combiner) of one draw,
// and drawIndexedRange then uploads the buffers, flushes the cached state and issues the
// indexed draw. Main thread, inside the GL context.
#pragma once

#include <array>
#include <cstdint>

#include "engine/render/matrix34.h"
#include "engine/render/matrix44.h"
#include "engine/render/vec4.h"

class RIndexBuffer;
class RMaterial;
class RShader;
class RShaderUniformServer;
class RTexture;
class RVertexBuffer;

// What one draw takes besides its program and geometry. The material and textures are
// borrowed for the call.
struct MeshDrawInputs {
    // Colour modes: how the colour enters the draw. Any other nonzero mode multiplies.
    static constexpr std::uint32_t COLOR_UNUSED = 0;
    static constexpr std::uint32_t COLOR_ADD = 2;
    static constexpr std::uint32_t COLOR_MULTIPLY = 4;
    static constexpr int TEXTURE_COUNT = 3;

    float rimPower = 0.0f;
    const RMaterial* material = nullptr; // effect parameters and shininess; may be null
    Vec4 rimColor{};                     // sent as (r, g, b) x w
    // For setBlendModeWord; bits 0-2 of 2 (additive) and 6 (screen-like) also switch fog,
    // lighting and rim light off.
    std::uint32_t blendWord = 0;
    Matrix44 projection;
    Matrix44 worldView; // world transform, then the camera's view
    Matrix34 world;
    Matrix44 textureMatrix;
    // Textures 0 and 1 fall back to the graphics state's white texture; texture 2 may be none.
    RTexture* textures[TEXTURE_COUNT] = {};
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t colorMode = COLOR_UNUSED;
    bool vertexColors = false; // fixed function only: modulate by the vertex colour
    // The depth test passes always, for this draw and those after it until the render state
    // is set to a default or merged.
    bool depthAlways = false;
    bool depthFog = false; // depth and length fog from the default fog
    bool planeFog = false;
    bool lighting = false; // the default light's direction and colours
};

// The lamp arrays of the multi-light programs: up to eight lamps, each a position, a direction,
// ambient, diffuse and two specular colours (w: the exponent / 16), distance attenuation
// (constant, linear, quadratic, w: the negative reach scale) and the spot cone (outer and inner
// cosines, falloff exponent). A default lamp lights nothing and never attenuates.
struct LampArrays {
    static constexpr int ENTRIES = 8;
    struct Lamp {
        Vec4 position{};  // x, y, z
        Vec4 direction{}; // x, y, z
        Vec4 diffuse{};
        Vec4 ambient{};
        Vec4 specular1{};
        Vec4 specular2{};
        Vec4 attenuation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec4 spot{-1.0f, -1.0f, 0.0f, 0.0f}; // x, y, z
    };
    int count = ENTRIES; // lamps the program walks, 0..ENTRIES
    Lamp lamps[ENTRIES];
};

// Sends lampCount and the eight entries of every lamp array the current program declares;
// nothing for a program without lampCount.
void sendLampArrays(const RShader& shader, const LampArrays& lamps);

// Primitive kinds, polygon modes and shade modes of drawIndexedRange; other values draw
// nothing (primitive) or leave GL's mode as it is.
constexpr int MESH_PRIMITIVE_TRIANGLES = 0;
constexpr int MESH_PRIMITIVE_TRIANGLE_STRIP = 1;
constexpr int MESH_POLYGON_FILL = 0;
constexpr int MESH_POLYGON_LINE = 1;
constexpr int MESH_SHADE_SMOOTH = 0;
constexpr int MESH_SHADE_FLAT = 1;

// Binds the shader, the textures (stages 0..2), the material's effect parameters and the blend
// word, then sends the draw's uniforms to a linked program or loads the fixed-function
// matrices and programs the texture combiner. Issues no geometry; nothing without a graphics
// state.
void drawMeshWithMaterial(RShader& shader, const MeshDrawInputs& inputs);

// Draws indices first .. first+count-1 clipped to the index buffer's used count: uploads the
// changed buffers, flushes the texture stages, the combiner and the render state, hands the
// shader to the uniform server's per-draw hook (when there is one), binds the vertex arrays and
// issues the draw, counting it in the graphics state. Nothing for an empty range or a vertex
// buffer without storage.
void drawIndexedRange(RShaderUniformServer* uniformServer, int primitive, RShader& shader,
                      RIndexBuffer& indices, RVertexBuffer& vertices, std::uint32_t first,
                      std::uint32_t count, int polygonMode, int shadeMode);

// The last two steps of drawIndexedRange. With a linked program the storage's attributes go to
// the program's generic arrays by the slot's layout (blend indices as integers); without one
// positions, colours, first texture coordinates and normals go to the client arrays. The
// buffer objects are used when the context has them and the buffer holds a GL name; otherwise
// GL reads the CPU bytes.
void bindVertexArrays(RVertexBuffer& vertices, const RShader& shader);
void drawElementsRange(RIndexBuffer& indices, const RShader& shader, std::uint32_t first,
                       std::uint32_t count, int primitive, int shadeMode, int polygonMode);

// The generic attribute location of each usage code 0..13 as the last bindVertexArrays with a
// program found it; -1 where none.
constexpr int ATTRIBUTE_USAGE_SLOTS = 14;
const std::array<std::int32_t, ATTRIBUTE_USAGE_SLOTS>& attributeLocationByUsage();
