// The recording of training-mode inputs: one packed input word per logic step, up to 7200 steps
// (two minutes at the logic rate), in a block from the main heap, replayed on either side of the
// stage.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"

// One played-back step, as the application's playback hands it to the training dummy.
struct PlaybackFrame {
    std::int32_t step = 0;      // the playback cursor the step was read at; 0 after a stop
    std::uint32_t held = 0;     // game input bits of the step, mirrored for the other side
    std::uint32_t pressed = 0;  // held and not held in the step before
    std::uint32_t released = 0; // held in the step before and not now
    bool style = false;         // the step's input-style flag (bit 30 of the stored word)
};

class InputReplay {
public:
    static constexpr std::uint32_t FRAME_CAPACITY = 7200;
    static constexpr std::uint32_t BLOCK_BYTES = FRAME_CAPACITY * sizeof(std::uint32_t);
    static constexpr std::uint32_t BLOCK_ALIGNMENT = 4;
    static constexpr int BLOCK_HEAP_ID = 0;
    // Stored word bits 0-12 stand for these game input masks, in order: left, right, up, down,
    // buttons 1 to 4, game bits 0x10 and 0x20, buttons 5 and 8, game bit 0x1000. Buttons 6 and
    // 7 are not recorded.
    static constexpr std::uint32_t REPLAY_MASKS[13] = {
        0x8000, 0x10000, 0x2000, 0x4000, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x100, 0x800, 0x1000};
    static constexpr std::uint32_t STYLE_BIT = 0x40000000u;
    // Set when the opponent was on the fighter's right when the step was recorded.
    static constexpr std::uint32_t OPPONENT_RIGHT_BIT = 0x80000000u;
    static constexpr std::uint32_t LEFT = 0x8000;
    static constexpr std::uint32_t RIGHT = 0x10000;

    InputReplay() = default;
    ~InputReplay() { release(); }
    InputReplay(const InputReplay&) = delete;
    InputReplay& operator=(const InputReplay&) = delete;

    // Empties the record and takes a BLOCK_BYTES block from heap BLOCK_HEAP_ID for
    // FRAME_CAPACITY steps. False, the record left empty (capacity 0, so every record call
    // answers false), when the heap cannot supply the block.
    bool allocate();
    // Appends one step: the held game word packed by REPLAY_MASKS, with the side (whether the
    // opponent is on the fighter's left) and the input-style flag. False, and nothing stored,
    // once count has reached capacity (always without a block).
    bool record(std::uint32_t held, bool opponentOnLeft, bool inputStyle);
    // The game word of step index; 0 without a block and for an index outside 0..count-1 (so
    // -1 is the empty step before the first). Left and right are exchanged when the step was
    // recorded facing the other way than opponentOnLeft says. The style flag is not part of it.
    std::uint32_t frameAt(std::int32_t index, bool opponentOnLeft) const;
    // Whether step index carries the input-style flag; false outside 0..count-1.
    bool styleAt(std::int32_t index) const;

    // Empties the record: the block and the marks' owner are released, the marks forgotten.
    void clear();
    // clear, then both references dropped; what the destructor does.
    void release();

    std::uint32_t* frames = nullptr; // the block's data while there is one
    std::uint32_t capacity = 0;      // 0, or FRAME_CAPACITY once allocated
    std::uint32_t count = 0;         // steps recorded
    RRef<RMemBlock> block;           // BLOCK_BYTES holding the packed words
    // Optional: a word per step beside the packed words (at least capacity of them), zeroed as
    // its step is recorded; not owned by the record.
    std::uint32_t* marks = nullptr;
    // A further object the record keeps alive with it (the marks' owner when they have one).
    RRef<RObject> marksOwner;
    std::uint32_t tailWord = 0; // cleared with the record
};
