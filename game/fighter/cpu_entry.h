// The computer opponent's entry points that spawning and the hook block name: its set-up for
// every new fighter and the default attack decision (the onCpuThink hook). The think step
// itself is LCharacter::cpuThink (cpu_think.cpp).
#pragma once

class LCharacter;

// Run once by spawning for every fighter, after its hooks are installed: the state block reset
// with the set-up defaults, then the character's tuning row for ids 1 to 16.
void cpuSetUp(LCharacter& fighter);
// The default onCpuThink hook: true when it produced input.
bool cpuDecide(LCharacter* fighter);
