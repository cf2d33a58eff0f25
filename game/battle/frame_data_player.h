// The frame-data player of a display object: plays one anime of the object's box and frame
// data and decodes its current frame into the three frame records.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "game/battle/display_params.h"
#include "game/battle/frame_records.h"
#include "game/battle/rani_slot_picture.h"
#include "game/battle/rani_source.h"
#include "game/battle/rbox_loader.h"

class LHit;
class VOXA_RRaniLoader8888;

// Timing and decoding. Each logic step an object decodes (applyFrame, applyFrameFor) and then
// advances (advance, advanceWithHitStop); an effect uses the one combined call update. The
// frame a step presents is the one before that step's advance. The fields are the player's
// state, read by the display object, the hash and the tests; the calls below keep them
// consistent.
class FrameDataPlayer {
public:
    static constexpr std::uint16_t NO_ANIME = 65535;
    static constexpr std::uint16_t NO_KEY = 65535;
    static constexpr std::uint16_t NO_FRAME = 65535;
    static constexpr int TRACK_SLOTS = 10; // the first tracks of an anime record that play
    // holdFlags bits.
    static constexpr std::uint8_t HOLD_WHILE_FROZEN = 0x01;
    static constexpr std::uint8_t HOLD_AFTER_LONG_HIT_STOP = 0x02;
    // LHit::hitFlags bit: a long hit-stop slows the anime to a quarter instead of stopping it.
    static constexpr std::uint8_t HIT_FLAG_SLOW_IN_HIT_STOP = 0x01;

    // No data bound, no anime; then reset.
    FrameDataPlayer();
    ~FrameDataPlayer();
    FrameDataPlayer(const FrameDataPlayer&) = delete;
    FrameDataPlayer& operator=(const FrameDataPlayer&) = delete;

    // Takes counted references to the animation data and the box data (either may be null).
    // The timing carries on; the selected anime is looked up again in the new box data at the
    // next decode. The cell texture slots are replaced: every slot forgotten and released,
    // slotCount (fighters 6, shots and effects 0; limited to 0 to 6) and slotCapacity set, the
    // look forgotten; then, when the animation data is a .rani loader, a page texture and a cell
    // mesh per slot and layer (a slot whose texture or mesh cannot be made stays empty).
    void bind(RRef<RaniAnimeSource> animation, RRef<VOXA_RRboxLoader> box, int slotCount);
    // Releases the box data, the animation data and every slot texture and mesh, and forgets
    // the look.
    void releaseCells();
    // Restarts: no anime, frame 0, cleared display parameters, accumulator and hold flags, no
    // record selected, so the next decode or advance starts its anime from frame 0 (and the
    // track cursors from key 0) even when the id is unchanged. bodyBounds (0, 240, 0, 160).
    void reset();
    // Selects the record of an id in the box data. The record already selected changes
    // nothing; another one (or none: no box data, or an id it does not hold) takes the place,
    // with its first ten tracks (an absent one null) and every cursor at 65535.
    void selectAnime(std::uint16_t animeId);
    // Moves the track cursors to frame, limited to the .rbox record's frame count - 1: forward
    // from the stored keys, from key 0 when going back (and always after a selection). A key
    // whose payload number is out of range lasts 0 frames; a cursor stops at its last key.
    // Nothing without a record, with a record of 0 frames or without box data.
    void seekTracks(std::uint16_t frame);

    // The decode of a step. A new id restarts at frame 0. Id 65535 or an anime of 0 frames
    // clears the three outputs and sets both end flags. Otherwise, when the frame moved or the
    // anime changed since the last decode, the outputs are cleared and rebuilt from the
    // selected record's tracks (kept as they are when there is no record); newAttack is 1 only
    // when the frame's attack key is marked new and either the attack-box key changed or a
    // re-arm event fired while not stopped. A decode with nothing moved only clears newAttack.
    void applyFrame(std::uint16_t animeId, const DisplayParams& params, const Vec3& scale,
                    bool stopped, FrameEventState& state, AttackRecord& attack, FrameBoxSet& boxes);
    // applyFrame with the object's motion, display parameters and scale, stopped while its
    // pending hit-stop is above 0, into its frame events, attack record and frame boxes.
    void applyFrameFor(LHit& object);
    // The advance of a step by speed frames (fractions collect in stepAccumulator). Nothing
    // while bound animation data is not loaded. A new id is decoded first (hitStop as its
    // stopped flag). Stopped takes back a frame moved since the last advance. Only sets the
    // end flags: endPassed when the advance ran past the last frame, endReached when it or a
    // one-step look-ahead reached it; a looping anime wraps to 0, another holds its last
    // frame. The output's frame field becomes the presented frame.
    void advance(std::uint16_t animeId, const DisplayParams& params, const Vec3& scale, float speed,
                 bool stopped, bool hitStop, FrameEventState& state, AttackRecord& attack,
                 FrameBoxSet& boxes);
    // The advance of a fighter or shot with its hit-stop rules: the object's own stop and
    // freeze counters stop it (a fighter whose action ran this step holds with speed 0
    // instead), a pending hit-stop above 1.0 slows it to a quarter (hitFlags 0x01) or holds
    // it, and holdFlags keeps a hold for the step after a freeze or a long hit-stop in which
    // the anime changed.
    void advanceWithHitStop(LHit& object);
    // The effect form: advance and decode in one, presenting the advanced frame; only frame
    // events are decoded. While bound animation data is not loaded, the state is cleared and
    // nothing else happens.
    void update(std::uint16_t animeId, const DisplayParams& params, const Vec3& scale, float speed,
                FrameEventState& state);

    // The selected record's track slots that play (its track count, at most 10); 0 without a
    // record.
    int trackCount() const;
    // The kind of the track in slot i; -1 for an absent track or a slot out of range.
    int trackKind(int slot) const;
    // The cursor key of the first track of a kind; 65535 when no track has that kind.
    std::uint16_t keyIndexOfKind(std::uint8_t kind) const;
    // The current anime's loop flag from the animation data; false without data.
    bool animeLoops() const;
    // The current anime's frame count from the animation data; 0 without data.
    std::uint16_t animeFrameCount() const;
    // The anime record selected in the box data, or null.
    const std::uint8_t* animeRecord() const { return m_record; }
    // The track of a slot (null when absent or out of range).
    const std::uint8_t* trackAt(int slot) const;

    // The cell texture slots (frame_data_slots.cpp): render state, written only by the render
    // side and never read by a step's logic, so they stay out of the state hash. Each layer
    // keeps slotCount + 2 page textures with their cell meshes; a new cell goes into a slot that
    // neither the current picture, the last slotCount steps nor the last drawn frame uses, so
    // after-images and pictures waiting to be drawn keep theirs while the slots suffice.
    static constexpr int MAX_SLOT_COUNT = 6;
    static constexpr int SLOT_ARRAY = MAX_SLOT_COUNT + 2;
    static constexpr std::uint8_t NO_SLOT = 255;
    static constexpr std::uint16_t NO_CELL = 65535;
    static constexpr std::uint16_t NO_LOOK = 65535;

    // The palette number and tint code the cells were written with; palette 65535: forgotten,
    // so the next update writes both layers.
    struct CellLook {
        std::uint16_t palette = NO_LOOK;
        std::int32_t tint = 0;
    };
    struct SlotLayer {
        std::uint8_t currentSlot = 0;
        // The current slot of each of the last slotCount steps, newest first; 255 empty.
        std::uint8_t slotHistory[SLOT_ARRAY] = {NO_SLOT, NO_SLOT, NO_SLOT, NO_SLOT,
                                                NO_SLOT, NO_SLOT, NO_SLOT, NO_SLOT};
        // slotHistory as it was after the last render.
        std::uint8_t drawnHistory[SLOT_ARRAY] = {NO_SLOT, NO_SLOT, NO_SLOT, NO_SLOT,
                                                 NO_SLOT, NO_SLOT, NO_SLOT, NO_SLOT};
        RRef<RTexture> slotTexture[SLOT_ARRAY];
        RRef<RMesh> slotMesh[SLOT_ARRAY];
        // The cell written into each slot; 65535 none.
        std::uint16_t slotCell[SLOT_ARRAY] = {NO_CELL, NO_CELL, NO_CELL, NO_CELL,
                                              NO_CELL, NO_CELL, NO_CELL, NO_CELL};
    };

    // Called by the render before it draws: writes the presented frame's cells into free slots
    // when they (or the look) changed and makes those slots current. True when layer 0 got a
    // new picture. A layer-0 cell of 65535 writes nothing on either layer; a layer-1 cell of
    // 65535 makes a free slot current with its texture cleared.
    bool updateCells();
    // Once per after-image sampling pass: each layer's current slot becomes history entry 0,
    // the older entries move back one (the oldest falls out). Nothing when slotCount is 0.
    void pushSlotHistory();
    // After a render has drawn: each layer's history is copied into its drawn history.
    void snapshotSlotHistory();
    // The current slot's texture and mesh of layer 0 or 1; null when empty.
    const RRef<RTexture>& currentTexture(int layer) const;
    const RRef<RMesh>& currentMesh(int layer) const;
    // A slot's texture and mesh; null when slotCount is 0 or the slot is not below
    // slotCapacity.
    RRef<RTexture> slotTextureAt(int layer, int slot) const;
    RRef<RMesh> slotMeshAt(int layer, int slot) const;
    // The texture and mesh of the slot that was current age + 1 steps ago (history entry age);
    // null when slotCount is 0, age is not below it or the entry is empty.
    RRef<RTexture> historyTexture(int layer, int age) const;
    RRef<RMesh> historyMesh(int layer, int age) const;
    // The lowest slot of a layer outside its current slot and the non-empty entries of both
    // histories; the current slot when every slot below slotCapacity is taken.
    std::uint8_t freeSlot(int layer) const;
    const RRef<RaniAnimeSource>& animationData() const { return m_animation; }
    const RRef<VOXA_RRboxLoader>& boxData() const { return m_box; }

    // Clears each record that is given (null ones are skipped): the event state to its cleared
    // form (holdAnime 65535), the attack record to all zero but hurtLayers 16, the box set to
    // no boxes at all.
    static void clearFrameOutputs(FrameEventState* state, AttackRecord* attack, FrameBoxSet* boxes);

    // The reading of box and frame data (rbox_decode.cpp). Record, track and payload pointers
    // come from the loader's look-ups over its validated block.

    // The record of an anime id: binary search of the ascending ids, then the record offset
    // table; null when the id is not in the index or no data is given.
    static const std::uint8_t* findAnime(const VOXA_RRboxLoader* box, std::uint16_t animeId);
    // One box key of a track of the given kind into its group: kinds 5, 8 and above and a key
    // listing no box write nothing; otherwise the first 16 listed boxes, each centre times the
    // signed scale and half extent times the scale, a box number outside the box table skipped
    // (the group counts only the boxes written).
    static void decodeBoxTrack(const VOXA_RRboxLoader& box, std::uint8_t trackKind,
                               const std::uint8_t* payload, const Vec3& signedScale,
                               const Vec3& scale, FrameBoxSet& boxes);
    // The 44 record bytes of an attack key, copied as they stand.
    static void decodeAttackKey(const std::uint8_t* payload, AttackRecord& attack);
    // One frame event (kinds 1, 2, 3, 5; any other changes nothing). True for a re-arm (kind 3).
    static bool decodeFrameEvent(const std::uint8_t* payload, const Vec3& signedScale,
                                 FrameEventState& state);
    // What decoding a key met, as bits of the answer of decodeTrackKey.
    static constexpr unsigned KEY_ATTACK_SEEN = 0x01; // an attack key whose newAttack is not 0
    static constexpr unsigned KEY_REARM = 0x02;       // a frame event of kind 3
    // Key k of a track: nothing for an absent track, a payload number out of range, an empty
    // key or a kind above 9; else the box key, attack key or frame event its kind reads.
    static unsigned decodeTrackKey(const VOXA_RRboxLoader& box, const std::uint8_t* track,
                                   std::uint32_t key, const Vec3& signedScale, const Vec3& scale,
                                   FrameEventState& state, AttackRecord& attack,
                                   FrameBoxSet& boxes);
    // The scale with x negated when mirrored horizontally and y when mirrored vertically.
    static Vec3 signedScaleOf(const Vec3& scale, bool mirrorX, bool mirrorY);

    // Left, right, bottom and top of the object's body area; a fighter's first step widens it.
    float bodyBounds[4] = {0.0f, 240.0f, 0.0f, 160.0f};
    bool animeChanged = true;     // a new id was taken and no advance has run since
    bool frameDirty = true;       // the frame moved or the anime changed since the last decode
    bool rearmed = false;         // the last decode met a re-arm event (kind 3)
    bool attackSeen = false;      // the last decode met an attack key marked new
    bool stoppedLastStep = false; // the previous advanceWithHitStop ran as stopped
    // The display parameters of the last decode or advance.
    std::uint8_t paletteNumber = 0;
    std::int8_t tintCode = 0; // -8 to 7
    bool mirrorX = false;
    bool mirrorY = false;
    std::uint8_t holdFlags = 0;       // HOLD_* bits
    std::uint16_t animeId = NO_ANIME; // current anime; 65535 none
    std::uint16_t frame = 0;          // the frame the next decode shows
    std::uint16_t shownFrame = 0;     // the frame presented in this step
    std::uint16_t attackKey = NO_KEY; // attack-box key at the last decode; 65535 none
    float stepAccumulator = 0.0f;     // fractional frames not yet advanced
    // Per track: the key that covers lastSoughtFrame, and the frame at which it begins.
    std::uint16_t keyIndex[TRACK_SLOTS] = {NO_KEY, NO_KEY, NO_KEY, NO_KEY, NO_KEY,
                                           NO_KEY, NO_KEY, NO_KEY, NO_KEY, NO_KEY};
    std::uint16_t keyStart[TRACK_SLOTS] = {NO_FRAME, NO_FRAME, NO_FRAME, NO_FRAME, NO_FRAME,
                                           NO_FRAME, NO_FRAME, NO_FRAME, NO_FRAME, NO_FRAME};
    std::uint16_t lastSoughtFrame = NO_FRAME;

    // Render state: the cell texture slots.
    std::uint8_t slotCount = 0;    // history length, 0 to 6
    std::uint8_t slotCapacity = 2; // slots per layer: slotCount + 2
    CellLook appliedLook;
    SlotLayer slotLayers[2];

private:
    void copyDisplayParams(const DisplayParams& params);
    void forgetSelection();
    // Looks the current anime up again when the box data's block is no longer the one the
    // selected record points into (new data bound, or the loader took other bytes), so that
    // record and track pointers never outlive their block.
    void keepSelectionValid();
    // The decode of a moved frame: outputs cleared and rebuilt from the tracks at frame.
    void decodeTracks(const Vec3& scale, bool stopped, FrameEventState& state, AttackRecord& attack,
                      FrameBoxSet& boxes);
    // Whether the track of a slot exists and its cursor names one of its keys. A record of
    // 0 frames is never sought, so its cursors stay at 65535 and its tracks decode nothing.
    bool hasCurrentKey(int slot) const;
    // A new anime starts: frame 0 shown and decoded next, no fraction left.
    void restartAnime();
    // Forgets and releases every slot; then, with a loader, creates each slot's texture and
    // mesh.
    void prepareSlots(int count);
    // One layer's step of updateCells: a new picture for cell into a free slot.
    bool writeLayerCell(int layer, std::uint16_t cell);
    // What a slot holds: its texture's pictures of the pages, and the cell whose quads its
    // mesh holds (65535 none) with the loader data they came from (its data serial). A mesh
    // depends on its cell and the data alone, so a cell written again into a slot whose mesh
    // has it keeps the mesh.
    struct SlotRecord {
        RaniSlotPicture picture;
        std::uint64_t meshData = 0;
        std::uint16_t meshCell = NO_CELL;
    };
    // The slot's record; null without slot records.
    SlotRecord* slotRecord(int layer, int slot) const;
    RaniSlotPicture* slotPicture(int layer, int slot) const;
    void releaseSlotPictures();

    RRef<RaniAnimeSource> m_animation;
    RRef<VOXA_RRboxLoader> m_box;
    // The animation data as the .rani loader that writes cells, when it is one (held through
    // m_animation); null for other animation data, which then gets no pictures.
    VOXA_RRaniLoader8888* m_cells = nullptr;
    // The block the selected record and tracks point into, held so they stay readable.
    RRef<RMemBlock> m_recordBlock;
    const std::uint8_t* m_record = nullptr;
    const std::uint8_t* m_tracks[TRACK_SLOTS] = {};
    // What each slot holds (2 x SLOT_ARRAY records, layer by layer), so that a cell already
    // there is not written again: from heap 0 while slots exist, kept out of the player
    // because the battle objects that hold one have a fixed size. Render state, never hashed.
    SlotRecord* m_slotRecords = nullptr;
};
