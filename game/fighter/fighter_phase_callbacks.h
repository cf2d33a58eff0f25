// The seven phase callbacks every fighter is created with (phases 5 to 10 and 13 of the object
// manager's step). Each first answers nothing unless the object is a fighter in life state 0
// or 1, and ends a fighter that is finished.
#pragma once

class LObject;

void fighterPhase5(LObject* object);  // stale handles, the first step, notices, facing
void fighterPhase6(LObject* object);  // input, command matching, the action update
void fighterPhase7(LObject* object);  // the command matches corrected after a turn
void fighterPhase8(LObject* object);  // move starts
void fighterPhase9(LObject* object);  // slide, stage, gauges, display state, boxes
void fighterPhase10(LObject* object); // guards and the late action update
void fighterPhase13(LObject* object); // the action clock's bookkeeping and training upkeep
