// The engine's own printf engine: one template over the output unit serves the wide formatString
// and the narrow formatNarrow, each writing into a fixed stack buffer cut at FORMAT_MAX_UNITS.
#include "engine/core/format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

// Going through unsigned char stops sign extension: byte 0xE9 becomes unit 0x00E9, not 0xFFE9,
// where char is signed.
template <class Unit> Unit unitFromNarrow(char byte) {
    return static_cast<Unit>(static_cast<unsigned char>(byte));
}

// Narrow output keeps ASCII only. Each wide unit is judged alone, so a surrogate pair gives two
// question marks.
template <class Unit> Unit unitFromWide(char16_t unit) {
    if constexpr (std::is_same_v<Unit, char>)
        return unit > 127 ? '?' : static_cast<char>(unit);
    else
        return unit;
}

// The two overloads let append choose the conversion from the source's unit type.
template <class Unit> Unit convertUnit(char byte) {
    return unitFromNarrow<Unit>(byte);
}
template <class Unit> Unit convertUnit(char16_t unit) {
    return unitFromWide<Unit>(unit);
}

// Bounded output: units past FORMAT_MAX_UNITS are dropped without error.
template <class Unit> class FormatBuffer {
public:
    // formatInto tests this to stop early; the writing methods do their own clamping and don't
    // depend on it.
    bool full() const { return size_ == FORMAT_MAX_UNITS; }
    void put(Unit unit) {
        if (size_ < FORMAT_MAX_UNITS)
            units_[size_++] = unit;
    }
    void repeat(Unit unit, std::size_t count) {
        // size_ never exceeds FORMAT_MAX_UNITS, so the subtraction can't wrap. A huge field width
        // therefore costs no more than the room left.
        count = std::min(count, FORMAT_MAX_UNITS - size_);
        std::fill_n(units_ + size_, count, unit);
        size_ += count;
    }
    void putAscii(std::string_view text) {
        const std::size_t count = std::min(text.size(), FORMAT_MAX_UNITS - size_);
        for (std::size_t i = 0; i < count; ++i)
            units_[size_ + i] = static_cast<Unit>(static_cast<unsigned char>(text[i]));
        size_ += count;
    }
    // Copies up to count units of narrow or wide text, converted to this buffer's units.
    template <class Source> void append(const Source* text, std::size_t count) {
        count = std::min(count, FORMAT_MAX_UNITS - size_);
        Unit* const target = units_ + size_;
        if constexpr (std::is_same_v<Source, Unit>) {
            std::copy_n(text, count, target);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                target[i] = convertUnit<Unit>(text[i]);
        }
        size_ += count;
    }
    // The same up to a terminator; never reads past it, nor past count units.
    template <class Source> void appendTerminated(const Source* text, std::size_t count) {
        // Clamping before the search means a SIZE_MAX limit shrinks to the room left, and text
        // that could not be stored is not scanned.
        count = std::min(count, FORMAT_MAX_UNITS - size_);
        if constexpr (std::is_same_v<Source, char>) {
            const void* end = std::memchr(text, 0, count);
            append(text,
                   end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : count);
            return;
        }
        // Four units per step; each unit is read only when the one before it was no terminator.
        std::size_t length = 0;
        while (length + 4 <= count && text[length] != 0 && text[length + 1] != 0 &&
               text[length + 2] != 0 && text[length + 3] != 0)
            length += 4;
        // Finishes the last units, at most three, after the steps of four stop at a terminator or
        // near count.
        while (length < count && text[length] != 0)
            ++length;
        append(text, length);
    }
    // Built from the stored size and not from a terminator, so a NUL written by %c stays inside
    // the string.
    std::basic_string<Unit> take() const { return std::basic_string<Unit>(units_, size_); }

private:
    // Left uninitialised; only the first size_ units hold output.
    Unit units_[FORMAT_MAX_UNITS + 1]; // the 2048-unit buffer; the last slot is never needed
    std::size_t size_ = 0;
};

// How a modifier acts depends on the conversion: integers map it to an argument type, floats heed
// only LongDouble, and text and characters heed only Short and Long. Elsewhere it is parsed and
// ignored.
enum class LengthModifier {
    None,
    Char,        // hh
    Short,       // h (also selects the narrow form of s, S, c, C)
    Long,        // l (also selects the wide form of s, S, c, C)
    LongLong,    // ll
    LongDouble,  // L: long double for floats, long long for integers
    IntMax,      // j
    Size,        // z
    PtrDiff,     // t
    PointerSize, // I
    Int32,       // I32
    Int64,       // I64
};

// formatInto makes a fresh one for each '%', so no flag or width carries over to the next
// conversion.
struct Conversion {
    bool leftAlign = false;
    bool forceSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    std::size_t width = 0;
    int precision = -1; // -1 when none was given
    LengthModifier length = LengthModifier::None;
    char conversion = 0; // 0 for a unit outside ASCII
};

// Owns a copy of the caller's list so that helpers can take arguments in turn.
struct ArgumentList {
    // Pairs with the va_end in the destructor. The caller's own list is left for the caller to
    // end.
    explicit ArgumentList(va_list source) { va_copy(list, source); }
    ~ArgumentList() { va_end(list); }
    // Copying is barred because each va_copy must be matched by exactly one va_end.
    ArgumentList(const ArgumentList&) = delete;
    ArgumentList& operator=(const ArgumentList&) = delete;
    va_list list;
};

// A numeric field laid out as: prefix, leading zeros, body, inner zeros, tail. Inner zeros stand
// for precision digits beyond what the digit buffer holds (all exact zeros).
struct NumberField {
    // The views point into the formatting function's local buffers, so a field must be emitted
    // before that function returns.
    std::string_view prefix;
    std::size_t leadingZeros = 0;
    std::string_view body;
    std::size_t innerZeros = 0;
    std::string_view tail;
    // False where the '0' flag must be ignored: pointers, infinities, NaNs, and integers with an
    // explicit precision.
    bool zeroPadAllowed = true;
};

// Adds the padding that brings a field up to its width. For "%08.3f" of -3.14159 the prefix "-"
// and body "3.142" make 6 units, so 2 zeros go between them: "-003.142".
template <class Unit>
void emitField(FormatBuffer<Unit>& out, const Conversion& conv, const NumberField& field) {
    const std::size_t length = field.prefix.size() + field.leadingZeros + field.body.size() +
                               field.innerZeros + field.tail.size();
    const std::size_t padding = conv.width > length ? conv.width - length : 0;
    const bool padWithZeros = conv.zeroPad && !conv.leftAlign && field.zeroPadAllowed;
    // Spaces go before the sign but zeros after it: -42 is "   -42" under "%6d" and "-00042" under
    // "%06d". The '-' flag overrides '0'.
    if (!conv.leftAlign && !padWithZeros)
        out.repeat(' ', padding);
    out.putAscii(field.prefix);
    out.repeat('0', field.leadingZeros + (padWithZeros ? padding : 0));
    out.putAscii(field.body);
    out.repeat('0', field.innerZeros);
    out.putAscii(field.tail);
    if (conv.leftAlign)
        out.repeat(' ', padding);
}

// ---- Parsing a conversion ----

template <class Unit> int parseDecimal(const Unit*& p) {
    // With no digit present the result is 0 and p stays put, so "%.f" means precision 0 and a
    // missing width means no padding.
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        const int digit = static_cast<int>(*p - '0');
        // Saturates instead of overflowing. With a 32-bit int, 214748364 followed by 7 gives
        // exactly INT_MAX; followed by 8 it fails the test and is held at INT_MAX, where further
        // digits leave it.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
        ++p;
    }
    return value;
}

// Flags may come in any order and repeat. Zeros are consumed here, so in "%010d" the first 0 is
// the flag and the width is 10. The terminator falls to the default case and is not passed.
template <class Unit> const Unit* parseFlags(const Unit* p, Conversion& conv) {
    for (;; ++p) {
        switch (*p) {
        case '-':
            conv.leftAlign = true;
            break;
        case '+':
            conv.forceSign = true;
            break;
        case ' ':
            conv.spaceSign = true;
            break;
        case '#':
            conv.alternate = true;
            break;
        case '0':
            conv.zeroPad = true;
            break;
        default:
            return p;
        }
    }
}

template <class Unit>
const Unit* parseWidthAndPrecision(const Unit* p, Conversion& conv, ArgumentList& args) {
    // Starred values come off the list here, width before precision, and both before the value
    // being formatted.
    if (*p == '*') {
        // Held as long long so that negating INT_MIN doesn't overflow.
        const long long width = va_arg(args.list, int);
        // A negative starred width means left alignment: -5 acts as the '-' flag with width 5.
        conv.leftAlign = conv.leftAlign || width < 0;
        conv.width = static_cast<std::size_t>(width < 0 ? -width : width);
        ++p;
    } else {
        conv.width = static_cast<std::size_t>(parseDecimal(p));
    }
    if (*p != '.')
        return p;
    ++p;
    if (*p == '*') {
        const int precision = va_arg(args.list, int);
        // A negative starred precision counts as none given, so each conversion's default applies.
        conv.precision = precision < 0 ? -1 : precision;
        ++p;
    } else {
        conv.precision = parseDecimal(p);
    }
    return p;
}

// Looking ahead is within bounds because a later unit is read only after the one before it
// matched, so the terminator is never passed.
template <class Unit> const Unit* parseLength(const Unit* p, LengthModifier& length) {
    switch (*p) {
    case 'h':
        length = p[1] == 'h' ? LengthModifier::Char : LengthModifier::Short;
        return p + (p[1] == 'h' ? 2 : 1);
    case 'l':
        length = p[1] == 'l' ? LengthModifier::LongLong : LengthModifier::Long;
        return p + (p[1] == 'l' ? 2 : 1);
    case 'L':
        length = LengthModifier::LongDouble;
        return p + 1;
    case 'j':
        length = LengthModifier::IntMax;
        return p + 1;
    case 'z':
        length = LengthModifier::Size;
        return p + 1;
    case 't':
        length = LengthModifier::PtrDiff;
        return p + 1;
    case 'I':
        if (p[1] == '3' && p[2] == '2') {
            length = LengthModifier::Int32;
            return p + 3;
        }
        if (p[1] == '6' && p[2] == '4') {
            length = LengthModifier::Int64;
            return p + 3;
        }
        // A bare I, as in "%Id", reaches here, as does one followed by digits other than 32 or 64;
        // those digits are then taken as the conversion and rejected.
        length = LengthModifier::PointerSize;
        return p + 1;
    default:
        return p;
    }
}

// ---- Integers and pointers ----

std::int64_t readSigned(ArgumentList& args, LengthModifier length) {
    // The modifier must match what the caller passed, since va_arg with the wrong type is
    // undefined. Types narrower than int arrive promoted, so they are read as int and then cut:
    // "%hhd" of 300 gives 44.
    switch (length) {
    case LengthModifier::Char:
        return static_cast<signed char>(va_arg(args.list, int));
    case LengthModifier::Short:
        return static_cast<short>(va_arg(args.list, int));
    case LengthModifier::Long:
        return va_arg(args.list, long);
    case LengthModifier::LongLong:
    case LengthModifier::LongDouble:
        return va_arg(args.list, long long);
    case LengthModifier::IntMax:
        return va_arg(args.list, std::intmax_t);
    case LengthModifier::Size:
    case LengthModifier::PtrDiff:
    case LengthModifier::PointerSize:
        return va_arg(args.list, std::ptrdiff_t);
    case LengthModifier::Int64:
        return va_arg(args.list, std::int64_t);
    // Serves both no modifier and I32.
    default:
        return va_arg(args.list, int);
    }
}

std::uint64_t readUnsigned(ArgumentList& args, LengthModifier length) {
    // Mirrors readSigned with unsigned types, so "%hhu" of -1 is cut to 255.
    switch (length) {
    case LengthModifier::Char:
        return static_cast<unsigned char>(va_arg(args.list, unsigned));
    case LengthModifier::Short:
        return static_cast<unsigned short>(va_arg(args.list, unsigned));
    case LengthModifier::Long:
        return va_arg(args.list, unsigned long);
    case LengthModifier::LongLong:
    case LengthModifier::LongDouble:
        return va_arg(args.list, unsigned long long);
    case LengthModifier::IntMax:
        return va_arg(args.list, std::uintmax_t);
    case LengthModifier::Size:
    case LengthModifier::PtrDiff:
    case LengthModifier::PointerSize:
        return va_arg(args.list, std::size_t);
    case LengthModifier::Int64:
        return va_arg(args.list, std::uint64_t);
    default:
        return va_arg(args.list, unsigned);
    }
}

// Works on ASCII without consulting the locale; digits, signs and points pass through unchanged.
void upperCaseAscii(char* first, char* last) {
    for (; first != last; ++first) {
        if (*first >= 'a' && *first <= 'z')
            *first = static_cast<char>(*first - 'a' + 'A');
    }
}

// Splits the value into sign, precision zeros and digits, then leaves the width to emitField.
// "%+.5d" of 42 has two digits, so it gets three zeros and the prefix "+": "+00042".
template <class Unit>
void formatInteger(FormatBuffer<Unit>& out, const Conversion& conv, ArgumentList& args) {
    const char conversion = conv.conversion;
    const bool isSigned = conversion == 'd' || conversion == 'i';
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (isSigned) {
        const std::int64_t value = readSigned(args, conv.length);
        negative = value < 0;
        // Negating in unsigned arithmetic gives the lowest 64-bit value its magnitude of 2^63,
        // which a signed negation would overflow.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : value;
    } else {
        magnitude = readUnsigned(args, conv.length);
    }
    const int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    // The longest case is a full 64-bit value in octal, 22 digits. No terminator is written, so
    // the end pointer gives the length.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
    if (conversion == 'X')
        upperCaseAscii(digits, end);
    std::size_t count = static_cast<std::size_t>(end - digits);
    // Zero with an explicit precision of 0 prints no digits, only a sign or padding if asked for.
    if (conv.precision == 0 && magnitude == 0)
        count = 0;
    const std::size_t precision = conv.precision < 0 ? 0 : static_cast<std::size_t>(conv.precision);
    std::size_t zeros = precision > count ? precision - count : 0;
    // '#' makes octal start with a zero, but adds none when precision or the value already gives
    // it: 8 prints "010", and 0 prints "0" even under "%#.0o".
    if (conversion == 'o' && conv.alternate && zeros == 0 && (count == 0 || digits[0] != '0'))
        zeros = 1;
    std::string_view prefix;
    // The sign flags apply only to d and i, and a zero value gets no "0x" even with '#'.
    if (negative)
        prefix = "-";
    else if (isSigned && conv.forceSign)
        prefix = "+";
    else if (isSigned && conv.spaceSign)
        prefix = " ";
    else if (conv.alternate && base == 16 && magnitude != 0)
        prefix = conversion == 'X' ? "0X" : "0x";
    // An explicit precision turns zero padding off: "%08.3d" of 5 is five spaces and then "005".
    emitField(out, conv, {prefix, zeros, {digits, count}, 0, {}, conv.precision < 0});
}

// Pointers print as 16 upper-case hexadecimal digits, zero-padded.
template <class Unit>
void formatPointer(FormatBuffer<Unit>& out, const Conversion& conv, ArgumentList& args) {
    // Only the width and '-' flag affect the output; length, precision and the other flags are
    // ignored. A null pointer prints sixteen zeros.
    const auto address = reinterpret_cast<std::uintptr_t>(va_arg(args.list, void*));
    char digits[16];
    // Fills from the right, taking the lowest four bits first.
    for (int i = 15, shift = 0; i >= 0; --i, shift += 4)
        digits[i] = "0123456789ABCDEF"[(static_cast<std::uint64_t>(address) >> shift) & 0xF];
    emitField(out, conv, {{}, 0, {digits, sizeof digits}, 0, {}, false});
}

// ---- Floating point ----

// Beyond this many digits every further digit of a double is an exact zero, so larger
// precisions are produced as this many digits plus inner zeros.
constexpr int FLOAT_PRECISION_LIMIT = 1100;

// Digits of a finite non-negative value; text[tailStart, length) is the exponent part.
struct FloatDigits {
    // The longest text is the largest double in fixed form: 309 digits, a point and 1100 decimals,
    // 1410 in all. That leaves room for a point to be inserted.
    char text[1600];
    std::size_t length = 0;
    std::size_t tailStart = 0;
    std::size_t innerZeros = 0;
};

// Takes a precision that is not negative. 1500 becomes 1100 with 400 inner zeros, which emitField
// writes later without their passing through the buffer.
int clampPrecision(int precision, FloatDigits& digits) {
    const int clamped = std::min(precision, FLOAT_PRECISION_LIMIT);
    digits.innerZeros = static_cast<std::size_t>(precision - clamped);
    return clamped;
}

// A negative precision asks for the shortest exact form, which only %a without a precision uses.
void convertDigits(FloatDigits& digits, double value, std::chars_format format, int precision) {
    char* const last = digits.text + sizeof digits.text;
    const auto result = precision < 0 ? std::to_chars(digits.text, last, value, format)
                                      : std::to_chars(digits.text, last, value, format, precision);
    // A failed conversion leaves empty text, so the later steps see no digits rather than leftover
    // bytes.
    digits.length =
        result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - digits.text) : 0;
    // Hexadecimal needs its own marker because 'e' is one of its digits. Fixed form has no marker,
    // so its tail is empty.
    const char marker = format == std::chars_format::hex ? 'p' : 'e';
    const void* found = std::memchr(digits.text, marker, digits.length);
    digits.tailStart = found
                           ? static_cast<std::size_t>(static_cast<const char*>(found) - digits.text)
                           : digits.length;
}

bool mantissaHasPoint(const FloatDigits& digits) {
    return std::memchr(digits.text, '.', digits.tailStart) != nullptr;
}

// Inserts the '.' that '#' asks for when the mantissa has none.
void insertPoint(FloatDigits& digits) {
    // The point goes before the exponent: "5e+00" becomes "5.e+00".
    if (mantissaHasPoint(digits) || digits.length >= sizeof digits.text)
        return;
    char* const at = digits.text + digits.tailStart;
    std::memmove(at + 1, at, digits.length - digits.tailStart);
    *at = '.';
    ++digits.length;
}

// Drops trailing fraction zeros (and a bare '.') from the mantissa, as %g does without '#'.
void stripTrailingZeros(FloatDigits& digits) {
    // Without a point the zeros are part of the whole number, so "100" must stay as it is. The
    // point also stops the loop below.
    if (!mantissaHasPoint(digits))
        return;
    std::size_t end = digits.tailStart;
    while (digits.text[end - 1] == '0')
        --end;
    if (digits.text[end - 1] == '.')
        --end;
    // Closes the gap by moving the exponent down: "1.500e+10" becomes "1.5e+10". With no exponent
    // nothing moves, and "2.000" becomes "2".
    std::memmove(digits.text + end, digits.text + digits.tailStart,
                 digits.length - digits.tailStart);
    digits.length -= digits.tailStart - end;
    digits.tailStart = end;
}

int decimalExponent(const FloatDigits& digits) {
    int exponent = 0;
    if (digits.tailStart + 1 >= digits.length)
        return exponent;
    // from_chars rejects a leading '+', so it is skipped; a '-' is left for it to read. "e+07"
    // gives 7 and "e-05" gives -5.
    std::from_chars(digits.text + digits.tailStart + 1 + (digits.text[digits.tailStart + 1] == '+'),
                    digits.text + digits.length, exponent);
    return exponent;
}

void generalDigits(FloatDigits& digits, double value, const Conversion& conv) {
    // For %g the precision counts significant digits, not decimals, and 0 is treated as 1.
    const int significant = conv.precision < 0 ? 6 : std::max(conv.precision, 1);
    const int clamped = clampPrecision(significant, digits);
    int exponent = 0;
    if (value != 0.0) {
        // This trial conversion finds the exponent after rounding. At six digits 999999.5 rounds
        // to 1.00000e+06, so the exponent is 6 and scientific form is chosen; the unrounded
        // exponent of 5 would have chosen fixed.
        convertDigits(digits, value, std::chars_format::scientific, clamped - 1);
        exponent = decimalExponent(digits);
    }
    // Fixed form needs the decimals left after the whole digits: 1234.5 has exponent 3, so 6 - 1 -
    // 3 = 2 gives "1234.50", later stripped to "1234.5". An exponent of -5 goes to scientific
    // form.
    if (significant > exponent && exponent >= -4)
        convertDigits(digits, value, std::chars_format::fixed, clamped - 1 - exponent);
    else
        convertDigits(digits, value, std::chars_format::scientific, clamped - 1);
    if (!conv.alternate) {
        stripTrailingZeros(digits);
        // The inner zeros are trailing zeros too. Kept after stripping, they would follow a whole
        // number and change its value.
        digits.innerZeros = 0;
    } else {
        insertPoint(digits);
    }
}

void floatDigits(FloatDigits& digits, double value, const Conversion& conv) {
    // Setting bit 0x20 folds the letter to lower case; formatFloat restores upper case afterwards.
    const char conversion = static_cast<char>(conv.conversion | 0x20);
    if (conversion == 'g') {
        generalDigits(digits, value, conv);
        return;
    }
    if (conversion == 'a') {
        const int precision = conv.precision < 0 ? -1 : clampPrecision(conv.precision, digits);
        convertDigits(digits, value, std::chars_format::hex, precision);
    } else {
        // f and e default to six decimals, while %a above defaults to as many digits as the value
        // needs.
        const int precision = clampPrecision(conv.precision < 0 ? 6 : conv.precision, digits);
        convertDigits(digits, value,
                      conversion == 'f' ? std::chars_format::fixed : std::chars_format::scientific,
                      precision);
    }
    if (conv.alternate)
        insertPoint(digits);
}

template <class Unit>
void formatFloat(FormatBuffer<Unit>& out, const Conversion& conv, ArgumentList& args) {
    // A long double must be read as its own type to keep the list in step, but is then formatted
    // with double's precision.
    const double value = conv.length == LengthModifier::LongDouble
                             ? static_cast<double>(va_arg(args.list, long double))
                             : va_arg(args.list, double);
    const bool upper = conv.conversion >= 'A' && conv.conversion <= 'Z';
    const bool isNan = std::isnan(value);
    // Room for the longest prefix: a sign, '0' and 'x'.
    char prefix[3];
    std::size_t prefixLength = 0;
    // signbit rather than a comparison with zero, so that -0.0 keeps its minus. A NaN never shows
    // a minus but still takes '+' or a space from the flags.
    if (std::signbit(value) && !isNan)
        prefix[prefixLength++] = '-';
    else if (conv.forceSign)
        prefix[prefixLength++] = '+';
    else if (conv.spaceSign)
        prefix[prefixLength++] = ' ';
    if (!std::isfinite(value)) {
        const std::string_view word = isNan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        // Words are padded with spaces even under the '0' flag: "%08f" of infinity is five spaces
        // and "inf".
        emitField(out, conv, {{prefix, prefixLength}, 0, word, 0, {}, false});
        return;
    }
    // Making "0x" part of the prefix puts zero padding after it: "%010a" of 1.0 is "0x00001p+0".
    if ((conv.conversion | 0x20) == 'a') {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = upper ? 'X' : 'x';
    }
    FloatDigits digits;
    // The sign is already in the prefix, so only the magnitude is converted.
    floatDigits(digits, std::fabs(value), conv);
    // Raises the exponent marker as well as any hexadecimal digits.
    if (upper)
        upperCaseAscii(digits.text, digits.text + digits.length);
    const std::string_view text(digits.text, digits.length);
    // The exponent is passed as the tail so that inner zeros land before it. "%.1200e" prints 1100
    // converted decimals, 100 zeros and then the exponent.
    emitField(out, conv,
              {{prefix, prefixLength},
               0,
               text.substr(0, digits.tailStart),
               digits.innerZeros,
               text.substr(digits.tailStart),
               true});
}

// ---- Characters and strings ----

// In the wide formatter s/c take wide text and S/C narrow; the narrow formatter the reverse.
// h always selects narrow and l wide.
template <class Unit> bool takesWideArgument(const Conversion& conv) {
    if (conv.length == LengthModifier::Short)
        return false;
    if (conv.length == LengthModifier::Long)
        return true;
    // Lower case means the formatter's own text type. In the narrow formatter 'S' gives false ==
    // false, which is true, so it takes wide text.
    const bool natural = conv.conversion == 's' || conv.conversion == 'c';
    return natural == std::is_same_v<Unit, char16_t>;
}

template <class Unit>
void formatCharacter(FormatBuffer<Unit>& out, const Conversion& conv, ArgumentList& args) {
    // Narrow and wide characters are both read as int, so the choice below affects only the
    // conversion. Precision and the '0' flag are ignored.
    const int argument = va_arg(args.list, int);
    const Unit unit = takesWideArgument<Unit>(conv)
                          ? unitFromWide<Unit>(static_cast<char16_t>(argument))
                          : unitFromNarrow<Unit>(static_cast<char>(argument));
    const std::size_t padding = conv.width > 1 ? conv.width - 1 : 0;
    if (!conv.leftAlign)
        out.repeat(' ', padding);
    // Exactly one unit is written, even for a zero character, which is why the padding is simply
    // width minus one.
    out.put(unit);
    if (conv.leftAlign)
        out.repeat(' ', padding);
}

template <class Unit, class Source>
void emitText(FormatBuffer<Unit>& out, const Conversion& conv, const Source* text) {
    // Stands in for a null pointer and is then treated like other text, so precision cuts it:
    // "%.3s" gives "(nu".
    static constexpr Source NULL_TEXT[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!text)
        text = NULL_TEXT;
    // With a precision the text needs no terminator as long as it holds that many units, because
    // neither scan below reads further.
    const std::size_t limit =
        conv.precision >= 0 ? static_cast<std::size_t>(conv.precision) : SIZE_MAX;
    // Padding only needs to know whether the text is shorter than the width.
    std::size_t padding = 0;
    if (conv.width > 0) {
        // The scan stops at the width, so length can't exceed it and the subtraction can't wrap.
        // Width 10 with "abc" pads 7; width 2 with "abcdef" stops at 2 and pads none.
        const std::size_t scan = std::min(limit, conv.width);
        std::size_t length = 0;
        while (length < scan && text[length] != 0)
            ++length;
        padding = conv.width - length;
    }
    if (!conv.leftAlign)
        out.repeat(' ', padding);
    out.appendTerminated(text, limit);
    if (conv.leftAlign)
        out.repeat(' ', padding);
}

template <class Unit>
void formatText(FormatBuffer<Unit>& out, const Conversion& conv, ArgumentList& args) {
    // The two branches read different pointer types, so a caller's argument must match the letter,
    // the modifier and the formatter used.
    if (takesWideArgument<Unit>(conv))
        emitText(out, conv, va_arg(args.list, const char16_t*));
    else
        emitText(out, conv, va_arg(args.list, const char*));
}

// ---- The driver ----

// Returns false for an unknown conversion, which is then copied as it stands.
template <class Unit>
bool formatConversion(FormatBuffer<Unit>& out, const Conversion& conv, ArgumentList& args) {
    switch (conv.conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        formatInteger(out, conv, args);
        return true;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        formatFloat(out, conv, args);
        return true;
    case 'c':
    case 'C':
        formatCharacter(out, conv, args);
        return true;
    case 's':
    case 'S':
        formatText(out, conv, args);
        return true;
    case 'p':
        formatPointer(out, conv, args);
        return true;
    case 'n': // the count is never written; its pointer is only taken off the list
        static_cast<void>(va_arg(args.list, void*));
        return true;
    // Takes no argument and ignores width and flags, so "%5%" prints a single '%'.
    case '%':
        out.put('%');
        return true;
    default:
        // No value has been taken from the list, so the next conversion reads the argument this
        // one might have been meant for.
        return false;
    }
}

// Alternates between literal runs and conversions. The conversion's parts must be parsed in the
// order flags, width, precision, length, as each parser starts where the last one stopped.
template <class Unit>
void formatInto(FormatBuffer<Unit>& out, const Unit* format, ArgumentList& args) {
    if (!format)
        return;
    // Once the buffer is full the rest of the format is skipped and its arguments are not read.
    while (*format != 0 && !out.full()) {
        if (*format != '%') {
            const Unit* literal = format;
            while (*format != 0 && *format != '%')
                ++format;
            out.append(literal, static_cast<std::size_t>(format - literal));
            continue;
        }
        // Remembered so that a rejected conversion can be copied from its '%'.
        const Unit* const start = format;
        Conversion conv;
        format = parseFlags(format + 1, conv);
        format = parseWidthAndPrecision(format, conv, args);
        format = parseLength(format, conv.length);
        // When the format ends inside a conversion, the pointer must stay on the terminator so
        // that the outer loop ends.
        const bool complete = *format != 0;
        if (complete) {
            conv.conversion = *format < 128 ? static_cast<char>(*format) : 0;
            ++format;
        }
        // "100%" keeps its final '%', and "%5y" is printed unchanged. Arguments already taken by
        // '*' are not given back.
        if (!complete || !formatConversion(out, conv, args)) {
            out.append(start, static_cast<std::size_t>(format - start));
        }
    }
}

// Shared by all four public functions; the type of the format selects the wide or narrow engine.
// The result is cut at FORMAT_MAX_UNITS without any sign of it.
template <class Unit> std::basic_string<Unit> formatWith(const Unit* format, va_list args) {
    FormatBuffer<Unit> out;
    ArgumentList list(args);
    formatInto(out, format, list);
    return out.take();
}

// "%.1f" of the count scaled in single precision, or the whole count of units above 100.
std::u16string formatScaledSize(std::uint64_t count, std::uint64_t unitBytes, float scale,
                                const char16_t* unitName) {
    // The whole count is truncated, not rounded. 1536 bytes in KB has whole count 1 and prints
    // "1.5KB"; 103000 has 100 and still prints "100.6KB"; from 101 units on the fraction is
    // dropped.
    const std::uint64_t whole = count / unitBytes;
    if (whole > 100)
        return formatString(u"%llu%ls", static_cast<unsigned long long>(whole), unitName);
    const float scaled = static_cast<float>(count) * scale;
    return formatString(u"%.1f%ls", static_cast<double>(scaled), unitName);
}

} // namespace

std::u16string formatStringV(const char16_t* format, va_list args) {
    return formatWith(format, args);
}

std::u16string formatString(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    // The text must be built before va_end, after which the arguments may no longer be read.
    std::u16string result = formatWith(format, args);
    va_end(args);
    return result;
}

// Here plain %s takes narrow text and %S wide text, the reverse of formatStringV; wide units above
// 127 come out as '?'.
std::string formatNarrowV(const char* format, va_list args) {
    return formatWith(format, args);
}

std::string formatNarrow(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = formatWith(format, args);
    va_end(args);
    return result;
}

std::u16string formatByteSize(std::uint64_t byteCount) {
    constexpr std::uint64_t KB = 1024;
    constexpr std::uint64_t MB = KB * 1024;
    constexpr std::uint64_t GB = MB * 1024;
    // The limits are exclusive: 1023 prints "1023bytes" and 1024 prints "1.0KB".
    if (byteCount < KB)
        return formatString(u"%llu%ls", static_cast<unsigned long long>(byteCount), u"bytes");
    if (byteCount < MB)
        return formatScaledSize(byteCount, KB, 1.0f / 1024.0f, u"KB");
    if (byteCount < GB)
        return formatScaledSize(byteCount, MB, 1.0f / 1048576.0f, u"MB");
    // The largest unit, so bigger sizes simply grow in number: 5120 times GB prints "5120GB".
    return formatScaledSize(byteCount, GB, 1.0f / 1073741824.0f, u"GB");
}
