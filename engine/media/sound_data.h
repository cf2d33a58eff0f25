// One loaded sound and the counters the output channels keep on it. Shared by reference: the
// owner and every channel that plays it hold one. Also the readers that find a sound's kind
// from its name and its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/media/sound_source_info.h"
#include "platform/mutex.h"

class RFileLoader;
class RSoundChannel;

class RSoundData : public RObject {
public:
    RSoundData() = default;
    // Drops the record's two blocks.
    ~RSoundData() override = default;

    // Sounds come from the "RSoundData" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // Takes a copy of the record and starts the counters afresh (no channel bound, maxPlays 1).
    void setSource(const SoundSourceInfo& source);
    // Parses block (parseSoundData with the hint); on success the sound takes the record. False
    // changes nothing (a channel may still play the old data); message, when given, says why.
    bool loadFromMemBlock(const RRef<RMemBlock>& block, std::int32_t hint,
                          std::u16string* message = nullptr);
    // Reads the whole file (through loader when given, else the data roots: root 2 when the
    // file is there, else root 1) into the device heap for a CWAV name and the music heap
    // otherwise, then parses it with the hint of its name. False as for loadFromMemBlock, also
    // when the file cannot be read. Runs under the sound-data lock.
    bool loadFromFile(std::u16string_view path, RFileLoader* loader,
                      std::u16string* message = nullptr);
    // A copy of the record, taken under the sound-data lock.
    SoundSourceInfo source() const;

    // Stops every channel of the sound manager's table that plays this sound: at once when
    // immediate, else with a fade of max(fadeMilliseconds, 16) ms. Nothing while no channel
    // plays it.
    void stop(std::uint32_t fadeMilliseconds, bool immediate);
    // Called by a channel's bind before a start: when maxPlays channels already play the
    // sound, the highest-numbered one that has played it for a whole 1/60 s fades out over
    // 16 ms. A play younger than that keeps running beside the new one. Always true.
    bool acquirePlaySlot();

    // Channels bound to the sound, and channels that started it and have not released it.
    std::int32_t boundCount() const;
    std::int32_t activePlays() const;
    std::int32_t maxPlays() const;

private:
    friend class RSoundChannel;
    friend class XAudio2Implementer;

    std::int32_t m_boundCount = 0;
    std::int32_t m_activePlays = 0;
    std::int32_t m_maxPlays = 1;
    SoundSourceInfo m_source;
};

// Guards the counters of every sound. Taken inside the sound manager's lock while a channel
// binds; RSoundData::stop holds it while it takes the manager's lock (both on the main thread).
kq::platform::RecursiveMutex& soundDataLock();

// File types by extension (".wav" 1, ".ogg" 12, ".xwm" 50, ...; 0 for anything else) and the
// format code hint derived from them (".wav" 2, ".ogg" 230, ".xwm" 281, ...). The extension is
// the path's last dot onwards, its characters below 256 lower-cased.
std::int32_t typeFromExtension(std::u16string_view path);
std::int32_t formatCodeFromPath(std::u16string_view path);

// Reads a sound's container from its bytes into record. The first match wins: the Ogg hint
// (230) decodes the whole file; then a CWAV, VAG, HCA or RIFF (WAVE, ATRAC9 in WAVE, XWMA)
// header. Headers of the formats the output plays (PCM, MS ADPCM, XWMA) are checked before they
// can reach a voice: channels 1 to 8, 1,000 to 200,000 Hz, block align and byte rate that fit
// the format, a loop whose first frame comes before its last and whose last (as "smpl" stores
// it) is a frame of the data, a packet table that covers the data. XWMA is decoded here into
// 16-bit PCM (kind 12, code 2). False, the record reset, for anything else; message, when
// given, then says what was wrong. Takes the sound-data lock.
bool parseSoundData(const RRef<RMemBlock>& block, SoundSourceInfo& record, std::int32_t hint,
                    std::u16string* message = nullptr);

// parseSoundData for the tools that convert sounds other programs write: a RIFF WAVE of 24- or
// 32-bit integer PCM, 32-bit float PCM (tag 3), or WAVE_FORMAT_EXTENSIBLE with the PCM (8, 16,
// 24 or 32 bits) or IEEE float (32 bits) sub-format, none of which a voice takes, has its
// samples converted into 16-bit PCM (kind 12, code 2): integers rounded to their top 16 bits,
// floats scaled by 32768, both clamped. Its header passes the PCM checks (channels 1 to 8, the
// rate, block align and byte rate of the encoding), its "smpl" or "wsmp" loop is kept as for
// PCM. Every other block goes to parseSoundData. The game's own loads do not use this.
bool parseSoundDataForConversion(const RRef<RMemBlock>& block, SoundSourceInfo& record,
                                 std::int32_t hint, std::u16string* message = nullptr);

// The sample-frame count of a record parseSoundData filled: PCM data bytes over the block
// size, MS ADPCM by whole and partial blocks, decoded PCM (Ogg Vorbis, XWMA, converted WAVE) by
// its 16-bit frames; 0 for a record without usable data or "fmt " chunk and for the kinds whose
// length is not read here (CWAV, HCA, VAG, ATRAC9).
std::uint64_t soundDataFrames(const SoundSourceInfo& record);

// A chunk of a RIFF file: its body and the body's size, cut at the walk's end.
struct RiffChunk {
    const std::uint8_t* body = nullptr;
    std::uint32_t size = 0;
};
// The first chunk named id (four characters) of the RIFF file [file, end). Chunks start at byte
// 12; each body is padded to an even size. The walk stops, finding nothing, at a chunk of size
// 0, at a chunk header that does not fit, or at the end: the RIFF size field + 8 or the end of
// the bytes, whichever comes first. A body that runs past the end is cut at it.
std::optional<RiffChunk> findRiffChunk(const std::uint8_t* file, const std::uint8_t* end,
                                       const char* id);
