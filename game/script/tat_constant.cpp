/*
 * Turns compile-time constants into a number, display text or the script's value word. The
 * conversions switch on the item's kind, and kinds they do not name fall back to the stored
 * integer or, for the value word, to null. Making a string's value word can add the text to the
 * context's string table, so that conversion may change the context or fail at its string limit.
 */
#include "game/script/tat_constant.h"

#include <cmath>
#include <limits>

#include "engine/core/format.h"
#include "game/script/tat_encode_context.h"
#include "game/script/tat_tokens.h"

std::int32_t tatRealToFixed(double value) {
    const double scaled = value * 4096.0;
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(scaled))
        return 0;
    // Casting a double outside the int32 range is undefined, so both ends are clamped first: 1.5
    // scales to 6144 and is cast, while 600000.0 scales past the top and gives 2147483647.
    if (scaled >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (scaled <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

TatConstant TatConstant::makeSubtract() {
    return operatorItem(ITEM_BINARY, TOKEN_MINUS, u"-");
}

double TatConstant::toReal() const {
    switch (kind) {
    case ITEM_REAL:
        return realValue();
    case ITEM_ARRAY:
        return 0.0;
    default:
        return static_cast<double>(integerValue());
    }
}

std::u16string TatConstant::toText() const {
    switch (kind) {
    case ITEM_NULL:
        return u"null";
    case ITEM_TRUE:
        return u"true";
    case ITEM_FALSE:
        return u"false";
    case ITEM_STRING:
        return text;
    case ITEM_REAL:
        return formatString(u"%g", realValue());
    case ITEM_ARRAY:
        return u"array";
    default:
        return formatString(u"%d", int(integerValue()));
    }
}

TatValue TatConstant::toValue(TatEncodeContext& context) const {
    switch (kind) {
    case ITEM_NULL:
        return TAT_NULL_VALUE;
    case ITEM_TRUE:
        return TAT_TRUE_VALUE;
    case ITEM_FALSE:
        return TAT_FALSE_VALUE;
    case ITEM_STRING:
        return tatReference(TAT_STRING, TAT_NATIVE_SCRIPT,
                            static_cast<std::uint32_t>(context.stringIndex(text)));
    case ITEM_INTEGER:
        return tatInt(integerValue());
    case ITEM_REAL:
        return tatFixed(tatRealToFixed(realValue()));
    case ITEM_ARRAY:
        return tatReference(TAT_ARRAY, TAT_NATIVE_SCRIPT,
                            static_cast<std::uint32_t>(integerValue()));
    default:
        return TAT_NULL_VALUE;
    }
}
