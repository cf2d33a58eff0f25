// The frame-data player's decode: moving the track cursors to a frame and rebuilding the frame
// records from the keys they point at.
#include <cassert>

#include "game/battle/frame_data_player.h"
#include "game/battle/hit.h"
#include "game/battle/rbox_format.h"

void FrameDataPlayer::seekTracks(std::uint16_t target) {
    keepSelectionValid();
    if (!m_record || !m_box)
        return;
    const std::uint16_t frames = rboxAnimeFrameCount(m_record);
    if (frames == 0)
        return;
    if (target > frames - 1)
        target = static_cast<std::uint16_t>(frames - 1);
    if (target == lastSoughtFrame)
        return;
    // Going back (and the first seek after a selection, from 65535) walks from key 0.
    if (lastSoughtFrame > target) {
        for (int slot = 0; slot < TRACK_SLOTS; ++slot) {
            keyIndex[slot] = 0;
            keyStart[slot] = 0;
        }
    }
    for (int slot = 0; slot < TRACK_SLOTS; ++slot) {
        const std::uint8_t* track = m_tracks[slot];
        if (!track)
            continue;
        const std::uint32_t lastKey = rboxTrackKeyCount(track) - 1u;
        std::uint32_t key = keyIndex[slot];
        std::uint32_t start = keyStart[slot];
        // Every key start stays at or below the target, so the difference never wraps.
        assert(start <= target);
        while (key < lastKey) {
            const std::uint16_t duration = m_box->keyDuration(track, key);
            if (target - start < duration)
                break;
            start += duration;
            ++key;
        }
        keyIndex[slot] = static_cast<std::uint16_t>(key);
        keyStart[slot] = static_cast<std::uint16_t>(start);
    }
    lastSoughtFrame = target;
}

void FrameDataPlayer::applyFrame(std::uint16_t id, const DisplayParams& params, const Vec3& scale,
                                 bool stopped, FrameEventState& state, AttackRecord& attack,
                                 FrameBoxSet& boxes) {
    keepSelectionValid();
    if (id != animeId)
        animeChanged = true;
    animeId = id;
    copyDisplayParams(params);
    if (animeChanged) {
        restartAnime();
        selectAnime(id);
    }
    if (id == NO_ANIME || animeFrameCount() == 0) {
        clearFrameOutputs(&state, &attack, &boxes);
        state.endPassed = 1;
        state.endReached = 1;
        return;
    }
    if (frameDirty) {
        frameDirty = false;
        if (m_record)
            decodeTracks(scale, stopped, state, attack, boxes);
    } else {
        // An attack counts as new on one decode only.
        attack.newAttack = 0;
    }
    state.frame = frame;
}

void FrameDataPlayer::decodeTracks(const Vec3& scale, bool stopped, FrameEventState& state,
                                   AttackRecord& attack, FrameBoxSet& boxes) {
    clearFrameOutputs(&state, &attack, &boxes);
    seekTracks(frame);
    const std::uint16_t key = keyIndexOfKind(RBOX_TRACK_ATTACK_BOXES);
    const bool keyMoved = key != attackKey;
    attackKey = key;
    rearmed = false;
    const Vec3 signedScale = signedScaleOf(scale, mirrorX, mirrorY);
    for (int slot = 0; slot < TRACK_SLOTS; ++slot) {
        const std::uint8_t* track = m_tracks[slot];
        if (!hasCurrentKey(slot))
            continue;
        const unsigned met =
            decodeTrackKey(*m_box, track, keyIndex[slot], signedScale, scale, state, attack, boxes);
        if (met & KEY_REARM)
            rearmed = true;
    }
    // Only attack keys write the record, so its newAttack byte is that of the last attack key
    // decoded: each such key sets attackSeen to whether its byte is non-zero.
    attackSeen = attack.newAttack != 0;
    if (stopped)
        rearmed = false;
    attack.newAttack = attackSeen && (keyMoved || rearmed) ? 1 : 0;
}

void FrameDataPlayer::applyFrameFor(LHit& object) {
    applyFrame(object.motionId, object.displayParams, object.scale, object.pendingHitStop > 0.0f,
               object.frameEvents, object.attack, object.frameBoxes);
}
