// The GL entry points that the render-state cache, the vertex and index buffers and program
// binding go through: one table of plain function pointers, the real GL by default, replaceable
// by tests with a recorder. Every other GL use calls GL directly.
#pragma once

#include <GL/glew.h>

struct GlCalls {
    void (*enable)(GLenum capability);
    void (*disable)(GLenum capability);
    void (*frontFace)(GLenum mode);
    void (*cullFace)(GLenum mode);
    void (*depthMask)(GLboolean on);
    void (*depthFunc)(GLenum function);
    void (*alphaFunc)(GLenum function, GLfloat reference);
    GLenum (*getError)();
    void (*blendFunc)(GLenum source, GLenum destination);
    // Falls back to blendFunc (RGB factors) where the context lacks the separate form.
    void (*blendFuncSeparate)(GLenum rgbSource, GLenum rgbDestination, GLenum alphaSource,
                              GLenum alphaDestination);
    // Falls back to one equation for both (RGB), or nothing, where the context lacks the form.
    void (*blendEquationSeparate)(GLenum rgb, GLenum alpha);
    void (*useProgram)(GLuint program);
    void (*genBuffers)(GLsizei count, GLuint* names);
    void (*deleteBuffers)(GLsizei count, const GLuint* names);
    void (*bindBuffer)(GLenum target, GLuint name);
    void (*bufferData)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
    void (*bufferSubData)(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
};

// The table in use (main thread only). Entries are never null.
const GlCalls& glCalls();
// The table that calls the context's GL.
const GlCalls& realGlCalls();
// Installs another table (a recorder); every entry must be set.
void setGlCalls(const GlCalls& calls);
// Back to the real GL.
void resetGlCalls();
