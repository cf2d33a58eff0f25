/*
 * Builds, serializes and checks compiled script images. An image is a 188-byte header followed by
 * a data block of tables and pools; the header's offsets count from the image's start, so code
 * working on the block subtracts the header size. layoutTatImage() makes one from the compiler's
 * sections and bindTatImageBytes() from stored bytes, and both finish in TatImage::bind(), which
 * checks the tables before the accessors can reach them. The code is not part of the block: it
 * stays in record.code, which must be filled before either call, since code ranges are checked
 * against its size.
 */
#include "game/script/tat_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/core/format.h"

namespace {

void putLE(std::uint8_t* out, std::uint32_t word) {
    out[0] = static_cast<std::uint8_t>(word);
    out[1] = static_cast<std::uint8_t>(word >> 8);
    out[2] = static_cast<std::uint8_t>(word >> 16);
    out[3] = static_cast<std::uint8_t>(word >> 24);
}

std::uint32_t getLE(const std::uint8_t* in) {
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
           std::uint32_t(in[3]) << 24;
}

std::size_t roundUp(std::size_t n, std::size_t step) {
    return (n + step - 1) / step * step;
}

// A table of count entries of width bytes at an image offset lies inside a block of size bytes
// (which starts at image offset 188).
bool tableInside(std::uint32_t offset, std::uint32_t count, std::uint32_t width, std::size_t size) {
    // Checked first, since the unsigned subtraction below would wrap.
    if (offset < TAT_IMAGE_HEADER_SIZE)
        return false;
    const std::uint64_t start = offset - TAT_IMAGE_HEADER_SIZE;
    // The product is taken in 64 bits, where a 32-bit count times a small width cannot wrap. A
    // count of 0 passes even at the block's very end, which is how bind() checks where the two
    // pools start.
    return start + std::uint64_t(count) * width <= size;
}

} // namespace

// ---- TatDataBuffer ----

bool TatDataBuffer::reserve(std::size_t n) {
    if (n <= m_capacity)
        return true;
    const std::size_t capacity = roundUp(n, TAT_BUFFER_STEP);
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[capacity]);
    // Nothing has changed yet, so a failed growth leaves the old bytes and capacity in place.
    if (!block)
        return false;
    if (m_size)
        std::memcpy(block.get(), m_block.get(), m_size);
    std::memset(block.get() + m_size, 0, capacity - m_size);
    m_block = std::move(block);
    m_capacity = capacity;
    return true;
}

bool TatDataBuffer::room(std::size_t width) {
    const std::size_t needed = m_cursor + width;
    if (needed <= m_capacity)
        return true;
    // At least doubles the capacity, so a run of small writes copies the block only now and then.
    if (reserve(std::max(needed, m_capacity * 2)))
        return true;
    // The write is dropped and the cursor stays where it was, so this flag is how a caller learns
    // that bytes are missing; clear() resets it.
    m_writeFailed = true;
    return false;
}

// Writes at the cursor, over what is there, and the size grows only when the cursor passes it, so
// bytes in the middle can be patched without cutting off the end. The source must not lie in this
// buffer's own block, which growth frees before the copy.
void TatDataBuffer::writeBytes(const void* bytes, std::size_t count) {
    if (!count || !room(count))
        return;
    std::memcpy(m_block.get() + m_cursor, bytes, count);
    m_cursor += count;
    m_size = std::max(m_size, m_cursor);
}

void TatDataBuffer::writeU32LE(std::uint32_t word) {
    std::uint8_t bytes[4];
    putLE(bytes, word);
    writeBytes(bytes, 4);
}

// The operand is the distance from its own first byte to the target: at cursor 40, target 100
// gives 60 and target 10 gives -30, stored as FFFFFFE2. The unsigned subtraction wraps to that
// form for backward jumps.
void TatDataBuffer::writeJumpOperand(std::int32_t target) {
    writeU32BE(static_cast<std::uint32_t>(target) - static_cast<std::uint32_t>(m_cursor));
}

std::uint32_t TatDataBuffer::readU32BE() {
    // A short read gives 0 and moves to the end, so by its value alone it cannot be told from a
    // stored 0.
    if (m_size - m_cursor < 4) {
        m_cursor = m_size;
        return 0;
    }
    const std::uint8_t* p = m_block.get() + m_cursor;
    m_cursor += 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

void TatDataBuffer::clear() {
    m_block.reset();
    m_size = 0;
    m_cursor = 0;
    m_capacity = 0;
    m_lastOpcode = TAT_NO_OPCODE;
    m_writeFailed = false;
}

// ---- TatImageHeader ----

void TatImageHeader::write(std::uint8_t* out) const {
    std::memset(out, 0, TAT_IMAGE_HEADER_SIZE);
    putLE(out + 0, magic);
    std::memcpy(out + 4, tag, 4);
    // The sixteen words fill bytes 8 to 71 in this order. read() repeats the list, so the two must
    // change together.
    const std::uint32_t words[] = {version,       headerSize,    stringCount, arrayCount,
                                   functionCount, globalCount,   labelCount,  stringTable,
                                   arrayTable,    functionTable, globalTable, labelTable,
                                   stringPool,    arrayPool,     codeOffset,  codeLength};
    for (std::size_t i = 0; i < std::size(words); ++i)
        putLE(out + 8 + 4 * i, words[i]);
    std::memcpy(out + 72, reserved, 16);
    for (std::size_t i = 0; i < TAT_SOURCE_NAME_UNITS; ++i) {
        out[88 + 2 * i] = static_cast<std::uint8_t>(sourceName[i]);
        out[89 + 2 * i] = static_cast<std::uint8_t>(sourceName[i] >> 8);
    }
    for (std::size_t i = 0; i < TAT_COMPILE_TIME_UNITS; ++i) {
        out[152 + 2 * i] = static_cast<std::uint8_t>(compileTime[i]);
        out[153 + 2 * i] = static_cast<std::uint8_t>(compileTime[i] >> 8);
    }
}

// Only the length is checked; magic, tag and version are taken as they come. When there are too
// few bytes, the fields keep their old values.
bool TatImageHeader::read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < TAT_IMAGE_HEADER_SIZE)
        return false;
    const std::uint8_t* in = bytes.data();
    magic = getLE(in);
    std::memcpy(tag, in + 4, 4);
    std::uint32_t* words[] = {&version,       &headerSize,    &stringCount, &arrayCount,
                              &functionCount, &globalCount,   &labelCount,  &stringTable,
                              &arrayTable,    &functionTable, &globalTable, &labelTable,
                              &stringPool,    &arrayPool,     &codeOffset,  &codeLength};
    for (std::size_t i = 0; i < std::size(words); ++i)
        *words[i] = getLE(in + 8 + 4 * i);
    std::memcpy(reserved, in + 72, 16);
    for (std::size_t i = 0; i < TAT_SOURCE_NAME_UNITS; ++i)
        sourceName[i] = static_cast<char16_t>(in[88 + 2 * i] | in[89 + 2 * i] << 8);
    for (std::size_t i = 0; i < TAT_COMPILE_TIME_UNITS; ++i)
        compileTime[i] = static_cast<char16_t>(in[152 + 2 * i] | in[153 + 2 * i] << 8);
    return true;
}

// A name that fills the whole field has no zero after it, hence the bound on n. The view points
// into this header and must not outlive it.
std::u16string_view TatImageHeader::name() const {
    std::size_t n = 0;
    while (n < TAT_SOURCE_NAME_UNITS && sourceName[n])
        ++n;
    return std::u16string_view(sourceName, n);
}

// ---- TatImage ----

bool TatImage::create(TatScriptRecord& record, std::size_t dataSize) {
    // The old image goes first, and the new one enters the record only when both allocations have
    // succeeded, so the record holds a whole image or none.
    record.image.reset();
    std::unique_ptr<TatImage> image(new (std::nothrow) TatImage);
    if (!image)
        return false;
    // Never a zero-sized block, so the pools always have an address.
    image->m_data.reset(new (std::nothrow) std::uint8_t[dataSize ? dataSize : 1]());
    if (!image->m_data)
        return false;
    image->m_dataSize = dataSize;
    record.image = std::move(image);
    return true;
}

std::uint32_t TatImage::word(std::size_t at) const {
    return getLE(m_data.get() + at);
}

bool TatImage::bind(const TatImageHeader& h, std::span<const std::uint8_t> bytes,
                    std::uint32_t codeLength) {
    // Cleared before the first check, so after a failed bind the accessors find no entries instead
    // of those of an earlier bind.
    m_stringCount = m_arrayCount = m_functionCount = m_globalCount = m_labelCount = 0;
    if (bytes.size() != m_dataSize)
        return false;
    // layoutTatImage() passes the block itself, already filled; only bytes from elsewhere are
    // copied in.
    if (bytes.data() != m_data.get() && !bytes.empty())
        std::memcpy(m_data.get(), bytes.data(), bytes.size());
    const std::size_t size = m_dataSize;
    if (!tableInside(h.stringTable, h.stringCount, 8, size) ||
        !tableInside(h.arrayTable, h.arrayCount, 8, size) ||
        !tableInside(h.functionTable, h.functionCount, 12, size) ||
        !tableInside(h.globalTable, h.globalCount, 4, size) ||
        !tableInside(h.labelTable, h.labelCount, 8, size) ||
        !tableInside(h.stringPool, 0, 1, size) || !tableInside(h.arrayPool, 0, 1, size))
        return false;
    const std::size_t stringPool = h.stringPool - TAT_IMAGE_HEADER_SIZE;
    const std::size_t arrayPool = h.arrayPool - TAT_IMAGE_HEADER_SIZE;
    // The string pool runs up to the array pool when that follows it, else to the block's end.
    const std::size_t stringEnd = arrayPool >= stringPool ? arrayPool : size;

    const std::size_t stringTable = h.stringTable - TAT_IMAGE_HEADER_SIZE;
    for (std::uint32_t i = 0; i < h.stringCount; ++i) {
        const std::uint64_t at = stringPool + std::uint64_t(word(stringTable + 8 * i));
        const std::uint64_t length = word(stringTable + 8 * i + 4);
        // Whole, aligned units and a zero unit after them, all inside the pool.
        if ((at | length) & 1 || at + length + 2 > stringEnd)
            return false;
        // For a two-unit text at pool offset 0 the length is 4, and pool bytes 4 and 5 must be
        // zero. The check above has to come first, as it shows that they lie in the block.
        if (m_data[at + length] || m_data[at + length + 1])
            return false;
    }
    const std::size_t arrayTable = h.arrayTable - TAT_IMAGE_HEADER_SIZE;
    for (std::uint32_t i = 0; i < h.arrayCount; ++i) {
        const std::uint64_t at = arrayPool + std::uint64_t(word(arrayTable + 8 * i));
        const std::uint64_t count = word(arrayTable + 8 * i + 4);
        if (at + count * 4 > size)
            return false;
    }
    const std::size_t functionTable = h.functionTable - TAT_IMAGE_HEADER_SIZE;
    for (std::uint32_t i = 0; i < h.functionCount; ++i) {
        const std::size_t e = functionTable + 12 * i;
        // Code may end exactly at codeLength, and the sum is taken in 64 bits so that a huge
        // offset cannot wrap past the check.
        if (word(e) >= h.stringCount || std::uint64_t(word(e + 4)) + word(e + 8) > codeLength)
            return false;
    }
    const std::size_t globalTable = h.globalTable - TAT_IMAGE_HEADER_SIZE;
    for (std::uint32_t i = 0; i < h.globalCount; ++i)
        if (word(globalTable + 4 * i) >= h.stringCount)
            return false;
    const std::size_t labelTable = h.labelTable - TAT_IMAGE_HEADER_SIZE;
    // A label may stand at codeLength itself, just past the last byte of code.
    for (std::uint32_t i = 0; i < h.labelCount; ++i)
        if (word(labelTable + 8 * i) >= h.stringCount || word(labelTable + 8 * i + 4) > codeLength)
            return false;

    // Reached only when the checks have passed; the counts set below open the tables to the
    // accessors. The offsets kept here count from the block, not from the image as the header's
    // do.
    m_stringTable = stringTable;
    m_arrayTable = arrayTable;
    m_functionTable = functionTable;
    m_globalTable = globalTable;
    m_labelTable = labelTable;
    m_stringPool = stringPool;
    m_arrayPool = arrayPool;
    m_stringCount = h.stringCount;
    m_arrayCount = h.arrayCount;
    m_functionCount = h.functionCount;
    m_globalCount = h.globalCount;
    m_labelCount = h.labelCount;
    return true;
}

std::optional<TatFunctionEntry> TatImage::function(std::uint32_t index) const {
    if (index >= m_functionCount)
        return std::nullopt;
    const std::size_t e = m_functionTable + 12 * std::size_t(index);
    return TatFunctionEntry{word(e), word(e + 4), word(e + 8)};
}

std::optional<std::u16string_view> TatImage::functionName(std::uint32_t index) const {
    const std::optional<TatFunctionEntry> f = function(index);
    return f ? string(f->name) : std::nullopt;
}

std::optional<std::uint32_t> TatImage::globalName(std::uint32_t index) const {
    if (index >= m_globalCount)
        return std::nullopt;
    return word(m_globalTable + 4 * std::size_t(index));
}

std::optional<TatLabelEntry> TatImage::label(std::uint32_t index) const {
    if (index >= m_labelCount)
        return std::nullopt;
    const std::size_t e = m_labelTable + 8 * std::size_t(index);
    return TatLabelEntry{word(e), word(e + 4)};
}

std::optional<std::uint32_t> TatImage::arrayCount(std::uint32_t array) const {
    if (array >= m_arrayCount)
        return std::nullopt;
    return word(m_arrayTable + 8 * std::size_t(array) + 4);
}

std::optional<TatValue> TatImage::arrayElement(std::uint32_t array, std::uint32_t index) const {
    const std::optional<std::uint32_t> count = arrayCount(array);
    if (!count || index >= *count)
        return std::nullopt;
    const std::size_t at = m_arrayPool + word(m_arrayTable + 8 * std::size_t(array));
    return word(at + 4 * std::size_t(index));
}

// ---- layout ----

std::u16string_view tatFileName(std::u16string_view path) {
    // Only a forward slash separates: a/b.txt gives b.txt, a path without one comes back whole,
    // and one ending in a slash gives an empty name.
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Offsets are settled first, then the block is filled, then bind() checks it. For one string ab,
// one function and nothing else, the string table lies at 188, the array and function tables at
// 196, the global and label tables and the string pool at 208. The pool's 6 bytes end at 214, so
// the array pool and the code both begin at 224 and the block takes 36 bytes.
bool layoutTatImage(TatScriptRecord& record, const TatImageSections& s,
                    std::u16string_view sourceName, const DateTime& compiledAt) {
    record.image.reset();
    TatImageHeader h;
    const auto count32 = [](std::size_t n) { return static_cast<std::uint32_t>(n); };
    std::uint64_t at = TAT_IMAGE_HEADER_SIZE;
    h.stringCount = count32(s.strings.size());
    h.arrayCount = count32(s.arrays.size());
    h.functionCount = count32(s.functions.size());
    h.globalCount = count32(s.globalNames.size());
    h.labelCount = count32(s.labels.size());
    h.stringTable = count32(at);
    at += 8 * std::uint64_t(s.strings.size());
    h.arrayTable = count32(at);
    at += 8 * std::uint64_t(s.arrays.size());
    h.functionTable = count32(at);
    at += 12 * std::uint64_t(s.functions.size());
    h.globalTable = count32(at);
    at += 4 * std::uint64_t(s.globalNames.size());
    h.labelTable = count32(at);
    at += 8 * std::uint64_t(s.labels.size());
    at = roundUp(at, 16);
    h.stringPool = count32(at);
    std::uint64_t poolBytes = 0;
    for (const std::u16string& text : s.strings)
        poolBytes += 2 * (std::uint64_t(text.size()) + 1);
    at = roundUp(at + poolBytes, 16);
    h.arrayPool = count32(at);
    std::uint64_t elements = 0;
    for (const std::vector<TatValue>& array : s.arrays)
        elements += array.size();
    at = roundUp(at + 4 * elements, 16);
    // count32() may have cut off high bits above, but at only grows: when its final value fits in
    // 32 bits, so did the earlier offsets and counts.
    if (at > UINT32_MAX || record.code.size() > UINT32_MAX)
        return false;
    h.codeOffset = count32(at);
    h.codeLength = count32(record.code.size());

    const std::u16string_view fileName = tatFileName(sourceName);
    // A name as long as the field or longer fills it without a closing zero, which name() allows
    // for; the time below leaves the last unit alone.
    std::copy_n(fileName.begin(), std::min(fileName.size(), TAT_SOURCE_NAME_UNITS), h.sourceName);
    const std::u16string time =
        formatString(u"%04d.%02d.%02d %02d:%02d", int(compiledAt.year), int(compiledAt.month),
                     int(compiledAt.day), int(compiledAt.hour), int(compiledAt.minute));
    std::copy_n(time.begin(), std::min(time.size(), TAT_COMPILE_TIME_UNITS - 1), h.compileTime);

    const std::size_t dataSize = h.codeOffset - TAT_IMAGE_HEADER_SIZE;
    if (!TatImage::create(record, dataSize))
        return false;
    std::uint8_t* data = record.image->data();
    const auto put = [&](std::uint64_t imageOffset, std::uint32_t word) {
        putLE(data + (imageOffset - TAT_IMAGE_HEADER_SIZE), word);
    };
    // Counts bytes from the pool's start. Texts ab and c get offsets 0 and 6 and lengths 4 and 2:
    // the step includes a zero unit, which needs no write because create() has cleared the block.
    std::uint32_t poolOffset = 0;
    for (std::size_t i = 0; i < s.strings.size(); ++i) {
        const std::u16string& text = s.strings[i];
        put(h.stringTable + 8 * i, poolOffset);
        put(h.stringTable + 8 * i + 4, count32(2 * text.size()));
        std::uint8_t* out = data + (h.stringPool - TAT_IMAGE_HEADER_SIZE) + poolOffset;
        // The pool's units are little-endian, as this host's are; elsewhere byte by byte.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, text.data(), 2 * text.size());
        } else {
            for (std::size_t u = 0; u < text.size(); ++u) {
                out[2 * u] = static_cast<std::uint8_t>(text[u]);
                out[2 * u + 1] = static_cast<std::uint8_t>(text[u] >> 8);
            }
        }
        poolOffset += count32(2 * (text.size() + 1));
    }
    // Counts elements across all arrays, so arrays of 3 and 2 elements begin at pool bytes 0 and
    // 12.
    std::uint32_t element = 0;
    for (std::size_t i = 0; i < s.arrays.size(); ++i) {
        put(h.arrayTable + 8 * i, element * 4);
        put(h.arrayTable + 8 * i + 4, count32(s.arrays[i].size()));
        for (const TatValue value : s.arrays[i])
            put(h.arrayPool + 4 * std::uint64_t(element++), value);
    }
    for (std::size_t i = 0; i < s.functions.size(); ++i) {
        put(h.functionTable + 12 * i, s.functions[i].name);
        put(h.functionTable + 12 * i + 4, s.functions[i].codeOffset);
        put(h.functionTable + 12 * i + 8, s.functions[i].codeLength);
    }
    for (std::size_t i = 0; i < s.globalNames.size(); ++i)
        put(h.globalTable + 4 * i, s.globalNames[i]);
    for (std::size_t i = 0; i < s.labels.size(); ++i) {
        put(h.labelTable + 8 * i, s.labels[i].name);
        put(h.labelTable + 8 * i + 4, s.labels[i].codeOffset);
    }
    record.header = h;
    // Sets the accessors' offsets and refuses sections whose name indexes lie outside the strings
    // or whose code ranges lie outside the code. On failure record.header keeps the new values, so
    // record.image is what tells whether there is an image.
    if (!record.image->bind(h, std::span<const std::uint8_t>(data, dataSize), h.codeLength)) {
        record.image.reset();
        return false;
    }
    return true;
}

// Gives the header and block only. The code is not included; for an image from layoutTatImage()
// these bytes end just where codeOffset puts it.
std::vector<std::uint8_t> tatImageBytes(const TatScriptRecord& record) {
    if (!record.image)
        return {};
    std::vector<std::uint8_t> bytes(TAT_IMAGE_HEADER_SIZE + record.image->dataSize());
    record.header.write(bytes.data());
    if (record.image->dataSize())
        std::memcpy(bytes.data() + TAT_IMAGE_HEADER_SIZE, record.image->data(),
                    record.image->dataSize());
    return bytes;
}

// Expects what tatImageBytes() gives: everything after the header is taken as the block, so code
// must not be appended. record.code has to be filled already, because its size bounds the
// functions and labels.
bool bindTatImageBytes(TatScriptRecord& record, std::span<const std::uint8_t> bytes) {
    record.image.reset();
    TatImageHeader header;
    if (!header.read(bytes))
        return false;
    const std::span<const std::uint8_t> block = bytes.subspan(TAT_IMAGE_HEADER_SIZE);
    if (!TatImage::create(record, block.size()))
        return false;
    record.header = header;
    if (!record.image->bind(header, block, static_cast<std::uint32_t>(record.code.size()))) {
        record.image.reset();
        return false;
    }
    return true;
}
