// Test helper: a real window and compatibility GL context for tests that compile programs and
// read pixels back. Tests skip without a display; the capabilities are recorded from the context
// and cleared again at the end.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/render/gl_capabilities.h"
#include "engine/render/shader.h"
#include "engine/render/texture_unit_limits.h"
#include "platform/sdl_window.h"

class GlTestContext {
public:
    static bool displayAvailable() { return kq::platform::hasDisplay(); }
    static constexpr const char* NO_DISPLAY =
        "no display (DISPLAY unset): the GL tests need an X server";

    // False (with the reason) when the window or its context can't be made.
    bool open(std::string& why) {
        // Mesa's softpipe without LLVM: llvmpipe's JIT registers unwind tables under the
        // unwinder's lock, which deadlocks the slow unwinding the leak checker is run with.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        setenv("DRAW_USE_LLVM", "0", 0);
        m_window = kq::platform::SdlWindow::create("render test", 64, 64, why);
        if (!m_window)
            return false;
        keepDriverLoaded();
        const kq::platform::GlContextFacts& facts = m_window->contextFacts();
        // A new context: no program is current in it, and its units are asked again.
        setCurrentShaderSlot(0);
        setTextureUnitLimits(TextureUnitLimits{});
        recordGlCapabilities(makeGlCapabilities(
            facts.version ? facts.version->c_str() : nullptr,
            facts.shadingLanguageVersion ? facts.shadingLanguageVersion->c_str() : nullptr,
            facts.maxTextureSize, facts.swapControl));
        return true;
    }
    void close() {
        m_window.reset();
        recordGlCapabilities(GlCapabilities{});
    }
    ~GlTestContext() { close(); }

private:
    // Caches that the driver fills while drawing are held by its globals; unloaded with the
    // context, they would read as leaks at exit that no suppression can name. Pinning the
    // loaded driver keeps them reachable and its frames named.
    static void keepDriverLoaded() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void*) {
                const char* name = info->dlpi_name;
                const std::size_t length = name ? std::strlen(name) : 0;
                if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
                    dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }

    std::unique_ptr<kq::platform::SdlWindow> m_window;
};
