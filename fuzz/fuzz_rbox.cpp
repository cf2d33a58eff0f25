// Fuzz target: arbitrary bytes handed to the box data's loader; an accepted block has every
// anime of its index selected in a frame-data player, sought forward, back and forward again
// over the frames around each key start and at the end, every visited frame decoded mirrored
// and not, and then played by the advance and the effect update. The bytes stay in the fuzzer's own
// exact-size buffer, so any read past the block is an AddressSanitizer fault.
#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_heaps.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/rani_source.h"
#include "game/battle/rbox_format.h"
#include "game/battle/rbox_loader.h"

namespace {

constexpr std::size_t FUZZ_RBOX_MAX_BYTES = 1 << 18;
// Frames of an anime played at most: enough for every key of a small file.
constexpr std::uint32_t FUZZ_RBOX_MAX_FRAMES = 512;
// Frames visited from each key start on. From a key start, every frame decodes the same keys
// until the next key starts (and a seek never passes a track's last key), so a few frames show
// the step from the first frame of a key to the next ones; the hundreds of further frames that a
// fuzzed frame count or duration asks for would only decode the same keys again.
constexpr std::uint32_t FUZZ_RBOX_FRAMES_PER_KEY = 4;

// Calls visit with the start frame of every key of the record's tracks that starts below limit
// (key 0 of each at frame 0), track by track.
template <class Visit>
FUZZ_HARNESS_CODE void forEachKeyStart(const VOXA_RRboxLoader& box, const std::uint8_t* record,
                                       std::uint32_t limit, Visit visit) {
    for (int slot = 0; slot < FrameDataPlayer::TRACK_SLOTS; ++slot) {
        const std::uint8_t* track = box.animeTrack(record, slot);
        if (!track)
            continue;
        visit(0u);
        std::uint32_t start = 0;
        const std::uint32_t lastKey = rboxTrackKeyCount(track) - 1u;
        for (std::uint32_t key = 0; key < lastKey; ++key) {
            start += box.keyDuration(track, key);
            if (start >= limit)
                break;
            visit(start);
        }
    }
}

// The frames worth playing of an anime record: up to a few past the latest key start of its
// tracks below the record's frame count and FUZZ_RBOX_MAX_FRAMES.
FUZZ_HARNESS_CODE std::uint32_t framesToPlay(const VOXA_RRboxLoader& box,
                                             const std::uint8_t* record) {
    std::uint32_t frames = rboxAnimeFrameCount(record);
    if (frames > FUZZ_RBOX_MAX_FRAMES)
        frames = FUZZ_RBOX_MAX_FRAMES;
    std::uint32_t latest = 0;
    forEachKeyStart(box, record, frames,
                    [&latest](std::uint32_t start) { latest = start > latest ? start : latest; });
    const std::uint32_t worth = latest + FUZZ_RBOX_FRAMES_PER_KEY;
    return worth < frames ? worth : frames;
}

// The frames of an anime of the given frame count that the seeks visit, ascending: the frame
// before each key start and a few from it on, and the last few frames. Plain arrays, so that
// none of the target's own work shows as coverage.
struct SeekFrames {
    static constexpr std::uint32_t CAPACITY = FUZZ_RBOX_MAX_FRAMES + 2;
    std::uint16_t frames[CAPACITY];
    std::uint32_t count = 0;
};

FUZZ_HARNESS_CODE void markFrames(bool* visited, std::uint32_t frames, std::uint32_t first,
                                  std::uint32_t count) {
    for (std::uint32_t f = first; f < first + count && f < frames; ++f)
        visited[f] = true;
}

FUZZ_HARNESS_CODE SeekFrames framesToSeek(const VOXA_RRboxLoader& box, const std::uint8_t* record,
                                          std::uint32_t frames) {
    bool visited[SeekFrames::CAPACITY] = {};
    if (frames > SeekFrames::CAPACITY)
        frames = SeekFrames::CAPACITY;
    if (record) {
        forEachKeyStart(box, record, frames, [&visited, frames](std::uint32_t start) {
            if (start == 0)
                markFrames(visited, frames, 0, FUZZ_RBOX_FRAMES_PER_KEY);
            else
                markFrames(visited, frames, start - 1, FUZZ_RBOX_FRAMES_PER_KEY + 1);
        });
    }
    markFrames(visited, frames,
               frames > FUZZ_RBOX_FRAMES_PER_KEY ? frames - FUZZ_RBOX_FRAMES_PER_KEY : 0,
               FUZZ_RBOX_FRAMES_PER_KEY);
    SeekFrames seen;
    for (std::uint32_t f = 0; f < frames; ++f)
        if (visited[f])
            seen.frames[seen.count++] = static_cast<std::uint16_t>(f);
    return seen;
}

// Animation data that gives each anime the frames worth playing of its .rbox record, plus 0
// to 2 frames so that seeks past the record's end are limited, and loops the odd ids. The
// players ask for the frame count of the anime they play at every frame, and the animes are
// played one after the other, so the last answer is kept.
class FuzzRaniSource : public RaniAnimeSource {
public:
    explicit FuzzRaniSource(const VOXA_RRboxLoader& box) : m_box(box) {}

    bool isLoaded() const override { return true; }
    FUZZ_HARNESS_CODE std::uint16_t animeFrameCount(std::uint16_t id) const override {
        if (m_known && id == m_lastId)
            return m_lastCount;
        const std::uint8_t* record = FrameDataPlayer::findAnime(&m_box, id);
        m_known = true;
        m_lastId = id;
        m_lastCount = record ? static_cast<std::uint16_t>(framesToPlay(m_box, record) + id % 3) : 0;
        return m_lastCount;
    }
    bool animeLoops(std::uint16_t id) const override { return (id & 1) != 0; }

private:
    const VOXA_RRboxLoader& m_box;
    mutable bool m_known = false;
    mutable std::uint16_t m_lastId = 0;
    mutable std::uint16_t m_lastCount = 0;
};

struct FuzzOutputs {
    FrameEventState state;
    AttackRecord attack;
    FrameBoxSet boxes;
};

FUZZ_HARNESS_CODE void checkFuzzedOutputs(const FuzzOutputs& out) {
    for (const FrameBoxGroup& g : out.boxes.groups) {
        if (g.count > FRAME_BOX_CAPACITY)
            __builtin_trap();
    }
    if (out.attack.newAttack > 1)
        __builtin_trap();
}

void decodeFuzzedFrame(FrameDataPlayer& player, std::uint16_t id, std::uint16_t frame, bool mirror,
                       FuzzOutputs& out) {
    const Vec3 scale{1.5f, 2.0f, 1.0f};
    DisplayParams params;
    params.setMirrorX(mirror);
    params.setMirrorY(mirror);
    player.frame = frame;
    player.frameDirty = true;
    player.applyFrame(id, params, scale, false, out.state, out.attack, out.boxes);
    // Anime 65535 is no anime, even when the index holds it: its decode ends early.
    if (id != FrameDataPlayer::NO_ANIME && out.state.frame != frame)
        __builtin_trap();
    checkFuzzedOutputs(out);
}

void playFuzzedAnime(const RRef<VOXA_RRboxLoader>& box, const RRef<RaniAnimeSource>& source,
                     std::uint16_t position) {
    const std::uint8_t* record = box->animeRecordAt(position);
    const std::uint16_t id = box->animeIdAt(position);
    // Ids ascend strictly, so the search finds every id at its own position.
    if (!record || FrameDataPlayer::findAnime(box.get(), id) != record)
        __builtin_trap();
    FrameDataPlayer player;
    player.bind(source, box, 0);
    FuzzOutputs out;
    // Take the anime; an advance of 0 frames ends the change, so the frames set below stay.
    player.applyFrame(id, DisplayParams{}, Vec3{1, 1, 1}, false, out.state, out.attack, out.boxes);
    player.advance(id, DisplayParams{}, Vec3{1, 1, 1}, 0.0f, false, false, out.state, out.attack,
                   out.boxes);
    const std::uint16_t frames = source->animeFrameCount(id);
    if (frames != 0 && player.animeRecord() != record)
        __builtin_trap();
    // Forward, back, forward again.
    const SeekFrames seeks = framesToSeek(*box, record, frames);
    for (int pass = 0; pass < 3; ++pass) {
        for (std::uint32_t i = 0; i < seeks.count; ++i) {
            const std::uint16_t frame = seeks.frames[pass == 1 ? seeks.count - 1 - i : i];
            decodeFuzzedFrame(player, id, frame, false, out);
            decodeFuzzedFrame(player, id, frame, true, out);
        }
    }
    // Played in time: speeds, stops and a restart, as the objects drive it.
    const float speeds[] = {1.0f, 0.5f, 2.0f, 0.0f, 1.5f, 3.0f};
    const std::uint32_t steps = 2u * frames + 8u;
    FrameDataPlayer effect;
    effect.bind(source, box, 0);
    for (std::uint32_t step = 0; step < steps; ++step) {
        const float speed = speeds[step % 6];
        const bool stopped = step % 7 == 3;
        if (step == frames)
            player.reset();
        player.applyFrame(id, DisplayParams{}, Vec3{1, 1, 1}, stopped, out.state, out.attack,
                          out.boxes);
        player.advance(id, DisplayParams{}, Vec3{1, 1, 1}, speed, stopped, stopped, out.state,
                       out.attack, out.boxes);
        checkFuzzedOutputs(out);
        if (frames != 0 && (player.frame >= frames || player.shownFrame >= frames))
            __builtin_trap();
        FrameEventState effectState;
        effect.update(id, DisplayParams{}, Vec3{1, 1, 1}, speed, effectState);
        if (frames != 0 && effect.shownFrame >= frames)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    if (size > FUZZ_RBOX_MAX_BYTES)
        return 0;
    const RRef<VOXA_RRboxLoader> box(new VOXA_RRboxLoader);
    if (!box->adoptData(RMemBlock_unsafe::create(data, static_cast<std::uint32_t>(size))))
        return 0;
    const RRef<RaniAnimeSource> source(new FuzzRaniSource(*box));
    for (std::uint32_t position = 0; position < box->animeCount(); ++position)
        playFuzzedAnime(box, source, static_cast<std::uint16_t>(position));
    // Ids that are not in the index find nothing.
    for (std::uint16_t id : {0, 1, 100, 65535}) {
        const std::uint8_t* record = FrameDataPlayer::findAnime(box.get(), id);
        if (record && (record < box->data() || record >= box->data() + box->dataSize()))
            __builtin_trap();
    }
    return 0;
}
