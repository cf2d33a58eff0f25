// The bytes of the built-in archive, generated at build time from engine/app/builtin/archive.
#pragma once

#include <cstdint>

extern const std::uint8_t BUILTIN_ARCHIVE_BYTES[];
extern const std::uint32_t BUILTIN_ARCHIVE_SIZE;
