// The fixed tables behind every draw: the 90 built-in shader slots, the vertex layout each slot
// prescribes, and the uniform names a program may use.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SHADER_SLOT_COUNT = 90;
// Slot arrays are indexed by an 8-bit slot; slots 90-255 stay empty.
constexpr int SHADER_SLOT_CAPACITY = 256;
constexpr int MAX_VERTEX_ATTRIBUTES = 32;
constexpr int SHADER_UNIFORM_COUNT = 80;

// The vertex path of a slot that has no GLSL program and draws with the fixed-function pipeline.
inline constexpr char16_t FIXED_PIPELINE_PATH[] = u"FIXED_PIPELINE";

struct ShaderSlotDesc {
    const char16_t* name;         // null for an unused row
    const char16_t* vertexPath;   // FIXED_PIPELINE_PATH, a built-in archive path, or null
    const char16_t* fragmentPath; // null when absent
};

// Component type codes.
constexpr std::uint8_t COMPONENT_FLOAT = 8; // 32-bit float
constexpr std::uint8_t COMPONENT_INT = 3;   // 32-bit signed integer

// Usage codes: the role of an attribute (0 ends a slot's descriptor list).
enum VertexUsage : std::uint8_t {
    USAGE_NONE = 0,
    USAGE_POSITION = 1,
    USAGE_COLOR = 2,
    USAGE_COLOR1 = 3,
    USAGE_TEXCOORD0 = 4,
    USAGE_TEXCOORD1 = 5,
    USAGE_TEXCOORD2 = 6,
    USAGE_TEXCOORD3 = 7,
    USAGE_NORMAL = 8,
    USAGE_TANGENT = 9,
    USAGE_BLEND_WEIGHT = 10,
    USAGE_BLEND_WEIGHT2 = 11,
    USAGE_BLEND_INDEX = 12,
    USAGE_BLEND_INDEX2 = 13,
};
constexpr int VERTEX_USAGE_COUNT = 13; // codes 1..13

struct VertexAttribDesc {
    const char* name; // the attribute name bound to the program
    std::uint8_t type;
    std::uint8_t count;
    std::uint8_t usage; // USAGE_NONE ends the list
};

// Bytes of one component of a type code: 1, 4 -> 1; 2, 5, 7 -> 2; 3, 6, 8 -> 4; any other -> 2.
std::uint32_t componentSize(std::uint8_t type);

struct ShaderUniformDesc {
    std::uint16_t id; // the row number
    std::uint16_t nameLength;
    const char* name;
    std::uint8_t type; // COMPONENT_FLOAT or COMPONENT_INT
    std::uint16_t offset;
    std::uint16_t count;
};

// Uniform table rows that code refers to by number.
enum ShaderUniformId : std::uint16_t {
    UNIFORM_PROJECTION = 0,
    UNIFORM_WORLD_VIEW = 1,
    UNIFORM_WORLD_VIEW_PROJECTION = 2,
    UNIFORM_WORLD = 3,
    UNIFORM_WORLD_INVERSE_TRANSPOSE = 4,
    UNIFORM_CAM_POS = 5,
    UNIFORM_TEX_OFS0 = 6,
    UNIFORM_UV_PROJ = 10,
    UNIFORM_LAMP0_VEC = 11,
    UNIFORM_AMBIENT_COLOR = 12,
    UNIFORM_DIFFUSE_COLOR = 13,
    UNIFORM_SMPL_POINT_LIGHT = 14,
    UNIFORM_SMPL_POINT_LIGHT_POS = 15,
    UNIFORM_PLANE_FOG_PARAM = 16,
    UNIFORM_DEPTH_FOG_PARAM = 17,
    UNIFORM_LENGTH_FOG_PARAM = 18,
    UNIFORM_BONE_MTX_FIRST = 19, // rows 19-29 all name "boneMtx"
    UNIFORM_BONE_MTX_LAST = 29,
    UNIFORM_BONE_CNT = 30,
    UNIFORM_SCREEN_SIZE = 31,
    UNIFORM_SCREEN_SIZE_INV = 32,
    UNIFORM_BLUR_OFFSET = 33,
    UNIFORM_MASK_FLIP = 34,
    UNIFORM_MASK_MUL = 35,
    UNIFORM_CLEAR_COLOR = 36,
    UNIFORM_MUL_COLOR = 37,
    UNIFORM_ADD_COLOR = 38,
    UNIFORM_ALPHA_MASK = 39,
    UNIFORM_MTX_TEX0 = 40,
    UNIFORM_NORMAL_MAT0 = 41,
    UNIFORM_RIM_COLOR = 42,
    UNIFORM_RIM_POWER = 43,
    UNIFORM_PLANE_FOG_COLOR = 44,
    UNIFORM_DEPTH_FOG_COLOR = 45,
    UNIFORM_LIGHT_COLOR = 46,
    UNIFORM_SHININESS = 47,
    UNIFORM_EMISSION_COLOR = 48,
    UNIFORM_SPECULAR_COLOR = 49,
    UNIFORM_TEX0 = 50,
    UNIFORM_TEX_CLIP0 = 54,
    UNIFORM_AVG_LUM = 58,
    UNIFORM_MOD_LUM = 59,
    UNIFORM_BLOOM_SCALE = 60,
    UNIFORM_SCREEN_SIZE_2 = 61,
    UNIFORM_RIPPLE_INTENSITY = 62,
    UNIFORM_RIPPLE_FREQENCY = 63,
    UNIFORM_RIPPLE_UV_SCALE = 64,
    UNIFORM_RIPPLE_ASPECT_INV = 65,
    UNIFORM_RIPPLE_BLEND = 66,
    UNIFORM_DISTORT_INTENSITY = 67,
    UNIFORM_ALPHA_BLEND = 68,
    UNIFORM_TR_TIME = 69,
    UNIFORM_TR_VAGUE = 70,
    UNIFORM_LAMP_COUNT = 71,
    UNIFORM_LAMP_POS = 72,
    UNIFORM_LAMP_VEC = 73,
    UNIFORM_LAMP_DIFFUSE = 74,
    UNIFORM_LAMP_AMBIENT = 75,
    UNIFORM_LAMP_SUPECULAR1 = 76,
    UNIFORM_LAMP_SUPECULAR2 = 77,
    UNIFORM_LAMP_ATTN_PARAM = 78,
    UNIFORM_LAMP_SPOT_PARAM = 79,
};

// Row i of each table; the slot tables have SHADER_SLOT_COUNT rows.
extern const ShaderSlotDesc shaderSlotTable[SHADER_SLOT_COUNT];
// Each slot's descriptor list, ended by a USAGE_NONE record (or after MAX_VERTEX_ATTRIBUTES).
extern const VertexAttribDesc* const vertexLayoutTable[SHADER_SLOT_COUNT];
extern const ShaderUniformDesc shaderUniformTable[SHADER_UNIFORM_COUNT];
