// The frame-data player's share of the battle state hash.
#include "game/battle/frame_data_hash.h"

#include "game/battle/frame_data_player.h"
#include "game/battle/state_hasher.h"

void hashFrameDataPlayer(const FrameDataPlayer& player, StateHasher& h) {
    h.addPresence(static_cast<bool>(player.animationData()));
    h.addPresence(static_cast<bool>(player.boxData()));
    // The four bounds go in by index, so a change in their order changes the sequence fed to the
    // hasher.
    for (const float bound : player.bodyBounds)
        h.add(bound);
    h.add(player.animeChanged);
    h.add(player.frameDirty);
    h.add(player.rearmed);
    h.add(player.attackSeen);
    h.add(player.stoppedLastStep);
    h.add(player.paletteNumber);
    h.add(player.tintCode);
    h.add(player.mirrorX);
    h.add(player.mirrorY);
    h.add(player.holdFlags);
    h.add(player.animeId);
    h.add(player.frame);
    h.add(player.shownFrame);
    h.add(player.attackKey);
    h.add(player.stepAccumulator);
    // animeId alone does not tell whether a record is selected, since the box data may have none
    // for that id.
    h.addPresence(player.animeRecord() != nullptr);
    // Empty slots are fed too, so the number of values does not depend on the anime's track count.
    for (int slot = 0; slot < FrameDataPlayer::TRACK_SLOTS; ++slot) {
        h.addPresence(player.trackAt(slot) != nullptr);
        h.add(player.keyIndex[slot]);
        h.add(player.keyStart[slot]);
    }
    h.add(player.lastSoughtFrame);
}
