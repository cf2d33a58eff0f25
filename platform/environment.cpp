/*
 * Wraps getenv and getcwd and returns their results as strings of its own.
 */
#include "platform/environment.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace kq::platform {

std::optional<std::string> environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::string workingDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.data());
        // ERANGE means the buffer was too small. It doubles from 256 bytes, and the last size
        // tried is 2 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace kq::platform
