// The registry of built-in shader slots: one vertex layout and one RShader per slot, built once
// the GL context exists and rebuilt when shader programs are switched on. It lives inside the
// graphics state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file_loader.h"
#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/render/shader_tables.h"

class RShader;
struct VertexLayout;

// A slot whose program could not be built, with what went wrong (GL's log included).
struct ShaderBuildFailure {
    int slot = 0;
    std::string message;
};

class RShaderRegistry {
public:
    static constexpr char16_t DEFINITION_PATH[] = u"/shader_def.json";

    RShaderRegistry();
    ~RShaderRegistry();
    RShaderRegistry(const RShaderRegistry&) = delete;
    RShaderRegistry& operator=(const RShaderRegistry&) = delete;

    // Where the definition and the program sources are read (the built-in archive); without
    // one every program source is missing.
    void setSourceLoader(RRef<RFileLoader> loader) { m_sourceLoader = std::move(loader); }
    // A file of the source loader on heap 0, or null.
    RRef<RMemBlock> readSource(std::u16string_view path) const;

    // Stores the shader definition document (a previous one and every slot are dropped first).
    // No block is accepted as "no definition"; a block that parses to null or false is refused.
    // No key of the document changes any slot.
    bool setDefinition(const RRef<RMemBlock>& document);
    bool isDefined() const { return m_defined; }
    const RVariant& definition() const { return m_definition; }

    // Rebuilds every layout and every slot 1..89. A slot whose sources can't be read or whose
    // program fails stays empty; its failure is kept in buildFailures and written to stderr.
    void build();
    // Drops every slot and frees every layout.
    void releaseAll();
    // releaseAll, and the definition goes too.
    void reset();

    // The slot's RShader; null for an empty slot and for any slot outside 0..255.
    RRef<RShader> shaderAt(int slot) const;
    // The slot's layout; null outside 0..255 and for a slot without descriptors.
    const VertexLayout* layout(int slot) const;
    // The failures of the last build, in slot order.
    const std::vector<ShaderBuildFailure>& buildFailures() const { return m_failures; }

private:
    bool buildSlot(int slot, RShader& shader);

    bool m_defined = false;
    RVariant m_definition;
    RRef<RShader> m_shaders[SHADER_SLOT_CAPACITY];
    VertexLayout* m_layouts[SHADER_SLOT_CAPACITY] = {};
    RRef<RFileLoader> m_sourceLoader;
    std::vector<ShaderBuildFailure> m_failures;
};

// The graphics state's registry; null while there is no graphics state.
RShaderRegistry* shaderRegistry();
// The layout of a slot in the graphics state's registry (null outside 0..255, without a layout
// or without a graphics state).
const VertexLayout* vertexLayoutForSlot(int slot);
// The first slot 0..89 whose name equals name exactly (case-sensitive); 0 ("NONE") for no match.
int shaderSlotFromName(std::u16string_view name);
