// Issuing one indexed draw: buffer uploads, the state flush, the vertex arrays and the
// glDrawElements call itself.
#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

#include "engine/render/frame_buffer.h"
#include "engine/render/gl_calls.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/shader.h"
#include "engine/render/shader_registry.h"
#include "engine/render/shader_uniform_server.h"
#include "engine/render/texture_unit_limits.h"
#include "engine/render/vertex_buffer.h"
#include "engine/render/vertex_layout.h"

namespace {

// Issues an indexed draw in a fixed order: the range is clipped to the used indices, both buffers
// are uploaded, texture, combiner and render state are applied, uniforms are notified, and then
// the arrays are bound and the elements drawn. A shader with a non-zero program is fed through
// generic attributes, program 0 through the fixed-function client arrays. Binding and drawing
// share this table: the bind records the location found for a usage, and the draw disables the
// recorded locations afterwards. It starts at -1 because 0 is a valid attribute location.
std::array<std::int32_t, ATTRIBUTE_USAGE_SLOTS> theAttributeLocations = [] {
    std::array<std::int32_t, ATTRIBUTE_USAGE_SLOTS> table;
    table.fill(-1);
    return table;
}();

struct IndexRange {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
};

// Clamping the start first keeps used - start from wrapping below zero. With 10 used indices,
// first 8 and count 6 give start 8 and count 2, while first 12 gives start 10 and count 0.
// Clipping a clipped range changes nothing.
IndexRange clipRange(const RIndexBuffer& indices, std::uint32_t first, std::uint32_t count) {
    const std::uint32_t used = indices.storage().usedCount;
    const std::uint32_t start = std::min(first, used);
    return IndexRange{start, std::min(used - start, count)};
}

// A buffer object is drawn from only when the context has them and the buffer got a GL name;
// otherwise GL must read the CPU bytes, with nothing bound to the target.
bool usesBufferObject(std::uint32_t glName) {
    return glCapabilities().hasVertexBufferObjects && glName != 0;
}

// Where GL finds an attribute: its byte offset in the bound buffer, or its CPU address.
const void* arrayAddress(const VertexStorage& storage, const std::uint8_t* attribute,
                         bool bufferObject) {
    if (!bufferObject)
        return attribute;
    // While a buffer is bound, GL takes the pointer argument as a byte offset, so an attribute 12
    // bytes past the base is passed as the pointer value 12.
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(attribute - storage.base));
}

void bindGenericArrays(const VertexStorage& storage, const RShader& shader, bool bufferObject) {
    const int slot = shader.slot();
    if (slot < 0 || slot >= SHADER_SLOT_CAPACITY)
        return;
    const VertexLayout* layout = vertexLayoutForSlot(slot);
    if (!layout)
        return;
    // Locations of the previous shader are dropped first, or a usage this layout lacks would keep
    // a stale one and have it disabled after the draw.
    theAttributeLocations.fill(-1);
    const std::uint32_t count =
        std::min<std::uint32_t>(layout->attributeCount, MAX_VERTEX_ATTRIBUTES);
    for (std::uint32_t i = 0; i < count; ++i) {
        const VertexAttribute& a = layout->attribute(i);
        // The usage indexes the location table below, so a value outside the known span is skipped
        // before it is used.
        if (a.usage < USAGE_POSITION || a.usage > USAGE_BLEND_INDEX2)
            continue;
        const std::uint8_t* attribute = storage.attribute(a.usage);
        if (!attribute)
            continue;
        // Blend indices are 32-bit integers in the vertex bytes.
        const GLenum type =
            a.usage == USAGE_BLEND_INDEX || a.usage == USAGE_BLEND_INDEX2 ? GL_INT : GL_FLOAT;
        // GL answers -1 for a name that is not an active attribute of the linked program, for
        // instance one the linker dropped as unused. The -1 is stored as it is, and the disabling
        // loop passes over it.
        const GLint location = glGetAttribLocation(shader.program(), a.name);
        theAttributeLocations[a.usage] = location;
        if (location < 0)
            continue;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        // This call hands the shader floats even for GL_INT data, and GL_FALSE turns scaling off,
        // so blend index 3 arrives as 3.0.
        glVertexAttribPointer(static_cast<GLuint>(location), a.count, type, GL_FALSE,
                              static_cast<GLsizei>(storage.stride(a.usage)),
                              arrayAddress(storage, attribute, bufferObject));
    }
}

// One client array: enabled and pointed at the attribute when the storage has it.
template <class Point>
void clientArray(GLenum array, const VertexStorage& storage, int usage, bool bufferObject,
                 const Point& point) {
    const std::uint8_t* attribute = storage.attribute(usage);
    if (!attribute) {
        // Client state outlives a draw: an array left enabled by an earlier mesh would make GL
        // read through that mesh's pointer.
        glDisableClientState(array);
        return;
    }
    glEnableClientState(array);
    point(static_cast<GLsizei>(storage.stride(usage)),
          arrayAddress(storage, attribute, bufferObject));
}

void bindClientArrays(const VertexStorage& storage, bool bufferObject) {
    // The entry point is a function pointer that is null where the driver lacks it. Texture
    // coordinate arrays belong to the selected client unit, so unit 0 is chosen before the pointer
    // is set.
    if (glClientActiveTexture)
        glClientActiveTexture(GL_TEXTURE0);
    clientArray(GL_VERTEX_ARRAY, storage, USAGE_POSITION, bufferObject,
                [](GLsizei stride, const void* p) { glVertexPointer(3, GL_FLOAT, stride, p); });
    clientArray(GL_COLOR_ARRAY, storage, USAGE_COLOR, bufferObject,
                [](GLsizei stride, const void* p) { glColorPointer(4, GL_FLOAT, stride, p); });
    clientArray(GL_TEXTURE_COORD_ARRAY, storage, USAGE_TEXCOORD0, bufferObject,
                [](GLsizei stride, const void* p) { glTexCoordPointer(2, GL_FLOAT, stride, p); });
    clientArray(GL_NORMAL_ARRAY, storage, USAGE_NORMAL, bufferObject,
                [](GLsizei stride, const void* p) { glNormalPointer(GL_FLOAT, stride, p); });
}

// A fixed-function unit combines only while texturing is on with a complete texture, so a draw
// without textures would lose its constant-colour stages. Such a draw samples the default
// texture object, given one white texel, on the units the combiner programs.
void enableUntexturedUnits() {
    // The smallest of the three limits wins: 8 units with 4 fixed-function ones give 2. The loop's
    // lower bound of 1 still covers one unit if a limit is 0.
    const int units =
        std::min({textureUnitLimits().unitCount, textureUnitLimits().fixedFunctionUnits, 2});
    // Without a way to select units only the current one can be set up, so the loop below then
    // stops after its first pass.
    const bool select = glCapabilities().glVersion >= 1.2f && glActiveTexture != nullptr;
    static const std::uint8_t WHITE_TEXEL[4] = {255, 255, 255, 255};
    for (int unit = 0; unit < std::max(units, 1); ++unit) {
        if (select)
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        else if (unit > 0)
            break;
        glBindTexture(GL_TEXTURE_2D, 0);
        // Unpack alignment is context state and stays at 1 after this function returns.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, WHITE_TEXEL);
        // Nearest filtering reads level 0 alone, whereas GL's default minification filter uses
        // mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
    }
    if (select)
        glActiveTexture(GL_TEXTURE0);
}

} // namespace

// Returns the live table, not a snapshot: the next generic bind rewrites what the caller sees
// through the reference.
const std::array<std::int32_t, ATTRIBUTE_USAGE_SLOTS>& attributeLocationByUsage() {
    return theAttributeLocations;
}

void bindVertexArrays(RVertexBuffer& vertices, const RShader& shader) {
    const VertexStorage& storage = vertices.storage();
    if (!storage.base)
        return;
    const bool bufferObject = usesBufferObject(vertices.glName());
    // This must precede the pointer calls, because GL captures the current array buffer binding in
    // each of them. A buffer left bound would turn CPU addresses into offsets.
    if (glCapabilities().hasVertexBufferObjects)
        glCalls().bindBuffer(GL_ARRAY_BUFFER, bufferObject ? vertices.glName() : 0);
    if (shader.program() != 0)
        bindGenericArrays(storage, shader, bufferObject);
    else
        bindClientArrays(storage, bufferObject);
}

// Expects bindVertexArrays to have run for the same shader. The range counts indices, not
// triangles, and is clipped here too for callers that have not done so.
void drawElementsRange(RIndexBuffer& indices, const RShader& shader, std::uint32_t first,
                       std::uint32_t count, int primitive, int shadeMode, int polygonMode) {
    const IndexRange range = clipRange(indices, first, count);
    if (range.count == 0 || !indices.storage().base)
        return;
    // Any other mode value leaves the polygon mode GL already has, and the shade mode below is
    // treated the same way.
    if (polygonMode == MESH_POLYGON_FILL || polygonMode == MESH_POLYGON_LINE)
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode == MESH_POLYGON_FILL ? GL_FILL : GL_LINE);
    if (shadeMode == MESH_SHADE_SMOOTH || shadeMode == MESH_SHADE_FLAT)
        glShadeModel(shadeMode == MESH_SHADE_SMOOTH ? GL_SMOOTH : GL_FLAT);

    // The base points at 16-bit indices, so this addition counts indices, whereas the buffer
    // offset below counts bytes: start 6 becomes offset 12.
    const void* where = indices.storage().base + range.start;
    if (usesBufferObject(indices.glName())) {
        glCalls().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.glName());
        where = reinterpret_cast<const void*>(std::uintptr_t{range.start} * 2);
    } else if (glCapabilities().hasVertexBufferObjects) {
        glCalls().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    // Another primitive value issues no draw, but the state set above stays and the attribute
    // arrays are still disabled below.
    if (primitive == MESH_PRIMITIVE_TRIANGLES || primitive == MESH_PRIMITIVE_TRIANGLE_STRIP) {
        noteTargetDrawn();
        glDrawElements(primitive == MESH_PRIMITIVE_TRIANGLES ? GL_TRIANGLES : GL_TRIANGLE_STRIP,
                       static_cast<GLsizei>(range.count), GL_UNSIGNED_SHORT, where);
    }

    // Enabled attribute arrays are context state. Left on, they would make a later draw with
    // another layout fetch through pointers meant for this one.
    if (shader.program() != 0)
        for (std::int32_t location : theAttributeLocations)
            if (location >= 0)
                glDisableVertexAttribArray(static_cast<GLuint>(location));
}

void drawIndexedRange(RShaderUniformServer* uniformServer, int primitive, RShader& shader,
                      RIndexBuffer& indices, RVertexBuffer& vertices, std::uint32_t first,
                      std::uint32_t count, int polygonMode, int shadeMode) {
    const IndexRange range = clipRange(indices, first, count);
    // Leaving here precedes the uploads and state changes, so an empty draw does not advance the
    // draw counter either.
    if (range.count == 0 || !vertices.storage().base)
        return;
    vertices.upload();
    indices.upload();

    RGraphicsSystem* graphics = graphicsSystem();
    if (graphics) {
        if (graphics->textureStage().changedMask() != 0)
            graphics->textureStage().apply();
        graphics->textureCombiner().apply();
        // Only a fixed-function draw with no texture bound needs the white texel. The test follows
        // the texture stage's apply so that it sees the mask as that call left it.
        if (shader.program() == 0 && graphics->textureStage().boundMask() == 0)
            enableUntexturedUnits();
        graphics->renderState().applyDirty();
    }
    if (uniformServer)
        uniformServer->notifyUniform(RRef<RObject>(&shader));

    bindVertexArrays(vertices, shader);
    drawElementsRange(indices, shader, range.start, range.count, primitive, shadeMode, polygonMode);
    if (graphics)
        graphics->incrementDrawCounter();
}
