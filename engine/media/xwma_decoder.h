// XWMA sounds decoded once at load into 16-bit PCM, since the audio engine has no WMA decoder.
#pragma once

#include <string>

#include "engine/core/mem_block.h"
#include "engine/media/sound_source_info.h"

// Decodes the XWMA file (its header already checked) into interleaved 16-bit PCM in the device
// heap: record gets data, format code 2, kind 12, rate and channels. False when the stream
// cannot be decoded, is longer than OGG_MAX_SECONDS or its PCM cannot be had.
bool decodeXwmaToPcm16(const RRef<RMemBlock>& file, SoundSourceInfo& record,
                       std::u16string* message);
