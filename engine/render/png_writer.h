// PNG encoding of 8-bit RGBA pixels (top row first), for screenshots and frame dumps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The PNG file of a width x height image whose rgba holds exactly width x height x 4 bytes.
// False, with out emptied, for a bad size or when encoding fails.
bool encodePngRgba(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgba,
                   std::vector<std::uint8_t>& out);

// Encodes and writes the file at a native path (UTF-8): the bytes go to a temporary file beside
// it, which then replaces the path. False when encoding or writing fails; nothing is left.
bool writePngFile(const std::string& path, std::int32_t width, std::int32_t height,
                  std::span<const std::uint8_t> rgba);
