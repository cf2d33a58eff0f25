// Building and looking up the built-in shader slots.
#include "engine/render/shader_registry.h"

#include <cstdio>
#include <new>

#include "engine/core/value_document.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"
#include "engine/render/vertex_layout.h"

namespace {

// Turns the slot and layout tables into live shaders and vertex layouts, and finds them by number
// or name. A source loader has to be set before build, which drops the old slots, creates the
// layouts and then tries each named slot, collecting failures instead of stopping at the first.
// The free functions at the end reach the registry through the graphics system and give null
// without one.
bool validSlot(int slot) {
    return slot >= 0 && slot < SHADER_SLOT_CAPACITY;
}

// Used for failure messages only; each UTF-16 unit from 128 up becomes one '?', so a surrogate
// pair prints two.
std::string narrowed(std::u16string_view text) {
    std::string out;
    for (char16_t c : text)
        out += static_cast<char>(c < 128 ? c : '?');
    return out;
}

} // namespace

RShaderRegistry::RShaderRegistry() = default;

RShaderRegistry::~RShaderRegistry() {
    reset();
}

RRef<RMemBlock> RShaderRegistry::readSource(std::u16string_view path) const {
    if (!m_sourceLoader)
        return nullptr;
    return m_sourceLoader->read(path, 0, 4);
}

bool RShaderRegistry::setDefinition(const RRef<RMemBlock>& document) {
    if (m_defined) {
        releaseAll();
        m_definition = RVariant();
        m_defined = false;
    }
    if (!document) {
        m_defined = true;
        return true;
    }
    m_definition = parseValueDocument(document);
    // On refusal m_defined is still false from above, and the earlier definition and slots are
    // already gone.
    if (m_definition.isNull() || (m_definition.isBool() && !m_definition.toBool()))
        return false;
    m_defined = true;
    return true;
}

void RShaderRegistry::build() {
    // The layouts are raw pointers, so the old ones must be destroyed before the loop overwrites
    // them.
    releaseAll();
    m_failures.clear();
    for (int slot = 0; slot < SHADER_SLOT_COUNT; ++slot)
        m_layouts[slot] = VertexLayout::create(vertexLayoutTable[slot]);
    // "NONE" never receives an RShader.
    for (int slot = 1; slot < SHADER_SLOT_COUNT; ++slot) {
        if (!shaderSlotTable[slot].name)
            continue;
        RRef<RShader> shader(new RShader);
        if (!shader || !shaderSlotTable[slot].vertexPath)
            continue;
        if (buildSlot(slot, *shader))
            m_shaders[slot] = shader;
    }
    for (const ShaderBuildFailure& failure : m_failures)
        std::fprintf(stderr, "%s", failure.message.c_str());
}

bool RShaderRegistry::buildSlot(int slot, RShader& shader) {
    const ShaderSlotDesc& row = shaderSlotTable[slot];
    // Compares the path's text, not its pointer. With programs switched off, every slot that gets
    // here succeeds without a program and no source is read.
    if (std::u16string_view(row.vertexPath) == FIXED_PIPELINE_PATH || !shaderProgramsSwitchedOn()) {
        shader.initWithoutProgram(slot);
        return true;
    }
    const std::string label =
        "shader slot " + std::to_string(slot) + " (" + narrowed(row.name) + ")";
    RRef<RMemBlock> vertexSource = readSource(row.vertexPath);
    if (!vertexSource) {
        m_failures.push_back({slot, label + ": cannot read " + narrowed(row.vertexPath) + "\n"});
        return false;
    }
    // A row without a fragment path ends in the same failure as an unreadable file; only the
    // message differs.
    RRef<RMemBlock> fragmentSource = row.fragmentPath ? readSource(row.fragmentPath) : nullptr;
    if (!fragmentSource) {
        m_failures.push_back(
            {slot, label + ": cannot read " +
                       (row.fragmentPath ? narrowed(row.fragmentPath) : "a fragment source") +
                       "\n"});
        return false;
    }
    if (shader.build(slot, vertexSource, fragmentSource))
        return true;
    m_failures.push_back({slot, shader.buildLog()});
    return false;
}

void RShaderRegistry::releaseAll() {
    for (int slot = 0; slot < SHADER_SLOT_CAPACITY; ++slot) {
        m_shaders[slot].reset();
        // Runs for empty slots too, so destroy has to accept null; clearing the pointer keeps a
        // second releaseAll from freeing it twice.
        VertexLayout::destroy(m_layouts[slot]);
        m_layouts[slot] = nullptr;
    }
    // The programs are gone: a rebuilt slot must be made current again, not skipped as the
    // slot already in use.
    setCurrentShaderSlot(0);
}

void RShaderRegistry::reset() {
    releaseAll();
    m_definition = RVariant();
    m_defined = false;
}

RRef<RShader> RShaderRegistry::shaderAt(int slot) const {
    // Slots 90..255 pass the check but are null, as build fills only the table's rows.
    return validSlot(slot) ? m_shaders[slot] : nullptr;
}

const VertexLayout* RShaderRegistry::layout(int slot) const {
    return validSlot(slot) ? m_layouts[slot] : nullptr;
}

RShaderRegistry* shaderRegistry() {
    RGraphicsSystem* gs = graphicsSystem();
    return gs ? &gs->shaderRegistry() : nullptr;
}

const VertexLayout* vertexLayoutForSlot(int slot) {
    const RShaderRegistry* registry = shaderRegistry();
    return registry ? registry->layout(slot) : nullptr;
}

int shaderSlotFromName(std::u16string_view name) {
    for (int slot = 0; slot < SHADER_SLOT_COUNT; ++slot) {
        if (shaderSlotTable[slot].name && name == shaderSlotTable[slot].name)
            return slot;
    }
    return 0;
}
