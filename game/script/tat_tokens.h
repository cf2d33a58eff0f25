// The token kinds of the story-script lexer and the modes of its tag tokenizer. The numbers are
// the compiler's contract: the parser of the tag syntax and the statement syntax switches on
// them, and several keyword spellings share one kind.
#pragma once

#include <cstdint>

// Kinds both tokenizers produce.
constexpr std::int32_t TOKEN_EOF = 0;     // text U+FFFF
constexpr std::int32_t TOKEN_NEWLINE = 1; // the line-end character; empty for a comment
constexpr std::int32_t TOKEN_BLANK = 2;   // one blank or tab
constexpr std::int32_t TOKEN_COMMA = 54;

// The tag tokenizer's own kinds.
constexpr std::int32_t TOKEN_TAG_OPEN = 115;   // "<"
constexpr std::int32_t TOKEN_TAG_CLOSE = 116;  // ">"
constexpr std::int32_t TOKEN_COMMAND = 117;    // a word the command-name table knows
constexpr std::int32_t TOKEN_WORD = 118;       // a tag argument, speaker name or label name
constexpr std::int32_t TOKEN_TEXT = 119;       // message text
constexpr std::int32_t TOKEN_NAME_OPEN = 120;  // 【
constexpr std::int32_t TOKEN_LABEL_OPEN = 122; // "["
constexpr std::int32_t TOKEN_CLOSE = 123;      // "]" or 】

// The statement tokenizer's literals and names.
constexpr std::int32_t TOKEN_STRING = 4;
constexpr std::int32_t TOKEN_IDENTIFIER = 7;
constexpr std::int32_t TOKEN_INTEGER = 11;
constexpr std::int32_t TOKEN_REAL = 12;
constexpr std::int32_t TOKEN_HEX = 13;    // the text keeps its "0x"
constexpr std::int32_t TOKEN_BINARY = 14; // the text keeps its "0b"

// Operators (the statement tokenizer reads the longest spelling).
constexpr std::int32_t TOKEN_ASSIGN = 15;
constexpr std::int32_t TOKEN_EQ = 16;
constexpr std::int32_t TOKEN_NE = 17;
constexpr std::int32_t TOKEN_LE = 18; // "<=" and "=<"
constexpr std::int32_t TOKEN_GE = 19; // ">=" and "=>"
constexpr std::int32_t TOKEN_LT = 20;
constexpr std::int32_t TOKEN_GT = 21;
constexpr std::int32_t TOKEN_EXCL = 22;
constexpr std::int32_t TOKEN_ANDAND = 23;
constexpr std::int32_t TOKEN_OROR = 24;
constexpr std::int32_t TOKEN_TILDE = 28;
constexpr std::int32_t TOKEN_PLUS = 29;
constexpr std::int32_t TOKEN_MINUS = 30;
constexpr std::int32_t TOKEN_STAR = 31;
constexpr std::int32_t TOKEN_SLASH = 32;
constexpr std::int32_t TOKEN_PERCENT = 33;
constexpr std::int32_t TOKEN_BAR = 34;
constexpr std::int32_t TOKEN_AMP = 35;
constexpr std::int32_t TOKEN_CARET = 36;
constexpr std::int32_t TOKEN_SHL = 37;
constexpr std::int32_t TOKEN_SHR = 38;
constexpr std::int32_t TOKEN_PLUS_ASSIGN = 39;
constexpr std::int32_t TOKEN_MINUS_ASSIGN = 40;
constexpr std::int32_t TOKEN_STAR_ASSIGN = 41;
constexpr std::int32_t TOKEN_SLASH_ASSIGN = 42;
constexpr std::int32_t TOKEN_PERCENT_ASSIGN = 43;
constexpr std::int32_t TOKEN_BAR_ASSIGN = 44;
constexpr std::int32_t TOKEN_AMP_ASSIGN = 45;
constexpr std::int32_t TOKEN_CARET_ASSIGN = 46;
constexpr std::int32_t TOKEN_SHL_ASSIGN = 47;
constexpr std::int32_t TOKEN_SHR_ASSIGN = 48;
constexpr std::int32_t TOKEN_LPAREN = 50;
constexpr std::int32_t TOKEN_RPAREN = 51;
constexpr std::int32_t TOKEN_LBRACKET = 52;
constexpr std::int32_t TOKEN_RBRACKET = 53;
constexpr std::int32_t TOKEN_COLON = 55;
constexpr std::int32_t TOKEN_SEMICOLON = 56;
constexpr std::int32_t TOKEN_HASH = 58;

// Keywords of the statement syntax.
constexpr std::int32_t TOKEN_INCLUDE = 3;
constexpr std::int32_t TOKEN_NULL = 8;
constexpr std::int32_t TOKEN_TRUE = 9;
constexpr std::int32_t TOKEN_FALSE = 10;
constexpr std::int32_t TOKEN_NOT = 25;
constexpr std::int32_t TOKEN_AND = 26;
constexpr std::int32_t TOKEN_OR = 27;
constexpr std::int32_t TOKEN_RETURN = 60;
constexpr std::int32_t TOKEN_BREAK = 61;
constexpr std::int32_t TOKEN_CONTINUE = 62;
constexpr std::int32_t TOKEN_END = 64;
constexpr std::int32_t TOKEN_LOCAL = 65;
constexpr std::int32_t TOKEN_GLOBAL = 66;
constexpr std::int32_t TOKEN_CONST = 67;
constexpr std::int32_t TOKEN_ENUM = 68;
constexpr std::int32_t TOKEN_FUNCTION = 69;
constexpr std::int32_t TOKEN_SUB_START = 70;
constexpr std::int32_t TOKEN_SUB_END = 71;
constexpr std::int32_t TOKEN_EXTERN_SUB = 72;
constexpr std::int32_t TOKEN_LABEL = 73;
constexpr std::int32_t TOKEN_GOSUB = 74;
constexpr std::int32_t TOKEN_GOTO_CMD = 75;
constexpr std::int32_t TOKEN_ON_GOTO = 76;
constexpr std::int32_t TOKEN_LET = 77;
constexpr std::int32_t TOKEN_IF_EQ = 79;
constexpr std::int32_t TOKEN_IF_NE = 80;
constexpr std::int32_t TOKEN_IF_GT = 81;
constexpr std::int32_t TOKEN_IF_GE = 82;
constexpr std::int32_t TOKEN_IF_LT = 83;
constexpr std::int32_t TOKEN_IF_LE = 84;
constexpr std::int32_t TOKEN_IF_TRUE = 85;
constexpr std::int32_t TOKEN_IF_FALSE = 86;
constexpr std::int32_t TOKEN_IF_EXIST = 87;
constexpr std::int32_t TOKEN_IF_NOTEXIST = 88;
constexpr std::int32_t TOKEN_IF_PARENT = 89;
constexpr std::int32_t TOKEN_IF_BGM_PLAYING = 90;
constexpr std::int32_t TOKEN_IF_VOICE_PLAYING = 91;
constexpr std::int32_t TOKEN_GOTO = 93;
constexpr std::int32_t TOKEN_IF = 94;
constexpr std::int32_t TOKEN_THEN = 95;
constexpr std::int32_t TOKEN_ELSE = 96;
constexpr std::int32_t TOKEN_ELSEIF = 97;
constexpr std::int32_t TOKEN_WHILE = 98;
constexpr std::int32_t TOKEN_LET_OP = 114;

// The tag tokenizer's modes: where in the tag syntax the next word stands.
constexpr std::uint8_t TAGMODE_TEXT = 0;     // outside a tag
constexpr std::uint8_t TAGMODE_COMMAND = 1;  // after "<"
constexpr std::uint8_t TAGMODE_ARGUMENT = 2; // after the command word
constexpr std::uint8_t TAGMODE_SPEAKER = 11; // after 【
constexpr std::uint8_t TAGMODE_LABEL = 21;   // after "["

// The lexer's tokenizer kinds.
constexpr std::uint8_t TAT_TOKENIZER_STATEMENTS = 0;
constexpr std::uint8_t TAT_TOKENIZER_TAGS = 1;

// The name of a kind as the tools print it ("TOKEN_TEXT"); "TOKEN_?" for a number no kind has.
// Keywords that share a kind print its one name ("elsif" is TOKEN_ELSEIF).
const char* tatTokenKindName(std::int32_t kind);
