// The cached render state: change detection, the blend word, the defaults, and the GL calls
// each part sends (through the recording GL layer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "gl_recorder.h"

namespace {

using GlCalls = std::vector<RecordedGlCall>;

// Builds an expected record. Enums and floats alike are held as doubles, so one comparison serves
// every GL call.
RecordedGlCall call(const char* name, std::vector<double> args) {
    return {name, std::move(args)};
}

TEST(RenderState, StartsAsTheGraphicsStateIsCreated) {
    const RenderState s;
    EXPECT_EQ(s.dirtyMask, 0);
    // Index 5 stands for GL_LEQUAL, but with the flag clear depthFunctionFor() answers GL_ALWAYS
    // whatever the index.
    EXPECT_EQ(s.depthFunctionIndex, 5);
    EXPECT_EQ(s.depthFunctionFlag, 0);
    EXPECT_EQ(s.depthTest, 1);
    EXPECT_EQ(s.alphaTest, 0);
    EXPECT_EQ(s.alphaReference, 128);
    EXPECT_EQ(s.blendModeWord, 0u);
}

TEST(RenderState, BlendWordSetsDepthWritesAndTheAlphaTest) {
    // The cases show how the word splits up: the low three bits choose the blend, 0x08 turns on
    // the alpha test, and 0x10 keeps depth writes on for a word that blends. 0x19 is 0x10 + 0x08 +
    // 1: blend 1, alpha test on, depth writes kept.
    struct Case {
        const char* name;
        std::uint32_t word;
        std::uint8_t depthWriteOff;
        std::uint8_t alphaTest;
    };
    const Case cases[] = {
        {"0 opaque", 0x00, 0, 0},
        {"1 alpha blending", 0x01, 1, 0},
        {"9 alpha blending with alpha test", 0x09, 1, 1},
        {"0x19 keeps depth writes", 0x19, 0, 1},
        {"0x12 additive keeps depth writes", 0x12, 0, 0},
        {"0x0F screen-like with alpha test", 0x0F, 1, 1},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, since the marks depend on what changed from the starting
        // values.
        RenderState s;
        EXPECT_TRUE(s.setBlendModeWord(c.word));
        EXPECT_EQ(s.blendModeWord, c.word) << c.name;
        EXPECT_EQ(s.depthWriteOff, c.depthWriteOff) << c.name;
        EXPECT_EQ(s.alphaTest, c.alphaTest) << c.name;
        // The reference moves from its initial 128 to 127 only matters, and is only checked, when
        // the word turns the test on.
        if (c.alphaTest) {
            EXPECT_EQ(s.alphaReference, 127) << c.name;
            EXPECT_TRUE(s.dirtyMask & RenderState::DIRTY_ALPHA_TEST) << c.name;
        }
        // The starting word is 0, so blending is marked only when the low three bits differ from
        // zero.
        EXPECT_EQ((s.dirtyMask & RenderState::DIRTY_BLEND) != 0, (c.word & 7) != 0) << c.name;
        // Depth is marked only when depthWriteOff leaves its initial 0, so 0x19 and 0x12 leave it
        // unmarked.
        EXPECT_EQ((s.dirtyMask & RenderState::DIRTY_DEPTH) != 0, c.depthWriteOff != 0) << c.name;
    }
}

TEST(RenderState, BlendWord32AloneMarksNothing) {
    RenderState s;
    // The low three bits of 32 are zero, the same as the starting word, so no change is seen even
    // though 32 has its own table entry, 8.
    s.setBlendModeWord(RenderState::BLEND_PREMULTIPLIED_WORD);
    EXPECT_EQ(s.dirtyMask, 0);
    EXPECT_EQ(blendEntryFor(32), 8);
    // Once any of the low three bits is set they decide the entry: 0x21 is 32 + 1 and gives 1, and
    // 0x0A is 8 + 2 and gives 2.
    EXPECT_EQ(blendEntryFor(0x21), 1);
    EXPECT_EQ(blendEntryFor(0x0A), 2);
}

TEST(RenderState, MergeMarksOnlyWhatMattersWithTheValuesAsTheyStand) {
    // prepare sets up both records, and mask is what self must hold after merging other into it.
    // Settings made equal on both sides are there to show that the remaining difference does or
    // does not matter.
    struct Case {
        const char* name;
        void (*prepare)(RenderState& self, RenderState& other);
        std::uint16_t mask;
    };
    const Case cases[] = {
        {"nothing differs", [](RenderState&, RenderState&) {}, 0},
        {"front face", [](RenderState&, RenderState& o) { o.frontFace = 1; },
         RenderState::DIRTY_FRONT_FACE | RenderState::DIRTY_CULL},
        {"cull mode", [](RenderState&, RenderState& o) { o.cullMode = 2; },
         RenderState::DIRTY_CULL},
        {"depth function index while depth testing is off",
         [](RenderState& s, RenderState& o) {
             // Testing and the flag match on both sides, so only the index differs, and it has no
             // effect while depth testing is off.
             s.depthTest = o.depthTest = 0;
             s.depthFunctionFlag = o.depthFunctionFlag = 1;
             o.depthFunctionIndex = 2;
         },
         0},
        {"depth function index with the flag clear",
         [](RenderState&, RenderState& o) { o.depthFunctionIndex = 2; }, 0},
        {"depth function index with the flag on",
         [](RenderState& s, RenderState& o) {
             // With the flag on in both records the index really selects the function, so this
             // time the difference is marked.
             s.depthFunctionFlag = o.depthFunctionFlag = 1;
             o.depthFunctionIndex = 2;
         },
         RenderState::DIRTY_DEPTH},
        // The flag is copied after the index, so the index is judged by the old flag.
        {"index and flag together",
         [](RenderState&, RenderState& o) {
             // The old flag is clear, so the index adds no mark of its own; DIRTY_DEPTH comes from
             // the flag changing.
             o.depthFunctionFlag = 1;
             o.depthFunctionIndex = 2;
         },
         RenderState::DIRTY_DEPTH},
        {"depth writes while depth testing is off",
         [](RenderState& s, RenderState& o) {
             s.depthTest = o.depthTest = 0;
             o.depthWriteOff = 1;
         },
         0},
        {"depth test", [](RenderState&, RenderState& o) { o.depthTest = 0; },
         RenderState::DIRTY_DEPTH},
        {"alpha references while both tests are off",
         [](RenderState&, RenderState& o) { o.alphaReference = 127; }, 0},
        {"alpha references while both tests are on",
         [](RenderState& s, RenderState& o) {
             // The same reference change as in the case before, now marked because the test that
             // uses it is on.
             s.alphaTest = o.alphaTest = 1;
             o.alphaReference = 127;
         },
         RenderState::DIRTY_ALPHA_TEST},
        {"blend mode bits", [](RenderState&, RenderState& o) { o.blendModeWord = 2; },
         RenderState::DIRTY_BLEND},
        {"blend word 32 against 0", [](RenderState&, RenderState& o) { o.blendModeWord = 32; }, 0},
        {"the other record's mask", [](RenderState&, RenderState& o) { o.dirtyMask = 0x40; }, 0x40},
    };
    for (const Case& c : cases) {
        RenderState self;
        RenderState other;
        c.prepare(self, other);
        self.merge(other);
        EXPECT_EQ(self.dirtyMask, c.mask) << c.name;
        // Values are copied even when their change is not marked, so a later change is compared
        // with the current values and not with stale ones.
        EXPECT_EQ(self.depthFunctionIndex, other.depthFunctionIndex) << c.name;
        EXPECT_EQ(self.blendModeWord, other.blendModeWord) << c.name;
    }
}

TEST(RenderState, DepthFunctionTable) {
    EXPECT_EQ(depthFunctionFor(0, 1), GLenum(GL_NEVER));
    EXPECT_EQ(depthFunctionFor(5, 1), GLenum(GL_LEQUAL));
    EXPECT_EQ(depthFunctionFor(7, 1), GLenum(GL_GEQUAL));
    EXPECT_EQ(depthFunctionFor(8, 1), GLenum(GL_ALWAYS));
    // Every index checked from 8 up falls back to GL_ALWAYS.
    EXPECT_EQ(depthFunctionFor(255, 1), GLenum(GL_ALWAYS));
    // A clear flag overrides the index.
    EXPECT_EQ(depthFunctionFor(4, 0), GLenum(GL_ALWAYS));
}

class RenderStateGl : public ::testing::Test {
protected:
    // Sets the GL version the tests run under to 2.1, where the separate blend functions and
    // equations are expected.
    ScopedGlVersion version{2.1f, 1.2f};
    GlRecorder recorder;
};

TEST_F(RenderStateGl, BlendWord9SendsDepthWritesOffAndTheAlphaTestOn) {
    RenderState s;
    s.setBlendModeWord(9);
    s.applyDirty();
    // applyDirty() clears the marks once it has sent the parts.
    EXPECT_EQ(s.dirtyMask, 0);
    // The parts go out in a fixed order: blending, alpha test, depth. The alpha limit is 0.4 here
    // and 0.1 for word 0x19, though both words leave the reference at 127, so the limit is not
    // simply 127 / 255. It is written as a float because 0.4f widened to double differs from 0.4.
    const GlCalls expected = {
        call("enable", {GL_BLEND}),
        call("blendFuncSeparate",
             {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}),
        call("blendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD}),
        call("enable", {GL_ALPHA_TEST}),
        call("alphaFunc", {GL_GEQUAL, 0.4f}),
        call("getError", {}),
        call("enable", {GL_DEPTH_TEST}),
        call("depthMask", {GL_FALSE}),
        call("depthFunc", {GL_ALWAYS}), // the depth-function flag is still clear
    };
    EXPECT_EQ(recorder.calls(), expected);
}

TEST_F(RenderStateGl, BlendWord0x19KeepsDepthWrites) {
    RenderState s;
    // Needed for two reasons: 0x19 leaves depthWriteOff at 0 and so would not mark depth by
    // itself, and with the flag on index 5 is sent as GL_LEQUAL instead of GL_ALWAYS.
    s.setDepthFunctionFlag(1);
    s.setBlendModeWord(0x19);
    s.applyDirty();
    const GlCalls expected = {
        call("enable", {GL_BLEND}),
        call("blendFuncSeparate",
             {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}),
        call("blendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD}),
        call("enable", {GL_ALPHA_TEST}),
        call("alphaFunc", {GL_GEQUAL, 0.1f}),
        call("getError", {}),
        call("enable", {GL_DEPTH_TEST}),
        call("depthMask", {GL_TRUE}),
        call("depthFunc", {GL_LEQUAL}),
    };
    EXPECT_EQ(recorder.calls(), expected);
}

TEST_F(RenderStateGl, EachPartSendsOnlyWhenMarkedAndInDrawOrder) {
    RenderState s;
    s.applyDirty();
    EXPECT_TRUE(recorder.calls().empty()) << "nothing marked, nothing sent";

    s.setCullMode(1);
    s.setFrontFace(1);
    s.setDepthTest(0);
    // Blending and the alpha test still have their initial values, so they are sent only because
    // everything is marked here.
    s.markDirty(RenderState::DIRTY_ALL);
    s.applyDirty();
    // Blend entry 0 enables blending with factors one and zero, which replaces the target colour,
    // rather than disabling it. With depth testing off, depth writes go off as well and no
    // depthFunc follows.
    const GlCalls expected = {
        call("frontFace", {GL_CW}),
        call("enable", {GL_CULL_FACE}),
        call("cullFace", {GL_FRONT}),
        call("enable", {GL_BLEND}),
        call("blendFuncSeparate", {GL_ONE, GL_ZERO, GL_ZERO, GL_ZERO}),
        call("blendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD}),
        call("disable", {GL_ALPHA_TEST}),
        call("getError", {}),
        call("depthMask", {GL_FALSE}),
        call("disable", {GL_DEPTH_TEST}),
    };
    EXPECT_EQ(recorder.calls(), expected);

    // Forgets the calls so far, so the list below holds only what the cull change causes.
    recorder.clear();
    // Mode 2 disables culling. A cull change alone sends the front face again too, but nothing for
    // blending, alpha test or depth.
    s.setCullMode(2);
    s.applyDirty();
    EXPECT_EQ(recorder.calls(),
              (GlCalls{call("frontFace", {GL_CW}), call("disable", {GL_CULL_FACE})}));
}

TEST_F(RenderStateGl, TheBlendTableEntries) {
    struct Case {
        std::uint32_t word;
        RecordedGlCall factors;
        RecordedGlCall equations;
    };
    // Word 3 subtracts the source colour from the target while alpha is still added. Word 32
    // reaches table entry 8 and not entry 0, although its low three bits are zero.
    const Case cases[] = {
        {3, call("blendFuncSeparate", {GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE}),
         call("blendEquationSeparate", {GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD})},
        {4, call("blendFuncSeparate", {GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}),
         call("blendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD})},
        {7,
         call("blendFuncSeparate",
              {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}),
         call("blendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD})},
        {32, call("blendFuncSeparate", {GL_ONE, GL_SRC_ALPHA, GL_ONE, GL_ONE}),
         call("blendEquationSeparate", {GL_FUNC_ADD, GL_FUNC_ADD})},
    };
    for (const Case& c : cases) {
        recorder.clear();
        RenderState s;
        // The field is set and applyBlend() called directly, past the dirty marks; word 32 would
        // otherwise mark nothing and never be sent.
        s.blendModeWord = c.word;
        s.applyBlend();
        EXPECT_EQ(recorder.calls(), (GlCalls{call("enable", {GL_BLEND}), c.factors, c.equations}))
            << c.word;
    }
}

TEST_F(RenderStateGl, BeforeGl12OnlyTheRgbFactorsAreSent) {
    // Takes the place of the fixture's 2.1 for the rest of this test.
    ScopedGlVersion old(1.1f);
    RenderState s;
    s.blendModeWord = 2;
    s.applyBlend();
    // Word 2 is sent as a plain blendFunc with two factors, and no blend equation is sent at all.
    EXPECT_EQ(recorder.calls(),
              (GlCalls{call("enable", {GL_BLEND}), call("blendFunc", {GL_SRC_ALPHA, GL_ONE})}));
}

TEST_F(RenderStateGl, DepthIndexEightOrMoreAppliesAlways) {
    RenderState s;
    // With the flag clear the result would be GL_ALWAYS for any index, so it must be on for the
    // index to be what is tested.
    s.depthFunctionFlag = 1;
    s.depthFunctionIndex = 8;
    s.applyDepth();
    // The depth function is the last call the depth part sends.
    EXPECT_EQ(recorder.calls().back(), call("depthFunc", {GL_ALWAYS}));
}

TEST(RenderStateDefaults, ThreeDAndTwoDDefaults) {
    RGraphicsSystem gs;
    // The default functions take no state argument; their effect is read back through this
    // reference into the graphics system.
    RenderState& s = gs.renderState();
    // Any slot other than 0 will do: it makes the reset to 0 by the 3D default visible.
    setCurrentShaderSlot(7);
    applyDefault3dRenderState();
    EXPECT_EQ(currentShaderSlot(), 0);
    EXPECT_EQ(s.dirtyMask, RenderState::DIRTY_ALL);
    EXPECT_EQ(s.alphaTest, 1);
    EXPECT_EQ(s.alphaReference, 127);
    EXPECT_EQ(s.depthTest, 1);
    EXPECT_EQ(s.depthWriteOff, 0);
    EXPECT_EQ(s.depthFunctionFlag, 1);
    // Checked through the lookup, so the test fixes the resulting GL function and not the index
    // behind it.
    EXPECT_EQ(depthFunctionFor(s.depthFunctionIndex, s.depthFunctionFlag), GLenum(GL_LEQUAL));

    setCurrentShaderSlot(7);
    // A non-zero word, so that the 2D default can be seen to clear it.
    s.blendModeWord = 5;
    applyDefault2dRenderState();
    EXPECT_EQ(currentShaderSlot(), 7) << "the 2D default keeps the program";
    EXPECT_EQ(s.alphaTest, 0);
    EXPECT_EQ(s.blendModeWord, 0u);
    EXPECT_EQ(s.depthTest, 1);
    EXPECT_EQ(s.depthWriteOff, 1);
    EXPECT_EQ(depthFunctionFor(s.depthFunctionIndex, s.depthFunctionFlag), GLenum(GL_NEVER));
    EXPECT_EQ(s.dirtyMask, RenderState::DIRTY_ALL);
    // The current slot is set through a free function and not through gs, so it is put back to 0
    // before the rest of the test.
    setCurrentShaderSlot(0);

    // Marks DIRTY_PARTS rather than DIRTY_ALL and leaves the depth function as in a new state,
    // index 5 with the flag clear. The alpha reference reads 127, where a new state has 128.
    s.resetForFrame();
    EXPECT_EQ(s.dirtyMask, RenderState::DIRTY_PARTS);
    EXPECT_EQ(s.depthFunctionIndex, 5);
    EXPECT_EQ(s.depthFunctionFlag, 0);
    EXPECT_EQ(s.alphaReference, 127);

    // The free function works on the same state as s: 9 is 0x08 + 1, and its 0x08 bit shows up as
    // the alpha test being on.
    EXPECT_TRUE(setBlendModeWord(9));
    EXPECT_EQ(s.alphaTest, 1);
}

} // namespace
