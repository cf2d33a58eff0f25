// kqtool sound: decodes a sound file, or one sound of a sound bank, the way the engine loads it
// (the same container readers and header checks, Ogg Vorbis and XWMA decoded at load), and the
// WAVE encodings other programs write that the engine does not play (24- and 32-bit integer,
// 32-bit float, WAVE_FORMAT_EXTENSIBLE), and writes it as a 16-bit PCM WAVE file at its own
// rate and channel count.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"

// arguments: "sound", the input, the output WAVE file. The input is a file, whose name gives the
// engine's format hint (".ogg" is decoded as Ogg Vorbis), or "BANK.rarc:N" (when no file has
// that name) for member N of the bank, parsed from its bytes alone as the game parses bank
// members. Answers 0 on success; 1, with the reason, for an input that cannot be read, a bank
// member that is not there, a sound the readers refuse or one the engine cannot play, or when
// the output cannot be written.
int runSoundCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

// The samples of MS ADPCM blocks (blockAlign bytes each, the last one possibly short) as
// interleaved 16-bit PCM; false for a block whose predictor index is not one of the seven.
bool decodeMsAdpcm(const std::uint8_t* data, std::uint32_t size, int channels,
                   std::uint32_t blockAlign, std::vector<std::int16_t>& out);
