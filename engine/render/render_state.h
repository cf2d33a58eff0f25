// The cached GL render state (face culling, depth, alpha test, blending) with a dirty mask, so
// that a draw sends only what changed. The graphics state holds the one that mirrors GL; the 2D
// pipeline and render-target passes keep records of the same shape and merge them in.
#pragma once

#include <cstdint>

// One blend mode (GL equations and factors): blending is always enabled.
struct BlendTableEntry {
    std::uint32_t rgbEquation;
    std::uint32_t alphaEquation;
    std::uint32_t rgbSource;
    std::uint32_t rgbDestination;
    std::uint32_t alphaSource;
    std::uint32_t alphaDestination;
};

// Entries 0 opaque (alpha written as 0), 1 alpha blending, 2 additive, 3 subtractive,
// 4 multiplicative, 5 inverting, 6 and 7 screen-like, 8 (the word 32) premultiplied-style.
extern const BlendTableEntry blendTable[9];
// Depth-write-off per blend word bits 0-2: only the opaque mode keeps depth writes on.
extern const std::uint8_t blendDepthWriteOffTable[8];

// The GL depth function of an index (GL_NEVER, ALWAYS, EQUAL, NOTEQUAL, LESS, LEQUAL, GREATER,
// GEQUAL); GL_ALWAYS for an index of 8 or more or a clear depth-function flag.
std::uint32_t depthFunctionFor(std::uint8_t index, std::uint8_t flag);
// The blend table entry of a word: 8 for the word 32, else bits 0-2.
int blendEntryFor(std::uint32_t word);

struct RenderState {
    static constexpr std::uint16_t DIRTY_FRONT_FACE = 0x01;
    static constexpr std::uint16_t DIRTY_CULL = 0x02;
    static constexpr std::uint16_t DIRTY_DEPTH = 0x04;
    static constexpr std::uint16_t DIRTY_ALPHA_TEST = 0x08;
    static constexpr std::uint16_t DIRTY_BLEND = 0x10;
    static constexpr std::uint16_t DIRTY_PARTS = 0x1F;
    static constexpr std::uint16_t DIRTY_ALL = 0xFF;

    // Blend word bits besides the mode index, honoured by setBlendModeWord.
    static constexpr std::uint32_t BLEND_ALPHA_TEST = 0x08;
    static constexpr std::uint32_t BLEND_DEPTH_WRITE = 0x10;
    static constexpr std::uint32_t BLEND_PREMULTIPLIED_WORD = 32;
    // The reference that the blend word and the defaults give the alpha test.
    static constexpr std::uint8_t DEFAULT_ALPHA_REFERENCE = 127;

    std::uint16_t dirtyMask = 0;
    std::uint8_t frontFace = 0;          // 1: clockwise front faces; else counter-clockwise
    std::uint8_t cullMode = 0;           // 0 back faces, 1 front faces, 2 none
    std::uint8_t depthWriteOff = 0;      // nonzero: depth writes off
    std::uint8_t depthFunctionIndex = 5; // GL_LEQUAL
    std::uint8_t depthFunctionFlag = 0;  // zero: the depth function is GL_ALWAYS
    std::uint8_t depthTest = 1;
    std::uint8_t alphaTest = 0;
    std::uint8_t alphaReference = 128; // compared for change detection only
    std::uint32_t blendModeWord = 0;

    void markDirty(std::uint16_t bits) { dirtyMask |= bits; }

    // Each setter copies a differing value and marks what GL has to be told: depth bytes mark
    // the depth part only where they matter with the values as they stand (depth testing on,
    // and for the index also the function flag).
    void setFrontFace(std::uint8_t value);
    void setCullMode(std::uint8_t value);
    void setDepthWriteOff(std::uint8_t value);
    void setDepthFunctionIndex(std::uint8_t value);
    void setDepthFunctionFlag(std::uint8_t value);
    void setDepthTest(std::uint8_t value);
    // Copies test and reference when the test differs, or both are on with other references.
    void setAlphaTest(std::uint8_t on, std::uint8_t reference);
    // Stores the word; marks blending only when bits 0-2 change (0 to 32 alone marks nothing).
    void setBlendWord(std::uint32_t word);

    // Takes over another record's values field by field, marking as the setters do, then ORs
    // its dirty mask into this one.
    void merge(const RenderState& other);
    // The word's blend mode, with depth writes from the mode's table entry unless bit 4 asks
    // for them, and the alpha test (reference 127) as bit 3 says. Always true.
    bool setBlendModeWord(std::uint32_t word);

    // The values for a 3D pass: alpha test on (127), blend word 0, depth test and writes on,
    // depth function GL_LEQUAL; everything marked.
    void setDefault3d();
    // The values for a 2D pass: alpha test off, blend word 0, depth test on with writes off and
    // depth function GL_NEVER; everything marked.
    void setDefault2d();
    // The state at the start of a frame's resources: the five parts marked, depth bytes as
    // constructed, blend word 0, alpha test off with reference 127.
    void resetForFrame();

    // Each sends its part through glCalls() and clears its bits.
    void applyCull();
    void applyDepth();
    void applyAlphaTest();
    void applyBlend();
    // The marked parts in draw order: cull, blend, alpha test, depth.
    void applyDirty();
};

// On the graphics state's record (nothing without a graphics state). The 3D default also
// forgets the current shader slot, so the next bind sends its program.
bool setBlendModeWord(std::uint32_t word);
void applyDefault3dRenderState();
void applyDefault2dRenderState();
