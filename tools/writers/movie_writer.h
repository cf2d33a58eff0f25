// Movie files as the engine's movie player reads them: IVF and WebM with VP8 or VP9 pictures
// from libvpx's encoder, and for WebM an optional Vorbis track from libvorbisenc whose codec
// private data holds the three headers in Xiph lacing. The WebM container is written through
// libavformat's muxer. Tests, the benchmark and the content generator share them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

using MovieBytes = std::vector<std::uint8_t>;

// One I420 picture to fill: full-size luma, half-size (rounded up) chroma planes.
struct MoviePicture {
    int width = 0;
    int height = 0;
    std::uint8_t* y = nullptr;
    std::uint8_t* u = nullptr;
    std::uint8_t* v = nullptr;
    int yStride = 0;
    int uvStride = 0;
};

// Fills the picture of frame number frame (0, 1, 2 ...).
using MoviePainter = std::function<void(int frame, MoviePicture& picture)>;

struct MovieRecipe {
    int codec = 8; // 8 VP8, 9 VP9
    int width = 64;
    int height = 48;
    int frames = 8;
    // Frames per second as a fraction: 30000 / 1001 for NTSC rates.
    int frameRateNumerator = 30;
    int frameRateDenominator = 1;
    // The encoder's quantizer range (0 to 63): low numbers keep colours exact.
    int minQuantizer = 2;
    int maxQuantizer = 12;
    // Encoder speed (libvpx cpu-used); higher is faster and coarser.
    int speed = 8;
    // Null paints each frame a solid grey of its own (solidFrameLuma).
    MoviePainter painter;

    // WebM only: a Vorbis track of audioSeconds (0 = none) of a quiet tone.
    float audioSeconds = 0.0f;
    int audioChannels = 1;
    int audioSampleRate = 22050;
};

// The luma the default painter gives frame number frame (chroma 128): 16, 40, 64, ... wrapping
// before 236, far enough apart that a decoded frame is told from its neighbours.
std::uint8_t solidFrameLuma(int frame);
// A painter giving every frame the same solid colour.
MoviePainter solidColourPainter(std::uint8_t y, std::uint8_t u, std::uint8_t v);

// The VP8 or VP9 frames of recipe, one encoded frame per picture; empty when the encoder refuses
// the parameters.
std::vector<MovieBytes> encodeVpxFrames(const MovieRecipe& recipe);

// An IVF file: the 32-byte "DKIF" header (FourCC "VP80" / "VP90", size, frame rate and time
// scale from the recipe's fraction, frame count), then each frame as {32-bit size, 64-bit
// timestamp, bytes}. Empty on failure.
MovieBytes writeIvfMovie(const MovieRecipe& recipe);
// The same IVF layout around frames given by the caller.
MovieBytes writeIvfFile(int codec, int width, int height, std::uint32_t rate, std::uint32_t scale,
                        const std::vector<MovieBytes>& frames);

// A WebM file with one video track and, when recipe asks, one Vorbis track; frames and sound
// blocks interleaved by time. Empty on failure.
MovieBytes writeWebmMovie(const MovieRecipe& recipe);

// Vorbis headers in Xiph lacing as a WebM track's codec private data: the byte 2, the lacing of
// the first two sizes, then the three headers back to back.
MovieBytes xiphLaceVorbisHeaders(const MovieBytes& identification, const MovieBytes& comments,
                                 const MovieBytes& codebooks);
