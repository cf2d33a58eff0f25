/*
 * Converts the game's saves to an editable JSON document and back, with the direction picked by
 * the output's extension. System and game saves are fixed blocks of bytes described by tables of
 * Field entries: encodeFields walks a table to build the document, and Decoder walks the same
 * table to fill a block again, so a change to a table changes both directions. Profiles are text
 * and go through UserData instead. A block rebuilt from a document must pass the game's own reader
 * before it is written.
 */
#include "tools/kqtool/save_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string_view>

#include "engine/core/json.h"
#include "engine/core/utf.h"
#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "game/profile/user_data.h"
#include "game/save/save_files.h"
#include "tools/kqtool/kqtool.h"

namespace fs = std::filesystem;

namespace {

// How a field of a block appears in the document.
enum class FieldKind {
    u8,
    u16,
    u32,
    u64,
    latin1,     // bytes as a string of units 0..255, trailing NULs dropped
    latin1List, // count strings of `element` bytes each
    hex,        // reserved bytes as hex digits, "" when all zero
    // Bit n is bit n % 8, counted from the lowest, of byte n / 8.
    bits,       // the numbers of the set bits
    // The number lists take their length from the field's size divided by the element width, not
    // from count.
    u8List,
    u32List,
    records, // count tables of the sub-fields, `element` bytes apart
};

// One entry of a layout table. The encoder and the decoder both trust these numbers without
// checking them against the block, so an entry must lie inside the record it describes.
struct Field {
    const char16_t* key;
    // Counted from the start of the enclosing record, not of the file, so one sub-table serves
    // every element of an array.
    std::size_t offset;
    std::size_t size; // bytes of the whole field
    FieldKind kind;
    // Read for latin1List and records only. A records field with a count of 1 appears as a plain
    // table, not as an array of one.
    std::size_t count = 0;
    // The distance in bytes between elements; not used when a records field has a count of 1,
    // which is why those entries give 0.
    std::size_t element = 0;
    // Must be set for records, where it is followed without a null check; the other kinds ignore
    // it.
    const std::vector<Field>* sub = nullptr;
};

// The entries past the first BINDINGS_PER_SLOT are carried as hex, so the bytes of a slot that
// have no name in the document still survive a round trip.
const std::vector<Field> KEY_NAME_SLOT = {
    {u"names", 0, BINDINGS_PER_SLOT* BINDING_NAME_BYTES, FieldKind::latin1List, BINDINGS_PER_SLOT,
     BINDING_NAME_BYTES},
    {u"unused", BINDINGS_PER_SLOT* BINDING_NAME_BYTES,
     (BINDING_NAME_ENTRIES - BINDINGS_PER_SLOT) * BINDING_NAME_BYTES, FieldKind::hex},
};

// Each field starts where the one before it ends, reserved bytes included: reserved2 at 35 with
// 153 bytes ends at 188, where bindingSlotValid starts. A hole would come back as zeros, because
// the decoder writes only the bytes that a table lists.
const std::vector<Field> SETTINGS_FIELDS = {
    {u"magic", 0, 4, FieldKind::latin1},
    {u"version", 4, 4, FieldKind::latin1},
    {u"blockSize", 8, 4, FieldKind::u32},
    {u"reserved0", 12, 4, FieldKind::hex},
    {u"cpuDifficulty", 16, 1, FieldKind::u8},
    {u"versusRoundTime", 17, 1, FieldKind::u8},
    {u"storyRounds", 18, 1, FieldKind::u8},
    {u"versusRounds", 19, 1, FieldKind::u8},
    {u"streakThreshold", 20, 1, FieldKind::u8},
    {u"attractSound", 21, 1, FieldKind::u8},
    {u"resultScreen", 22, 1, FieldKind::u8},
    {u"resultFlag", 23, 1, FieldKind::u8},
    {u"storyRoundTime", 24, 1, FieldKind::u8},
    {u"masterVolume", 25, 1, FieldKind::u8},
    {u"musicVolume", 26, 1, FieldKind::u8},
    {u"seVolume", 27, 1, FieldKind::u8},
    {u"voiceVolume", 28, 1, FieldKind::u8},
    {u"reserved1", 29, 2, FieldKind::hex},
    {u"optionFlags", 31, 1, FieldKind::u8},
    {u"trophies", 32, 3, FieldKind::bits},
    {u"reserved2", 35, 153, FieldKind::hex},
    {u"bindingSlotValid", 188, 4, FieldKind::u8List},
    {u"keyNames", 192, BINDING_SLOT_COUNT* BINDING_NAME_ENTRIES* BINDING_NAME_BYTES,
     FieldKind::records, BINDING_SLOT_COUNT, BINDING_NAME_ENTRIES* BINDING_NAME_BYTES,
     &KEY_NAME_SLOT},
    {u"fullscreen", 2240, 1, FieldKind::u8},
    {u"verticalSync", 2241, 1, FieldKind::u8},
    {u"reserved3", 2242, 2, FieldKind::hex},
};

// Offsets count from the start of this record, which SYSTEM_FIELDS places at 2248. The last
// counter ends at 56, and 2248 + 56 gives the 2304 bytes of the whole file.
const std::vector<Field> BOOKKEEPING_FIELDS = {
    {u"magic", 0, 4, FieldKind::latin1},         {u"version", 4, 4, FieldKind::latin1},
    {u"blockSize", 8, 4, FieldKind::u32},        {u"playCount", 12, 4, FieldKind::u32},
    {u"operatingTime", 16, 8, FieldKind::u64},   {u"playTime", 24, 8, FieldKind::u64},
    {u"averagePlayTime", 32, 8, FieldKind::u64}, {u"reservedCounter", 40, 8, FieldKind::u64},
    {u"currentPlayTime", 48, 8, FieldKind::u64},
};

// The settings end at 2244, and the gap carries the four bytes up to the bookkeeping at 2248, so
// that the whole file is covered.
const std::vector<Field> SYSTEM_FIELDS = {
    {u"settings", 0, SystemConfig::BLOCK_SIZE, FieldKind::records, 1, 0, &SETTINGS_FIELDS},
    {u"gap", 2244, 4, FieldKind::hex},
    {u"bookkeeping", 2248, BookkeepingRecord::BLOCK_SIZE, FieldKind::records, 1, 0,
     &BOOKKEEPING_FIELDS},
};

const std::vector<Field> TIMESTAMP_FIELDS = {
    {u"year", 0, 2, FieldKind::u16},  {u"month", 2, 1, FieldKind::u8},
    {u"day", 3, 1, FieldKind::u8},    {u"hour", 4, 1, FieldKind::u8},
    {u"minute", 5, 1, FieldKind::u8}, {u"second", 6, 1, FieldKind::u8},
    {u"spare", 7, 1, FieldKind::u8},
};

// The entries add up to 16 bytes, the element distance that bestTimes uses; its 336 bytes
// therefore hold 21 records.
const std::vector<Field> BEST_TIME_FIELDS = {
    {u"time", 0, 4, FieldKind::u32},         {u"value", 4, 2, FieldKind::u16},
    {u"reserved", 6, 2, FieldKind::u16},     {u"secondTime", 8, 4, FieldKind::u32},
    {u"secondValue", 12, 2, FieldKind::u16}, {u"reserved2", 14, 2, FieldKind::u16},
};

const std::vector<Field> DEVICE_FIELDS = {
    {u"masks", 0, PlayData::MASKS_PER_DEVICE * 4, FieldKind::u32List},
};

// Covers the game save without a hole up to 1140 + 4 = 1144 bytes. The 240 bytes of unlocks appear
// as bit numbers from 0 to 1919.
const std::vector<Field> PLAY_DATA_FIELDS = {
    {u"magic", 0, 4, FieldKind::latin1},
    {u"version", 4, 4, FieldKind::latin1},
    {u"blockSize", 8, 4, FieldKind::u32},
    {u"reserved0", 12, 12, FieldKind::hex},
    {u"saveTimestamp", 24, 8, FieldKind::records, 1, 0, &TIMESTAMP_FIELDS},
    {u"saveCounter", 32, 4, FieldKind::u32},
    {u"reserved1", 36, 256, FieldKind::hex},
    {u"onlineSelections", 292, 8, FieldKind::u8List},
    {u"devices", 300, 256, FieldKind::records, PlayData::DEVICE_COUNT,
     PlayData::MASKS_PER_DEVICE * 4, &DEVICE_FIELDS},
    {u"bestTimes", 556, 336, FieldKind::records, PlayData::BEST_TIME_COUNT, 16, &BEST_TIME_FIELDS},
    {u"unlocks", 892, 240, FieldKind::bits},
    {u"mainMenuRow", 1132, 4, FieldKind::u32},
    {u"storyClearFlags", 1136, 4, FieldKind::u32},
    {u"profileTextSize", 1140, 4, FieldKind::u32},
};

// These keys and the kind names below are the document's format: changing one makes documents that
// were written earlier unreadable.
constexpr char16_t KEY_KIND[] = u"kind";
constexpr char16_t KEY_SAVE[] = u"save";
// The profile text's first line (the comment naming the program that wrote it), kept so that
// the text is written back as it was.
constexpr char16_t KEY_HEADER[] = u"header";
constexpr char16_t KIND_SYSTEM[] = u"system";
constexpr char16_t KIND_GAME[] = u"game";
constexpr char16_t KIND_PROFILE[] = u"profile";

// Starts at the highest byte and shifts down to the lowest: bytes 34 12 (hex) with width 2 give
// 0x12, then 0x1234. The result does not depend on the host's byte order. Width may be at most 8.
std::uint64_t readLe(const std::uint8_t* p, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | p[i];
    return value;
}

// The reverse of readLe, lowest byte first. Bits above the width are dropped silently, so
// Decoder::field checks the range before it calls this.
void writeLe(std::uint8_t* p, std::size_t width, std::uint64_t value) {
    for (std::size_t i = 0; i < width; ++i, value >>= 8)
        p[i] = static_cast<std::uint8_t>(value);
}

// The bytes of one number; for the list kinds, of one element. For text, hex, bits and records the
// 1 is only a filler that no result depends on.
std::size_t widthOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::u16:
        return 2;
    case FieldKind::u32:
    case FieldKind::u32List:
        return 4;
    case FieldKind::u64:
        return 8;
    default:
        return 1;
    }
}

// Numbers up to 2^31 - 1 are JSON integers; bigger ones decimal strings, so none is rounded.
RVariant numberValue(std::uint64_t value) {
    // 2147483647 stays an integer, while 2147483648 becomes the string "2147483648".
    // Decoder::number takes both forms for a field of any width.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return RVariant(static_cast<std::int32_t>(value));
    return RVariant(utf8ToUtf16(std::to_string(value)));
}

RVariant latin1Value(const std::uint8_t* p, std::size_t size) {
    // Only the tail is cut; a NUL between other bytes stays in the string. Decoder::latin1 fills
    // the field with zeros first, so the dropped bytes come back exactly.
    while (size > 0 && p[size - 1] == 0)
        --size;
    return RVariant(std::u16string(p, p + size));
}

RVariant hexValue(const std::uint8_t* p, std::size_t size) {
    // Long reserved areas are mostly noise in a document when they are zero, and Decoder::hex
    // turns the empty string back into a zeroed field. One byte that is not zero brings out all
    // the digits.
    if (std::all_of(p, p + size, [](std::uint8_t b) { return b == 0; }))
        return RVariant(u"");
    static constexpr char16_t DIGITS[] = u"0123456789abcdef";
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, two digits a byte: 0A FF becomes "0aff".
        text += DIGITS[p[i] >> 4];
        text += DIGITS[p[i] & 15];
    }
    return RVariant(text);
}

// Declared ahead because the two functions call each other: a records field encodes its sub-table
// through this one.
RVariant encodeFields(const std::uint8_t* base, const std::vector<Field>& fields);

// Reads one field at its offset from base and picks the document form by kind. Decoder::field is
// its mirror, so a new kind needs a case in both, and one in widthOf if its numbers are wider than
// a byte.
RVariant encodeField(const std::uint8_t* base, const Field& field) {
    const std::uint8_t* p = base + field.offset;
    RVariant list;
    switch (field.kind) {
    case FieldKind::u8:
    case FieldKind::u16:
    case FieldKind::u32:
    case FieldKind::u64:
        return numberValue(readLe(p, widthOf(field.kind)));
    case FieldKind::latin1:
        return latin1Value(p, field.size);
    case FieldKind::hex:
        return hexValue(p, field.size);
    case FieldKind::bits:
        list.setEmptyArray();
        // Bytes 05 01 give the list 0, 2, 8: bits 0 and 2 of the first byte, then bit 0 of the
        // second.
        for (std::size_t bit = 0; bit < field.size * 8; ++bit)
            if (p[bit / 8] >> (bit % 8) & 1)
                list.append(RVariant(static_cast<std::int32_t>(bit)));
        return list;
    case FieldKind::u8List:
    case FieldKind::u32List:
        list.setEmptyArray();
        for (std::size_t at = 0; at < field.size; at += widthOf(field.kind))
            list.append(numberValue(readLe(p + at, widthOf(field.kind))));
        return list;
    case FieldKind::latin1List:
        list.setEmptyArray();
        for (std::size_t i = 0; i < field.count; ++i)
            list.append(latin1Value(p + i * field.element, field.element));
        return list;
    case FieldKind::records:
        // A single record stands without an array around it; Decoder::field makes the same choice,
        // so the two tests must stay alike.
        if (field.count == 1)
            return encodeFields(p, *field.sub);
        list.setEmptyArray();
        for (std::size_t i = 0; i < field.count; ++i)
            list.append(encodeFields(p + i * field.element, *field.sub));
        return list;
    }
    // Reached only for a value that is none of the enumerators, since each case above returns.
    return RVariant();
}

// The keys within one table must differ, or a later field would take the place of an earlier one.
RVariant encodeFields(const std::uint8_t* base, const std::vector<Field>& fields) {
    RVariant table;
    table.setEmptyTable();
    for (const Field& field : fields)
        table.set(field.key, encodeField(base, field));
    return table;
}

// Decoding reports the first field it cannot take, by its path in the document.
struct Decoder {
    // Filled by fail and empty until then. The block being decoded may be partly written when it
    // is set, so the caller throws that block away.
    std::string error;

    // Answers false so that a check can end with "return fail(...)". Callers return at once on
    // false, which is why the first message is the one that remains.
    bool fail(const std::string& path, const char* what) {
        error = path + ": " + what;
        return false;
    }

    // Takes a JSON integer or a string of decimal digits and checks it against limit, which is
    // itself allowed. A negative integer fits neither branch and is refused as no whole number.
    bool number(const RVariant& value, std::uint64_t limit, const std::string& path,
                std::uint64_t& out) {
        if (value.isInt() && value.toInt() >= 0) {
            out = static_cast<std::uint64_t>(value.toInt());
        } else if (value.isString()) {
            const std::string digits = utf16ToUtf8(value.stringView());
            // Twenty digits are enough for the largest 64-bit number, 18446744073709551615. The
            // digit test is needed because strtoull would also accept leading spaces and a sign,
            // and would turn "-1" into a huge number.
            if (digits.empty() || digits.size() > 20 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                return fail(path, "expected a whole number");
            // strtoull sets errno on overflow but does not clear it on success, so a value left
            // from an earlier call would look like an error.
            errno = 0;
            out = std::strtoull(digits.c_str(), nullptr, 10);
            if (errno == ERANGE)
                return fail(path, "number out of range");
        } else {
            return fail(path, "expected a whole number");
        }
        return out <= limit || fail(path, "number out of range");
    }

    bool latin1(const RVariant& value, std::uint8_t* p, std::size_t size, const std::string& path) {
        if (!value.isString())
            return fail(path, "expected a string");
        const std::u16string_view text = value.stringView();
        // A string may fill the field completely, and then no NUL follows it in the save.
        if (text.size() > size)
            return fail(path, "string too long for its field");
        // Clears what the string does not reach, so a short name ends in NULs.
        std::memset(p, 0, size);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] > 0xFF)
                return fail(path, "characters must be U+0000..U+00FF");
            p[i] = static_cast<std::uint8_t>(text[i]);
        }
        return true;
    }

    bool hex(const RVariant& value, std::uint8_t* p, std::size_t size, const std::string& path) {
        if (!value.isString())
            return fail(path, "expected a string of hex digits");
        const std::string text = utf16ToUtf8(value.stringView());
        std::memset(p, 0, size);
        if (text.empty())
            return true;
        // Anything but the empty string must spell out the whole field: 4 reserved bytes need
        // exactly 8 digits. Shorter text is not padded.
        if (text.size() != size * 2)
            return fail(path, "wrong number of hex digits");
        for (std::size_t i = 0; i < size; ++i) {
            // Each pair is tested before strtoul sees it, since strtoul would stop quietly at a
            // wrong character and give a smaller number.
            const std::string pair = text.substr(2 * i, 2);
            if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return fail(path, "not a hex digit");
            p[i] = static_cast<std::uint8_t>(std::strtoul(pair.c_str(), nullptr, 16));
        }
        return true;
    }

    // Arrays must have exactly the length of the table's field; a short one is not filled up with
    // zeros.
    bool list(const RVariant& value, std::size_t count, const std::string& path) {
        if (!value.isArray())
            return fail(path, "expected an array");
        return value.arraySize() == count || fail(path, "wrong number of elements");
    }

    // Checks one value and writes it at its offset from base. Nested records come back here
    // through fields, with a base moved to their own start and a path that has grown by one step.
    bool field(const RVariant& value, std::uint8_t* base, const Field& f, const std::string& path) {
        std::uint8_t* p = base + f.offset;
        std::uint64_t n = 0;
        const std::size_t width = widthOf(f.kind);
        // Width 2 gives 65535. Width 8 is handled apart because shifting a 64-bit value by 64 is
        // undefined.
        const std::uint64_t limit =
            width == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
        switch (f.kind) {
        case FieldKind::u8:
        case FieldKind::u16:
        case FieldKind::u32:
        case FieldKind::u64:
            if (!number(value, limit, path, n))
                return false;
            writeLe(p, width, n);
            return true;
        case FieldKind::latin1:
            return latin1(value, p, f.size, path);
        case FieldKind::hex:
            return hex(value, p, f.size, path);
        case FieldKind::bits:
            if (!value.isArray())
                return fail(path, "expected an array of bit numbers");
            // Starts from no bits set, so the list alone decides the result.
            std::memset(p, 0, f.size);
            for (std::uint32_t i = 0; i < value.arraySize(); ++i) {
                // The highest number allowed is the field's last bit, 23 for the 3 bytes of
                // trophies, which keeps n / 8 inside the field.
                if (!number(value.get(std::int64_t{i}), f.size * 8 - 1, path, n))
                    return false;
                // Number 10 sets bit 2 of byte 1. The numbers may come in any order, and one given
                // twice changes nothing.
                p[n / 8] = static_cast<std::uint8_t>(p[n / 8] | 1u << (n % 8));
            }
            return true;
        case FieldKind::u8List:
        case FieldKind::u32List:
            // Here the count follows from the size: the 8 bytes of onlineSelections need 8
            // numbers, and a u32List of 64 bytes needs 16.
            if (!list(value, f.size / width, path))
                return false;
            for (std::size_t i = 0; i < f.size / width; ++i) {
                if (!number(value.get(static_cast<std::int64_t>(i)), limit, path, n))
                    return false;
                writeLe(p + i * width, width, n);
            }
            return true;
        case FieldKind::latin1List:
            if (!list(value, f.count, path))
                return false;
            for (std::size_t i = 0; i < f.count; ++i)
                if (!latin1(value.get(static_cast<std::int64_t>(i)), p + i * f.element, f.element,
                            path + "[" + std::to_string(i) + "]"))
                    return false;
            return true;
        case FieldKind::records:
            // A single record is expected as a plain table, the form encodeField gives it.
            if (f.count == 1)
                return fields(value, p, *f.sub, path);
            if (!list(value, f.count, path))
                return false;
            for (std::size_t i = 0; i < f.count; ++i)
                if (!fields(value.get(static_cast<std::int64_t>(i)), p + i * f.element, *f.sub,
                            path + "[" + std::to_string(i) + "]"))
                    return false;
            return true;
        }
        // Every kind returns above; this answers for a value outside the enumeration.
        return fail(path, "unknown field");
    }

    bool fields(const RVariant& table, std::uint8_t* base, const std::vector<Field>& list,
                const std::string& path) {
        if (!table.isTable())
            return fail(path, "expected a table");
        // The layout table drives the walk, not the document: a missing key is an error, while a
        // key that the layout does not know is passed over without a message.
        for (const Field& f : list) {
            // Builds paths such as save.settings.keyNames[2].names[0], so that a message leads
            // straight to the value to correct.
            const std::string child = path + "." + utf16ToUtf8(f.key);
            bool found = false;
            const RVariant value = table.findMember(f.key, &found);
            if (!found)
                return fail(child, "missing");
            if (!field(value, base, f, child))
                return false;
        }
        return true;
    }
};

// The answer includes the dot and is empty for a name without an extension, so OUT.JSON counts as
// .json.
std::string lowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    return extension;
}

// The outer table that documentToSave takes apart again: kind tells it how to read what lies under
// save.
RVariant documentOf(const char16_t* kind, const RVariant& save) {
    RVariant document;
    document.setEmptyTable();
    document.set(KEY_KIND, RVariant(kind));
    document.set(KEY_SAVE, save);
    return document;
}

// The profile through the game's reader (no daily bonus: the tool is not a load); false for a
// document that is no current profile. The game's writer always stores its versionInfo, so a
// document without one is some other document.
bool readProfile(const RVariant& document, UserData& user, std::string& error) {
    const std::int32_t version = profileDocumentVersion(document);
    if (!document.isTable() || version != PROFILE_DOCUMENT_VERSION ||
        !user.readDocument(document, true)) {
        // A version of 0 counts as none, so it gets the general message, as does a document of the
        // current version that readDocument refuses. Only another version is named with its
        // number.
        error = version != 0 && version != PROFILE_DOCUMENT_VERSION
                    ? "a profile of versionInfo " + std::to_string(version) + ", the game reads " +
                          std::to_string(PROFILE_DOCUMENT_VERSION)
                    : "not a profile document";
        return false;
    }
    return true;
}

// The comment line that starts a profile text (after its byte-order mark), empty for none.
std::u16string profileHeaderLine(const RRef<RMemBlock>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The mark must go first, or the test for the comment signs would look at its three bytes.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.substr(0, 2) != "//")
        return {};
    // Without a line feed find answers npos, and substr then keeps the whole text as the line.
    text = text.substr(0, text.find('\n'));
    // Lines may end in CR LF. The CR is removed because documentToSave passes the line break to
    // the writer separately.
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return utf8ToUtf16(text);
}

// The document of a save file: its kind told by its size and header, else a profile text.
bool saveToDocument(const RRef<RMemBlock>& bytes, RVariant& document, std::string& error) {
    SystemSaveImage system;
    PlayData play;
    // Size alone decides here: a file of 2304 bytes is taken for a system save and is refused on a
    // bad header, never tried as a profile.
    if (bytes->size() == SystemSaveImage::FILE_SIZE) {
        if (readSystemSaveImage(bytes->data(), bytes->size(), system) != SAVE_STATUS_DONE) {
            error = "a system save of 2304 bytes with a bad header (broken)";
            return false;
        }
        // The image is viewed as raw bytes, so the offsets in SYSTEM_FIELDS must match the memory
        // layout of SystemSaveImage; moving a member means changing the table too.
        document =
            documentOf(KIND_SYSTEM,
                       encodeFields(reinterpret_cast<const std::uint8_t*>(&system), SYSTEM_FIELDS));
        return true;
    }
    // Size and first bytes must both match, so a profile text that happens to be 1144 bytes long
    // still reaches the parser below.
    if (bytes->size() == PlayData::BLOCK_SIZE && std::memcmp(bytes->data(), "VOPY", 4) == 0) {
        if (readPlayDataImage(bytes->data(), bytes->size(), play) != SAVE_STATUS_DONE) {
            error = "a game save of 1144 bytes with a bad header (broken)";
            return false;
        }
        document = documentOf(KIND_GAME, encodeFields(reinterpret_cast<const std::uint8_t*>(&play),
                                                      PLAY_DATA_FIELDS));
        return true;
    }
    std::u16string message;
    const RVariant profileDocument = parseValueDocument(bytes, &message);
    if (profileDocument.isNull()) {
        error = "neither a system save (2304 bytes), a game save (1144 bytes) nor a profile "
                "document" +
                (message.empty() ? std::string() : ": " + utf16ToUtf8(message));
        return false;
    }
    UserData user;
    if (!readProfile(profileDocument, user, error))
        return false;
    // The profile is written anew from UserData rather than copied from the parsed text, so the
    // document holds it in the form the game's writer gives.
    document = documentOf(KIND_PROFILE, user.writeDocument());
    // The comment line is no part of the parsed values, so it travels beside the save under its
    // own key.
    document.set(KEY_HEADER, RVariant(profileHeaderLine(bytes)));
    return true;
}

// The save bytes a document describes, checked by the game's readers before they are written.
RRef<RMemBlock> documentToSave(const RVariant& document, std::string& error) {
    const RVariant kind = document.get(KEY_KIND);
    const RVariant save = document.get(KEY_SAVE);
    Decoder decoder;
    // A kind that is missing or no string becomes empty text, matches no branch and ends in the
    // message at the bottom.
    const std::u16string_view kindText = kind.isString() ? kind.stringView() : u"";
    if (kindText == KIND_SYSTEM || kindText == KIND_GAME) {
        const bool system = kindText == KIND_SYSTEM;
        const std::uint32_t size = system ? SystemSaveImage::FILE_SIZE : PlayData::BLOCK_SIZE;
        RRef<RMemBlock> block = RMemBlock_heap::create(size, 8, 0);
        if (!block) {
            error = "out of memory";
            return nullptr;
        }
        // Gives every byte a known value before the fields are written, so nothing left in the
        // heap can reach the file.
        std::memset(block->data(), 0, size);
        if (!decoder.fields(save, block->data(), system ? SYSTEM_FIELDS : PLAY_DATA_FIELDS,
                            "save")) {
            error = decoder.error;
            return nullptr;
        }
        SystemSaveImage systemImage;
        PlayData play;
        // The magic, version and block size are ordinary fields that an edit can change, so the
        // finished bytes are read back. The two images only receive that reading; the block itself
        // is what is returned.
        const std::int32_t status = system ? readSystemSaveImage(block->data(), size, systemImage)
                                           : readPlayDataImage(block->data(), size, play);
        if (status != SAVE_STATUS_DONE) {
            error = "the save's header would not be read by the game (magic, version or size)";
            return nullptr;
        }
        return block;
    }
    if (kindText == KIND_PROFILE) {
        UserData user;
        // A profile gets the same check in this direction as when it was turned into a document,
        // so an edited versionInfo is refused.
        if (!readProfile(save, user, error))
            return nullptr;
        // Written as the game writes it (encodeValueDocument's text form), under the header
        // the text had.
        const RVariant header = document.get(KEY_HEADER);
        // The header is optional: without one, or with one that is no string, the text is written
        // with an empty header line.
        const std::u16string line = header.isString() ? header.toString() : std::u16string();
        return writeJsonDocument(user.writeDocument(), true, u"\r\n", line, true, true,
                                 TEXT_ENCODING_UTF8);
    }
    error = "not a save document (\"kind\" is \"system\", \"game\" or \"profile\")";
    return nullptr;
}

int writeOutput(const fs::path& output, const RRef<RMemBlock>& block, std::ostream& err) {
    // A null block counts as a failed write, which lets callers pass on the result of an
    // allocation or an encoder without a test of their own.
    if (!block || !writeHostFile(output, block)) {
        err << "kqtool: cannot write " << output.string() << "\n";
        return 1;
    }
    return 0;
}

// Builds the save in the game's own form first, whatever the output is called. An unknown kind
// answers 2, as a usage error; later failures answer 1.
int newSave(const std::string& kind, const fs::path& output, std::ostream& err) {
    RRef<RMemBlock> block;
    if (kind == "system") {
        SystemSaveImage image{};
        image.config.setDefaults();
        image.bookkeeping.setDefaults();
        block = RMemBlock_heap::create(sizeof(image), 8, 0);
        // When the allocation fails the block stays null, the JSON step below is skipped and
        // writeOutput reports the failure.
        if (block)
            std::memcpy(block->data(), &image, sizeof(image));
    } else if (kind == "game") {
        PlayData data{};
        data.setDefaults();
        block = RMemBlock_heap::create(sizeof(data), 8, 0);
        if (block)
            std::memcpy(block->data(), &data, sizeof(data));
    } else if (kind == "profile") {
        // A fresh profile's own values; the game's default document lies in its content.
        block = encodeValueDocument(UserData().writeDocument(), true);
    } else {
        err << "kqtool: save --new: KIND is system, game or profile, not " << kind << "\n";
        return 2;
    }
    // For a .json output the fresh save takes the same way as a save read from disk, so both kinds
    // of document have the same shape.
    if (lowerExtension(output) == ".json" && block) {
        RVariant document;
        std::string error;
        if (!saveToDocument(block, document, error)) {
            err << "kqtool: " << error << "\n";
            return 1;
        }
        block = encodeValueDocument(document, true);
    }
    return writeOutput(output, block, err);
}

} // namespace

// Takes four arguments with --new, or else exactly three, counting the command's own name. Answers
// 2 for wrong usage, 1 for a file that cannot be read, converted or written, and 0 on success.
int runSaveCommand(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
    if (arguments.size() == 4 && arguments[1] == "--new")
        return newSave(arguments[2], arguments[3], err);
    if (arguments.size() != 3) {
        err << "usage: kqtool save IN OUT | kqtool save --new system|game|profile OUT\n";
        return 2;
    }
    const fs::path input = arguments[1];
    const fs::path output = arguments[2];
    std::string problem;
    // The size limit is the one for profile texts, and it holds for every input because the kind
    // is not known before the bytes are read.
    const RRef<RMemBlock> bytes = readHostInput(input, 4, 0, PROFILE_TEXT_FILE_LIMIT, problem);
    if (!bytes) {
        err << "kqtool: " << problem << "\n";
        return 1;
    }
    std::string error;
    // Only the output's extension sets the direction; the input's name is never looked at. Any
    // other extension means that the input must be a document to turn back into a save.
    if (lowerExtension(output) == ".json") {
        RVariant document;
        if (!saveToDocument(bytes, document, error)) {
            err << "kqtool: " << input.string() << ": " << error << "\n";
            return 1;
        }
        return writeOutput(output, encodeValueDocument(document, true), err);
    }
    std::u16string message;
    // From here on the input is a document, and a binary save given by mistake ends at the null
    // test below or at the check of its kind.
    const RVariant document = parseValueDocument(bytes, &message);
    if (document.isNull()) {
        err << "kqtool: " << input.string() << ": "
            << (message.empty() ? std::string("not a data document") : utf16ToUtf8(message))
            << "\n";
        return 1;
    }
    // The whole save is built and checked in memory before the output is touched, so a refused
    // document leaves an existing file as it was.
    const RRef<RMemBlock> save = documentToSave(document, error);
    if (!save) {
        err << "kqtool: " << input.string() << ": " << error << "\n";
        return 1;
    }
    return writeOutput(output, save, err);
}
