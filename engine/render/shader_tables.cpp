// The contents of the shader slot, vertex layout and uniform tables.
#include "engine/render/shader_tables.h"

// Gives the byte size of a component type and holds the constant tables the renderer is driven by.
// The slot table names each program and its sources, the layout table gives the vertex attributes
// for the same slot number, and the uniform table describes the values a program can take. The
// slot and layout tables are read in parallel by index, so their rows must stay in step. In the
// uniform table the first number repeats the row's index and the second is the length of the name,
// so renaming or moving a row means updating those too.
std::uint32_t componentSize(std::uint8_t type) {
    switch (type) {
    case 1:
    case 4:
        return 1;
    // The float and int codes used by the layouts below must fall in this group: the strides noted
    // there only add up with four bytes per component. SPRITE_LAYOUT has 3 + 4 + 2 = 9 floats, and
    // 9 * 4 = 36.
    case 3:
    case 6:
    case 8:
        return 4;
    default: // 2, 5, 7 and anything unknown
        // An unknown code is not reported but measured as two bytes. A new four-byte type left out
        // of the cases above would therefore make a four-component attribute count 8 bytes instead
        // of 16.
        return 2;
    }
}

// Rows 1-22 are the programs compiled on this platform; rows 23-89 are the console variants,
// program-less here.
const ShaderSlotDesc shaderSlotTable[SHADER_SLOT_COUNT] = {
    {u"NONE", FIXED_PIPELINE_PATH, nullptr},
    {u"SPRITE_PC", u"/spec_pc/shader_glsl/sprite_pc.vert",
     u"/spec_pc/shader_glsl/a/sprite_a_pc.frag"},
    {u"SIMPLE_PC", u"/spec_pc/shader_glsl/simple_pc.vert",
     u"/spec_pc/shader_glsl/a/simple_a_pc.frag"},
    {u"SIMPLE_UVANIM_PC", u"/spec_pc/shader_glsl/simple_uvanim_pc.vert",
     u"/spec_pc/shader_glsl/a/simple_uvanim_a_pc.frag"},
    {u"RIMLIGHT_PC", u"/spec_pc/shader_glsl/rimlight_pc.vert",
     u"/spec_pc/shader_glsl/a/rimlight_a_pc.frag"},
    {u"BONE_PC", u"/spec_pc/shader_glsl/simple_skin_pc.vert",
     u"/spec_pc/shader_glsl/a/simple_a_pc.frag"},
    {u"BONE_RIM_PC", u"/spec_pc/shader_glsl/rimlight_pc.vert",
     u"/spec_pc/shader_glsl/a/rimlight_a_pc.frag"},
    {u"FS_LIGHTING_PC", u"/spec_pc/shader_glsl/fs_lighting_pc.vert",
     u"/spec_pc/shader_glsl/a/fs_lighting_a_pc.frag"},
    {u"FS_LIGHTING_UV_PC", u"/spec_pc/shader_glsl/fs_lighting_uvanim_pc.vert",
     u"/spec_pc/shader_glsl/a/fs_lighting_uvanim_a_pc.frag"},
    {u"GAUSSIAN_BLUR_PC", u"/spec_pc/shader_glsl/gaussian_blur_pc.vert",
     u"/spec_pc/shader_glsl/gaussian_blur_pc.frag"},
    {u"BRIGHT_PASS_FILTER_PC", u"/spec_pc/shader_glsl/bright_pass_filter_pc.vert",
     u"/spec_pc/shader_glsl/bright_pass_filter_pc.frag"},
    {u"DOWNSAMPLE_COLORDEPTH_PC", u"/spec_pc/shader_glsl/downsample_colordepth_pc.vert",
     u"/spec_pc/shader_glsl/downsample_colordepth_pc.frag"},
    {u"DOWNSAMPLE_DEPTH_PC", u"/spec_pc/shader_glsl/downsample_depth_pc.vert",
     u"/spec_pc/shader_glsl/downsample_depth_pc.frag"},
    {u"COMPOSITE_PC", u"/spec_pc/shader_glsl/composite_pc.vert",
     u"/spec_pc/shader_glsl/composite_pc.frag"},
    {u"RIPPLE_PC", u"/spec_pc/shader_glsl/transition_ripple.vert",
     u"/spec_pc/shader_glsl/transition_ripple.frag"},
    {u"DISTORTBLEND_PC", u"/spec_pc/shader_glsl/distort_blend_pc.vert",
     u"/spec_pc/shader_glsl/distort_blend_pc.frag"},
    {u"DISTORTMAP_PC", u"/spec_pc/shader_glsl/distort_effect_pc.vert",
     u"/spec_pc/shader_glsl/distort_effect_pc.frag"},
    {u"UNIVERSAL_TRANSITION_PC", u"/spec_pc/shader_glsl/universal_transition.vert",
     u"/spec_pc/shader_glsl/universal_transition.frag"},
    {u"YUV_TO_RGB_PC", u"/spec_pc/shader_glsl/sprite_pc.vert",
     u"/spec_pc/shader_glsl/yuv_to_rgb_pc.frag"},
    {u"DT3_BASIC_PC", u"/spec_pc/shader_glsl/dt3_basic_pc.vert",
     u"/spec_pc/shader_glsl/dt3_basic_pc.frag"},
    {u"DT3_SEASIMPLE_PC", u"/spec_pc/shader_glsl/dt3_seaSimple_pc.vert",
     u"/spec_pc/shader_glsl/dt3_seaSimple_pc.frag"},
    {u"DT3_UNDERWATER_PC", u"/spec_pc/shader_glsl/dt3_underWater_pc.vert",
     u"/spec_pc/shader_glsl/dt3_underWater_pc.frag"},
    {u"DT3_SKY_SPHERE_PC", u"/spec_pc/shader_glsl/dt3_skySphere_pc.vert",
     u"/spec_pc/shader_glsl/dt3_skySphere_pc.frag"},
    {u"SPRITE_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"SIMPLE_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"SIMPLE_UVANIM_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"RIMLIGHT_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"BONE_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"BONE_RIM_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"GAUSSIAN_BLUR_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"BRIGHT_PASS_FILTER_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DOWNSAMPLE_COLORDEPTH_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DOWNSAMPLE_DEPTH_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"COMPOSITE_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"RIPPLE_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DISTORTBLEND_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DISTORTMAP_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"UNIVERSAL_TRANSITION_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_BASIC_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_BONE_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_SEASIMPLE_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_UNDERWATER_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_SKY_SPHERE_VITA", FIXED_PIPELINE_PATH, nullptr},
    {u"SPRITE_3DS", FIXED_PIPELINE_PATH, nullptr},
    {u"SIMPLE_3DS", FIXED_PIPELINE_PATH, nullptr},
    {u"SIMPLE_UVANIM_3DS", FIXED_PIPELINE_PATH, nullptr},
    {u"RIMLIGHT_3DS", FIXED_PIPELINE_PATH, nullptr},
    {u"BONE_3DS", FIXED_PIPELINE_PATH, nullptr},
    {u"BONE_RIM_3DS", FIXED_PIPELINE_PATH, nullptr},
    {u"FS_LIGHTING_3DS", FIXED_PIPELINE_PATH, nullptr},
    {u"FS_LIGHTING_UVANIM_3DS", FIXED_PIPELINE_PATH, nullptr},
    {u"SPRITE_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"SIMPLE_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"SIMPLE_UVANIM_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"RIMLIGHT_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"BONE_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"BONE_RIM_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"GAUSSIAN_BLUR_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"BRIGHT_PASS_FILTER_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"DOWNSAMPLE_COLORDEPTH_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"DOWNSAMPLE_DEPTH_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"COMPOSITE_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"RIPPLE_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"DISTORTBLEND_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"DISTORTMAP_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"UNIVERSAL_TRANSITION_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_BASIC_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_SEASIMPLE_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_UNDERWATER_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_SKY_SPHERE_PS3", FIXED_PIPELINE_PATH, nullptr},
    {u"SPRITE_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"SIMPLE_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"SIMPLE_UVANIM_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"RIMLIGHT_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"BONE_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"BONE_RIM_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"GAUSSIAN_BLUR_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"BRIGHT_PASS_FILTER_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"DOWNSAMPLE_COLORDEPTH_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"DOWNSAMPLE_DEPTH_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"COMPOSITE_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"RIPPLE_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"DISTORTBLEND_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"DISTORTMAP_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"UNIVERSAL_TRANSITION_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"YUV_TO_RGB_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_BASIC_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_SEASIMPLE_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_UNDERWATER_PS4", FIXED_PIPELINE_PATH, nullptr},
    {u"DT3_SKY_SPHERE_PS4", FIXED_PIPELINE_PATH, nullptr},
};

namespace {

// Three floats, 12 bytes. It opens every layout below except POSITION2_LAYOUT, so the attribute
// after it starts at byte 12 when the attributes are laid end to end.
constexpr VertexAttribDesc POSITION3{"aPosition", COMPONENT_FLOAT, 3, USAGE_POSITION};
// Shares its name and usage with POSITION3 and differs only in the component count, 8 bytes
// instead of 12. A layout lists one or the other, never both.
constexpr VertexAttribDesc POSITION2{"aPosition", COMPONENT_FLOAT, 2, USAGE_POSITION};
// Four floats, 16 bytes, and not four packed bytes: vertex data that holds its colour in one
// 32-bit word doesn't fit this description.
constexpr VertexAttribDesc COLOR{"aColor", COMPONENT_FLOAT, 4, USAGE_COLOR};
// Two floats, 8 bytes. Every layout with a three-component position also carries this set.
constexpr VertexAttribDesc TEXCOORD0{"aTexCoord0", COMPONENT_FLOAT, 2, USAGE_TEXCOORD0};
// The second coordinate set under its own usage, listed only by TWO_UV_LAYOUT. Use TEXCOORD1_AS_0
// for the sky-sphere rows instead.
constexpr VertexAttribDesc TEXCOORD1{"aTexCoord1", COMPONENT_FLOAT, 2, USAGE_TEXCOORD1};
// The sky-sphere rows carry their second coordinate set under the first set's usage.
constexpr VertexAttribDesc TEXCOORD1_AS_0{"aTexCoord1", COMPONENT_FLOAT, 2, USAGE_TEXCOORD0};
// Three floats, 12 bytes. Adding it to a layout without normals lengthens the stride by 12, which
// is the whole difference between SPRITE_LAYOUT (36) and LIT_LAYOUT (48).
constexpr VertexAttribDesc NORMAL{"aNormal", COMPONENT_FLOAT, 3, USAGE_NORMAL};
// The first four blend weights, 16 bytes. Each layout that lists it lists BLEND_WEIGHT2 right
// after it, giving eight weights per vertex.
constexpr VertexAttribDesc BLEND_WEIGHT{"aBlendWght", COMPONENT_FLOAT, 4, USAGE_BLEND_WEIGHT};
// Weights five to eight. The separate name and usage keep the two sets apart, since one attribute
// holds at most four components.
constexpr VertexAttribDesc BLEND_WEIGHT2{"aBlendWght2", COMPONENT_FLOAT, 4, USAGE_BLEND_WEIGHT2};
// Integer components, unlike the other attributes, so the vertex data must hold whole numbers here
// and not floats. Four of them take 16 bytes, the same as a weight set.
constexpr VertexAttribDesc BLEND_INDEX{"aBlendIndex", COMPONENT_INT, 4, USAGE_BLEND_INDEX};
// Indices five to eight, matching the weights in BLEND_WEIGHT2 position by position in the layouts
// that list both.
constexpr VertexAttribDesc BLEND_INDEX2{"aBlendIndex2", COMPONENT_INT, 4, USAGE_BLEND_INDEX2};
// Closes each layout array. The layout table stores bare pointers without a length, so an array
// lacking this entry would give a reader nothing to stop at.
constexpr VertexAttribDesc END{nullptr, 0, 0, USAGE_NONE};

// Laid end to end, position starts at byte 0, colour at 12 and texture coordinates at 28, which
// ends the vertex at 36. It serves the plain sprite and simple slots and, on the PC rows, all the
// effect slots 9 to 18 as well, so a change here reaches many programs.
constexpr VertexAttribDesc SPRITE_LAYOUT[] = {POSITION3, COLOR, TEXCOORD0, END};      // stride 36
// SPRITE_LAYOUT with a normal appended at byte 36, so the first three attributes keep their
// offsets. The PC sky sphere (slot 22) uses this layout too, not SKY_SPHERE_LAYOUT.
constexpr VertexAttribDesc LIT_LAYOUT[] = {POSITION3, COLOR, TEXCOORD0, NORMAL, END}; // 48
// The two weight sets start at bytes 36 and 52 and the two index sets at 68 and 84: 36 + 4 * 16 =
// 100. Used by the BONE slots 5, 27, 55 and 74.
constexpr VertexAttribDesc SKIN_LAYOUT[] = {POSITION3,     COLOR,       TEXCOORD0,    BLEND_WEIGHT,
                                            BLEND_WEIGHT2, BLEND_INDEX, BLEND_INDEX2, END}; // 100
// The normal comes before the blend data, so the weights start at byte 48 and the indices at 80,
// each 12 bytes later than in SKIN_LAYOUT. Vertex data for one can't be read with the other.
// Besides the BONE_RIM slots 6, 28, 56 and 75 it serves DT3_BONE_VITA (39).
constexpr VertexAttribDesc SKIN_LIT_LAYOUT[] = {POSITION3,   COLOR,        TEXCOORD0,
                                                NORMAL,      BLEND_WEIGHT, BLEND_WEIGHT2,
                                                BLEND_INDEX, BLEND_INDEX2, END};            // 112
// The second coordinate set follows at byte 36, where LIT_LAYOUT has its normal. The sea and
// underwater slots of each platform that has them use it: 20, 21, 40, 41, 67, 68, 87 and 88.
constexpr VertexAttribDesc TWO_UV_LAYOUT[] = {POSITION3, COLOR, TEXCOORD0, TEXCOORD1, END}; // 44
// Only 8 bytes per vertex, with neither colour nor texture coordinates. It belongs to console
// effect slots (29 to 33, 58 to 61 and 77 to 80); the PC rows for the same effects take
// SPRITE_LAYOUT. The blur rows differ by console: slot 29 is here, while 57 and 76 use the sprite
// layout.
constexpr VertexAttribDesc POSITION2_LAYOUT[] = {POSITION2, END};
// Without a colour the texture coordinates move up to byte 12 and the normal to 20, for 12 + 8 +
// 12 = 32 bytes. Used by RIMLIGHT_3DS (46) alone.
constexpr VertexAttribDesc LIT_NO_COLOR_LAYOUT[] = {POSITION3, TEXCOORD0, NORMAL, END};
// Carries weights but no indices, so the vertex itself doesn't say which bones the weights belong
// to. The components add up to 12 + 8 + 16 + 16 = 52 bytes. Used by BONE_3DS (47) alone.
constexpr VertexAttribDesc SKIN_NO_COLOR_LAYOUT[] = {POSITION3, TEXCOORD0, BLEND_WEIGHT,
                                                     BLEND_WEIGHT2, END};
// SKIN_NO_COLOR_LAYOUT with a normal put in at byte 20, ahead of the weights, which brings the
// total to 64 bytes. Used by BONE_RIM_3DS (48) alone.
constexpr VertexAttribDesc SKIN_LIT_NO_COLOR_LAYOUT[] = {POSITION3,    TEXCOORD0,     NORMAL,
                                                         BLEND_WEIGHT, BLEND_WEIGHT2, END};
// Two attributes here share USAGE_TEXCOORD0, so a search by usage alone can't tell them apart;
// their names can. The second set sits at byte 36 and the normal at 44, for 56 bytes in total.
// Used by slots 42, 69 and 89.
constexpr VertexAttribDesc SKY_SPHERE_LAYOUT[] = {POSITION3,      COLOR,  TEXCOORD0,
                                                  TEXCOORD1_AS_0, NORMAL, END};

} // namespace

// Indexed by slot number, and build makes a layout from every row, including slots that have no
// program on this platform. The trailing numbers are plain comments and nothing checks them: a row
// inserted in the middle shifts every later slot to the wrong layout. Leaving rows out at the end
// still compiles and yields null pointers there. Many slots point at the same array, so editing an
// array changes all of them; to alter one slot, give it an array of its own. The arrays have
// static storage, so the pointers stay valid for the whole run.
const VertexAttribDesc* const vertexLayoutTable[SHADER_SLOT_COUNT] = {
    nullptr,                  // 0
    SPRITE_LAYOUT,            // 1
    SPRITE_LAYOUT,            // 2
    SPRITE_LAYOUT,            // 3
    LIT_LAYOUT,               // 4
    SKIN_LAYOUT,              // 5
    SKIN_LIT_LAYOUT,          // 6
    LIT_LAYOUT,               // 7
    LIT_LAYOUT,               // 8
    SPRITE_LAYOUT,            // 9
    SPRITE_LAYOUT,            // 10
    SPRITE_LAYOUT,            // 11
    SPRITE_LAYOUT,            // 12
    SPRITE_LAYOUT,            // 13
    SPRITE_LAYOUT,            // 14
    SPRITE_LAYOUT,            // 15
    SPRITE_LAYOUT,            // 16
    SPRITE_LAYOUT,            // 17
    SPRITE_LAYOUT,            // 18
    LIT_LAYOUT,               // 19
    TWO_UV_LAYOUT,            // 20
    TWO_UV_LAYOUT,            // 21
    LIT_LAYOUT,               // 22
    SPRITE_LAYOUT,            // 23
    SPRITE_LAYOUT,            // 24
    SPRITE_LAYOUT,            // 25
    LIT_LAYOUT,               // 26
    SKIN_LAYOUT,              // 27
    SKIN_LIT_LAYOUT,          // 28
    POSITION2_LAYOUT,         // 29
    POSITION2_LAYOUT,         // 30
    POSITION2_LAYOUT,         // 31
    POSITION2_LAYOUT,         // 32
    POSITION2_LAYOUT,         // 33
    SPRITE_LAYOUT,            // 34
    SPRITE_LAYOUT,            // 35
    SPRITE_LAYOUT,            // 36
    SPRITE_LAYOUT,            // 37
    LIT_LAYOUT,               // 38
    SKIN_LIT_LAYOUT,          // 39
    TWO_UV_LAYOUT,            // 40
    TWO_UV_LAYOUT,            // 41
    SKY_SPHERE_LAYOUT,        // 42
    SPRITE_LAYOUT,            // 43
    SPRITE_LAYOUT,            // 44
    SPRITE_LAYOUT,            // 45
    LIT_NO_COLOR_LAYOUT,      // 46
    SKIN_NO_COLOR_LAYOUT,     // 47
    SKIN_LIT_NO_COLOR_LAYOUT, // 48
    LIT_LAYOUT,               // 49
    LIT_LAYOUT,               // 50
    SPRITE_LAYOUT,            // 51
    SPRITE_LAYOUT,            // 52
    SPRITE_LAYOUT,            // 53
    LIT_LAYOUT,               // 54
    SKIN_LAYOUT,              // 55
    SKIN_LIT_LAYOUT,          // 56
    SPRITE_LAYOUT,            // 57
    POSITION2_LAYOUT,         // 58
    POSITION2_LAYOUT,         // 59
    POSITION2_LAYOUT,         // 60
    POSITION2_LAYOUT,         // 61
    SPRITE_LAYOUT,            // 62
    SPRITE_LAYOUT,            // 63
    SPRITE_LAYOUT,            // 64
    SPRITE_LAYOUT,            // 65
    LIT_LAYOUT,               // 66
    TWO_UV_LAYOUT,            // 67
    TWO_UV_LAYOUT,            // 68
    SKY_SPHERE_LAYOUT,        // 69
    SPRITE_LAYOUT,            // 70
    SPRITE_LAYOUT,            // 71
    SPRITE_LAYOUT,            // 72
    LIT_LAYOUT,               // 73
    SKIN_LAYOUT,              // 74
    SKIN_LIT_LAYOUT,          // 75
    SPRITE_LAYOUT,            // 76
    POSITION2_LAYOUT,         // 77
    POSITION2_LAYOUT,         // 78
    POSITION2_LAYOUT,         // 79
    POSITION2_LAYOUT,         // 80
    SPRITE_LAYOUT,            // 81
    SPRITE_LAYOUT,            // 82
    SPRITE_LAYOUT,            // 83
    SPRITE_LAYOUT,            // 84
    SPRITE_LAYOUT,            // 85
    LIT_LAYOUT,               // 86
    TWO_UV_LAYOUT,            // 87
    TWO_UV_LAYOUT,            // 88
    SKY_SPHERE_LAYOUT,        // 89
};

// Several rows share a name ("boneMtx", "screenSize"); each row keeps its own location record.
// "rippleFreqency" and "lampSupecular1/2" are spelled as the programs declare them.
const ShaderUniformDesc shaderUniformTable[SHADER_UNIFORM_COUNT] = {
    {0, 10, "projection", COMPONENT_FLOAT, 0, 16},
    {1, 9, "worldView", COMPONENT_FLOAT, 0, 12},
    {2, 19, "worldViewProjection", COMPONENT_FLOAT, 0, 16},
    {3, 5, "world", COMPONENT_FLOAT, 0, 16},
    {4, 21, "worldInverseTranspose", COMPONENT_FLOAT, 0, 16},
    {5, 6, "camPos", COMPONENT_FLOAT, 0, 3},
    {6, 7, "texOfs0", COMPONENT_FLOAT, 0, 2},
    {7, 7, "texOfs1", COMPONENT_FLOAT, 0, 2},
    {8, 7, "texOfs2", COMPONENT_FLOAT, 0, 2},
    {9, 7, "texOfs3", COMPONENT_FLOAT, 0, 2},
    {10, 6, "uvProj", COMPONENT_FLOAT, 0, 16},
    {11, 8, "lamp0Vec", COMPONENT_FLOAT, 0, 3},
    {12, 12, "ambientColor", COMPONENT_FLOAT, 0, 4},
    {13, 12, "diffuseColor", COMPONENT_FLOAT, 0, 4},
    {14, 14, "smplPointLight", COMPONENT_FLOAT, 0, 4},
    {15, 17, "smplPointLightPos", COMPONENT_FLOAT, 0, 3},
    {16, 13, "planeFogParam", COMPONENT_FLOAT, 0, 2},
    {17, 13, "depthFogParam", COMPONENT_FLOAT, 0, 2},
    {18, 14, "lengthFogParam", COMPONENT_FLOAT, 0, 2},
    {19, 7, "boneMtx", COMPONENT_FLOAT, 0, 60},
    {20, 7, "boneMtx", COMPONENT_FLOAT, 0, 12},
    {21, 7, "boneMtx", COMPONENT_FLOAT, 12, 12},
    {22, 7, "boneMtx", COMPONENT_FLOAT, 24, 12},
    {23, 7, "boneMtx", COMPONENT_FLOAT, 36, 12},
    {24, 7, "boneMtx", COMPONENT_FLOAT, 48, 12},
    {25, 7, "boneMtx", COMPONENT_FLOAT, 60, 12},
    {26, 7, "boneMtx", COMPONENT_FLOAT, 72, 12},
    {27, 7, "boneMtx", COMPONENT_FLOAT, 84, 12},
    {28, 7, "boneMtx", COMPONENT_FLOAT, 96, 12},
    {29, 7, "boneMtx", COMPONENT_FLOAT, 0, 384},
    {30, 7, "boneCnt", COMPONENT_INT, 0, 1},
    {31, 10, "screenSize", COMPONENT_FLOAT, 0, 2},
    {32, 13, "screenSizeInv", COMPONENT_FLOAT, 0, 2},
    {33, 10, "blurOffset", COMPONENT_FLOAT, 0, 2},
    {34, 8, "maskFlip", COMPONENT_FLOAT, 0, 1},
    {35, 7, "maskMul", COMPONENT_FLOAT, 0, 1},
    {36, 10, "clearColor", COMPONENT_FLOAT, 0, 4},
    {37, 8, "mulColor", COMPONENT_FLOAT, 0, 4},
    {38, 8, "addColor", COMPONENT_FLOAT, 0, 3},
    {39, 9, "alphaMask", COMPONENT_FLOAT, 0, 1},
    {40, 8, "uMtxTex0", COMPONENT_FLOAT, 0, 16},
    {41, 10, "normalMat0", COMPONENT_FLOAT, 0, 9},
    {42, 8, "rimColor", COMPONENT_FLOAT, 0, 3},
    {43, 8, "rimPower", COMPONENT_FLOAT, 0, 1},
    {44, 13, "planeFogColor", COMPONENT_FLOAT, 0, 4},
    {45, 13, "depthFogColor", COMPONENT_FLOAT, 0, 4},
    {46, 10, "lightColor", COMPONENT_FLOAT, 0, 3},
    {47, 9, "shininess", COMPONENT_FLOAT, 0, 1},
    {48, 13, "emissionColor", COMPONENT_FLOAT, 0, 4},
    {49, 13, "specularColor", COMPONENT_FLOAT, 0, 4},
    {50, 4, "tex0", COMPONENT_INT, 0, 1},
    {51, 4, "tex1", COMPONENT_INT, 0, 1},
    {52, 4, "tex2", COMPONENT_INT, 0, 1},
    {53, 4, "tex3", COMPONENT_INT, 0, 1},
    {54, 8, "texClip0", COMPONENT_INT, 0, 4},
    {55, 8, "texClip1", COMPONENT_INT, 0, 4},
    {56, 8, "texClip2", COMPONENT_INT, 0, 4},
    {57, 8, "texClip3", COMPONENT_INT, 0, 4},
    {58, 6, "avgLum", COMPONENT_FLOAT, 0, 1},
    {59, 6, "modLum", COMPONENT_FLOAT, 0, 1},
    {60, 10, "bloomScale", COMPONENT_FLOAT, 0, 1},
    {61, 10, "screenSize", COMPONENT_FLOAT, 0, 2},
    {62, 15, "rippleIntensity", COMPONENT_FLOAT, 0, 1},
    {63, 14, "rippleFreqency", COMPONENT_FLOAT, 0, 1},
    {64, 13, "rippleUVScale", COMPONENT_FLOAT, 0, 2},
    {65, 15, "rippleAspectInv", COMPONENT_FLOAT, 0, 1},
    {66, 11, "rippleBlend", COMPONENT_FLOAT, 0, 1},
    {67, 16, "distortIntensity", COMPONENT_FLOAT, 0, 3},
    {68, 10, "alphaBlend", COMPONENT_FLOAT, 0, 1},
    {69, 6, "trTime", COMPONENT_FLOAT, 0, 1},
    {70, 7, "trVague", COMPONENT_FLOAT, 0, 1},
    {71, 9, "lampCount", COMPONENT_INT, 0, 1},
    {72, 7, "lampPos", COMPONENT_FLOAT, 0, 24},
    {73, 7, "lampVec", COMPONENT_FLOAT, 0, 24},
    {74, 11, "lampDiffuse", COMPONENT_FLOAT, 0, 32},
    {75, 11, "lampAmbient", COMPONENT_FLOAT, 0, 32},
    {76, 14, "lampSupecular1", COMPONENT_FLOAT, 0, 32},
    {77, 14, "lampSupecular2", COMPONENT_FLOAT, 0, 32},
    {78, 13, "lampAttnParam", COMPONENT_FLOAT, 0, 32},
    {79, 13, "lampSpotParam", COMPONENT_FLOAT, 0, 24},
};
