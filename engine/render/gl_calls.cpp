// The default GL call table: thin wrappers, since GLEW's entry points are only known once a
// context exists and some may be missing on old contexts.
#include "engine/render/gl_calls.h"

namespace {

void realEnable(GLenum capability) {
    glEnable(capability);
}
void realDisable(GLenum capability) {
    glDisable(capability);
}
void realFrontFace(GLenum mode) {
    glFrontFace(mode);
}
void realCullFace(GLenum mode) {
    glCullFace(mode);
}
void realDepthMask(GLboolean on) {
    glDepthMask(on);
}
void realDepthFunc(GLenum function) {
    glDepthFunc(function);
}
void realAlphaFunc(GLenum function, GLfloat reference) {
    glAlphaFunc(function, reference);
}
GLenum realGetError() {
    return glGetError();
}
void realBlendFunc(GLenum source, GLenum destination) {
    glBlendFunc(source, destination);
}
// GLEW holds this entry point as a function pointer that is null when the context lacks it. The
// fallback uses the RGB factors for alpha too, so separate alpha factors are lost there.
void realBlendFuncSeparate(GLenum rgbSource, GLenum rgbDestination, GLenum alphaSource,
                           GLenum alphaDestination) {
    if (glBlendFuncSeparate)
        glBlendFuncSeparate(rgbSource, rgbDestination, alphaSource, alphaDestination);
    else
        glBlendFunc(rgbSource, rgbDestination);
}
// With neither form present the call does nothing and GL keeps adding source and destination.
void realBlendEquationSeparate(GLenum rgb, GLenum alpha) {
    if (glBlendEquationSeparate)
        glBlendEquationSeparate(rgb, alpha);
    else if (glBlendEquation)
        glBlendEquation(rgb);
}
void realUseProgram(GLuint program) {
    glUseProgram(program);
}
// The buffer wrappers have no null test, so hasVertexBufferObjects must be checked first, as
// RGlBufferObject::createGlBuffer does.
void realGenBuffers(GLsizei count, GLuint* names) {
    glGenBuffers(count, names);
}
void realDeleteBuffers(GLsizei count, const GLuint* names) {
    glDeleteBuffers(count, names);
}
void realBindBuffer(GLenum target, GLuint name) {
    glBindBuffer(target, name);
}
void realBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    glBufferData(target, size, data, usage);
}
void realBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    glBufferSubData(target, offset, size, data);
}

// Filled by position, so the order must match the fields of GlCalls; swapping two entries of the
// same signature, such as enable and disable, would still compile.
constexpr GlCalls REAL_CALLS{
    realEnable,
    realDisable,
    realFrontFace,
    realCullFace,
    realDepthMask,
    realDepthFunc,
    realAlphaFunc,
    realGetError,
    realBlendFunc,
    realBlendFuncSeparate,
    realBlendEquationSeparate,
    realUseProgram,
    realGenBuffers,
    realDeleteBuffers,
    realBindBuffer,
    realBufferData,
    realBufferSubData,
};

GlCalls current = REAL_CALLS;

} // namespace

// The reference is to the live table, so one kept across setGlCalls sees the new entries.
const GlCalls& glCalls() {
    return current;
}

const GlCalls& realGlCalls() {
    return REAL_CALLS;
}

// Copies the table, so the caller's need not outlive the call; the functions it points to must.
void setGlCalls(const GlCalls& calls) {
    current = calls;
}

void resetGlCalls() {
    current = REAL_CALLS;
}
