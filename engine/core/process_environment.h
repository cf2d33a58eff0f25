// The process's working folder and environment variables as wide strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::u16string currentDirectory();
// Empty when the variable is not set.
std::u16string getEnvironmentVariable(std::u16string_view name);

// Replaces every "${NAME}" with the variable's value, itself expanded in turn up to
// ENV_EXPANSION_MAX_DEPTH levels. One call looks up at most ENV_EXPANSION_MAX_LOOKUPS values
// and starts no lookup once its result holds ENV_EXPANSION_MAX_LENGTH units, so a value that
// names itself several times costs bounded work. A reference met past any of these limits is
// left as it stands.
constexpr int ENV_EXPANSION_MAX_DEPTH = 16;
constexpr int ENV_EXPANSION_MAX_LOOKUPS = 1024;
constexpr std::size_t ENV_EXPANSION_MAX_LENGTH = 1 << 16;
std::u16string expandEnvironmentVariables(std::u16string_view text);
