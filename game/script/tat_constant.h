// The compiler's item: one entry of a statement's parsed and output lists. Constants (null,
// true, false, strings, integers, reals, arrays) are items the folder can compute with; the
// other kinds describe names, operators, calls and jumps for the emitter.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "game/script/tat_value.h"

class TatEncodeContext;

enum TatItemKind : std::int32_t {
    ITEM_NULL = 0,
    ITEM_TRUE = 1,
    ITEM_FALSE = 2,
    ITEM_STRING = 3,
    ITEM_INTEGER = 4,
    ITEM_REAL = 5,
    ITEM_ARRAY = 6,
    ITEM_NAME = 7,
    ITEM_UNARY = 8,
    ITEM_BINARY = 9,
    ITEM_CALL = 10,
    ITEM_JUMP_FALSE = 11,
    ITEM_JUMP_TRUE = 12,
};

// A real's 16.12 fixed-point number, truncated toward zero and saturated at the 32-bit ends;
// NaN gives 0.
std::int32_t tatRealToFixed(double value);

struct TatConstant {
    std::int32_t kind = ITEM_NULL;
    // For operator items, the token kind of the operator; else 0.
    std::int32_t operatorKind = 0;
    // A string's text, a name, or an operator's spelling.
    std::u16string text;
    // An int32 (integer value, array index, argument count) or a double (a real), by kind.
    std::uint64_t number = 0;

    static TatConstant of(std::int32_t kind) {
        TatConstant item;
        item.kind = kind;
        return item;
    }
    static TatConstant integer(std::int32_t value, std::int32_t kind = ITEM_INTEGER) {
        TatConstant item = of(kind);
        item.setInteger(value);
        return item;
    }
    static TatConstant real(double value) {
        TatConstant item = of(ITEM_REAL);
        item.setReal(value);
        return item;
    }
    static TatConstant string(std::u16string text, std::int32_t kind = ITEM_STRING) {
        TatConstant item = of(kind);
        item.text = std::move(text);
        return item;
    }
    static TatConstant operatorItem(std::int32_t kind, std::int32_t token, std::u16string text) {
        TatConstant item = string(std::move(text), kind);
        item.operatorKind = token;
        return item;
    }
    // The binary subtraction "-" that unary minus of a non-number becomes.
    static TatConstant makeSubtract();

    std::int32_t integerValue() const { return static_cast<std::int32_t>(number); }
    double realValue() const { return std::bit_cast<double>(number); }
    void setInteger(std::int32_t value) { number = static_cast<std::uint32_t>(value); }
    void setReal(double value) { number = std::bit_cast<std::uint64_t>(value); }

    // Kinds 0 to 6.
    bool isConstant() const { return kind >= ITEM_NULL && kind <= ITEM_ARRAY; }
    // The machine's truth, which folding must agree with: only null and false are false (the
    // integer 0, the real 0.0 and the empty string are true).
    bool isTrue() const { return kind != ITEM_NULL && kind != ITEM_FALSE; }
    // A real's value, 0 for an array, else the integer as a double.
    double toReal() const;
    // "null", "true", "false", a string's text, "%g" of a real, "array", else "%d".
    std::u16string toText() const;
    // The script value word, strings by the context's string index with script index 255;
    // kinds that are no constant give null.
    TatValue toValue(TatEncodeContext& context) const;

    bool operator==(const TatConstant&) const = default;
};
