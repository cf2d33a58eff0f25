// The frame-data player's cell texture slots: per layer a ring of page textures and cell meshes
// that the render writes cells into without overwriting a picture still shown or waiting.
#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/core/heap_table.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/rani_loader.h"

// Every old slot and record is dropped before new ones are made, so nothing from earlier data
// survives. The two extra slots leave room for the current picture and one free slot beside a full
// history; a count of 9 becomes 6, with 8 slots, exactly SLOT_ARRAY.
void FrameDataPlayer::prepareSlots(int count) {
    const int n = count < 0 ? 0 : (count > MAX_SLOT_COUNT ? MAX_SLOT_COUNT : count);
    slotCount = static_cast<std::uint8_t>(n);
    slotCapacity = static_cast<std::uint8_t>(n + 2);
    appliedLook = CellLook{};
    for (SlotLayer& layer : slotLayers)
        layer = SlotLayer{};
    releaseSlotPictures();
    if (!m_cells)
        return;
    constexpr std::size_t records = 2 * SLOT_ARRAY;
    // If this allocation fails the slots still work: uploads get no picture record and meshes are
    // rebuilt on every write.
    if (void* block = heapAlloc(MAIN_HEAP_ID, sizeof(SlotRecord) * records, alignof(SlotRecord))) {
        m_slotRecords = static_cast<SlotRecord*>(block);
        for (std::size_t i = 0; i < records; ++i)
            new (m_slotRecords + i) SlotRecord;
    }
    for (int slot = 0; slot < slotCapacity; ++slot) {
        for (SlotLayer& layer : slotLayers) {
            layer.slotTexture[slot] = m_cells->createPageTexture();
            layer.slotMesh[slot] = m_cells->createCellMesh();
            // A slot has both resources or neither, so writeLayerCell can reject an empty slot by
            // its texture alone.
            if (!layer.slotTexture[slot] || !layer.slotMesh[slot]) {
                layer.slotTexture[slot].reset();
                layer.slotMesh[slot].reset();
            }
        }
    }
}

void FrameDataPlayer::releaseSlotPictures() {
    if (!m_slotRecords)
        return;
    // The records hold nothing to destroy.
    static_assert(std::is_trivially_destructible_v<SlotRecord>);
    heapFree(MAIN_HEAP_ID, m_slotRecords);
    m_slotRecords = nullptr;
}

// Layer 0 fills the first SLOT_ARRAY records and layer 1 the next, so layer 1, slot 3 is record
// 11. The slot is not range-checked here.
FrameDataPlayer::SlotRecord* FrameDataPlayer::slotRecord(int layer, int slot) const {
    return m_slotRecords ? &m_slotRecords[(layer & 1) * SLOT_ARRAY + slot] : nullptr;
}

RaniSlotPicture* FrameDataPlayer::slotPicture(int layer, int slot) const {
    SlotRecord* record = slotRecord(layer, slot);
    return record ? &record->picture : nullptr;
}

// m_cells is a plain pointer kept alive by m_animation, so it is cleared before that reference
// goes. Slot counts, histories and slotCell stay as they are until prepareSlots resets them.
void FrameDataPlayer::releaseCells() {
    releaseSlotPictures();
    forgetSelection();
    m_box.reset();
    m_cells = nullptr;
    m_animation.reset();
    appliedLook = CellLook{};
    for (SlotLayer& layer : slotLayers) {
        for (int slot = 0; slot < SLOT_ARRAY; ++slot) {
            layer.slotTexture[slot].reset();
            layer.slotMesh[slot].reset();
        }
    }
}

// Used slots are collected as bits. With slotCount 2 (4 slots), current slot 1, history 1, 0 and
// drawn history 0, 2, the mask is 7 and slot 3 is returned. With slotCount 0 the picture
// alternates between slots 0 and 1.
std::uint8_t FrameDataPlayer::freeSlot(int layer) const {
    const SlotLayer& l = slotLayers[layer & 1];
    unsigned taken = 1u << l.currentSlot;
    for (int age = 0; age < slotCount; ++age) {
        if (l.slotHistory[age] != NO_SLOT)
            taken |= 1u << l.slotHistory[age];
        if (l.drawnHistory[age] != NO_SLOT)
            taken |= 1u << l.drawnHistory[age];
    }
    for (int slot = 0; slot < slotCapacity; ++slot) {
        if (!(taken & (1u << slot)))
            return static_cast<std::uint8_t>(slot);
    }
    return l.currentSlot;
}

// The slot becomes current only after the upload succeeds; on failure the layer keeps showing its
// previous picture and its slotCell entries are unchanged.
bool FrameDataPlayer::writeLayerCell(int layer, std::uint16_t cell) {
    SlotLayer& l = slotLayers[layer];
    const std::uint8_t slot = freeSlot(layer);
    RTexture* texture = l.slotTexture[slot].get();
    if (!texture)
        return false;
    SlotRecord* record = slotRecord(layer, slot);
    // The palette buffer may be the loader's shared one, valid until its next call.
    if (!m_cells->uploadCell(texture, cell, m_cells->paletteOf(cell, layer),
                             record ? &record->picture : nullptr))
        return false;
    l.currentSlot = slot;
    if (RMesh* mesh = l.slotMesh[slot].get()) {
        const std::uint64_t data = m_cells->dataSerial();
        if (!record || record->meshCell != cell || record->meshData != data) {
            const bool built = m_cells->buildCellMesh(mesh, cell);
            if (record) {
                // A failed build is stored as NO_CELL, so the next write into this slot tries the
                // mesh again.
                record->meshCell = built ? cell : NO_CELL;
                record->meshData = data;
            }
        }
    }
    l.slotCell[slot] = cell;
    return true;
}

bool FrameDataPlayer::updateCells() {
    if (animeId == NO_ANIME || !m_cells)
        return false;
    // paletteNumber has 8 bits and can never equal 65535, so a forgotten look always counts as
    // changed.
    const bool lookChanged = appliedLook.palette != paletteNumber || appliedLook.tint != tintCode;
    appliedLook = CellLook{paletteNumber, tintCode};

    const std::uint16_t cell0 = m_cells->cellOf(animeId, shownFrame, 0);
    if (cell0 == NO_CELL)
        return false;
    bool wrote = false;
    SlotLayer& l0 = slotLayers[0];
    // Comparing with the current slot's cell means a frame held over several renders is written
    // once.
    if (lookChanged || cell0 != l0.slotCell[l0.currentSlot])
        wrote = writeLayerCell(0, cell0);

    const std::uint16_t cell1 = m_cells->cellOf(animeId, shownFrame, 1);
    SlotLayer& l1 = slotLayers[1];
    if (!lookChanged && cell1 == l1.slotCell[l1.currentSlot])
        return wrote;
    // The empty picture also takes a free slot, because clearing the current one would wipe a
    // picture the histories may still show.
    if (cell1 == NO_CELL) {
        const std::uint8_t slot = freeSlot(1);
        l1.currentSlot = slot;
        if (RTexture* texture = l1.slotTexture[slot].get())
            texture->clearPixels();
        // The pixels were cleared without uploadCell, so the record must stop claiming that the
        // texture holds the old pages.
        if (RaniSlotPicture* held = slotPicture(1, slot))
            held->forget();
        l1.slotCell[slot] = NO_CELL;
    } else {
        writeLayerCell(1, cell1);
    }
    return wrote;
}

// Entries move from the oldest end so none is overwritten before it is copied: 4, 2, 1 with
// current slot 3 becomes 3, 4, 2.
void FrameDataPlayer::pushSlotHistory() {
    if (slotCount == 0)
        return;
    for (SlotLayer& l : slotLayers) {
        for (int age = slotCount - 1; age > 0; --age)
            l.slotHistory[age] = l.slotHistory[age - 1];
        l.slotHistory[0] = l.currentSlot;
    }
}

// freeSlot keeps these slots reserved even after later pushes drop them from slotHistory.
void FrameDataPlayer::snapshotSlotHistory() {
    for (SlotLayer& l : slotLayers) {
        for (int age = 0; age < slotCount; ++age)
            l.drawnHistory[age] = l.slotHistory[age];
    }
}

// The shared empty handle gives an invalid layer something that outlives the call to refer to.
const RRef<RTexture>& FrameDataPlayer::currentTexture(int layer) const {
    static const RRef<RTexture> none;
    if (layer < 0 || layer > 1)
        return none;
    const SlotLayer& l = slotLayers[layer];
    return l.slotTexture[l.currentSlot];
}

const RRef<RMesh>& FrameDataPlayer::currentMesh(int layer) const {
    static const RRef<RMesh> none;
    if (layer < 0 || layer > 1)
        return none;
    const SlotLayer& l = slotLayers[layer];
    return l.slotMesh[l.currentSlot];
}

RRef<RTexture> FrameDataPlayer::slotTextureAt(int layer, int slot) const {
    if (layer < 0 || layer > 1 || slotCount == 0 || slot < 0 || slot >= slotCapacity)
        return RRef<RTexture>();
    return slotLayers[layer].slotTexture[slot];
}

RRef<RMesh> FrameDataPlayer::slotMeshAt(int layer, int slot) const {
    if (layer < 0 || layer > 1 || slotCount == 0 || slot < 0 || slot >= slotCapacity)
        return RRef<RMesh>();
    return slotLayers[layer].slotMesh[slot];
}

RRef<RTexture> FrameDataPlayer::historyTexture(int layer, int age) const {
    if (layer < 0 || layer > 1 || age < 0 || age >= slotCount)
        return RRef<RTexture>();
    const std::uint8_t slot = slotLayers[layer].slotHistory[age];
    // An empty entry is 255, above any capacity, so this one test also covers it.
    return slot < slotCapacity ? slotLayers[layer].slotTexture[slot] : RRef<RTexture>();
}

RRef<RMesh> FrameDataPlayer::historyMesh(int layer, int age) const {
    if (layer < 0 || layer > 1 || age < 0 || age >= slotCount)
        return RRef<RMesh>();
    const std::uint8_t slot = slotLayers[layer].slotHistory[age];
    return slot < slotCapacity ? slotLayers[layer].slotMesh[slot] : RRef<RMesh>();
}
