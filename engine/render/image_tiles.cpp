/*
 * Copies one 8x8 tile to or from a pitched buffer, with the pixel size fixed at compile time so
 * that each memcpy has a constant length. The two entry points choose the template by
 * bytesPerPixel; sizes other than 1 to 4 copy nothing.
 */
#include "engine/render/image_tiles.h"

#include <cstring>

#include "engine/render/image_buffer.h"

namespace {

// For k = 6, 4-byte pixels and a pitch of 32, the tables give column 2, row 1, so byte 40 of
// linear goes to byte 24 of tile. The row offset is widened as a signed value because a negative
// pitch steps towards lower addresses.
template <std::uint32_t Bytes>
void toTile(std::uint8_t* tile, const std::uint8_t* linear, std::int32_t pitch) {
    for (int k = 0; k < 64; ++k)
        std::memcpy(tile + k * Bytes,
                    linear + std::intptr_t(tileOrderY[k]) * pitch + tileOrderX[k] * Bytes, Bytes);
}

template <std::uint32_t Bytes>
void fromTile(std::uint8_t* linear, const std::uint8_t* tile, std::int32_t pitch) {
    for (int k = 0; k < 64; ++k)
        std::memcpy(linear + std::intptr_t(tileOrderY[k]) * pitch + tileOrderX[k] * Bytes,
                    tile + k * Bytes, Bytes);
}

} // namespace

void copyLinearToTile(std::uint8_t* tile, const std::uint8_t* linear, std::int32_t linearPitch,
                      std::uint32_t bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1:
        return toTile<1>(tile, linear, linearPitch);
    case 2:
        return toTile<2>(tile, linear, linearPitch);
    case 3:
        return toTile<3>(tile, linear, linearPitch);
    case 4:
        return toTile<4>(tile, linear, linearPitch);
    default:
        return;
    }
}

void copyTileToLinear(std::uint8_t* linear, const std::uint8_t* tile, std::int32_t linearPitch,
                      std::uint32_t bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1:
        return fromTile<1>(linear, tile, linearPitch);
    case 2:
        return fromTile<2>(linear, tile, linearPitch);
    case 3:
        return fromTile<3>(linear, tile, linearPitch);
    case 4:
        return fromTile<4>(linear, tile, linearPitch);
    default:
        return;
    }
}
