// The game's sound levels and the sound banks and voice slots it keeps: the volumes set at
// start-up, the banks unloaded at shutdown, finished voices dropped every frame.
#pragma once

// The four volume factors (master, music, effects, voice) and the movie volume at 1.0; marks
// the sound side initialised.
void initSoundLevels();
// Unloads the sound banks once the sound side is initialised and clears the mark.
void unloadSoundBanks();
// Drops voice-table entries whose sound has finished.
void reclaimFinishedVoiceSlots();
