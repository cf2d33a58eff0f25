// Test helper: a real window and compatibility GL context for tests that compile programs and
// read pixels back. Tests skip without a display.
//
// One hidden window serves the whole test program: it is opened by the first test that asks
// and closed after the last test. Every open gives the test a new context in the window's share
// group, so each test starts from GL's own initial state, with no program current and the
// texture units asked again, while the built-in programs that earlier tests linked are handed
// out again instead of being compiled anew (with their uniforms back at zero, as a fresh link
// leaves them). The capabilities are recorded from the context and cleared at close.
#pragma once

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_capabilities.h"
#include "engine/render/shader.h"
#include "engine/render/texture_unit_limits.h"
#include "platform/sdl_window.h"

// Linked programs by their sources, kept while no graphics state holds them.
class KeptShaderPrograms : public ShaderProgramStore {
public:
    std::uint32_t take(const std::string& key) override {
        auto it = m_programs.find(key);
        if (it == m_programs.end())
            return 0;
        const std::uint32_t program = it->second;
        m_programs.erase(it);
        return program;
    }

    bool keep(const std::string& key, std::uint32_t program) override {
        if (!zeroUniforms(program))
            return false;
        m_programs.emplace(key, program);
        return true;
    }

    // Deletes every kept program (its context current).
    void clear() {
        for (const auto& [key, program] : m_programs)
            glDeleteProgram(program);
        m_programs.clear();
    }

private:
    // Sets every active uniform to zero; false for a type it does not know (the program is
    // then deleted rather than handed out with values a test may have left).
    static bool zeroUniforms(std::uint32_t program) {
        GLint count = 0;
        glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(program);
        bool known = true;
        for (GLint i = 0; i < count && known; ++i) {
            char name[256];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
                               name);
            const GLint location = glGetUniformLocation(program, name);
            if (location < 0 || size <= 0)
                continue;
            known = zeroUniform(location, type, size);
        }
        glUseProgram(static_cast<GLuint>(previous));
        return known && glGetError() == GL_NO_ERROR;
    }

    static bool zeroUniform(GLint location, GLenum type, GLint size) {
        const std::vector<GLfloat> floats(static_cast<std::size_t>(size) * 16, 0.0f);
        const std::vector<GLint> ints(static_cast<std::size_t>(size) * 4, 0);
        switch (type) {
        case GL_FLOAT:
            glUniform1fv(location, size, floats.data());
            return true;
        case GL_FLOAT_VEC2:
            glUniform2fv(location, size, floats.data());
            return true;
        case GL_FLOAT_VEC3:
            glUniform3fv(location, size, floats.data());
            return true;
        case GL_FLOAT_VEC4:
            glUniform4fv(location, size, floats.data());
            return true;
        case GL_FLOAT_MAT2:
            glUniformMatrix2fv(location, size, GL_FALSE, floats.data());
            return true;
        case GL_FLOAT_MAT3:
            glUniformMatrix3fv(location, size, GL_FALSE, floats.data());
            return true;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(location, size, GL_FALSE, floats.data());
            return true;
        case GL_INT:
        case GL_BOOL:
        case GL_SAMPLER_1D:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_2D_SHADOW:
            glUniform1iv(location, size, ints.data());
            return true;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            glUniform2iv(location, size, ints.data());
            return true;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            glUniform3iv(location, size, ints.data());
            return true;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            glUniform4iv(location, size, ints.data());
            return true;
        default:
            return false;
        }
    }

    std::multimap<std::string, std::uint32_t> m_programs;
};

class GlTestContext {
public:
    static bool displayAvailable() { return kq::platform::hasDisplay(); }
    static constexpr const char* NO_DISPLAY =
        "no display (DISPLAY unset): the GL tests need an X server";

    // False (with the reason) when the window or its context can't be made.
    bool open(std::string& why) {
        Shared& shared = sharedWindow();
        if (!shared.window) {
            // Mesa's softpipe without LLVM: llvmpipe's JIT registers unwind tables under the
            // unwinder's lock, which deadlocks the slow unwinding a leak check may be run with.
            setenv("GALLIUM_DRIVER", "softpipe", 0);
            setenv("DRAW_USE_LLVM", "0", 0);
            shared.window = kq::platform::SdlWindow::create("render test", 64, 64, why);
            if (!shared.window)
                return false;
            setShaderProgramStore(&shared.programs);
        } else if (!shared.window->renewContext(why)) {
            return false;
        }
        m_open = true;
        // A new context: no program is current in it, and its units are asked again.
        setCurrentShaderSlot(0);
        setTextureUnitLimits(TextureUnitLimits{});
        recordGlCapabilities(shared.window->contextFacts());
        return true;
    }

    // Ends the test's use of the context; the window stays for the next test.
    void close() {
        if (!m_open)
            return;
        m_open = false;
        setCurrentShaderSlot(0);
        recordGlCapabilities(GlCapabilities{});
    }
    ~GlTestContext() { close(); }

    // After the last test: the kept programs go, then the window with its context.
    static void closeSharedWindow() {
        Shared& shared = sharedWindow();
        if (!shared.window)
            return;
        if (shaderProgramStore() == &shared.programs)
            setShaderProgramStore(nullptr);
        if (shared.window->makeContextCurrent())
            shared.programs.clear();
        shared.window.reset();
    }

private:
    struct Shared {
        std::unique_ptr<kq::platform::SdlWindow> window;
        KeptShaderPrograms programs;
    };
    static Shared& sharedWindow() {
        static Shared shared;
        return shared;
    }

    bool m_open = false;
};

// Closes the shared window once every test of the program has run.
class GlTestEnvironment : public ::testing::Environment {
public:
    void TearDown() override { GlTestContext::closeSharedWindow(); }
};

inline ::testing::Environment* const glTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new GlTestEnvironment);
