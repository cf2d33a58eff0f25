// One built-in shader slot: a linked GLSL program with its uniform locations resolved by name,
// or a stand-in for the fixed-function pipeline when the slot has no program.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/render/shader_tables.h"

// A uniform table row as resolved in one program; every word is -1 before a successful link.
// type and count stay 0 when the location query raised a GL error, so nothing is sent to it.
struct ShaderUniformLocation {
    std::int32_t location = -1; // -1: the program does not use the name
    std::int32_t type = -1;
    std::int32_t count = -1;
};

// Keeps linked programs for graphics states that come and go over one share group of GL
// contexts, so the same slot built again from the same sources is not compiled again. None is
// installed unless one is set.
class ShaderProgramStore {
public:
    virtual ~ShaderProgramStore() = default;
    // The program kept for key, handed over (the store forgets it); 0 when none is kept.
    virtual std::uint32_t take(const std::string& key) = 0;
    // Takes a program that its shader no longer needs, in the state a fresh link leaves it;
    // false when the store won't keep it (the caller deletes it then).
    virtual bool keep(const std::string& key, std::uint32_t program) = 0;
};

// The store in use (main thread); null, the default, compiles every build and deletes every
// released program.
ShaderProgramStore* shaderProgramStore();
void setShaderProgramStore(ShaderProgramStore* store);

class RShader : public RObject {
public:
    RShader() = default;
    // Deletes the program when there is one.
    ~RShader() override;

    // Objects come from the "RShader" pool while it is active, else from heap 0; null when
    // neither can supply one.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // Compiles and links the two sources for the slot, binding the attributes of the slot's
    // layout to locations 0.. in layout order, then resolves every uniform row by name. Without
    // GLSL support (GL below 2.0) or with the graphics state's program switch off it prepares
    // the slot without a program and succeeds. On failure everything is cleared except the
    // build log, which names the stage and carries GL's message (with its line numbers).
    bool build(int slot, const RRef<RMemBlock>& vertexSource,
               const RRef<RMemBlock>& fragmentSource);
    // Prepares the slot for the fixed-function pipeline: no program, every uniform absent.
    void initWithoutProgram(int slot);
    // Makes the program current unless this slot's program already is (programs are told apart
    // by slot), and invalidates the cached state that depends on the program.
    void bind();

    bool isBuilt() const { return m_built; }
    int slot() const { return m_slot; }
    // The slot's table row; null outside 0..89 or for a row without a name.
    const ShaderSlotDesc* row() const { return m_row; }
    // 0: the fixed-function pipeline.
    std::uint32_t program() const { return m_program; }
    // Row id 0..SHADER_UNIFORM_COUNT-1 of the uniform table.
    const ShaderUniformLocation& uniform(int id) const { return m_uniforms[id]; }
    // Why the last build failed (empty after a success).
    const std::string& buildLog() const { return m_buildLog; }

private:
    void prepare(int slot);
    void deleteProgram();
    bool fail(std::uint32_t vertexShader, std::uint32_t fragmentShader);
    bool compileAndLink(int slot, const RRef<RMemBlock>& vertexSource,
                        const RRef<RMemBlock>& fragmentSource);
    void resolveUniforms();

    bool m_built = false;
    std::int32_t m_slot = 0;
    const ShaderSlotDesc* m_row = nullptr;
    ShaderUniformLocation m_uniforms[SHADER_UNIFORM_COUNT];
    std::uint32_t m_program = 0;
    // What the program store knows the program by; empty when no store saw its build.
    std::string m_programKey;
    std::string m_buildLog;
};

// The slot of the program made current last; 0 when none (drawing code forgets it to force
// the next bind).
int currentShaderSlot();
void setCurrentShaderSlot(int slot);

// The source as 7-bit text for GL: a byte-order mark chooses the encoding (UTF-8 without one),
// every character above 127 becomes '?', and a terminating zero follows (not counted in the
// text, but included in the block's size). The block itself when the copy can't be made.
RRef<RMemBlock> shaderSourceToText(const RRef<RMemBlock>& source);
