// The shader slot tables, the registry with programs switched off (no GL needed), and with a
// real context: all built-in programs compile and link, and their names resolve.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"
#include "engine/render/shader_registry.h"
#include "engine/render/shader_tables.h"
#include "engine/render/vertex_layout.h"
#include "gl_recorder.h"
#include "gl_test_context.h"
#include "shader_test_support.h"
#include "tests/support/small_heaps.h"

namespace {

// Checks the slot and uniform tables as plain data, then drives the registry inside an
// RGraphicsSystem, first with programs off and then inside an open GL context. Both fixtures give
// the registry a loader over the built-in archive, in which a test can hide or replace single
// sources before calling build(); shaders, layouts and failures are read after that. The current
// shader slot outlives a single bind, so the binding tests set it to 0 before they start and again
// when they end. Names are char16_t and pass through narrow, which keeps one char per unit and
// turns null into an empty string, to be printed in failure messages.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A name that is not found gives 0, the same result as NONE, so the return value alone cannot tell
// the two apart. The last rows cover wrong case, a trailing space, an empty name and a console
// name that has no slot although its PS4 counterpart does.
TEST(ShaderTables, SlotNamesLookUpExactlyAndCaseSensitively) {
    struct Case {
        const char16_t* name;
        int slot;
    };
    const Case cases[] = {
        {u"NONE", 0},
        {u"SPRITE_PC", 1},
        {u"BONE_PC", 5},
        {u"YUV_TO_RGB_PC", 18},
        {u"DT3_SKY_SPHERE_PC", 22},
        {u"SPRITE_VITA", 23},
        {u"DT3_SKY_SPHERE_VITA", 42},
        {u"SPRITE_3DS", 43},
        {u"FS_LIGHTING_UVANIM_3DS", 50},
        {u"SPRITE_PS3", 51},
        {u"DT3_SKY_SPHERE_PS3", 69},
        {u"SPRITE_PS4", 70},
        {u"YUV_TO_RGB_PS4", 85},
        {u"DT3_SKY_SPHERE_PS4", 89},
        {u"sprite_pc", 0},
        {u"Sprite_PC", 0},
        {u"SPRITE_PC ", 0},
        {u"", 0},
        {u"YUV_TO_RGB_PS3", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shaderSlotFromName(c.name), c.slot) << narrow(c.name);
}

TEST(ShaderTables, ConsoleRowsHaveNoProgramAndPcRowsNameArchivePaths) {
    for (int slot = 0; slot < SHADER_SLOT_COUNT; ++slot) {
        const ShaderSlotDesc& row = shaderSlotTable[slot];
        ASSERT_NE(row.name, nullptr) << slot;
        const bool compiled = slot >= 1 && slot <= 22;
        // The view compares the text and not the pointer, so each row needs a vertexPath that is
        // not null, even where no program exists. Slot 0 and slots 23 upwards carry the fixed
        // pipeline path and a null fragmentPath.
        EXPECT_EQ(std::u16string_view(row.vertexPath) == FIXED_PIPELINE_PATH, !compiled) << slot;
        EXPECT_EQ(row.fragmentPath != nullptr, compiled) << slot;
    }
}

TEST(ShaderTables, UniformRowsAreNumberedAndSpelledAsTheProgramsDeclareThem) {
    for (int i = 0; i < SHADER_UNIFORM_COUNT; ++i) {
        const ShaderUniformDesc& row = shaderUniformTable[i];
        // Code indexes this table directly with the UNIFORM_ constants, so a row that is moved
        // without its id would describe another uniform.
        EXPECT_EQ(row.id, i);
        // The stored length leaves out the terminating zero.
        EXPECT_EQ(row.nameLength, std::strlen(row.name)) << row.name;
    }
    // GL finds a uniform by its exact text. Tidying these spellings in the table alone would make
    // the lookup return -1, so the table and the GLSL sources have to change together.
    EXPECT_STREQ(shaderUniformTable[UNIFORM_RIPPLE_FREQENCY].name, "rippleFreqency");
    EXPECT_STREQ(shaderUniformTable[76].name, "lampSupecular1");
    EXPECT_STREQ(shaderUniformTable[77].name, "lampSupecular2");
    EXPECT_STREQ(shaderUniformTable[UNIFORM_SCREEN_SIZE_2].name, "screenSize");
    EXPECT_EQ(shaderUniformTable[UNIFORM_BONE_CNT].type, COMPONENT_INT);
    EXPECT_EQ(shaderUniformTable[UNIFORM_TEX_CLIP0].count, 4);
    // The whole range of bone rows carries one name; TheBoneMatrixRowsShareOneLocation shows what
    // that means in a linked program.
    for (int i = UNIFORM_BONE_MTX_FIRST; i <= UNIFORM_BONE_MTX_LAST; ++i)
        EXPECT_STREQ(shaderUniformTable[i].name, "boneMtx");
    // Nine rows step by 12, from offset 0 in row 20 to 96 in row 28.
    for (int i = 20; i <= 28; ++i)
        EXPECT_EQ(shaderUniformTable[i].offset, 12 * (i - 20));
    EXPECT_EQ(shaderUniformTable[29].count, 384);
}

// The registry over the built-in archive, programs switched off unless a test turns them on.
class ShaderRegistryOff : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so a lost archive shows up as one
    // clear failure instead of many missing sources.
    void SetUp() override {
        loader = OverridingLoader::overBuiltinArchive();
        ASSERT_TRUE(loader->hasArchive());
        registry().setSourceLoader(loader);
    }
    RShaderRegistry& registry() { return gs.shaderRegistry(); }

    // Members are destroyed in reverse order: gs, then loader, then heaps. Keep heaps first so
    // that it outlives both of the others.
    SmallHeaps heaps;
    RRef<OverridingLoader> loader;
    RGraphicsSystem gs;
};

TEST_F(ShaderRegistryOff, EveryPcSourceIsInTheBuiltInArchive) {
    EXPECT_TRUE(loader->exists(RShaderRegistry::DEFINITION_PATH));
    for (int slot = 1; slot <= 22; ++slot) {
        EXPECT_TRUE(loader->exists(shaderSlotTable[slot].vertexPath)) << slot;
        EXPECT_TRUE(loader->exists(shaderSlotTable[slot].fragmentPath)) << slot;
    }
}

TEST_F(ShaderRegistryOff, LayoutsFollowTheDescriptorsWithoutGaps) {
    struct Case {
        int slot;
        std::uint32_t stride;
        std::uint32_t count;
    };
    // Slots without a program have layouts too: 29, 58 and 80 hold a single attribute in 8 bytes,
    // and 42 has five attributes in 56.
    const Case cases[] = {
        {1, 36, 3},  {9, 36, 3},  {18, 36, 3}, {4, 48, 4},  {22, 48, 4}, {5, 100, 7},
        {6, 112, 8}, {20, 44, 4}, {21, 44, 4}, {29, 8, 1},  {58, 8, 1},  {80, 8, 1},
        {42, 56, 5}, {46, 32, 3}, {47, 52, 4}, {85, 36, 3}, {89, 56, 5},
    };
    // Programs are off here, so this also shows that build() makes the layouts independently of
    // compiling.
    registry().build();
    for (const Case& c : cases) {
        const VertexLayout* layout = registry().layout(c.slot);
        ASSERT_NE(layout, nullptr) << c.slot;
        EXPECT_EQ(layout->stride, c.stride) << c.slot;
        EXPECT_EQ(layout->attributeCount, c.count) << c.slot;
        // Running sum of the attribute sizes: each attribute has to begin exactly where the one
        // before it ended.
        std::uint32_t offset = 0;
        for (std::uint32_t i = 0; i < layout->attributeCount; ++i) {
            EXPECT_EQ(layout->attribute(i).offset, offset) << c.slot << " attribute " << i;
            offset += layout->attribute(i).byteSize;
        }
    }
    // NONE has no layout, and a number outside the table gives null, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(registry().layout(0), nullptr);
    EXPECT_EQ(registry().layout(90), nullptr);
    EXPECT_EQ(registry().layout(-1), nullptr);
    EXPECT_EQ(registry().layout(256), nullptr);

    const VertexLayout* skin = registry().layout(5);
    ASSERT_NE(skin, nullptr);
    EXPECT_STREQ(skin->attribute(5).name, "aBlendIndex");
    // Attributes 5 and 6 are the last two of the seven, so starting at 68 leaves them the final 32
    // bytes of the 100 byte vertex.
    EXPECT_EQ(skin->attribute(5).offset, 68u);
    EXPECT_EQ(skin->attribute(5).type, COMPONENT_INT);
    EXPECT_EQ(skin->attribute(5).elementSize, 4);
    EXPECT_EQ(skin->attribute(5).usage, USAGE_BLEND_INDEX);
    EXPECT_STREQ(skin->attribute(6).name, "aBlendIndex2");
}

// Switched off, a slot still gets an RShader that counts as built, but its program is 0. Code that
// needs a real GL program has to look at program(), since neither a non-null shader nor isBuilt()
// proves that one exists.
TEST_F(ShaderRegistryOff, WithProgramsSwitchedOffEverySlotHasNoProgram) {
    registry().build();
    EXPECT_EQ(registry().shaderAt(0).get(), nullptr) << "NONE never has an RShader";
    for (int slot = 1; slot < SHADER_SLOT_COUNT; ++slot) {
        RRef<RShader> shader = registry().shaderAt(slot);
        ASSERT_TRUE(shader) << slot;
        EXPECT_TRUE(shader->isBuilt());
        EXPECT_EQ(shader->slot(), slot);
        EXPECT_EQ(shader->row(), &shaderSlotTable[slot]);
        EXPECT_EQ(shader->program(), 0u) << slot;
        // Type and count are -1 here as well as the location. That differs from a linked program
        // lacking a name, where only the location is -1.
        for (int u = 0; u < SHADER_UNIFORM_COUNT; ++u) {
            EXPECT_EQ(shader->uniform(u).location, -1);
            EXPECT_EQ(shader->uniform(u).type, -1);
            EXPECT_EQ(shader->uniform(u).count, -1);
        }
    }
    EXPECT_EQ(registry().shaderAt(90).get(), nullptr);
    EXPECT_EQ(registry().shaderAt(-1).get(), nullptr);
    EXPECT_EQ(registry().shaderAt(1000).get(), nullptr);
    // Leaving programs out on purpose is not recorded as a failure.
    EXPECT_TRUE(registry().buildFailures().empty());

    // releaseAll drops the layouts together with the shaders, so both getters return null until
    // the next build().
    registry().releaseAll();
    EXPECT_EQ(registry().shaderAt(1).get(), nullptr);
    EXPECT_EQ(registry().layout(1), nullptr);
}

// The switch alone is not enough: build() also looks at the GLSL support reported at that moment,
// so the version has to be lowered before the call. GL ignores writes to location -1, which lets
// callers set uniforms on such a slot without a special case.
TEST_F(ShaderRegistryOff, AContextWithoutGlslGivesProgramLessSlotsEvenWhenSwitchedOn) {
    ScopedGlVersion gl14(1.4f);
    gs.setShaderProgramsEnabled(true);
    registry().build();
    for (int slot = 1; slot < SHADER_SLOT_COUNT; ++slot) {
        RRef<RShader> shader = registry().shaderAt(slot);
        ASSERT_TRUE(shader) << slot;
        EXPECT_EQ(shader->program(), 0u);
        EXPECT_EQ(shader->uniform(UNIFORM_WORLD_VIEW_PROJECTION).location, -1);
    }
}

TEST_F(ShaderRegistryOff, StoringTheDefinition) {
    struct Case {
        const char* name;
        const char* text; // null: no block
        bool accepted;
    };
    // The cases run in order on one registry. The "null" case follows an accepted table, so it
    // also shows that a refused definition does not leave the earlier one in force.
    const Case cases[] = {
        {"no block", nullptr, true},
        {"a table", R"({"@fileType": "kqlib/shaderDef", "programs": []})", true},
        {"null", "null", false},
        {"false", "false", false},
        {"broken text", "{\"programs\": [", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry().setDefinition(c.text ? blockOf(c.text) : nullptr), c.accepted)
            << c.name;
        // isDefined() follows the last setDefinition call, and passing no block counts as defined.
        EXPECT_EQ(registry().isDefined(), c.accepted) << c.name;
    }
    EXPECT_TRUE(registry().setDefinition(registry().readSource(RShaderRegistry::DEFINITION_PATH)));
    EXPECT_TRUE(registry().definition().isTable());

    // The slots are built whatever the definition said; a new definition drops them.
    registry().build();
    EXPECT_TRUE(registry().shaderAt(1));
    // Even an accepted definition empties the slots, so build() has to be called again before
    // shaderAt gives anything.
    EXPECT_TRUE(registry().setDefinition(nullptr));
    EXPECT_FALSE(registry().shaderAt(1));
    // This one is refused, yet the build() after it still fills the slots.
    EXPECT_FALSE(registry().setDefinition(blockOf("null")));
    registry().build();
    EXPECT_TRUE(registry().shaderAt(1));
}

TEST_F(ShaderRegistryOff, SourceTextIsSevenBitWithATerminatingZero) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // A byte order mark is dropped and each character outside ASCII becomes a single question
    // mark, however many bytes it took: C3 A9 and F0 9F 98 80 both give one. The UTF-16 strings
    // carry an explicit length because they contain zero bytes, and the first is split after its
    // mark because the letter a would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"plain", "void main() {}", "void main() {}"},
        {"UTF-8 mark", "\xEF\xBB\xBFx\xC3\xA9y", "x?y"},
        {"four-byte character", "x\xF0\x9F\x98\x80y", "x?y"},
        {"UTF-16LE mark",
         std::string("\xFF\xFE"
                     "a\0\xE9\0b\0",
                     8),
         "a?b"},
        {"UTF-16BE mark", std::string("\xFE\xFF\0a\0b", 6), "ab"},
    };
    for (const Case& c : cases) {
        RRef<RMemBlock> text = shaderSourceToText(blockOf(c.bytes));
        ASSERT_TRUE(text) << c.name;
        // The size includes the terminating zero: "x?y" makes a block of 4 bytes.
        ASSERT_EQ(text->size(), c.text.size() + 1) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->data()), c.text.size()), c.text)
            << c.name;
        EXPECT_EQ(text->data()[c.text.size()], 0) << c.name;
    }
}

TEST_F(ShaderRegistryOff, BindingTheSameSlotTwiceMakesOneGlCall) {
    ScopedGlVersion gl20(2.0f, 1.3f);
    GlRecorder recorder;
    registry().build();
    // Without this, a slot left over from earlier binding could equal 2 and the first bind would
    // be skipped.
    setCurrentShaderSlot(0);
    RRef<RShader> two = registry().shaderAt(2);
    RRef<RShader> three = registry().shaderAt(3);
    ASSERT_TRUE(two && three);

    // The mask is cleared so that the alpha test bit seen below can only come from this bind.
    gs.renderState().dirtyMask = 0;
    two->bind();
    EXPECT_EQ(currentShaderSlot(), 2);
    EXPECT_TRUE(gs.renderState().dirtyMask & RenderState::DIRTY_ALPHA_TEST);
    gs.renderState().dirtyMask = 0;
    two->bind();
    // The second bind of the same slot adds no call, so the count stays at 1.
    EXPECT_EQ(recorder.count("useProgram"), 1);
    EXPECT_EQ(gs.renderState().dirtyMask, 0) << "an unchanged program invalidates nothing";

    // Programs are off, so slots 2 and 3 both have program 0 and still the call is made: the test
    // for a change compares slots and not program numbers.
    three->bind();
    EXPECT_EQ(recorder.count("useProgram"), 2);
    // Forgetting the slot (the 3D default does) forces the next bind.
    applyDefault3dRenderState();
    EXPECT_EQ(currentShaderSlot(), 0);
    // Slot 3 was bound last, but the current slot now reads 0, so the same bind is sent again and
    // the count goes from 2 to 3.
    three->bind();
    EXPECT_EQ(recorder.count("useProgram"), 3);
    setCurrentShaderSlot(0);
}

TEST_F(ShaderRegistryOff, WithoutGlslBindingSendsNoProgramButStillTracksTheSlot) {
    ScopedGlVersion gl14(1.4f);
    GlRecorder recorder;
    registry().build();
    setCurrentShaderSlot(0);
    // The slot is recorded although no GL call goes out, so code that reads currentShaderSlot()
    // works the same without GLSL.
    registry().shaderAt(4)->bind();
    EXPECT_EQ(recorder.count("useProgram"), 0);
    EXPECT_EQ(currentShaderSlot(), 4);
    setCurrentShaderSlot(0);
}

// With a real context and programs switched on.
class ShaderRegistryGl : public ::testing::Test {
protected:
    // The context has to be open before the graphics system is created and its programs are built.
    // Without a display the test is skipped before gs exists.
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        // The sources written out in these tests start with #version 130, so a lower GLSL version
        // could not compile them.
        ASSERT_GE(glCapabilities().glslVersion, 1.3f);
        gs = std::make_unique<RGraphicsSystem>();
        gs->setShaderProgramsEnabled(true);
        loader = OverridingLoader::overBuiltinArchive();
        registry().setSourceLoader(loader);
    }
    // gtest runs this after a skipped or failed SetUp too, when gs and loader may still be empty
    // and the context unopened.
    void TearDown() override {
        gs.reset(); // programs go while the context exists
        loader.reset();
        gl.close();
    }
    RShaderRegistry& registry() { return gs->shaderRegistry(); }

    // Adds one failure per message, so a single run lists each broken program with its log instead
    // of just a count.
    void expectNoFailures() {
        for (const ShaderBuildFailure& f : registry().buildFailures())
            ADD_FAILURE() << f.message;
    }

    SmallHeaps heaps;
    GlTestContext gl;
    RRef<OverridingLoader> loader;
    // A pointer and not a plain member, because the object has to be created after the context
    // opens and destroyed before it closes, both within the life of the fixture.
    std::unique_ptr<RGraphicsSystem> gs;
};

TEST_F(ShaderRegistryGl, AllBuiltInProgramsCompileAndLink) {
    registry().build();
    expectNoFailures();
    EXPECT_EQ(registry().shaderAt(0).get(), nullptr);
    for (int slot = 1; slot < SHADER_SLOT_COUNT; ++slot) {
        RRef<RShader> shader = registry().shaderAt(slot);
        ASSERT_TRUE(shader) << slot;
        // Slots 23 upwards still get an RShader, but with program 0.
        EXPECT_EQ(shader->program() != 0, slot <= 22) << narrow(shaderSlotTable[slot].name);
    }
    // Attributes sit at their layout position (or are unused by the program).
    for (int slot = 1; slot <= 22; ++slot) {
        const GLuint program = registry().shaderAt(slot)->program();
        const VertexLayout* layout = registry().layout(slot);
        ASSERT_NE(layout, nullptr);
        for (std::uint32_t i = 0; i < layout->attributeCount; ++i) {
            // GL reports -1 for an attribute the linked program does not use, so that is accepted;
            // any other value has to equal the attribute's index in the layout.
            const GLint location = glGetAttribLocation(program, layout->attribute(i).name);
            EXPECT_TRUE(location == static_cast<GLint>(i) || location == -1)
                << slot << " " << layout->attribute(i).name << " at " << location;
        }
    }
    // The loop would also pass if GL reported -1 throughout, so these two pin attributes that are
    // known to be in use.
    EXPECT_EQ(glGetAttribLocation(registry().shaderAt(1)->program(), "aColor"), 1);
    EXPECT_EQ(glGetAttribLocation(registry().shaderAt(5)->program(), "aBlendIndex"), 5);
}

TEST_F(ShaderRegistryGl, TheNamesEachProgramUsesResolve) {
    struct Case {
        int slot;
        int uniform;
    };
    // Each row pairs a slot with a uniform its program really uses. GL gives -1 for one that is
    // declared but has no effect, so removing the last use from a shader source makes its row
    // fail.
    const Case used[] = {
        {1, UNIFORM_WORLD_VIEW_PROJECTION},
        {1, UNIFORM_MUL_COLOR},
        {1, UNIFORM_ADD_COLOR},
        {1, UNIFORM_TEX0 + 1},
        {2, UNIFORM_LENGTH_FOG_PARAM},
        {3, UNIFORM_MTX_TEX0},
        {4, UNIFORM_LAMP_COUNT},
        {4, 76}, // lampSupecular1
        {4, 77}, // lampSupecular2
        {4, UNIFORM_RIM_POWER},
        {9, UNIFORM_BLUR_OFFSET},
        {9, UNIFORM_BLOOM_SCALE},
        {10, UNIFORM_AVG_LUM},
        {11, UNIFORM_SCREEN_SIZE_INV},
        {14, UNIFORM_RIPPLE_FREQENCY},
        {14, UNIFORM_RIPPLE_ASPECT_INV},
        {15, UNIFORM_MTX_TEX0},
        {16, UNIFORM_DISTORT_INTENSITY},
        {16, UNIFORM_TEX0 + 2},
        {17, UNIFORM_TR_VAGUE},
        {19, UNIFORM_PLANE_FOG_COLOR},
        {19, UNIFORM_SMPL_POINT_LIGHT_POS},
        {20, UNIFORM_UV_PROJ},
        {20, UNIFORM_TEX_OFS0 + 1},
        {22, UNIFORM_LAMP0_VEC},
    };
    registry().build();
    expectNoFailures();
    for (const Case& c : used) {
        RRef<RShader> shader = registry().shaderAt(c.slot);
        ASSERT_TRUE(shader);
        const ShaderUniformLocation& u = shader->uniform(c.uniform);
        EXPECT_NE(u.location, -1) << c.slot << " " << shaderUniformTable[c.uniform].name;
        EXPECT_EQ(u.type, shaderUniformTable[c.uniform].type);
        EXPECT_EQ(u.count, shaderUniformTable[c.uniform].count);
    }
    // A name the program lacks is absent, with its type and count still recorded.
    const ShaderUniformLocation& absent = registry().shaderAt(1)->uniform(UNIFORM_LAMP_COUNT);
    // The type and count come from the uniform table, so they are filled in even though slot 1 has
    // no such uniform.
    EXPECT_EQ(absent.location, -1);
    EXPECT_EQ(absent.type, COMPONENT_INT);
    EXPECT_EQ(absent.count, 1);
}

TEST_F(ShaderRegistryGl, TheBoneMatrixRowsShareOneLocation) {
    registry().build();
    RRef<RShader> bone = registry().shaderAt(5);
    ASSERT_TRUE(bone && bone->program());
    const GLint location = bone->uniform(UNIFORM_BONE_MTX_FIRST).location;
    EXPECT_NE(location, -1);
    // The rows share the name boneMtx, so each lookup ends at the same array. Writing through any
    // of these rows therefore starts at the same place.
    for (int row = UNIFORM_BONE_MTX_FIRST; row <= UNIFORM_BONE_MTX_LAST; ++row)
        EXPECT_EQ(bone->uniform(row).location, location) << row;
    RRef<RShader> simple = registry().shaderAt(2);
    for (int row = UNIFORM_BONE_MTX_FIRST; row <= UNIFORM_BONE_MTX_LAST; ++row)
        EXPECT_EQ(simple->uniform(row).location, -1) << row;
}

TEST_F(ShaderRegistryGl, AMissingDefinitionStillBuilds) {
    // Only the definition is hidden; the program sources remain, and build() takes their paths
    // from the slot table.
    loader->hide(RShaderRegistry::DEFINITION_PATH);
    EXPECT_TRUE(registry().setDefinition(registry().readSource(RShaderRegistry::DEFINITION_PATH)));
    registry().build();
    expectNoFailures();
    for (int slot = 1; slot <= 22; ++slot)
        EXPECT_TRUE(registry().shaderAt(slot) && registry().shaderAt(slot)->program()) << slot;
}

TEST_F(ShaderRegistryGl, ABrokenProgramLeavesItsSlotEmptyAndItsLogNamesTheLine) {
    const char* broken = "#version 130\n"
                         "void main() {\n"
                         "    gl_FragColor = undeclaredColour;\n"
                         "}\n";
    // Two different failures: slot 13 has a source that does not compile, and slot 18 has no
    // fragment source to read.
    loader->replace(u"/spec_pc/shader_glsl/composite_pc.frag", blockOf(broken));
    loader->hide(u"/spec_pc/shader_glsl/yuv_to_rgb_pc.frag");
    registry().build();
    // A failed build leaves null in the slot, unlike a slot without a program, which holds an
    // RShader with program 0. The neighbouring slot 12 is unaffected.
    EXPECT_FALSE(registry().shaderAt(13));
    EXPECT_FALSE(registry().shaderAt(18));
    EXPECT_TRUE(registry().shaderAt(12) && registry().shaderAt(12)->program());
    ASSERT_EQ(registry().buildFailures().size(), 2u);
    // Failures are listed in slot order, so 13 comes before 18.
    const ShaderBuildFailure& compile = registry().buildFailures()[0];
    EXPECT_EQ(compile.slot, 13);
    EXPECT_NE(compile.message.find("COMPOSITE_PC"), std::string::npos) << compile.message;
    EXPECT_NE(compile.message.find("fragment"), std::string::npos) << compile.message;
    EXPECT_NE(compile.message.find("0:3("), std::string::npos) << compile.message;
    const ShaderBuildFailure& missing = registry().buildFailures()[1];
    EXPECT_EQ(missing.slot, 18);
    EXPECT_NE(missing.message.find("/spec_pc/shader_glsl/yuv_to_rgb_pc.frag"), std::string::npos)
        << missing.message;

    // The object itself: everything cleared but the log.
    RRef<RShader> shader(new RShader);
    // Slot 1 is passed in, but a failed build leaves slot() at 0 and row() at null. The log is
    // what remains to tell what went wrong.
    EXPECT_FALSE(
        shader->build(1, registry().readSource(shaderSlotTable[1].vertexPath), blockOf(broken)));
    EXPECT_FALSE(shader->isBuilt());
    EXPECT_EQ(shader->slot(), 0);
    EXPECT_EQ(shader->row(), nullptr);
    EXPECT_EQ(shader->program(), 0u);
    EXPECT_NE(shader->buildLog().find("0:3("), std::string::npos) << shader->buildLog();
}

TEST_F(ShaderRegistryGl, ALinkFailureIsReportedWithGlsLog) {
    // Each stage compiles, but the two declare one uniform with different types.
    const char* vertex = "#version 130\nin vec3 aPosition;\nuniform vec4 mulColor;\n"
                         "void main() { gl_Position = vec4(aPosition, 1.0) * mulColor; }\n";
    const char* fragment = "#version 130\nuniform float mulColor;\n"
                           "void main() { gl_FragColor = vec4(mulColor); }\n";
    // Built directly, without the registry. Slot 1 supplies the table row, which is where the name
    // SPRITE_PC in the message comes from.
    RRef<RShader> shader(new RShader);
    EXPECT_FALSE(shader->build(1, blockOf(vertex), blockOf(fragment)));
    const std::string& log = shader->buildLog();
    EXPECT_NE(log.find("SPRITE_PC): the program did not link:\n"), std::string::npos) << log;
    EXPECT_NE(log.find("mulColor"), std::string::npos) << log;
    EXPECT_EQ(shader->program(), 0u);
}

// A store of linked programs (the GL test context installs one): a slot built again from the
// same sources takes its program back, with the uniforms a fresh link gives; other sources
// compile anew, and a program that failed is never kept.
TEST_F(ShaderRegistryGl, AStoredProgramIsHandedBackOnlyForTheSameSources) {
    // Without a store the second build would link a new program and the comparison of program
    // numbers below would mean nothing.
    ASSERT_NE(shaderProgramStore(), nullptr);
    const char* vertex = "#version 130\nin vec3 aPosition;\nuniform vec4 mulColor;\n"
                         "void main() { gl_Position = vec4(aPosition, 1.0) * mulColor; }\n";
    const char* fragment = "#version 130\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const char* otherFragment = "#version 130\nvoid main() { gl_FragColor = vec4(0.5); }\n";

    RRef<RShader> first(new RShader);
    ASSERT_TRUE(first->build(1, blockOf(vertex), blockOf(fragment)));
    const GLuint program = first->program();
    const GLint location = first->uniform(UNIFORM_MUL_COLOR).location;
    ASSERT_NE(location, -1);
    glUseProgram(program);
    // Leaves values other than zero in the program, so that a program handed back without clearing
    // its uniforms would be noticed.
    glUniform4f(location, 1.0f, 2.0f, 3.0f, 4.0f);
    glUseProgram(0);
    // Dropping the last reference is what gives the program back to the store, so it has to happen
    // before the second build.
    first.reset();

    RRef<RShader> again(new RShader);
    ASSERT_TRUE(again->build(1, blockOf(vertex), blockOf(fragment)));
    // The same GL number shows that the stored program came back instead of a new link.
    EXPECT_EQ(again->program(), program);
    EXPECT_EQ(again->uniform(UNIFORM_MUL_COLOR).location, location);
    // Starts at -1 so that a query that writes nothing cannot pass for the expected zeros, which
    // are what GL sets uniforms to at link time.
    GLfloat value[4] = {-1, -1, -1, -1};
    glGetUniformfv(program, location, value);
    EXPECT_EQ(value[0], 0.0f);
    EXPECT_EQ(value[3], 0.0f);

    RRef<RShader> other(new RShader);
    // The vertex source is unchanged, so a differing fragment source alone is enough to get
    // another program.
    ASSERT_TRUE(other->build(1, blockOf(vertex), blockOf(otherFragment)));
    EXPECT_NE(other->program(), program);
    EXPECT_NE(other->program(), 0u);

    RRef<RShader> broken(new RShader);
    EXPECT_FALSE(broken->build(1, blockOf(vertex), blockOf("#version 130\nvoid main() { x; }\n")));
    EXPECT_EQ(broken->program(), 0u);
}

} // namespace
