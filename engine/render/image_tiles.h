// Moving the 64 pixels of one 8x8 tile between tile order and an 8x8 block of a pitched
// buffer whose first row is the tile's bottom row.
#pragma once

#include <cstdint>

// bytesPerPixel 1 to 4; linearPitch is signed.
void copyLinearToTile(std::uint8_t* tile, const std::uint8_t* linear, std::int32_t linearPitch,
                      std::uint32_t bytesPerPixel);
void copyTileToLinear(std::uint8_t* linear, const std::uint8_t* tile, std::int32_t linearPitch,
                      std::uint32_t bytesPerPixel);
