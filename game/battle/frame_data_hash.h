// The frame-data player's share of the battle state hash.
#pragma once

class FrameDataPlayer;
class StateHasher;

// Feeds the player's logic state: anime id, frames, accumulator, the flags, the copied display
// parameters, the body bounds, the track cursors, and the bound data and selected record as
// present or absent (never as addresses). The decode outputs belong to the object and are
// hashed with it. The cell texture slots are render state and stay out.
void hashFrameDataPlayer(const FrameDataPlayer& player, StateHasher& hasher);
