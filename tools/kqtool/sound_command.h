// kqtool sound: decodes a sound file the way the engine loads it (the same container readers
// and header checks, Ogg Vorbis and XWMA decoded at load) and writes it as a 16-bit PCM WAVE
// file at its own rate and channel count.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"

// arguments: "sound", the input file, the output WAVE file. The input's name gives the engine's
// format hint (".ogg" is decoded as Ogg Vorbis). Answers 0 on success; 1, with the reader's
// message, for a file the engine refuses or cannot play, or when the output cannot be written.
int runSoundCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

// The samples of MS ADPCM blocks (blockAlign bytes each, the last one possibly short) as
// interleaved 16-bit PCM; false for a block whose predictor index is not one of the seven.
bool decodeMsAdpcm(const std::uint8_t* data, std::uint32_t size, int channels,
                   std::uint32_t blockAlign, std::vector<std::int16_t>& out);
