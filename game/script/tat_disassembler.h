// The text form of compiled code, one line per instruction, for kqtool and for reading what
// the compiler emitted.
#pragma once

#include <string>

#include "game/script/tat_image.h"

// Each line: "OFFSET: NAME OPERANDS", offsets in six hexadecimal digits; jump operands are the
// raw displacements with their target in a comment, PUSH_STRING gives the string's text in a
// comment, and a function's or a tag label's start is marked by a comment line before it. A
// byte that starts no whole defined instruction is written ".byte 0xNN". The text is a listing
// the assembler reads back into the same code bytes. UTF-8.
std::string disassembleTat(const TatScriptRecord& record);
