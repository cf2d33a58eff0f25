// Decoding one key of box and frame data into the frame records, in place over the loader's
// validated block (so no bound is checked here beyond the format's own look-ups).
#include <cassert>
#include <cstring>

#include "game/battle/frame_data_player.h"
#include "game/battle/rbox_format.h"
#include "game/battle/rbox_loader.h"

namespace {

// The hold anime of an event of kind 5: truncated toward zero, low 16 bits kept. A value that
// is not finite or lies outside the 32-bit range gives no hold point instead of an undefined
// conversion.
std::uint16_t rboxHoldAnimeOf(float value) {
    // The range test is negated so that NaN, which fails both comparisons, also takes this branch.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return FrameEventState::NO_HOLD_ANIME;
    // Converting through a signed 32-bit value keeps negative input defined: -1.0 gives 65535, and
    // 70000.5 gives 70000 and then 4464 (70000 - 65536).
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(value));
}

} // namespace

// Binary search over the half-open range [low, high) of index positions. It depends on the
// strictly ascending ids that validation enforces. A null box, an empty index and an unknown id
// all give null.
const std::uint8_t* FrameDataPlayer::findAnime(const VOXA_RRboxLoader* box, std::uint16_t animeId) {
    if (!box)
        return nullptr;
    std::uint32_t low = 0;
    std::uint32_t high = box->animeCount();
    while (low < high) {
        // With ids 10, 20, 30, 40 and a search for 25, middle is 2 (30, so high becomes 2), then 1
        // (20, so low becomes 2), and the loop ends without a match.
        const std::uint32_t middle = low + (high - low) / 2;
        const std::uint16_t id = box->animeIdAt(static_cast<std::uint16_t>(middle));
        if (id == animeId)
            return box->animeRecordAt(static_cast<std::uint16_t>(middle));
        if (id < animeId)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

// Replaces one box group with the scaled boxes that the payload lists; track kinds without a group
// change nothing.
void FrameDataPlayer::decodeBoxTrack(const VOXA_RRboxLoader& box, std::uint8_t trackKind,
                                     const std::uint8_t* payload, const Vec3& signedScale,
                                     const Vec3& scale, FrameBoxSet& boxes) {
    const int group = rboxBoxGroupOfTrackKind(trackKind);
    if (group < 0)
        return;
    const std::uint8_t* list = payload + RBOX_PAYLOAD_HEAD_BYTES;
    const std::uint16_t listed = readLe16(list);
    // Returning here leaves the group's earlier boxes and count as they were.
    if (listed == 0)
        return;
    const int used = listed < FRAME_BOX_CAPACITY ? listed : FRAME_BOX_CAPACITY;
    FrameBoxGroup& out = boxes.groups[group];
    std::uint16_t written = 0;
    for (int i = 0; i < used; ++i) {
        const std::uint8_t* b =
            box.box(readLe16(list + RBOX_BOX_LIST_HEAD_BYTES + 2 * static_cast<unsigned>(i)));
        if (!b)
            continue;
        // The output index advances just for boxes that were found, so the group has no gaps: a
        // list of 3, 999, 4 with 999 outside the box table fills entries 0 and 1 and gives a count
        // of 2.
        FrameBox& to = out.boxes[written++];
        to.centre[0] = rboxReadF32(b) * signedScale.x;
        to.centre[1] = rboxReadF32(b + 4) * signedScale.y;
        to.centre[2] = rboxReadF32(b + 8) * scale.z;
        // Half extents take the unsigned scale so that mirroring does not negate them: with
        // mirrorX and a scale of 2, centre x 10 becomes -20 while half extent 5 becomes 10.
        to.halfExtents[0] = rboxReadF32(b + 12) * scale.x;
        to.halfExtents[1] = rboxReadF32(b + 16) * scale.y;
        to.halfExtents[2] = rboxReadF32(b + 20) * scale.z;
    }
    out.count = written;
}

void FrameDataPlayer::decodeAttackKey(const std::uint8_t* payload, AttackRecord& attack) {
    // The record is copied as raw bytes, so the struct's size and field order must stay those of
    // the file; memcpy also copes with an unaligned payload.
    static_assert(sizeof(AttackRecord) == RBOX_ATTACK_RECORD_BYTES);
    std::memcpy(&attack, payload + RBOX_ATTACK_RECORD_AT, sizeof attack);
}

// Stores the event's values in state and returns true just for the re-arm event, which carries no
// values. Unknown kinds leave state unchanged.
bool FrameDataPlayer::decodeFrameEvent(const std::uint8_t* payload, const Vec3& signedScale,
                                       FrameEventState& state) {
    const std::uint8_t* values = payload + RBOX_EVENT_VALUES_AT;
    switch (payload[RBOX_EVENT_KIND_AT]) {
    case RBOX_EVENT_CANCEL_MASK:
        state.cancelMask = readLe16(values);
        return false;
    case RBOX_EVENT_FRAME_SOUND:
        state.soundKind = readLe16(values);
        state.soundNumber = readLe16(values + 2);
        return false;
    case RBOX_EVENT_REARM:
        return true;
    case RBOX_EVENT_HOLD_POINT:
        state.holdAnime = rboxHoldAnimeOf(rboxReadF32(values));
        state.holdOffset[0] = rboxReadF32(values + 4) * signedScale.x;
        state.holdOffset[1] = rboxReadF32(values + 8) * signedScale.y;
        state.holdOffset[2] = rboxReadF32(values + 12) * signedScale.z;
        // These words keep their raw bits. They start at value bytes 16, 20 and 24 and end at 28,
        // the length validation checked for this kind.
        for (int i = 0; i < 3; ++i)
            state.holdArgs[i] = readLe32(values + 16 + 4 * i);
        return false;
    default:
        return false;
    }
}

unsigned FrameDataPlayer::decodeTrackKey(const VOXA_RRboxLoader& box, const std::uint8_t* track,
                                         std::uint32_t key, const Vec3& signedScale,
                                         const Vec3& scale, FrameEventState& state,
                                         AttackRecord& attack, FrameBoxSet& boxes) {
    if (!track)
        return 0;
    // The caller must keep key below the track's key count, because the payload number is read
    // straight from the track's list.
    assert(key < rboxTrackKeyCount(track));
    const std::uint8_t* payload = box.payload(rboxTrackPayloadNumber(track, key));
    const std::uint8_t kind = rboxTrackKind(track);
    // The empty bit has to be tested before any body is read, since validation checks no more than
    // the head of an empty payload. Kind 8 passes this test but ends in decodeBoxTrack, which
    // finds no group for it.
    if (!payload || rboxPayloadIsEmpty(payload) || kind > RBOX_TRACK_FRAME_EVENT)
        return 0;
    if (kind == RBOX_TRACK_ATTACK_RECORD) {
        decodeAttackKey(payload, attack);
        // The record is overwritten even when newAttack is 0; that field decides just the returned
        // flag.
        return attack.newAttack != 0 ? KEY_ATTACK_SEEN : 0;
    }
    if (kind == RBOX_TRACK_FRAME_EVENT)
        return decodeFrameEvent(payload, signedScale, state) ? KEY_REARM : 0;
    decodeBoxTrack(box, kind, payload, signedScale, scale, boxes);
    return 0;
}

Vec3 FrameDataPlayer::signedScaleOf(const Vec3& scale, bool mirrorX, bool mirrorY) {
    return Vec3{mirrorX ? -scale.x : scale.x, mirrorY ? -scale.y : scale.y, scale.z};
}
