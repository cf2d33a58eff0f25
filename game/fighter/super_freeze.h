// The cut-in pictures of the super moves: which picture and part animation each character
// uses, and the loader the fighter reads them through, which tools and tests may replace.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/render/texture.h"

// One character's cut-in: its part-animation table entry, and the codes that name its two
// pictures (the super-move picture and the cut-in picture).
struct CutInCodes {
    std::int32_t partAnimeIndex;
    const char16_t* nameCode;
    const char16_t* pictureCode;
};

// The codes of a character id; ids without a cut-in of their own (0 and above 20) use the
// first character's.
const CutInCodes& cutInCodes(std::int32_t characterId);
// The number of a colour variant in the picture file names: 1 to 4 for colours 0 to 3, 7 for
// colour 6, 4 for any other.
std::int32_t cutInColourNumber(std::uint8_t colorIndex);

// Reads a cut-in picture by virtual path; null when it cannot be read.
using CutInTextureLoader = RRef<RTexture> (*)(const std::u16string& path);
// Installs the loader (null restores the game data reader).
void setCutInTextureLoader(CutInTextureLoader loader);
