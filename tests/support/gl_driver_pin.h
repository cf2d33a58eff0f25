// Test helper: keeps the GL driver libraries a window loaded in memory until the process ends.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <cstring>

// Caches that the driver fills while drawing are held by its globals; unloaded with the last
// context, they would read as leaks at exit whose frames no suppression can name. Pinning the
// loaded driver and its GLX vendor library keeps them reachable and their frames named. Call
// once a window with its context exists.
inline void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libGLX_mesa.so")))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
