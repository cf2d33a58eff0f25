/*
 * Indexes movie files held in memory: it finds where each video frame and Vorbis packet lies and
 * when it is due, without decoding anything. IVF files are walked directly, frame header by frame
 * header. WebM files go through libwebm, which pulls bytes from BufferReaderForVpxDecoder and
 * reports to WebmIndexCallback; readWebmContainer then filters the collected frames by track and
 * converts their times. splitXiphVorbisHeaders cuts a Vorbis track's private data into its three
 * headers. The readers and the splitter reset their output first and answer false on refusal.
 */
#include "engine/media/movie_container.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <webm/callback.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include "engine/core/format.h"

namespace {

// An IVF file is one 32-byte header, then for each frame a 12-byte header followed by the frame's
// data.
constexpr std::size_t IVF_HEADER_BYTES = 32;
constexpr std::size_t IVF_FRAME_HEADER_BYTES = 12;
// Larger pictures than any texture holds are refused before anything is made for them.
constexpr std::uint32_t MOVIE_MAX_SIDE = 16384;
// Nanoseconds per tick when the file gives no usable scale, so one tick is a millisecond.
constexpr std::uint64_t WEBM_DEFAULT_TIMECODE_SCALE = 1000000;
constexpr std::size_t VORBIS_IDENTIFICATION_BYTES = 30;
// One type byte plus the six letters "vorbis".
constexpr std::size_t VORBIS_MIN_HEADER_BYTES = 7;

// Answers false in every case, so a reader can report and fail in one return statement. A null
// message is allowed and drops the text.
bool refuseMovie(std::u16string* message, std::u16string_view why) {
    if (message)
        *message = why;
    return false;
}

// Builds the value byte by byte, so neither alignment nor the host's byte order matters: bytes
// 0x80 0x02 give 0x0280, which is 640. The caller must have checked that the bytes exist.
std::uint32_t ivfLe16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

std::uint32_t ivfLe32(const std::uint8_t* p) {
    return ivfLe16(p) | ivfLe16(p + 2) << 16;
}

// A track entry as far as the movie needs it.
struct WebmTrack {
    std::uint64_t number = 0;
    webm::TrackType type = webm::TrackType::kVideo;
    std::string codecId;
    std::vector<std::uint8_t> codecPrivate;
    // Width, height and frame rate stay 0 for a track without a video element.
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    double frameRate = 0.0;
    std::uint64_t defaultDuration = 0; // ns
};

// One frame as the walk met it, from any track; position is counted from the start of the file.
struct WebmFrame {
    std::uint64_t track = 0;
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    std::int64_t ticks = 0; // cluster + block timecode, in timecode-scale units
};

// Records what the index needs while the parser walks the file; frame bytes are skipped.
class WebmIndexCallback : public webm::Callback {
public:
    explicit WebmIndexCallback(std::uint64_t fileSize) : m_fileSize(fileSize) {}

    // The very first element must be the EBML header, or the walk stops there. The size test below
    // first compares the size with the file's, so the subtraction after it cannot wrap. In a
    // 1000-byte file, an element at 600 with a 12-byte header and size 500 gives 612 > 500 and is
    // skipped unless it is a segment or cluster.
    webm::Status OnElementBegin(const webm::ElementMetadata& metadata,
                                webm::Action* action) override {
        *action = webm::Action::kRead;
        if (!m_begun) {
            m_begun = true;
            if (metadata.id != webm::Id::kEbml)
                return webm::Status(webm::Status::kInvalidElementId);
        }
        // A known size that runs past the file: a segment or cluster is read as far as it goes
        // (a cut file keeps its earlier frames); any other element is skipped, which ends the
        // walk at the file's end, so nothing is ever sized from bytes that are not there.
        if (metadata.size != webm::kUnknownElementSize &&
            metadata.position != webm::kUnknownElementPosition &&
            (metadata.size > m_fileSize ||
             metadata.position + metadata.header_size > m_fileSize - metadata.size) &&
            metadata.id != webm::Id::kSegment && metadata.id != webm::Id::kCluster)
            *action = webm::Action::kSkip;
        return webm::Status(webm::Status::kOkCompleted);
    }

    // The valid flag is set only after the versions and document type pass. readWebmContainer
    // looks at that flag before the parse status, so a failure here is reported as "not a WebM
    // file".
    webm::Status OnEbml(const webm::ElementMetadata&, const webm::Ebml& ebml) override {
        const std::string& type = ebml.doc_type.value();
        if (ebml.ebml_read_version.value() != 1 || (type != "webm" && type != "matroska") ||
            ebml.doc_type_read_version.value() < 1 || ebml.doc_type_read_version.value() > 2)
            return webm::Status(webm::Status::kInvalidElementValue);
        m_ebmlValid = true;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
        // A scale of 0 is ignored and the default kept, because ticksToNs divides by the scale.
        if (info.timecode_scale.value() > 0)
            m_timecodeScale = info.timecode_scale.value();
        if (info.duration.is_present() && info.duration.value() > 0.0)
            m_duration = info.duration.value();
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnTrackEntry(const webm::ElementMetadata&,
                              const webm::TrackEntry& entry) override {
        WebmTrack track;
        track.number = entry.track_number.value();
        track.type = entry.track_type.value();
        track.codecId = entry.codec_id.value();
        track.codecPrivate = entry.codec_private.value();
        if (entry.video.is_present()) {
            const webm::Video& video = entry.video.value();
            track.width = video.pixel_width.value();
            track.height = video.pixel_height.value();
            track.frameRate = video.frame_rate.is_present() ? video.frame_rate.value() : 0.0;
        }
        track.defaultDuration = entry.default_duration.value();
        m_tracks.push_back(std::move(track));
        return webm::Status(webm::Status::kOkCompleted);
    }

    // Block timecodes are relative to their cluster, so the cluster's own is kept here for the
    // blocks that follow.
    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                webm::Action* action) override {
        *action = webm::Action::kRead;
        const std::uint64_t timecode = cluster.timecode.value();
        // Capped well inside 64 bits, so adding a block's 16-bit timecode cannot overflow.
        m_clusterTicks = static_cast<std::int64_t>(std::min(timecode, std::uint64_t{1} << 62));
        return webm::Status(webm::Status::kOkCompleted);
    }

    // Simple blocks and blocks inside groups carry the same track number and timecode, so both
    // kinds share beginBlock.
    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* action) override {
        return beginBlock(block, action);
    }

    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block,
                              webm::Action* action) override {
        return beginBlock(block, action);
    }

    webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* reader,
                         std::uint64_t* remaining) override {
        // Listed once, on the first call for the frame, and only when its bytes are all there.
        if (*remaining == metadata.size && metadata.size <= m_fileSize &&
            metadata.position <= m_fileSize - metadata.size)
            m_frames.push_back({m_blockTrack, metadata.position, metadata.size, m_blockTicks});
        // The base class skips the frame's bytes and lowers the remaining count. If the parser
        // calls again after a partial skip, the count no longer equals the frame size, so the
        // frame is not listed twice.
        return webm::Callback::OnFrame(metadata, reader, remaining);
    }

    bool ebmlValid() const { return m_ebmlValid; }
    std::uint64_t timecodeScale() const { return m_timecodeScale; }
    double duration() const { return m_duration; }
    const std::vector<WebmTrack>& tracks() const { return m_tracks; }
    const std::vector<WebmFrame>& frames() const { return m_frames; }

private:
    // Remembers the track and time for the OnFrame calls that follow; several frames laced into
    // one block all get the same time. The block's timecode is signed: a cluster at 5000 with a
    // block at -20 gives 4980.
    webm::Status beginBlock(const webm::Block& block, webm::Action* action) {
        *action = webm::Action::kRead;
        m_blockTrack = block.track_number;
        m_blockTicks = m_clusterTicks + block.timecode;
        return webm::Status(webm::Status::kOkCompleted);
    }

    std::uint64_t m_fileSize;
    bool m_begun = false;
    bool m_ebmlValid = false;
    std::uint64_t m_timecodeScale = WEBM_DEFAULT_TIMECODE_SCALE;
    // Segment length in timecode ticks, not seconds; 0 means the file gave none.
    double m_duration = 0.0;
    std::vector<WebmTrack> m_tracks;
    std::vector<WebmFrame> m_frames;
    std::int64_t m_clusterTicks = 0;
    std::uint64_t m_blockTrack = 0;
    std::int64_t m_blockTicks = 0;
};

// Converts ticks to nanoseconds, such as 40 ticks at scale 1000000 to 40000000. Negative times
// become 0, and a product too large for 64 bits is held at the maximum instead of wrapping. The
// scale must not be 0.
std::int64_t ticksToNs(std::int64_t ticks, std::uint64_t scale) {
    if (ticks <= 0)
        return 0;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (static_cast<std::uint64_t>(ticks) > limit / scale)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) * scale);
}

// The answer points into the given vector, so it holds only while that vector is neither changed
// nor destroyed.
const WebmTrack* firstTrackOf(const std::vector<WebmTrack>& tracks, webm::TrackType type) {
    for (const WebmTrack& track : tracks)
        if (track.type == type)
            return &track;
    return nullptr;
}

// Keeps the frames in the order the file stores them, without sorting by time.
std::vector<MovieFrameEntry> framesOfTrack(const WebmIndexCallback& walk, std::uint64_t track) {
    std::vector<MovieFrameEntry> out;
    for (const WebmFrame& frame : walk.frames())
        if (frame.track == track)
            out.push_back({static_cast<std::uint32_t>(frame.position),
                           static_cast<std::uint32_t>(frame.size),
                           ticksToNs(frame.ticks, walk.timecodeScale())});
    return out;
}

// The video track's rate: its frame rate element, else its default duration, else the frames
// over the segment's duration; 0 when none of them is there.
double webmFrameRate(const WebmTrack& video, const WebmIndexCallback& walk, std::size_t frames) {
    if (video.frameRate > 0.0)
        return video.frameRate;
    // A default duration of 40000000 ns gives 25 frames per second.
    if (video.defaultDuration > 0)
        return 1e9 / double(video.defaultDuration);
    // The duration is in ticks, so it is scaled first: 10000 ticks at 1000000 ns are 10 seconds,
    // and 250 frames over them give 25.
    const double seconds = walk.duration() * double(walk.timecodeScale()) / 1e9;
    return seconds > 0.0 ? double(frames) / seconds : 0.0;
}

// The movie ends one frame step after the last frame starts: a last frame at 9960000000 ns with a
// 40000000 ns step ends at 10000000000. The step comes from the default duration, capped at about
// 2.1 seconds, else from the rate, else from the gap between the last two frames, where a backward
// gap counts as 0. The list must not be empty. If the sum would overflow, the last start time is
// returned alone.
std::int64_t webmEndTime(const std::vector<MovieFrameEntry>& frames, const WebmTrack& video,
                         double frameRate) {
    const std::int64_t last = frames.back().timeNs;
    std::int64_t step = 0;
    if (video.defaultDuration > 0)
        step = static_cast<std::int64_t>(std::min<std::uint64_t>(video.defaultDuration, 1u << 31));
    else if (frameRate > 0.0)
        step = static_cast<std::int64_t>(1e9 / frameRate);
    else if (frames.size() > 1)
        step = std::max<std::int64_t>(0, last - frames[frames.size() - 2].timeNs);
    return last > std::numeric_limits<std::int64_t>::max() - step ? last : last + step;
}

// Reads one Xiph lacing size; false when the lacing runs past the data.
bool readLacingSize(const std::uint8_t* data, std::size_t size, std::size_t& at, std::size_t& out) {
    // Bytes are added up until one is below 255, which also ends the size: 255, 45 means 300, and
    // 255, 0 means exactly 255. The position is left just past the last byte used.
    out = 0;
    for (;;) {
        if (at >= size)
            return false;
        const std::uint8_t byte = data[at++];
        out += byte;
        if (byte < 255)
            return true;
    }
}

// The size is tested first, so a short header is refused before its bytes are read.
bool vorbisHeaderBegins(const std::uint8_t* header, std::size_t size, std::uint8_t type) {
    return size >= VORBIS_MIN_HEADER_BYTES && header[0] == type &&
           std::memcmp(header + 1, "vorbis", 6) == 0;
}

} // namespace

bool readIvfContainer(const std::uint8_t* data, std::size_t size, MovieContainerInfo& info,
                      std::u16string* message) {
    info = MovieContainerInfo{};
    // The size test comes first and covers every fixed offset read from the header below.
    if (!data || size < IVF_HEADER_BYTES || std::memcmp(data, "DKIF", 4) != 0)
        return refuseMovie(message, u"not an IVF file: no 32-byte \"DKIF\" header");
    if (data[8] != 'V' || data[9] != 'P' || (data[10] != '8' && data[10] != '9'))
        return refuseMovie(message, u"the IVF codec is neither VP8 nor VP9");
    info.container = MOVIE_CONTAINER_IVF;
    info.codec = data[10] == '8' ? 8 : 9;
    info.width = ivfLe16(data + 12);
    info.height = ivfLe16(data + 14);
    const std::uint32_t rate = ivfLe32(data + 16);
    const std::uint32_t scale = ivfLe32(data + 20);
    if (info.width == 0 || info.height == 0)
        return refuseMovie(message, u"the IVF picture size is 0");
    if (rate == 0)
        return refuseMovie(message, u"the IVF frame rate is 0");
    // Rate over time scale, as IVF writers store a frame rate; a scale of 0 means whole frames.
    info.frameRate = scale ? double(rate) / double(scale) : double(rate);

    std::size_t position = IVF_HEADER_BYTES;
    // The position never passes the size, because a frame is accepted only when it fits in the
    // remaining bytes, so these subtractions cannot wrap. A first frame of 1000 bytes has its
    // header at 32 and its data at 44, and the next header is at 1044.
    while (size - position >= IVF_FRAME_HEADER_BYTES) {
        const std::uint32_t frameSize = ivfLe32(data + position);
        const std::size_t start = position + IVF_FRAME_HEADER_BYTES;
        if (frameSize > size - start)
            break; // a truncated last frame ends the index
        // The entry's time is left at 0; the rest of the frame header after the size is not read.
        info.frames.push_back({static_cast<std::uint32_t>(start), frameSize, 0});
        position = start + frameSize;
    }
    // Reached even when no complete frame was found, so a caller can get success with an empty
    // frame list.
    return true;
}

// Walks the whole file once, then checks and fills the result from what the walk collected. The
// track pointers used below point into the walk's own list, which no longer changes after Feed
// returns.
bool readWebmContainer(const RRef<RMemBlock>& file, MovieContainerInfo& info,
                       std::u16string* message) {
    info = MovieContainerInfo{};
    if (!file)
        return refuseMovie(message, u"no file");
    movieWin32_libvpx::BufferReaderForVpxDecoder reader(file);
    WebmIndexCallback walk(file->size());
    webm::WebmParser parser;
    const webm::Status status = parser.Feed(&walk, &reader);
    if (!walk.ebmlValid())
        return refuseMovie(message, u"not a WebM file: no valid EBML header");
    // Running out of bytes is not a parsing error in libwebm, so a cut file goes on with the
    // frames found before the cut. Malformed elements are refused here.
    if (status.is_parsing_error())
        return refuseMovie(message,
                           formatString(u"WebM Segment::Load() failed (parse error %d "
                                        u"near byte %llu)",
                                        int(status.code),
                                        static_cast<unsigned long long>(reader.Position())));
    const WebmTrack* video = firstTrackOf(walk.tracks(), webm::TrackType::kVideo);
    if (!video)
        return refuseMovie(message, u"the WebM file has no video track");
    if (video->codecId != "V_VP8" && video->codecId != "V_VP9")
        return refuseMovie(message, u"the WebM video codec is neither V_VP8 nor V_VP9");
    // The sizes are still 64-bit here; this range check is what makes the narrowing casts below
    // lossless.
    if (video->width == 0 || video->height == 0 || video->width > MOVIE_MAX_SIDE ||
        video->height > MOVIE_MAX_SIDE)
        return refuseMovie(message, formatString(u"the WebM picture size %llux%llu is outside "
                                                 u"1 to %u",
                                                 static_cast<unsigned long long>(video->width),
                                                 static_cast<unsigned long long>(video->height),
                                                 MOVIE_MAX_SIDE));
    // The list must be built and found non-empty before the rate and end time, since the rate may
    // need the frame count and webmEndTime reads the last entry.
    info.frames = framesOfTrack(walk, video->number);
    if (info.frames.empty())
        return refuseMovie(message, u"the WebM video track has no frames");
    info.container = MOVIE_CONTAINER_WEBM;
    info.codec = video->codecId == "V_VP8" ? 8 : 9;
    info.width = static_cast<std::uint32_t>(video->width);
    info.height = static_cast<std::uint32_t>(video->height);
    info.frameRate = webmFrameRate(*video, walk, info.frames.size());
    info.endTimeNs = webmEndTime(info.frames, *video, info.frameRate);

    // Only the first Vorbis track is taken. Other audio codecs are passed over, and a movie
    // without Vorbis sound still succeeds.
    for (const WebmTrack& track : walk.tracks()) {
        if (track.type != webm::TrackType::kAudio || track.codecId != "A_VORBIS")
            continue;
        info.hasVorbisTrack = true;
        info.vorbisPrivate = track.codecPrivate;
        info.soundPackets = framesOfTrack(walk, track.number);
        break;
    }
    return true;
}

// The data is a byte of 2 (the packet count less one), two laced sizes, then the three headers;
// the last header has no stored size and takes the rest. With bytes 2, 30, 255, 45 and 4334 bytes
// in total, the headers start at 4 and measure 30, 300 and 4000. The spans point into the caller's
// data, so that data must outlive them.
bool splitXiphVorbisHeaders(const std::uint8_t* data, std::size_t size, VorbisHeaderSpans& out) {
    out = VorbisHeaderSpans{};
    if (!data || size < 1 || data[0] != 2)
        return false;
    std::size_t at = 1;
    std::size_t identification = 0;
    std::size_t comments = 0;
    if (!readLacingSize(data, size, at, identification) ||
        identification != VORBIS_IDENTIFICATION_BYTES || !readLacingSize(data, size, at, comments))
        return false;
    // Both laced sizes must leave room for a setup header before any header is taken.
    if (identification > size - at || comments > size - at - identification)
        return false;
    const std::size_t setup = size - at - identification - comments;
    const std::uint8_t* header = data + at;
    // The identification, comment and setup headers carry the types 1, 3 and 5 and must come in
    // that order.
    if (!vorbisHeaderBegins(header, identification, 1) ||
        !vorbisHeaderBegins(header + identification, comments, 3) ||
        !vorbisHeaderBegins(header + identification + comments, setup, 5))
        return false;
    // Nothing is stored until all three headers pass, so a failed call leaves the spans in their
    // reset state.
    out.data[0] = header;
    out.size[0] = identification;
    out.data[1] = header + identification;
    out.size[1] = comments;
    out.data[2] = header + identification + comments;
    out.size[2] = setup;
    return true;
}

namespace movieWin32_libvpx {

BufferReaderForVpxDecoder::BufferReaderForVpxDecoder(RRef<RMemBlock> file)
    : m_file(std::move(file)) {}

// Reads at a given position and leaves the sequential position alone. Only a full read answers 0.
// A short one still copies what exists and then answers -1: 20 bytes asked at 90 of 100 copies 10
// and fails.
int BufferReaderForVpxDecoder::Read(std::int64_t position, long length,
                                    std::uint8_t* buffer) const {
    const std::int64_t size = m_file ? m_file->size() : 0;
    if (position < 0 || length <= 0 || position >= size || !buffer)
        return -1;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(length, size - position));
    std::memcpy(buffer, m_file->data() + position, count);
    return count == static_cast<std::size_t>(length) ? 0 : -1;
}

// The whole file is in memory, so the total and the available length are the same. Either pointer
// may be null.
int BufferReaderForVpxDecoder::Length(std::int64_t* total, std::int64_t* available) const {
    const std::int64_t size = m_file ? m_file->size() : 0;
    if (total)
        *total = size;
    if (available)
        *available = size;
    return 0;
}

// The sequential read that the WebM parser uses; it advances the position by the bytes copied. A
// request that runs past the end answers partial with the real count, and end of file comes once
// nothing is left to copy.
webm::Status BufferReaderForVpxDecoder::Read(std::size_t count, std::uint8_t* buffer,
                                             std::uint64_t* read) {
    const std::uint64_t size = m_file ? m_file->size() : 0;
    const std::uint64_t left = m_position < size ? size - m_position : 0;
    *read = std::min<std::uint64_t>(count, left);
    if (*read == 0)
        return webm::Status(webm::Status::kEndOfFile);
    std::memcpy(buffer, m_file->data() + m_position, static_cast<std::size_t>(*read));
    m_position += *read;
    return webm::Status(*read == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
}

// Follows the same partial and end-of-file rules as the sequential read, but moves the position
// without copying, which is how frame data is passed over cheaply.
webm::Status BufferReaderForVpxDecoder::Skip(std::uint64_t count, std::uint64_t* skipped) {
    const std::uint64_t size = m_file ? m_file->size() : 0;
    const std::uint64_t left = m_position < size ? size - m_position : 0;
    *skipped = std::min(count, left);
    if (*skipped == 0)
        return webm::Status(webm::Status::kEndOfFile);
    m_position += *skipped;
    return webm::Status(*skipped == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
}

} // namespace movieWin32_libvpx
