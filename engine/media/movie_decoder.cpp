/*
 * Turns a movie file held in memory into a started libvpx decoder, a frame index and an optional
 * decoded sound track, and writes decoded pictures into a texture. Opening runs the container
 * reader first and the codec second, and fills in the decoder's fields only once both have
 * succeeded. The converter is picked from the finished texture and then passed back in with every
 * picture. Texture creation and picture conversion both hold textureLock() while they touch
 * pixels. The packet streamer at the end feeds the Vorbis decoder from the same file block,
 * without copying packet bytes.
 */
#include "engine/media/movie_decoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <libyuv/convert_argb.h>
#include <vpx/vp8dx.h>

#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/pixel_format.h"
#include "engine/render/texture.h"

namespace {

constexpr int MOVIE_TEXTURE_FORMAT_INDEX = 0;

// The result is false on every path, so a failing caller can report and return in one statement.
bool refuseMovieDecoder(std::u16string* message, std::u16string_view why) {
    if (message)
        *message = why;
    return false;
}

// The size test comes first so that the signature compare never reads past a short block. A file
// under 32 bytes therefore goes to the WebM reader, and the message is that reader's.
bool isIvfFile(const RMemBlock& file) {
    return file.size() >= 32 && std::memcmp(file.data(), "DKIF", 4) == 0;
}

void convertToPackedYuv(const vpx_image_t& image, RTexture& texture, std::uint32_t width,
                        std::uint32_t height) {
    // Byte order 2 keeps R, G, B, A in memory order; every other 32-bit order is B, G, R, A.
    const bool rgbaOrder = pixelBase(texture.pixelFormat()) == 2;
    // Red carries Y, green U and blue V in either byte order: with R first, Y goes to byte 0 and V
    // to byte 2; with B first the two swap.
    const int yByte = rgbaOrder ? 0 : 2;
    const int vByte = rgbaOrder ? 2 : 0;
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint8_t* y = image.planes[VPX_PLANE_Y] + row * image.stride[VPX_PLANE_Y];
        // Chroma has half the rows and half the columns, so picture rows 6 and 7 both read chroma
        // row 3.
        const std::uint8_t* u = image.planes[VPX_PLANE_U] + (row / 2) * image.stride[VPX_PLANE_U];
        const std::uint8_t* v = image.planes[VPX_PLANE_V] + (row / 2) * image.stride[VPX_PLANE_V];
        std::uint8_t* out = texture.pixelBuffer() + std::size_t(row) * texture.rowPitch();
        for (std::uint32_t x = 0; x < width; ++x, out += 4) {
            out[yByte] = y[x];
            out[1] = u[x / 2];
            out[vByte] = v[x / 2];
            out[3] = 255;
        }
    }
}

} // namespace

MovieDecoder::~MovieDecoder() {
    destroyCodec();
}

void MovieDecoder::destroyCodec() {
    // The flag makes repeated calls harmless: reopening, releasing the frame and the destructor
    // may each come here for the same context.
    if (codecReady)
        vpx_codec_destroy(&codec);
    codecReady = false;
}

bool openMovieDecoderFromFile(MovieDecoder& decoder, const RRef<RMemBlock>& file,
                              std::u16string* message) {
    if (!file)
        return refuseMovieDecoder(message, u"the movie file cannot be read");
    MovieContainerInfo info;
    // The readers fill in message themselves, so a refusal below returns without replacing it.
    const bool read = isIvfFile(*file) ? readIvfContainer(file->data(), file->size(), info, message)
                                       : readWebmContainer(file, info, message);
    if (!read)
        return false;
    // Both readers accept only VP8 and VP9, so a codec other than 8 is 9 here.
    vpx_codec_iface_t* iface = info.codec == 8 ? vpx_codec_vp8_dx() : vpx_codec_vp9_dx();
    // A decoder opened before still owns a context, which the init below would overwrite.
    // codecReady then stays false until the new context has started.
    decoder.destroyCodec();
    if (vpx_codec_dec_init(&decoder.codec, iface, nullptr, 0) != VPX_CODEC_OK)
        return refuseMovieDecoder(message, u"the VP8 / VP9 decoder does not start");
    decoder.codecReady = true;
    decoder.codecInterface = iface;
    decoder.container = info.container;
    decoder.frameRate = info.frameRate;
    decoder.frameCount = static_cast<std::int32_t>(info.frames.size());
    decoder.width = info.width;
    decoder.height = info.height;
    decoder.endTimeNs = info.endTimeNs;
    // The index holds offsets into this block, so the decoder keeps the block as long as it keeps
    // the index.
    decoder.file = file;
    // No message is passed: a sound track that fails leaves the movie silent, and the open still
    // succeeds.
    if (info.hasVorbisTrack)
        decoder.sound = decodeMovieSoundTrack(file, info, MOVIE_HEAP_ID);
    // Moved last, because frameCount and the sound decoding above still read info.
    decoder.frames = std::move(info.frames);
    return true;
}

RRef<RSoundData> decodeMovieSoundTrack(const RRef<RMemBlock>& file, const MovieContainerInfo& info,
                                       int heapId, std::u16string* message) {
    VorbisHeaderSpans spans;
    // The spans point into info.vorbisPrivate, so info has to outlive the decoding below.
    if (!file ||
        !splitXiphVorbisHeaders(info.vorbisPrivate.data(), info.vorbisPrivate.size(), spans)) {
        if (message)
            *message = u"the Vorbis headers of the codec private data do not check out";
        return nullptr;
    }
    ogg_packet headers[3]{};
    for (int i = 0; i < 3; ++i) {
        headers[i].packet = const_cast<std::uint8_t*>(spans.data[i]);
        headers[i].bytes = static_cast<long>(spans.size[i]);
        headers[i].packetno = i;
    }
    // libvorbis takes the identification header only from a packet marked as the beginning of the
    // stream.
    headers[0].b_o_s = 1;
    movieWin32_libvpx::OggPacketStreamerForWebm streamer(file, info.soundPackets);
    SoundSourceInfo record;
    if (!decodeVorbisStream(streamer, headers, heapId, record, message))
        return nullptr;
    record.file = file;
    RRef<RSoundData> sound(new RSoundData);
    if (!sound)
        return nullptr;
    sound->setSource(record);
    return sound;
}

RRef<RTexture> createMovieTexture(std::uint32_t width, std::uint32_t height) {
    RRef<RTexture> texture(new RTexture);
    if (!texture)
        return nullptr;
    // Held from creation through clearing; every early return releases it.
    std::lock_guard guard(textureLock());
    if (!texture->createWithFormatIndex(static_cast<std::uint16_t>(width),
                                        static_cast<std::uint16_t>(height),
                                        MOVIE_TEXTURE_FORMAT_INDEX, true) ||
        !texture->pixelBuffer())
        return nullptr;
    texture->clearPixels();
    return texture;
}

// The shader path wins whatever the byte order, since convertToPackedYuv looks the order up
// itself.
MovieConverter chooseMovieConverter(const RTexture& texture, bool shaderPath) {
    if (shaderPath)
        return MovieConverter::PACKED_YUV;
    // libyuv names formats by their little-endian word, so its ABGR is R, G, B, A in memory, which
    // is byte order 2.
    return pixelBase(texture.pixelFormat()) == 2 ? MovieConverter::I420_TO_ABGR
                                                 : MovieConverter::I420_TO_ARGB;
}

MovieConverter chooseMovieConverter(const RTexture& texture) {
    return chooseMovieConverter(texture,
                                glCapabilities().glVersion >= 2.0f && shaderProgramsSwitchedOn());
}

bool convertMovieImage(const vpx_image_t& image, RTexture& texture, MovieConverter converter) {
    // Every conversion path reads chroma at half width and half height, so other layouts are
    // turned away before any pixel is written.
    if (image.fmt != VPX_IMG_FMT_I420 || image.x_chroma_shift != 1 || image.y_chroma_shift != 1)
        return false;
    std::lock_guard guard(textureLock());
    // Each path writes four bytes per pixel, so another depth would overrun the rows.
    if (!texture.pixelBuffer() || texture.bitsPerPixel() != 32)
        return false;
    // The picture is cropped, not scaled: a 1920 x 1080 image in a 1280 x 720 texture shows its
    // top left part. A smaller image leaves the remaining pixels as they were.
    const std::uint32_t width = std::min<std::uint32_t>(image.d_w, texture.textureWidth());
    const std::uint32_t height = std::min<std::uint32_t>(image.d_h, texture.textureHeight());
    if (width == 0 || height == 0)
        return false;
    switch (converter) {
    case MovieConverter::PACKED_YUV:
        convertToPackedYuv(image, texture, width, height);
        break;
    case MovieConverter::I420_TO_ARGB:
    case MovieConverter::I420_TO_ABGR: {
        auto* convert =
            converter == MovieConverter::I420_TO_ARGB ? &libyuv::I420ToARGB : &libyuv::I420ToABGR;
        convert(image.planes[VPX_PLANE_Y], image.stride[VPX_PLANE_Y], image.planes[VPX_PLANE_U],
                image.stride[VPX_PLANE_U], image.planes[VPX_PLANE_V], image.stride[VPX_PLANE_V],
                texture.pixelBuffer(), texture.rowPitch(), static_cast<int>(width),
                static_cast<int>(height));
        break;
    }
    }
    // Set after the pixels are complete and still under the lock.
    texture.setUploadPending(true);
    return true;
}

namespace movieWin32_libvpx {

OggPacketStreamerForWebm::OggPacketStreamerForWebm(RRef<RMemBlock> file,
                                                   std::vector<MovieFrameEntry> packets)
    : m_file(std::move(file)), m_packets(std::move(packets)) {}

// Packet numbers restart at 3, after headers 0 to 2. The mark is kept.
void OggPacketStreamerForWebm::rewindToStart() {
    m_entry = 0;
    m_packetNumber = 3;
    m_end = false;
}

// The packet handed out points into the file block, so it is valid only while that block lives. A
// failed read does not advance, so later reads fail too until a rewind.
bool OggPacketStreamerForWebm::readPacket(ogg_packet& packet) {
    const std::uint64_t fileSize = m_file ? m_file->size() : 0;
    if (m_entry >= m_packets.size()) {
        m_end = true;
        return false;
    }
    const MovieFrameEntry& entry = m_packets[m_entry];
    // Added in 64 bits: an offset of 4294967295 plus a size of 2 would wrap to 1 in 32 bits and
    // pass.
    if (std::uint64_t{entry.offset} + entry.size > fileSize) {
        m_end = true;
        return false;
    }
    ++m_entry;
    packet = ogg_packet{};
    packet.packet = m_file->data() + entry.offset;
    packet.bytes = static_cast<long>(entry.size);
    // In Ogg, -1 means that no granule position is known for the packet.
    packet.granulepos = -1;
    packet.packetno = m_packetNumber++;
    // The end shows as soon as the last packet is handed out, not on the read after it: five
    // packets get numbers 3 to 7, and isEnd() is true once 7 is out.
    if (m_entry >= m_packets.size()) {
        packet.e_o_s = 1;
        m_end = true;
    }
    return true;
}

// Position, number and end flag are saved together so that they agree after rewindToMark(). There
// is one mark; a new one replaces it.
void OggPacketStreamerForWebm::mark() {
    m_markEntry = m_entry;
    m_markNumber = m_packetNumber;
    m_markEnd = m_end;
}

void OggPacketStreamerForWebm::rewindToMark() {
    m_entry = m_markEntry;
    m_packetNumber = m_markNumber;
    m_end = m_markEnd;
}

} // namespace movieWin32_libvpx
