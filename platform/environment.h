// Process environment: variables and the working folder, in UTF-8.
#pragma once

#include <optional>
#include <string>

namespace kq::platform {

// The variable's value, or nothing when it is not set.
std::optional<std::string> environmentVariable(const std::string& name);

// The current working folder, however long; empty when the system cannot tell.
std::string workingDirectory();

} // namespace kq::platform
