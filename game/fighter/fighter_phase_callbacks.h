// The seven phase callbacks every fighter is created with (phases 5 to 10 and 13 of the object
// manager's step). Entry points: the fighter's per-step work fills them; until then each does
// nothing.
#pragma once

class LObject;

void fighterPhase5(LObject* object);
void fighterPhase6(LObject* object);
void fighterPhase7(LObject* object);
void fighterPhase8(LObject* object);
void fighterPhase9(LObject* object);
void fighterPhase10(LObject* object);
void fighterPhase13(LObject* object);
