// The computer opponent's entry points that spawning and the hook block name: its set-up for
// every new fighter and the default attack decision (the onCpuThink hook).
#pragma once

class LCharacter;

// Run once by spawning for every fighter, after its hooks are installed.
void cpuSetUp(LCharacter& fighter);
// The default onCpuThink hook: true when it produced input.
bool cpuDecide(LCharacter* fighter);
