// Ogg Vorbis files encoded with libvorbisenc, for tests, benchmarks and generated content. The
// stream's serial number is fixed, so the same samples give the same bytes on every run.
#pragma once

#include <cstdint>
#include <vector>

// Interleaved samples in [-1, 1] (frames x channels) encoded at a VBR quality of -0.1 to 1.0.
// Empty when the encoder refuses the parameters.
std::vector<std::uint8_t> encodeOggVorbis(const std::vector<float>& interleaved, int channels,
                                          int sampleRate, float quality = 0.4f);
