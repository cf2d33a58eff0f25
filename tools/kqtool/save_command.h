// kqtool save: turns a save file (the system image, the first game file with the play data, or
// the profile text of the second game file) into a readable JSON document and back, so that
// players and modders can inspect and repair saves. Saves are read with the game's own
// readers and written through the same crash-safe replacement the game uses; every byte of a
// save, reserved ones included, survives the round trip.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// arguments: "save", IN, OUT. OUT ending in ".json" converts the save IN to its document;
// otherwise IN is such a document and OUT becomes the save it describes. "save", "--new",
// KIND, OUT writes the save a fresh game starts from (KIND "system", "game" or "profile").
// Answers 0 on success; 1 with the reader's message for a refused input, OUT untouched.
int runSaveCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
