// LightWave LWO2 files for the tests and the content generator: big-endian value forms, chunks
// and sub-chunks with their pad bytes, and the "FORM" / "LWO2" header. Sizes are counted from
// what was appended unless a fixture states its own, so malformed files are as easy to make as
// sound ones.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

// Bytes of one chunk's or sub-chunk's data, appended value by value.
class LwoBytes {
public:
    LwoBytes& id(std::string_view fourCharacters);
    LwoBytes& u2(std::uint16_t value);
    LwoBytes& u4(std::uint32_t value);
    LwoBytes& f4(float value);
    LwoBytes& vec12(float x, float y, float z);
    // Two bytes below 0xFF00, else four with a 0xFF first byte.
    LwoBytes& vx(std::uint32_t index);
    // The bytes, a NUL and a pad byte when that makes the length odd.
    LwoBytes& s0(std::string_view bytes);
    LwoBytes& raw(const std::vector<std::uint8_t>& bytes);
    // A sub-chunk: id, 16-bit size (the data's, unless declaredSize is given), data, pad byte.
    LwoBytes& subChunk(std::string_view id, const LwoBytes& data, int declaredSize = -1);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A whole file: chunks in the order added under the FORM header.
class LwoFile {
public:
    // A chunk: id, 32-bit size (the data's, unless declaredSize is given), data, pad byte.
    LwoFile& chunk(std::string_view id, const LwoBytes& data, std::int64_t declaredSize = -1);
    // "FORM", the size of what follows, "LWO2", the chunks.
    std::vector<std::uint8_t> bytes() const;

private:
    LwoBytes m_chunks;
};

// The common chunks' data.
LwoBytes lwoLayer(std::uint16_t number);
LwoBytes lwoPoints(const std::vector<std::array<float, 3>>& points);
// FACE polygons, each a list of point indices.
LwoBytes lwoFaces(const std::vector<std::vector<std::uint32_t>>& polygons);
LwoBytes lwoTags(std::initializer_list<std::string_view> tags);
// PTAG of the type: (polygon, tag) pairs.
LwoBytes lwoPolygonTags(std::string_view type,
                        const std::vector<std::pair<std::uint32_t, std::uint16_t>>& entries);
// VMAP TXUV: (point, u, v) entries.
struct LwoUv {
    std::uint32_t point;
    float u;
    float v;
};
LwoBytes lwoUvMap(std::string_view name, const std::vector<LwoUv>& entries);
// VMAD TXUV: (point, polygon, u, v) entries.
struct LwoPolygonUv {
    std::uint32_t point;
    std::uint32_t polygon;
    float u;
    float v;
};
LwoBytes lwoPolygonUvMap(std::string_view name, const std::vector<LwoPolygonUv>& entries);
// A BLOK sub-chunk's data: an IMAP header (ordinal, OPAC of the type), IMAG clip and WRAP.
LwoBytes lwoImageMapBlock(std::string_view ordinal, std::uint16_t opacityType, std::uint32_t clip,
                          std::uint16_t wrapWidth, std::uint16_t wrapHeight);
// CLIP with a STIL file name.
LwoBytes lwoStillClip(std::uint32_t index, std::string_view fileName);
