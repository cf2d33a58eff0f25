// kqtool tat: looks at script values and names the way the script machine sees them, for
// writers of story scripts and of the script system.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The lines of the usage text.
extern const char* const TAT_USAGE;

// arguments: "tat", "word", WORD... prints for each word (decimal, or hexadecimal after 0x)
// its hex form, tag, payload, integer and fixed readings and its text on an empty machine;
// "tat", "hash", NAME... prints each name's hash and bucket. Answers 0, or 2 with the usage
// for anything else (a word that is no 32-bit number among them).
// "tat", "run", LISTING [--frames N] assembles the listing and runs its main on a machine
// whose natives are print, wait, suspend and jump, one frame after another until it is idle
// or N frames (600) have run, printing each native call and machine message with its frame
// and the end state: 0 idle, 1 still running, 2 for a bad listing or arguments (the bad line
// named). With --list it prints the disassembly instead.
int runTatCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
