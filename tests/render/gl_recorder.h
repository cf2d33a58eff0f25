// Test helper: a GL call table that records what the render-state cache, the buffers and
// program binding send, instead of calling GL; and a scope that fakes the context's
// capabilities. Both restore the real state when they end.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/gl_calls.h"
#include "engine/render/gl_capabilities.h"

// Lets GL-calling code run without a context by swapping the global call table for functions that
// log a name and numeric arguments. The recorder installs its table on construction and puts the
// real one back on destruction; tests then compare, count or list the logged calls. A second scope
// changes the global capabilities for its lifetime, so that code choosing a path by GL version can
// be steered. Both act on global state, so their lifetimes must enclose the calls under test.
struct RecordedGlCall {
    std::string name;
    std::vector<double> args; // enums, names and sizes as numbers

    bool operator==(const RecordedGlCall&) const = default;
};

class GlRecorder {
public:
    GlRecorder() {
        // The log is static and outlives a recorder, so a new one clears the calls, the name
        // counter and the failure switch left by the last.
        state() = {};
        // The entries are matched by position, so their order must follow the members of GlCalls.
        // The lambdas capture nothing, which lets them become plain function pointers and is why
        // the log is reached through a static function.
        setGlCalls(GlCalls{
            [](GLenum c) { add("enable", {double(c)}); },
            [](GLenum c) { add("disable", {double(c)}); },
            [](GLenum m) { add("frontFace", {double(m)}); },
            [](GLenum m) { add("cullFace", {double(m)}); },
            [](GLboolean on) { add("depthMask", {double(on)}); },
            [](GLenum f) { add("depthFunc", {double(f)}); },
            [](GLenum f, GLfloat r) {
                add("alphaFunc", {double(f), double(r)});
            },
            []() -> GLenum {
                // Error queries are logged too, so they show up in names() and in exact call
                // sequences.
                add("getError", {});
                return GL_NO_ERROR;
            },
            [](GLenum s, GLenum d) {
                add("blendFunc", {double(s), double(d)});
            },
            [](GLenum s, GLenum d, GLenum as, GLenum ad) {
                add("blendFuncSeparate", {double(s), double(d), double(as), double(ad)});
            },
            [](GLenum rgb, GLenum alpha) {
                add("blendEquationSeparate", {double(rgb), double(alpha)});
            },
            [](GLuint p) { add("useProgram", {double(p)}); },
            [](GLsizei n, GLuint* names) {
                // Names count up from 1 and go on after clear(), so asking for two and then one
                // gives 1, 2 and 3. In failure mode the names are 0 and the counter stands still.
                for (GLsizei i = 0; i < n; ++i)
                    names[i] = state().failGenBuffers ? 0 : ++state().lastName;
                add("genBuffers", {double(n)});
            },
            [](GLsizei n, const GLuint* names) {
                // Just the first name is logged, and the array isn't read when n is 0.
                add("deleteBuffers", {double(n), n > 0 ? double(names[0]) : 0.0});
            },
            [](GLenum t, GLuint name) {
                add("bindBuffer", {double(t), double(name)});
            },
            [](GLenum t, GLsizeiptr size, const void* data, GLenum usage) {
                // The data pointer is reduced to 1 or 0, enough to tell an upload from a bare
                // allocation.
                add("bufferData", {double(t), double(size), data ? 1.0 : 0.0, double(usage)});
            },
            [](GLenum t, GLintptr offset, GLsizeiptr size, const void*) {
                add("bufferSubData", {double(t), double(offset), double(size)});
            },
        });
    }
    ~GlRecorder() { resetGlCalls(); }
    GlRecorder(const GlRecorder&) = delete;
    GlRecorder& operator=(const GlRecorder&) = delete;

    // Refers to the live log, so later GL calls change it and may invalidate iterators into it.
    const std::vector<RecordedGlCall>& calls() const { return state().calls; }
    void clear() { state().calls.clear(); }
    int count(const std::string& name) const {
        return static_cast<int>(
            std::count_if(calls().begin(), calls().end(),
                          [&](const RecordedGlCall& c) { return c.name == name; }));
    }
    // The names of the calls in order, for order checks.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const RecordedGlCall& c : calls())
            out.push_back(c.name);
        return out;
    }
    // The next generated buffer names are 0 (GL refused).
    void failBufferNames(bool fail) { state().failGenBuffers = fail; }

private:
    struct State {
        std::vector<RecordedGlCall> calls;
        GLuint lastName = 0;
        bool failGenBuffers = false;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void add(const char* name, std::vector<double> args) {
        state().calls.push_back({name, std::move(args)});
    }
};

// Pretends the context is of that GL version (buffer objects from 1.5, programs from 2.0).
class ScopedGlVersion {
public:
    explicit ScopedGlVersion(float version, float glsl = 0.0f) : m_saved(glCapabilities()) {
        // Starts from the saved values, so fields not set below, such as the maximum texture size,
        // keep their real values.
        GlCapabilities caps = m_saved;
        caps.glVersion = version;
        caps.glslVersion = glsl;
        caps.hasVertexBufferObjects = version >= 1.5f;
        caps.hasShaderPrograms = version >= 2.0f;
        recordGlCapabilities(caps);
    }
    // Puts back the copy taken at construction, so nested scopes unwind correctly when they end in
    // reverse order.
    ~ScopedGlVersion() { recordGlCapabilities(m_saved); }
    ScopedGlVersion(const ScopedGlVersion&) = delete;
    ScopedGlVersion& operator=(const ScopedGlVersion&) = delete;

private:
    GlCapabilities m_saved;
};
