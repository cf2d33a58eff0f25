/*
 * Builds LWO2 object files in memory, with every number stored high byte first. LwoBytes gathers
 * fields and returns itself so that calls can be chained. The free functions use it to lay out the
 * contents of single chunks, without the chunk's own id and size. LwoFile::chunk adds those and
 * appends the result in call order, and LwoFile::bytes puts the FORM header in front of it all.
 */
#include "tools/writers/lwo_writer.h"

#include <cstring>

// Exactly four bytes are written: a shorter id is filled with spaces and a longer one is cut.
LwoBytes& LwoBytes::id(std::string_view fourCharacters) {
    for (std::size_t i = 0; i < 4; ++i)
        m_bytes.push_back(i < fourCharacters.size() ? static_cast<std::uint8_t>(fourCharacters[i])
                                                    : ' ');
    return *this;
}

LwoBytes& LwoBytes::u2(std::uint16_t value) {
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    m_bytes.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

LwoBytes& LwoBytes::u4(std::uint32_t value) {
    u2(static_cast<std::uint16_t>(value >> 16));
    return u2(static_cast<std::uint16_t>(value));
}

LwoBytes& LwoBytes::f4(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return u4(bits);
}

LwoBytes& LwoBytes::vec12(float x, float y, float z) {
    return f4(x).f4(y).f4(z);
}

// Indices below 0xFF00 take two bytes, larger ones four with 0xFF on top, so the first byte tells
// a reader which form follows. 0xFF00 itself becomes FF 00 FF 00; only 24 bits of an index are
// kept.
LwoBytes& LwoBytes::vx(std::uint32_t index) {
    if (index < 0xFF00)
        return u2(static_cast<std::uint16_t>(index));
    return u4(0xFF000000u | (index & 0x00FFFFFFu));
}

// The terminating zero counts towards the even length: "layer" takes 6 bytes without padding,
// while a four-letter name takes 5 and gets a second zero.
LwoBytes& LwoBytes::s0(std::string_view bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    m_bytes.push_back(0);
    if ((bytes.size() + 1) & 1)
        m_bytes.push_back(0);
    return *this;
}

LwoBytes& LwoBytes::raw(const std::vector<std::uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

// A negative declaredSize means the real size; another value changes only the size field, as the
// data is still written whole. The padding follows the real size and is not counted in it: 3 bytes
// are declared as 3 and occupy 4.
LwoBytes& LwoBytes::subChunk(std::string_view chunkId, const LwoBytes& data, int declaredSize) {
    const std::size_t size = data.m_bytes.size();
    id(chunkId).u2(static_cast<std::uint16_t>(declaredSize < 0 ? size : declaredSize));
    raw(data.m_bytes);
    if (size & 1)
        m_bytes.push_back(0);
    return *this;
}

LwoFile& LwoFile::chunk(std::string_view id, const LwoBytes& data, std::int64_t declaredSize) {
    const std::size_t size = data.bytes().size();
    m_chunks.id(id).u4(static_cast<std::uint32_t>(declaredSize < 0 ? size : declaredSize));
    m_chunks.raw(data.bytes());
    if (size & 1)
        m_chunks.raw({0});
    return *this;
}

std::vector<std::uint8_t> LwoFile::bytes() const {
    LwoBytes file;
    // The FORM size covers the LWO2 id and the chunks, but not its own 8 bytes of header, so a
    // file without chunks declares 4.
    file.id("FORM").u4(static_cast<std::uint32_t>(4 + m_chunks.bytes().size())).id("LWO2");
    file.raw(m_chunks.bytes());
    return file.bytes();
}

LwoBytes lwoLayer(std::uint16_t number) {
    LwoBytes data;
    data.u2(number).u2(0).vec12(0, 0, 0).s0("layer");
    return data;
}

LwoBytes lwoPoints(const std::vector<std::array<float, 3>>& points) {
    LwoBytes data;
    for (const auto& point : points)
        data.vec12(point[0], point[1], point[2]);
    return data;
}

// Each polygon is its point count followed by its indices, so a triangle with small indices takes
// 8 bytes.
LwoBytes lwoFaces(const std::vector<std::vector<std::uint32_t>>& polygons) {
    LwoBytes data;
    data.id("FACE");
    for (const auto& polygon : polygons) {
        data.u2(static_cast<std::uint16_t>(polygon.size()));
        for (std::uint32_t point : polygon)
            data.vx(point);
    }
    return data;
}

LwoBytes lwoTags(std::initializer_list<std::string_view> tags) {
    LwoBytes data;
    for (std::string_view tag : tags)
        data.s0(tag);
    return data;
}

LwoBytes lwoPolygonTags(std::string_view type,
                        const std::vector<std::pair<std::uint32_t, std::uint16_t>>& entries) {
    LwoBytes data;
    data.id(type);
    for (const auto& [polygon, tag] : entries)
        data.vx(polygon).u2(tag);
    return data;
}

LwoBytes lwoUvMap(std::string_view name, const std::vector<LwoUv>& entries) {
    LwoBytes data;
    data.id("TXUV").u2(2).s0(name);
    for (const LwoUv& entry : entries)
        data.vx(entry.point).f4(entry.u).f4(entry.v);
    return data;
}

// Entries name a polygon as well as a point, so one point can have different coordinates in
// neighbouring polygons, as a texture seam needs.
LwoBytes lwoPolygonUvMap(std::string_view name, const std::vector<LwoPolygonUv>& entries) {
    LwoBytes data;
    data.id("TXUV").u2(2).s0(name);
    for (const LwoPolygonUv& entry : entries)
        data.vx(entry.point).vx(entry.polygon).f4(entry.u).f4(entry.v);
    return data;
}

// Inner blocks are finished before they are nested, because subChunk takes their size and copies
// their bytes at the call. The clip number is the index given to lwoStillClip.
LwoBytes lwoImageMapBlock(std::string_view ordinal, std::uint16_t opacityType, std::uint32_t clip,
                          std::uint16_t wrapWidth, std::uint16_t wrapHeight) {
    LwoBytes opacity;
    opacity.u2(opacityType).f4(1.0f).vx(0);
    LwoBytes header;
    header.s0(ordinal).subChunk("OPAC", opacity);
    LwoBytes image;
    image.vx(clip);
    LwoBytes wrap;
    wrap.u2(wrapWidth).u2(wrapHeight);
    LwoBytes block;
    block.subChunk("IMAP", header).subChunk("IMAG", image).subChunk("WRAP", wrap);
    return block;
}

LwoBytes lwoStillClip(std::uint32_t index, std::string_view fileName) {
    LwoBytes name;
    name.s0(fileName);
    LwoBytes data;
    data.u4(index).subChunk("STIL", name);
    return data;
}
