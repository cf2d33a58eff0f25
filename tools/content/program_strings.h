// The texts the program shows in its text fonts, read from the program's own tables: the one list
// from which the generator takes the text fonts' characters, and against which the tests check
// that every character of them has a glyph. A screen that brings texts of its own adds its table
// here. Texts of printable ASCII alone need no entry (the fonts always have those characters).
#pragma once

#include <string>
#include <vector>

struct ProgramString {
    std::string source; // the table and entry, for messages ("controller caption 0/3")
    std::u16string text;
};

std::vector<ProgramString> programStrings();
