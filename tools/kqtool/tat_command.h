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
int runTatCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
