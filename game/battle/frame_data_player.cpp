// The frame-data player's construction, binding, reset, anime selection and small queries.
#include "game/battle/frame_data_player.h"

#include <utility>

#include "game/battle/rani_loader.h"
#include "game/battle/rbox_format.h"

// Loops here run to TRACK_SLOTS while records follow the box format's limit; changing only one of
// the two stops the build.
static_assert(FrameDataPlayer::TRACK_SLOTS == RBOX_MAX_ANIME_TRACKS);

FrameDataPlayer::FrameDataPlayer() {
    reset();
}

FrameDataPlayer::~FrameDataPlayer() {
    // Members are destroyed after this body, so m_animation still holds its source while the cells
    // are released.
    releaseCells();
}

void FrameDataPlayer::bind(RRef<RaniAnimeSource> animation, RRef<VOXA_RRboxLoader> box,
                           int slotCount) {
    m_animation = std::move(animation);
    m_box = std::move(box);
    // Must follow the move into m_animation. The cast gives null when the source is of another
    // type.
    m_cells = dynamic_cast<VOXA_RRaniLoader8888*>(m_animation.get());
    prepareSlots(slotCount);
}

// Returns the play state to its start values and drops the selection, but leaves the bound
// animation and box in place.
void FrameDataPlayer::reset() {
    bodyBounds[0] = 0.0f;
    bodyBounds[1] = 240.0f;
    bodyBounds[2] = 0.0f;
    bodyBounds[3] = 160.0f;
    animeId = NO_ANIME;
    frame = 0;
    shownFrame = 0;
    attackKey = NO_KEY;
    animeChanged = true;
    frameDirty = true;
    paletteNumber = 0;
    tintCode = 0;
    mirrorX = false;
    mirrorY = false;
    stepAccumulator = 0.0f;
    holdFlags = 0;
    stoppedLastStep = false;
    appliedLook = CellLook{};
    forgetSelection();
}

void FrameDataPlayer::selectAnime(std::uint16_t id) {
    const std::uint8_t* record = findAnime(m_box.get(), id);
    // Selecting the same record again keeps the track cursors where they are. Two ids without a
    // record also compare equal, as both give null.
    if (record == m_record)
        return;
    forgetSelection();
    m_record = record;
    // The block is remembered with the record so that keepSelectionValid() can notice when the box
    // serves another one.
    if (record)
        m_recordBlock = m_box->block();
    lastSoughtFrame = NO_FRAME;
    for (int slot = 0; slot < TRACK_SLOTS; ++slot) {
        m_tracks[slot] = record ? m_box->animeTrack(record, slot) : nullptr;
        keyIndex[slot] = NO_KEY;
        keyStart[slot] = NO_FRAME;
    }
}

int FrameDataPlayer::trackCount() const {
    if (!m_record)
        return 0;
    const int count = rboxAnimeTrackCount(m_record);
    // A record that declares more tracks than there are slots is cut to TRACK_SLOTS, which keeps a
    // loop over the count inside m_tracks.
    return count < TRACK_SLOTS ? count : TRACK_SLOTS;
}

int FrameDataPlayer::trackKind(int slot) const {
    const std::uint8_t* track = trackAt(slot);
    return track ? rboxTrackKind(track) : -1;
}

const std::uint8_t* FrameDataPlayer::trackAt(int slot) const {
    return slot >= 0 && slot < TRACK_SLOTS ? m_tracks[slot] : nullptr;
}

// The lowest slot wins when two tracks share a kind. NO_KEY can mean that no track has the kind or
// that its track has no key yet.
std::uint16_t FrameDataPlayer::keyIndexOfKind(std::uint8_t kind) const {
    for (int slot = 0; slot < TRACK_SLOTS; ++slot) {
        if (m_tracks[slot] && rboxTrackKind(m_tracks[slot]) == kind)
            return keyIndex[slot];
    }
    return NO_KEY;
}

bool FrameDataPlayer::animeLoops() const {
    // Asks by animeId, not by the selected record, so the answer does not need box data.
    return m_animation && m_animation->animeLoops(animeId);
}

std::uint16_t FrameDataPlayer::animeFrameCount() const {
    return m_animation ? m_animation->animeFrameCount(animeId) : 0;
}

void FrameDataPlayer::clearFrameOutputs(FrameEventState* state, AttackRecord* attack,
                                        FrameBoxSet* boxes) {
    if (state)
        *state = FrameEventState{};
    if (attack)
        *attack = AttackRecord{};
    if (boxes)
        *boxes = FrameBoxSet{};
}

void FrameDataPlayer::copyDisplayParams(const DisplayParams& params) {
    paletteNumber = params.paletteNumber;
    tintCode = params.tintCode();
    mirrorX = params.mirrorX();
    mirrorY = params.mirrorY();
}

void FrameDataPlayer::forgetSelection() {
    m_record = nullptr;
    for (const std::uint8_t*& track : m_tracks)
        track = nullptr;
    m_recordBlock.reset();
}

void FrameDataPlayer::keepSelectionValid() {
    if (!m_record || (m_box && m_box->block().get() == m_recordBlock.get()))
        return;
    // Clearing first keeps selectAnime() from returning early if the lookup gives the old address
    // again. frame is untouched, so play goes on from the same frame.
    forgetSelection();
    selectAnime(animeId);
}

// The slot is not range-checked here, unlike in trackAt(), so callers must pass 0 to TRACK_SLOTS -
// 1. With 3 keys, indices 0 to 2 pass.
bool FrameDataPlayer::hasCurrentKey(int slot) const {
    const std::uint8_t* track = m_tracks[slot];
    return track && keyIndex[slot] < rboxTrackKeyCount(track);
}

void FrameDataPlayer::restartAnime() {
    frame = 0;
    shownFrame = 0;
    frameDirty = true;
    // Drops the partial step carried over, so the restarted anime begins exactly at frame 0.
    stepAccumulator = 0.0f;
}
