// The fighter's phase callbacks, as entry points that do nothing yet.
#include "game/fighter/fighter_phase_callbacks.h"

void fighterPhase5(LObject*) {}
void fighterPhase6(LObject*) {}
void fighterPhase7(LObject*) {}
void fighterPhase8(LObject*) {}
void fighterPhase9(LObject*) {}
void fighterPhase10(LObject*) {}
void fighterPhase13(LObject*) {}
