// The recording of training-mode inputs: one packed input word per logic step, up to 7200 steps
// (two minutes at the logic rate), played back from a cursor on either side of the stage.
#pragma once

#include <cstdint>
#include <vector>

// One played-back step, as the application's playback hands it to the training dummy.
struct PlaybackFrame {
    std::int32_t step = 0;      // index of the step returned; 0 after a wrap or a stop
    std::uint32_t held = 0;     // game input bits of the step, mirrored for the other side
    std::uint32_t pressed = 0;  // held and not held in the step before
    std::uint32_t released = 0; // held in the step before and not now
    bool marker = false;        // the step's input-style flag (bit 30 of the stored word)
};

class InputReplay {
public:
    static constexpr std::uint32_t FRAME_CAPACITY = 7200;
    // Stored word bits 0-12 stand for these game input masks, in order: left, right, up, down,
    // buttons 1 to 4, game bits 0x10 and 0x20, buttons 5 and 8, game bit 0x1000. Buttons 6 and
    // 7 are not recorded.
    static constexpr std::uint32_t REPLAY_MASKS[13] = {
        0x8000, 0x10000, 0x2000, 0x4000, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x100, 0x800, 0x1000};
    static constexpr std::uint32_t MARKER_BIT = 0x40000000u;
    // Set when the opponent was on the fighter's right when the step was recorded.
    static constexpr std::uint32_t OPPONENT_RIGHT_BIT = 0x80000000u;
    static constexpr std::uint32_t LEFT = 0x8000;
    static constexpr std::uint32_t RIGHT = 0x10000;

    virtual ~InputReplay() = default;

    // Empties the record and sizes its buffer for FRAME_CAPACITY steps; true.
    bool allocate();
    // Appends one step: the held game word packed by REPLAY_MASKS, with the side (whether the
    // opponent is on the fighter's left) and the input-style flag as the marker. False, and
    // nothing stored, once count has reached capacity (always without a buffer).
    bool record(std::uint32_t held, bool opponentOnLeft, bool inputStyle);
    // The game word of step index; 0 without a buffer and for an index outside 0..count-1 (so
    // -1 is the empty step before the first). Left and right are exchanged when the step was
    // recorded facing the other way than opponentOnLeft says. The marker is not part of it.
    std::uint32_t frameAt(std::int32_t index, bool opponentOnLeft) const;
    // Whether step index carries the marker; false outside 0..count-1.
    bool markerAt(std::int32_t index) const;

    // Empties the recording and gives its buffer back.
    virtual void clear();

    std::vector<std::uint32_t> frames; // one packed word per recorded step
    std::uint32_t capacity = 0;        // steps the buffer was sized for: 0 or FRAME_CAPACITY
    std::uint32_t count = 0;           // steps recorded
    std::uint32_t cursor = 0;          // next step to play back
};
