// The process's working folder and environment variables as wide strings.
#pragma once

#include <string>
#include <string_view>

std::u16string currentDirectory();
// Empty when the variable is not set.
std::u16string getEnvironmentVariable(std::u16string_view name);

// Replaces every "${NAME}" with the variable's value, itself expanded in turn up to
// ENV_EXPANSION_MAX_DEPTH levels; deeper references are left as they stand.
constexpr int ENV_EXPANSION_MAX_DEPTH = 16;
std::u16string expandEnvironmentVariables(std::u16string_view text);
