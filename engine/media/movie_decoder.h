// The movie decoder: the whole movie file in one block, its frame index, the libvpx decoder
// (run on the calling thread, without a configuration), the decoded sound track and the frame
// converter into the movie texture. Owned by the movie player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <vpx/vpx_decoder.h>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/media/movie_container.h"
#include "engine/media/ogg_vorbis.h"
#include "engine/media/sound_data.h"

class RTexture;

// How a decoded picture reaches the texture, chosen once when the movie opens.
enum class MovieConverter : std::uint8_t {
    // Y, U, V and 255 per pixel as the red, green, blue and alpha bytes, for the sprite effect
    // that turns them into colour on the GPU (GL 2.0 with shader programs on).
    PACKED_YUV,
    // BT.601 colour on the CPU through libyuv: bytes B, G, R, A (textures of byte order 1).
    I420_TO_ARGB,
    // The same with bytes R, G, B, A (textures of byte order 2).
    I420_TO_ABGR,
};

struct MovieDecoder {
    MovieDecoder() = default;
    // Destroys the codec context; drops the file, the sound and the index.
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    std::int32_t container = MOVIE_CONTAINER_NONE;
    // Frames per second as the file states it; paces IVF pictures (WebM pictures follow their
    // block timestamps).
    double frameRate = 0.0;
    std::int32_t frameCount = 0;
    std::uint32_t width = 0; // the picture size the container states
    std::uint32_t height = 0;
    vpx_codec_ctx_t codec{};
    vpx_codec_iface_t* codecInterface = nullptr;
    bool codecReady = false;
    MovieConverter converter = MovieConverter::I420_TO_ARGB;
    RRef<RMemBlock> file;   // the whole movie file, heap 5
    RRef<RSoundData> sound; // the decoded sound track, null without one
    std::int32_t audioChannel = -1;
    std::uint32_t startMs = 0; // the sound clock when the movie started
    std::int32_t lastFrame = -1;
    std::vector<MovieFrameEntry> frames;
    std::int64_t endTimeNs = 0; // WebM: when the last picture ends

    // Destroys the codec context when there is one.
    void destroyCodec();
};

// Heap and alignment of the movie's file block and of its decoded sound.
constexpr int MOVIE_HEAP_ID = 5;
constexpr std::uint32_t MOVIE_FILE_ALIGNMENT = 4;

// Makes decoder ready for the movie in file (read whole already): the container's index, the
// codec, and for a WebM file with valid Vorbis headers the sound track decoded into heap 5
// (invalid headers or a track that does not decode leave the movie silent). False, with
// message saying why, for a container the readers refuse or a codec that does not start.
bool openMovieDecoderFromFile(MovieDecoder& decoder, const RRef<RMemBlock>& file,
                              std::u16string* message = nullptr);

// The sound track of a WebM movie: its Vorbis headers split from the codec private data, then
// every packet decoded by the two passes of the sound loader into heapId. Null for headers
// that do not check out or a track that does not decode.
RRef<RSoundData> decodeMovieSoundTrack(const RRef<RMemBlock>& file, const MovieContainerInfo& info,
                                       int heapId, std::u16string* message = nullptr);

// A texture of width x height with format index 0, its pixels cleared; null when it cannot be
// made.
RRef<RTexture> createMovieTexture(std::uint32_t width, std::uint32_t height);
// The packed-YUV path when the context has GL 2.0 and the graphics state runs its shader
// programs; else libyuv in the texture's byte order.
MovieConverter chooseMovieConverter(const RTexture& texture);
MovieConverter chooseMovieConverter(const RTexture& texture, bool shaderPath);

// Converts an 8-bit 4:2:0 image into the texture, rows and columns up to the image's display
// size but never beyond the texture's, rows at the texture's pitch; marks it for upload. False
// (the texture unchanged) for another image format or a texture without 32-bit pixels.
bool convertMovieImage(const vpx_image_t& image, RTexture& texture, MovieConverter converter);

namespace movieWin32_libvpx {

// The packets of a WebM movie's Vorbis track, handed out in the order the parse listed them:
// packet numbers from 3 (after the three headers), the last packet marked end of stream.
class OggPacketStreamerForWebm : public kq::vorbis::OggPacketStreamer {
public:
    // The file must hold every packet of the list (the container reader checked them).
    OggPacketStreamerForWebm(RRef<RMemBlock> file, std::vector<MovieFrameEntry> packets);

    void rewindToStart() override;
    bool readPacket(ogg_packet& packet) override;
    bool isEnd() const override { return m_end; }
    void mark() override;
    void rewindToMark() override;

private:
    RRef<RMemBlock> m_file;
    std::vector<MovieFrameEntry> m_packets;
    std::size_t m_entry = 0;
    std::int64_t m_packetNumber = 3;
    bool m_end = false;
    std::size_t m_markEntry = 0;
    std::int64_t m_markNumber = 3;
    bool m_markEnd = false;
};

} // namespace movieWin32_libvpx
