// The sprite vertex store: its block, the per-frame cursors, quad writing, and the upload and
// range draw of its dirty parts.
#include "engine/render/sprite_vertex_store.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/heap_table.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/gl_calls.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"

namespace {
// These three arrays are parallel and describe Sprite2dVertex: 3 floats of position at byte 0, 4
// of colour at 12, 2 of texture coordinates at 28. The fixed-function pointers in bindAttributes
// repeat the offsets 12 and 28, so a change of layout has to reach both.
constexpr const char* ATTRIBUTE_NAMES[3] = {"aPosition", "aColor", "aTexCoord0"};
constexpr GLint ATTRIBUTE_SIZES[3] = {3, 4, 2};
constexpr std::uintptr_t ATTRIBUTE_OFFSETS[3] = {0, 12, 28};

bool usesProgram(const RShader* shader) {
    return shader && shader->program() != 0 && glCapabilities().hasShaderPrograms;
}
} // namespace

// Whatever the store held is released first, so a false return leaves it empty and not with its
// old contents. The vertex limit matters because writeQuadIndices narrows slots to 16 bits.
bool SpriteVertexStore::init(std::uint32_t vertexCount, std::uint32_t indexCount) {
    release();
    if (vertexCount > MAX_VERTICES)
        return false;
    // Rounded up to a multiple of 8, so 108 bytes become 112 and the indices behind the vertices
    // start on an 8-byte boundary of the block.
    vertexBytes = (vertexCount * VERTEX_STRIDE + 7u) & ~7u;
    indexBytes = indexCount * 2u;
    blockSize = vertexBytes + indexBytes;
    heapId = MAIN_HEAP_ID;
    // The extra byte keeps the request above zero even when both counts are 0. It is not part of
    // blockSize.
    block = heapAlloc(heapId, blockSize + 1, 8);
    if (!block) {
        vertexBytes = indexBytes = blockSize = 0;
        return false;
    }
    vertices = static_cast<Sprite2dVertex*>(block);
    indices = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(block) + vertexBytes);
    vertexCapacity = vertexCount;
    indexCapacity = indexCount;
    // Has to follow the capacities, since the back cursors start from them.
    resetCursors();
    verticesDirty = 0;
    indicesDirty = 0;
    if (glCapabilities().hasVertexBufferObjects) {
        const GlCalls& gl = glCalls();
        GLuint names[2] = {};
        gl.genBuffers(2, names);
        vertexBufferName = names[0];
        indexBufferName = names[1];
        gl.bindBuffer(GL_ARRAY_BUFFER, vertexBufferName);
        // Only reserves storage; upload fills it later. The size leaves out the rounding, as no
        // upload goes past vertexCount vertices.
        gl.bufferData(GL_ARRAY_BUFFER, vertexCount * VERTEX_STRIDE, nullptr, GL_STATIC_DRAW);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferName);
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, nullptr, GL_STATIC_DRAW);
        // While an array buffer is bound, GL reads client vertex pointers as offsets into it, so
        // neither buffer stays bound for other code.
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    return true;
}

void SpriteVertexStore::release() {
    if (vertexBufferName || indexBufferName) {
        const GLuint names[2] = {vertexBufferName, indexBufferName};
        glCalls().deleteBuffers(2, names);
    }
    vertexBufferName = 0;
    indexBufferName = 0;
    // The cached binding refers to the buffer names just deleted and must not outlive them.
    forgetBindings();
    if (block)
        heapFree(heapId, block);
    block = nullptr;
    vertices = nullptr;
    indices = nullptr;
    blockSize = vertexBytes = indexBytes = 0;
    vertexCapacity = indexCapacity = 0;
    resetCursors();
}

// Both arrays fill from two ends: the front group upwards from 0, the back group downwards from
// the capacity. The data and the dirty flags are left as they are.
void SpriteVertexStore::resetCursors() {
    frontVertexEnd = 0;
    backVertexStart = vertexCapacity;
    frontIndexCursor = 0;
    backIndexCursor = indexCapacity;
}

// Widens the range that upload sends. Writing a quad does not do this, so a slot that was written
// but not marked may stay out of the vertex buffer. With 100 vertices, front slot 8 moves the
// front end to 12 and back slot 96 moves the back start to 96.
void SpriteVertexStore::markVertices(std::uint32_t slot, bool backGroup) {
    if (slot + 4u > vertexCapacity)
        return;
    if (backGroup)
        backVertexStart = std::min(backVertexStart, slot);
    else
        frontVertexEnd = std::max(frontVertexEnd, slot + 4u);
}

// Fails once fewer than 6 indices lie between the cursors: front 12 and back 16 leave only 4. On
// success a front quad's indices start at frontIndexCursor - 6 and a back quad's at
// backIndexCursor. The falling back cursor produces the descending ranges that
// SpriteDrawState::compare merges.
bool SpriteVertexStore::takeIndices(bool backGroup) {
    if (backIndexCursor < frontIndexCursor + 6u)
        return false;
    if (backGroup)
        backIndexCursor -= 6u;
    else
        frontIndexCursor += 6u;
    return true;
}

// Corners are offsets from quad.x and quad.y, turned about that point and then moved to it; at 90
// degrees (w, 0) becomes (0, w). They must come in the order left +y, left -y, right +y, right -y
// to match the texture coordinates and the index pattern.
void SpriteVertexStore::writeCorners(std::uint32_t slot, const SpriteQuad& quad,
                                     const float (*corners)[2]) {
    if (!vertices || slot + 4u > vertexCapacity)
        return;
    const float c = std::cos(quad.rotation);
    const float s = std::sin(quad.rotation);
    const float us[4] = {quad.u0, quad.u0, quad.u0 + quad.du, quad.u0 + quad.du};
    const float vs[4] = {quad.v0, quad.v0 + quad.dv, quad.v0, quad.v0 + quad.dv};
    for (int i = 0; i < 4; ++i) {
        Sprite2dVertex& v = vertices[slot + static_cast<std::uint32_t>(i)];
        const float cx = corners[i][0];
        const float cy = corners[i][1];
        v.x = quad.x + (cx * c - cy * s);
        v.y = quad.y + (cx * s + cy * c);
        v.z = quad.z;
        v.r = quad.color[0];
        v.g = quad.color[1];
        v.b = quad.color[2];
        v.a = quad.color[3];
        v.u = us[i];
        v.v = vs[i];
    }
    verticesDirty = 1;
}

void SpriteVertexStore::writeCentredQuad(std::uint32_t slot, const SpriteQuad& quad) {
    const float w = quad.width / 2.0f;
    const float h = quad.height / 2.0f;
    const float corners[4][2] = {{-w, h}, {-w, -h}, {w, h}, {w, -h}};
    writeCorners(slot, quad, corners);
}

// The anchor is the fraction of the quad lying left of and above its position, which is also the
// centre of rotation. Anchor 0, 0 spans x 0..w and y -h..0, while 0.5, 0.5 gives the same corners
// as writeCentredQuad.
void SpriteVertexStore::writeAnchoredQuad(std::uint32_t slot, const SpriteQuad& quad, float anchorX,
                                          float anchorY) {
    const float w = quad.width;
    const float h = quad.height;
    const float corners[4][2] = {{-anchorX * w, anchorY * h},
                                 {-anchorX * w, (anchorY - 1.0f) * h},
                                 {(1.0f - anchorX) * w, anchorY * h},
                                 {(1.0f - anchorX) * w, (anchorY - 1.0f) * h}};
    writeCorners(slot, quad, corners);
}

// Slot 8 gives 8, 9, 10 and 11, 10, 9: two triangles sharing the edge 9-10, both wound the same
// way.
void SpriteVertexStore::writeQuadIndices(std::uint32_t at, std::uint32_t vertexSlot) {
    if (!indices || at + 6u > indexCapacity)
        return;
    const auto a = static_cast<std::uint16_t>(vertexSlot);
    std::uint16_t* out = indices + at;
    out[0] = a;
    out[1] = static_cast<std::uint16_t>(a + 1);
    out[2] = static_cast<std::uint16_t>(a + 2);
    out[3] = static_cast<std::uint16_t>(a + 3);
    out[4] = static_cast<std::uint16_t>(a + 2);
    out[5] = static_cast<std::uint16_t>(a + 1);
    indicesDirty = 1;
}

// Needed before the draws of a pass when buffer objects are in use. Without them it returns at
// once, and drawRange reads the block directly.
void SpriteVertexStore::upload(const RShader* shader) {
    if (!block || !glCapabilities().hasVertexBufferObjects || !vertexBufferName)
        return;
    // A new pass: programs may have been rebuilt and buffers rebound since the last one.
    forgetBindings();
    const GlCalls& gl = glCalls();
    gl.bindBuffer(GL_ARRAY_BUFFER, vertexBufferName);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferName);
    buffersBound = 1;
    if (verticesDirty) {
        // When the two ends meet there is no gap, and one call sends everything. Otherwise the
        // unused middle is skipped: with capacity 100, front end 8 and back start 92, only
        // vertices 0..8 and 92..100 go.
        if (frontVertexEnd == backVertexStart) {
            gl.bufferSubData(GL_ARRAY_BUFFER, 0, vertexCapacity * VERTEX_STRIDE, vertices);
        } else {
            if (frontVertexEnd > 0)
                gl.bufferSubData(GL_ARRAY_BUFFER, 0, frontVertexEnd * VERTEX_STRIDE, vertices);
            if (backVertexStart < vertexCapacity)
                gl.bufferSubData(GL_ARRAY_BUFFER, backVertexStart * VERTEX_STRIDE,
                                 (vertexCapacity - backVertexStart) * VERTEX_STRIDE,
                                 vertices + backVertexStart);
        }
    }
    if (indicesDirty) {
        // Same scheme as for the vertices, but with the cursors takeIndices moved, at 2 bytes an
        // index.
        if (frontIndexCursor == backIndexCursor) {
            gl.bufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexCapacity * 2, indices);
        } else {
            if (frontIndexCursor > 0)
                gl.bufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, frontIndexCursor * 2, indices);
            if (backIndexCursor < indexCapacity)
                gl.bufferSubData(GL_ELEMENT_ARRAY_BUFFER, backIndexCursor * 2,
                                 (indexCapacity - backIndexCursor) * 2, indices + backIndexCursor);
        }
    }
    bindAttributes(shader);
    verticesDirty = 0;
    indicesDirty = 0;
}

void SpriteVertexStore::bindAttributes(const RShader* shader) {
    const bool buffers = glCapabilities().hasVertexBufferObjects && vertexBufferName != 0;
    if (buffers && !buffersBound) {
        glCalls().bindBuffer(GL_ARRAY_BUFFER, vertexBufferName);
        glCalls().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferName);
        buffersBound = 1;
    }
    // With a buffer bound GL takes the pointers as offsets, so the base is 0; otherwise it is the
    // address of the vertices in memory.
    const std::uintptr_t base = buffers ? 0 : reinterpret_cast<std::uintptr_t>(vertices);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (usesProgram(shader)) {
        // Locations are looked up once per program and reused until another program comes or
        // forgetBindings clears the cached name.
        if (attributeProgram != shader->program()) {
            attributeProgram = shader->program();
            for (int i = 0; i < 3; ++i)
                attributeLocations[i] = glGetAttribLocation(attributeProgram, ATTRIBUTE_NAMES[i]);
        }
        for (int i = 0; i < 3; ++i) {
            const GLint location = attributeLocations[i];
            // GL returns -1 for an attribute the program does not use, and there is then no array
            // to set.
            if (location < 0)
                continue;
            glEnableVertexAttribArray(static_cast<GLuint>(location));
            glVertexAttribPointer(static_cast<GLuint>(location), ATTRIBUTE_SIZES[i], GL_FLOAT,
                                  GL_FALSE, VERTEX_STRIDE,
                                  reinterpret_cast<const void*>(base + ATTRIBUTE_OFFSETS[i]));
        }
        return;
    }
    attributeLocations[0] = attributeLocations[1] = attributeLocations[2] = -1;
    attributeProgram = 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, VERTEX_STRIDE, reinterpret_cast<const void*>(base));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, VERTEX_STRIDE, reinterpret_cast<const void*>(base + 12));
    if (glClientActiveTexture) // GL 1.3
        glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, VERTEX_STRIDE, reinterpret_cast<const void*>(base + 28));
}

void SpriteVertexStore::drawRange(const RShader* shader, std::int32_t indexStart,
                                  std::int32_t indexCount) {
    // Signs are checked before the cast to unsigned. A count of 0 is normal, as compare leaves it
    // on a range that was merged away. A range ending exactly at the capacity is accepted.
    if (!block || indexStart < 0 || indexCount <= 0 ||
        static_cast<std::uint32_t>(indexStart + indexCount) > indexCapacity)
        return;
    bindAttributes(shader);
    if (RGraphicsSystem* gs = graphicsSystem()) {
        // Only stages that changed since the last draw are sent again (a program switch marks
        // them all), as the mesh draw does.
        if (gs->textureStage().changedMask() != 0)
            gs->textureStage().apply();
        // The combiner and the changed render state are applied here, so settings made for a batch
        // have to be in place before this call.
        gs->textureCombiner().apply();
        gs->renderState().applyDirty();
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Flat shading loses nothing, because writeCorners gives all four corners the same colour.
    glShadeModel(GL_FLAT);
    const bool buffers = glCapabilities().hasVertexBufferObjects && indexBufferName != 0;
    // Index 12 is byte 24 in the buffer; without buffers the same position is an address in the
    // block.
    const void* at = buffers ? reinterpret_cast<const void*>(std::uintptr_t(indexStart) * 2u)
                             : static_cast<const void*>(indices + indexStart);
    noteTargetDrawn();
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, at);
    // Generic arrays left enabled would make a later draw with another layout read through this
    // store's pointers.
    if (usesProgram(shader)) {
        for (std::int32_t location : attributeLocations)
            if (location >= 0)
                glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->incrementDrawCounter();
}

// Clears only the cached knowledge, not GL itself. The next bindAttributes then binds the buffers
// and looks up the locations again.
void SpriteVertexStore::forgetBindings() {
    buffersBound = 0;
    attributeProgram = 0;
}
