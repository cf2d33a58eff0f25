/*
 * Parses a LightWave LWO2 file held in memory and turns it into materials, textures and triangle
 * groups of a ModelData. The work has two phases: top-level chunks are first collected into
 * layers, tags, clips and surfaces, and only when the whole file has been read are the layers
 * converted, since the links between these go by name or index. Geometry chunks apply to the layer
 * opened last, so a layer chunk has to come before its points, and points before the polygons and
 * maps that index them. Bytes are read through a bounds-checked cursor whose failure is sticky,
 * and a handler that returns false ends the whole read.
 */
#include "engine/scene/lwo_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/text_encoding.h"

namespace {

// Packs the first character into the top byte, the same order in which Cursor::u4 reads an id, so
// "FORM" is 0x464F524D. Being constexpr, it can serve as a case label. The array type takes
// exactly four characters and the NUL, hence the trailing space in "RGB ".
constexpr std::uint32_t lwoId(const char (&text)[5]) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3]));
}

std::u16string lwoIdText(std::uint32_t id) {
    std::u16string text;
    // The inverse of lwoId, top byte first. The shift must be signed: the loop ends when it
    // reaches -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char16_t>((id >> shift) & 0xFF);
    return text;
}

// The file-name part of a clip path: after the last '/' or '\'.
std::u16string lwoFileNamePart(const std::u16string& path) {
    // A path without a separator is returned whole, and one that ends in a separator gives an
    // empty name.
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Value 1 and anything above 3 fall through to repeat.
std::uint8_t lwoWrapMode(std::uint16_t wrap) {
    if (wrap == 0 || wrap == 3)
        return RTexture::WRAP_CLAMP;
    if (wrap == 2)
        return RTexture::WRAP_MIRROR;
    return RTexture::WRAP_REPEAT;
}

// Types without a case, such as 0 and 2, give mode 0.
std::int32_t lwoBlendMode(std::uint16_t opacityType) {
    switch (opacityType) {
    case 1:
        return 3; // subtractive
    case 3:
        return 4; // multiply
    case 5:
        return 1; // alpha
    case 7:
        return 2; // additive
    default:
        return 0;
    }
}

} // namespace

// Big-endian values over one container's bytes; any read past the end fails the cursor, and a
// failed cursor reads zeros.
class RLwoReader::Cursor {
public:
    // Covers the half-open range from begin to end, both offsets from the same base pointer. The
    // bytes are not owned and must outlive the cursor and its children.
    Cursor(const std::uint8_t* data, std::size_t begin, std::size_t end)
        : m_data(data), m_position(begin), m_end(end) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_position >= m_end; }
    // Zero after a failure, so size checks made against it also reject a failed cursor.
    std::size_t remaining() const { return m_ok ? m_end - m_position : 0; }

    std::uint16_t u2() {
        if (!take(2))
            return 0;
        // take has already moved the position, so the value lies just behind it.
        const std::uint8_t* p = m_data + m_position - 2;
        return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
    }
    std::uint32_t u4() {
        if (!take(4))
            return 0;
        // Each byte is widened to unsigned before the shift; a byte of 0x80 or more shifted by 24
        // would not fit a signed int.
        const std::uint8_t* p = m_data + m_position - 4;
        return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
               (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
    }
    float f4() {
        const std::uint32_t bits = u4();
        float value;
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    ModelData::Float3 vec12() {
        const float x = f4();
        const float y = f4();
        const float z = f4();
        return {x, y, z};
    }
    // Two bytes, or four when the first is 0xFF (the value in the low 24 bits).
    std::uint32_t vx() {
        if (!m_ok || m_position >= m_end)
            return fail();
        // Only peeks at the first byte, so either branch still reads it as part of the value. FF
        // 01 23 45 gives 0x012345, while 01 23 gives 0x0123; the short form ends at 0xFEFF.
        if (m_data[m_position] == 0xFF)
            return u4() & 0x00FFFFFFu;
        return u2();
    }
    // A NUL-terminated byte string padded to an even length; the NUL must lie inside.
    std::string s0() {
        if (!m_ok)
            return {};
        // The search stops at this cursor's end, so a string cannot run into the next chunk. At
        // the end the length is zero and nothing is found, which fails the cursor.
        const void* nul = std::memchr(m_data + m_position, 0, m_end - m_position);
        if (!nul) {
            fail();
            return {};
        }
        const std::size_t length = static_cast<const std::uint8_t*>(nul) - (m_data + m_position);
        std::string bytes(reinterpret_cast<const char*>(m_data + m_position), length);
        // Counts the NUL and rounds up to an even number: "abc" takes 4 bytes and "ab" also takes
        // 4. The clamp on the next line accepts a last string whose pad byte is absent.
        const std::size_t padded = (length + 2) & ~std::size_t{1};
        m_position = std::min(m_end, m_position + padded);
        return bytes;
    }
    // A string as a name or path: code page 932 to UTF-16, cut to MAX_NAME_LENGTH units.
    std::u16string name() {
        // If s0 fails, the result is an empty name, so callers have to test ok to tell this from a
        // name that really is empty.
        const std::string bytes = s0();
        std::u16string text;
        decodeToWide(text, bytes.data(), bytes.size(), TEXT_ENCODING_SHIFT_JIS);
        if (text.size() > MAX_NAME_LENGTH)
            text.resize(MAX_NAME_LENGTH);
        return text;
    }
    // The next (sub-)chunk: its id and a cursor over its data, which must fit in this one; the
    // position moves past the data and its pad byte.
    bool child(bool shortSize, std::uint32_t& id, Cursor& data) {
        // Top-level chunks carry a 32-bit size and sub-chunks a 16-bit one, chosen by shortSize.
        // On failure data is left as it was, though id may already hold the id that was read.
        id = u4();
        const std::size_t size = shortSize ? u2() : u4();
        // Compares with the bytes left instead of adding size to the position, so a huge size
        // cannot wrap round and pass.
        if (!m_ok || size > m_end - m_position) {
            fail();
            return false;
        }
        data = Cursor(m_data, m_position, m_position + size);
        // A size of 5 moves the parent by 6. The parent moves on at once, so a handler may leave
        // part of its child unread without disturbing the next chunk.
        m_position = std::min(m_end, m_position + size + (size & 1));
        return true;
    }
    // Moves on by count bytes, no further than the end.
    void skip(std::size_t count) { m_position = std::min(m_end, m_position + count); }

private:
    // Takes all the bytes or none: a value that is cut off fails the cursor instead of being read
    // in part.
    bool take(std::size_t count) {
        if (!m_ok || count > m_end - m_position) {
            fail();
            return false;
        }
        m_position += count;
        return true;
    }
    // Moving to the end makes atEnd true, so the loops that run until the end also stop on a
    // failure; ok is what tells the two apart. The returned zero lets vx fail in one statement.
    std::uint32_t fail() {
        m_ok = false;
        m_position = m_end;
        return 0;
    }

    const std::uint8_t* m_data;
    std::size_t m_position;
    std::size_t m_end;
    bool m_ok = true;
};

// Holds only a reference, so the model must outlive the reader.
RLwoReader::RLwoReader(ModelData& model) : m_model(model) {}

// Clears what an earlier read collected, so a reader can be used again, but leaves the model's
// contents alone. A failure during conversion can leave materials and groups already added, so a
// caller should not treat the model as unchanged after false.
bool RLwoReader::read(const std::uint8_t* data, std::size_t size, std::uint32_t flags) {
    m_log.clear();
    log(LWO_LOG_START);
    m_flags = flags;
    // Bits 0, 2 and 3 switch a default conversion off, while bit 1 switches one on. With flags 0,
    // V becomes 1 - V, Z is negated and X is kept.
    m_keepV = (flags & 0x1) != 0;
    m_negateX = (flags & 0x2) != 0;
    m_keepZ = (flags & 0x4) != 0;
    m_keepWinding = (flags & 0x8) != 0;
    m_currentLayer = nullptr;
    m_layers.clear();
    m_tags.clear();
    m_clips.clear();
    m_surfaces.clear();

    // Null data is given an empty range whatever the size, so the first read fails and the header
    // test rejects it.
    Cursor file(data, 0, data ? size : 0);
    const std::uint32_t form = file.u4();
    // Held in 64 bits so that adding 8 cannot wrap. The stored size leaves out the id and the size
    // field itself: a file of 100 bytes must store 92, and extra bytes at the end are refused.
    const std::uint64_t formSize = file.u4();
    const std::uint32_t type = file.u4();
    if (!file.ok() || form != lwoId("FORM") || formSize + 8 != size || type != lwoId("LWO2")) {
        log(u"有効なLWO2ファイルではありません\n");
        return false;
    }
    while (!file.atEnd()) {
        std::uint32_t id = 0;
        // A placeholder that child overwrites; it is not read when framing fails.
        Cursor chunk(data, 0, 0);
        const bool framed = file.child(false, id, chunk);
        if (!framed || !readChunk(id, chunk)) {
            m_log += u"タグ'" + lwoIdText(id) + u"'の読み取り中にエラーが発生しました\n";
            return false;
        }
    }
    // Waits for the last chunk because surfaces and clips may stand after the polygons that use
    // them.
    for (auto& [number, layer] : m_layers) {
        if (!convertLayer(*layer))
            return false;
    }
    for (std::int32_t g = 0; g < m_model.groupCount(); ++g)
        m_model.groupAt(g)->compactVertices();
    log(u"読み取り終了\n");
    return true;
}

// The chunk has already been framed by child, so a handler can return true early and the caller
// still continues at the next chunk.
bool RLwoReader::readChunk(std::uint32_t id, Cursor& chunk) {
    switch (id) {
    case lwoId("LAYR"):
        return readLayer(chunk);
    case lwoId("PNTS"):
        return readPoints(chunk);
    case lwoId("POLS"):
        return readPolygons(chunk);
    case lwoId("TAGS"):
        return readTags(chunk);
    case lwoId("PTAG"):
        return readPolygonTags(chunk);
    case lwoId("VMAP"):
        return readVertexMap(chunk);
    case lwoId("VMAD"):
        return readPolygonVertexMap(chunk);
    case lwoId("SURF"):
        return readSurface(chunk);
    case lwoId("CLIP"):
        return readClip(chunk);
    default:
        return true; // DESC, TEXT and unknown chunks are stepped over
    }
}

bool RLwoReader::readLayer(Cursor& chunk) {
    auto layer = std::make_unique<LayerData>();
    layer->number = chunk.u2();
    if (!chunk.ok())
        return false;
    // Flags, pivot, name and parent are not used.
    m_currentLayer = layer.get();
    // The raw pointer taken above stays valid, since moving the unique_ptr does not move the
    // layer. A repeated layer number replaces the earlier layer and destroys it.
    m_layers[layer->number] = std::move(layer);
    return true;
}

bool RLwoReader::readPoints(Cursor& chunk) {
    if (!m_currentLayer)
        return false;
    LayerData& layer = *m_currentLayer;
    // Three floats of 4 bytes make one point; a remainder below 12 bytes is ignored. Further point
    // chunks for the same layer append to the list.
    const std::size_t count = chunk.remaining() / 12;
    // Checked before reserving, so an oversized chunk allocates nothing.
    if (layer.points.size() + count > MAX_LAYER_POINTS)
        return false;
    layer.points.reserve(layer.points.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        ModelData::Float3 point = chunk.vec12();
        // Axis changes are made here, once per point, so later steps work in the target frame. By
        // default (1, 2, 3) becomes (1, 2, -3).
        if (m_negateX)
            point[0] = -point[0];
        if (!m_keepZ)
            point[2] = -point[2];
        layer.points.push_back(point);
    }
    return chunk.ok();
}

bool RLwoReader::readPolygons(Cursor& chunk) {
    if (!m_currentLayer)
        return false;
    LayerData& layer = *m_currentLayer;
    const std::uint32_t type = chunk.u4();
    if (!chunk.ok())
        return false;
    // Unsupported polygon types are logged or passed over and still return true, so the rest of
    // the file loads.
    if (type == lwoId("MBAL")) {
        log(u"POLS-MBAL:メタボールのポリゴンは非対応です\n");
        return true;
    }
    if (type == lwoId("CURV")) {
        log(u"POLS-CURV:スプライン曲線のポリゴンは非対応です\n");
        return true;
    }
    if (type != lwoId("FACE") && type != lwoId("PTCH"))
        return true;
    while (!chunk.atEnd()) {
        PolygonData polygon;
        // Only the low ten bits are the vertex count; the upper six are flags. 0x0403 therefore
        // means 3 vertices.
        const std::uint16_t count = chunk.u2() & 0x03FF;
        // Each index takes at least two bytes: a count the chunk cannot hold fails here.
        if (static_cast<std::size_t>(count) * 2 > chunk.remaining())
            return false;
        polygon.vertices.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint32_t point = chunk.vx();
            // An index may refer only to points already read, which is why the points have to come
            // first.
            if (!chunk.ok() || point >= layer.points.size())
                return false;
            polygon.vertices.push_back(point);
        }
        layer.polygons.push_back(std::move(polygon));
    }
    return chunk.ok();
}

// The position in m_tags is the number that polygon tags refer to, so the order must be kept and
// further tag chunks append. An empty string still uses two bytes, or the last one left, so the
// loop always moves on.
bool RLwoReader::readTags(Cursor& chunk) {
    while (!chunk.atEnd())
        m_tags.push_back(chunk.name());
    return chunk.ok();
}

bool RLwoReader::readPolygonTags(Cursor& chunk) {
    if (!m_currentLayer)
        return true;
    LayerData& layer = *m_currentLayer;
    const std::uint32_t type = chunk.u4();
    const bool surface = type == lwoId("SURF") || type == lwoId("COLR");
    const bool smoothing = type == lwoId("SMGP");
    if (!chunk.ok())
        return false;
    if (!surface && !smoothing)
        return true;
    while (!chunk.atEnd()) {
        // The number counts polygons in file order, so layer.polygons must not be sorted before
        // all tag chunks have been read.
        const std::uint32_t polygon = chunk.vx();
        const std::uint16_t tag = chunk.u2();
        if (!chunk.ok())
            return false;
        if (polygon >= layer.polygons.size()) {
            log(u"エラー：サーフェイスのポリゴン番号が範囲外\n");
            return false;
        }
        if (surface)
            layer.polygons[polygon].surfaceTag = tag;
        else
            layer.polygons[polygon].smoothingGroup = tag;
    }
    return true;
}

// Reads the header shared by all map types and hands the same cursor on, placed at the first
// entry. Maps of other types are accepted and ignored.
bool RLwoReader::readVertexMap(Cursor& chunk) {
    if (!m_currentLayer)
        return false;
    const std::uint32_t type = chunk.u4();
    const std::uint16_t dimension = chunk.u2();
    // The call is still needed, because it moves the cursor past the name to the entries.
    chunk.s0(); // the map's name is not used
    if (!chunk.ok())
        return false;
    if (type == lwoId("TXUV"))
        return readUvMap(chunk, dimension);
    if (type == lwoId("RGB "))
        return readColorMap(chunk, dimension, false);
    if (type == lwoId("RGBA"))
        return readColorMap(chunk, dimension, true);
    return true;
}

// Relies on readVertexMap having checked m_currentLayer.
bool RLwoReader::readUvMap(Cursor& entries, std::uint16_t dimension) {
    LayerData& layer = *m_currentLayer;
    if (dimension != 2) {
        log(u"エラー：VMAP-TXUV:不正な次数\n");
        return false;
    }
    // A layer holds a single UV set, so a second map is refused instead of overwriting the first.
    if (!layer.uvs.empty()) {
        log(u"エラー：VMAP-TXUV:重複チャンク\n");
        log(u"マルチテクスチャには非対応です\n");
        return false;
    }
    // Sized to the points read so far, with (0, 0) for those the map does not list.
    layer.uvs.assign(layer.points.size(), ModelData::Float2{0.0f, 0.0f});
    while (!entries.atEnd()) {
        const std::uint32_t point = entries.vx();
        const float u = entries.f4();
        const float v = entries.f4();
        if (!entries.ok())
            return false;
        if (point >= layer.uvs.size()) {
            log(u"エラー：VMAP-TXUV:不正なインデックス番号\n");
            return false;
        }
        layer.uvs[point] = {u, v};
    }
    // Flips once after all entries are in, so a point listed twice is not flipped twice: 0.25
    // becomes 0.75. Unlisted points end at (0, 1), the default that later resizing also uses.
    if (!m_keepV) {
        for (ModelData::Float2& uv : layer.uvs)
            uv[1] = 1.0f - uv[1];
    }
    return true;
}

bool RLwoReader::readColorMap(Cursor& entries, std::uint16_t dimension, bool withAlpha) {
    LayerData& layer = *m_currentLayer;
    // Besides checking the format, this bounds the component loop below to the four elements of
    // color.
    if (dimension != (withAlpha ? 4 : 3)) {
        log(withAlpha ? u"エラー：VMAP-RGBA:不正な次数\n" : u"エラー：VMAP-RGB :不正な次数\n");
        return false;
    }
    if (!layer.colors.empty()) {
        log(withAlpha ? u"エラー：VMAP-RGBA:重複チャンク\n" : u"エラー：VMAP-RGB :重複チャンク\n");
        return false;
    }
    layer.colors.assign(layer.points.size(), ModelData::Float4{1.0f, 1.0f, 1.0f, 1.0f});
    while (!entries.atEnd()) {
        const std::uint32_t point = entries.vx();
        // Alpha starts at 1 and stays there for an RGB map, which fills only three components.
        ModelData::Float4 color{1.0f, 1.0f, 1.0f, 1.0f};
        for (std::uint16_t c = 0; c < dimension; ++c)
            color[c] = entries.f4();
        if (!entries.ok())
            return false;
        if (point >= layer.colors.size()) {
            log(withAlpha ? u"エラー：VMAP-RGBA:不正なインデックス番号\n"
                          : u"エラー：VMAP-RGB :不正なインデックス番号\n");
            return false;
        }
        layer.colors[point] = color;
    }
    return true;
}

// Gives one polygon its own UV at a point it shares with others. Each entry appends a copy of the
// point and redirects that polygon to it, while the other polygons keep the original.
bool RLwoReader::readPolygonVertexMap(Cursor& chunk) {
    if (!m_currentLayer)
        return false;
    LayerData& layer = *m_currentLayer;
    const std::uint32_t type = chunk.u4();
    const std::uint16_t dimension = chunk.u2();
    chunk.s0();
    if (!chunk.ok())
        return false;
    if (type == lwoId("RGB ")) {
        log(u"VMAD-RGB :頂点カラーの頂点共有は非対応です\n");
        return true;
    }
    if (type == lwoId("RGBA")) {
        log(u"VMAD-RGBA:頂点カラーの頂点共有は非対応です\n");
        return true;
    }
    if (type != lwoId("TXUV"))
        return true;
    if (dimension != 2) {
        log(u"VMAD-TXUV:不正な次数\n");
        return false;
    }
    if (layer.points.empty() || layer.uvs.empty()) {
        log(u"VMAD-TXUV:POLSまたはVMAPチャンクが先行していない\n");
        log(u"※１頂点に対して複数のUVを共有させるなどした場合にこのエラーが発生します\n");
        return false;
    }
    while (!chunk.atEnd()) {
        const std::uint32_t point = chunk.vx();
        const std::uint32_t polygon = chunk.vx();
        const float u = chunk.f4();
        float v = chunk.f4();
        if (!chunk.ok())
            return false;
        if (!m_keepV)
            v = 1.0f - v;
        if (point >= layer.points.size() || polygon >= layer.polygons.size()) {
            log(u"VMAD-TXUV:不正なインデックスまたはポリゴン番号\n");
            return false;
        }
        // The copy needs an index the 16-bit triangle lists can still address.
        if (layer.points.size() >= MAX_LAYER_POINTS)
            return false;
        // The copy's index is the old point count. With 8 points, an entry for point 2 and polygon
        // 5 adds point 8 and changes each 2 in polygon 5 to 8.
        const std::uint32_t copy = static_cast<std::uint32_t>(layer.points.size());
        layer.points.push_back(layer.points[point]);
        if (!layer.colors.empty())
            layer.colors.push_back(point < layer.colors.size()
                                       ? layer.colors[point]
                                       : ModelData::Float4{1.0f, 1.0f, 1.0f, 1.0f});
        // Padding to exactly copy entries first makes the pushed UV land at the copy's index, even
        // if points were added after the map was read.
        layer.uvs.resize(copy, ModelData::Float2{0.0f, m_keepV ? 0.0f : 1.0f});
        layer.uvs.push_back({u, v});
        for (std::uint32_t& vertex : layer.polygons[polygon].vertices) {
            if (vertex == point)
                vertex = copy;
        }
    }
    return true;
}

// Sub-chunks may come in any order, and unknown ones are skipped. The single ok test after the
// switch covers whichever value was read.
bool RLwoReader::readSurface(Cursor& chunk) {
    SurfaceData surface;
    surface.name = chunk.name();
    chunk.s0(); // the source surface is not used
    while (chunk.ok() && !chunk.atEnd()) {
        std::uint32_t id = 0;
        Cursor data(nullptr, 0, 0);
        if (!chunk.child(true, id, data))
            return false;
        switch (id) {
        case lwoId("COLR"):
            surface.color = data.vec12();
            break;
        case lwoId("DIFF"):
            surface.diffuse = data.f4();
            break;
        case lwoId("LUMI"):
            surface.luminosity = data.f4();
            break;
        case lwoId(LWO_SPECULARITY_TAG):
            surface.specular = data.f4();
            break;
        case lwoId("GLOS"):
            surface.glossiness = data.f4();
            break;
        case lwoId("TRAN"):
            surface.transparency = data.f4();
            break;
        case lwoId("BLOK"):
            if (!readSurfaceBlock(data, surface))
                return false;
            break;
        default:
            break;
        }
        if (!data.ok())
            return false;
    }
    if (!chunk.ok())
        return false;
    const std::u16string name = surface.name;
    // The name is the key by which convertLayer looks up a polygon's tag; a later surface of the
    // same name replaces the earlier one.
    m_surfaces[name] = std::move(surface);
    return true;
}

// The first sub-chunk is the block's header: its id is the block type and its data holds the
// ordinal followed by nested sub-chunks. The image and wrap settings are siblings of the header,
// so they are read from block in a second loop.
bool RLwoReader::readSurfaceBlock(Cursor& block, SurfaceData& surface) {
    TextureData texture;
    Cursor header(nullptr, 0, 0);
    if (!block.child(true, texture.blockType, header))
        return false;
    texture.ordinal = header.s0();
    while (header.ok() && !header.atEnd()) {
        std::uint32_t id = 0;
        Cursor data(nullptr, 0, 0);
        if (!header.child(true, id, data))
            return false;
        if (id == lwoId("OPAC")) {
            texture.opacityType = data.u2();
            if (!data.ok())
                return false;
        }
    }
    if (!header.ok())
        return false;
    while (!block.atEnd()) {
        std::uint32_t id = 0;
        Cursor data(nullptr, 0, 0);
        if (!block.child(true, id, data))
            return false;
        if (id == lwoId("IMAG")) {
            texture.clipIndex = data.vx();
        } else if (id == lwoId("WRAP")) {
            texture.wrapWidth = data.u2();
            texture.wrapHeight = data.u2();
        }
        if (!data.ok())
            return false;
    }
    // Only image maps are kept. Other block types are still parsed, so a malformed one fails the
    // read.
    if (texture.blockType == lwoId("IMAP"))
        surface.textureBlocks.push_back(std::move(texture));
    return true;
}

// A clip without a still image is stored with an empty file name. A repeated index replaces the
// earlier clip.
bool RLwoReader::readClip(Cursor& chunk) {
    ClipData clip;
    clip.index = chunk.u4();
    while (chunk.ok() && !chunk.atEnd()) {
        std::uint32_t id = 0;
        Cursor data(nullptr, 0, 0);
        if (!chunk.child(true, id, data))
            return false;
        if (id == lwoId("STIL")) {
            clip.fileName = data.name();
            if (!data.ok())
                return false;
        }
    }
    if (!chunk.ok())
        return false;
    m_clips[clip.index] = std::move(clip);
    return true;
}

void RLwoReader::convertSurface(SurfaceData& surface) {
    surface.materialIndex = m_model.getOrAddMaterial(surface.name);
    ModelData::Material* material = m_model.materialAt(surface.materialIndex);
    if (!material)
        return;
    const ModelData::Float3& color = surface.color;
    material->ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    // The diffuse level scales the colour: a red of 0.5 at level 0.8 gives 0.4.
    material->diffuse = {color[0] * surface.diffuse, color[1] * surface.diffuse,
                         color[2] * surface.diffuse, 1.0f};
    material->shininess = surface.glossiness;
    const float specular = surface.specular * color[0];
    const float emissive = surface.luminosity * color[0];
    material->specular = {specular, specular, specular, 1.0f};
    material->emissive = {emissive, emissive, emissive, 1.0f};

    // Sorts pointers and leaves textureBlocks in file order, which convertLayer walks for the
    // blend mode. Blocks with equal ordinals keep their file order.
    std::vector<const TextureData*> blocks;
    for (const TextureData& block : surface.textureBlocks)
        blocks.push_back(&block);
    std::stable_sort(blocks.begin(), blocks.end(), [](const TextureData* a, const TextureData* b) {
        return a->ordinal < b->ordinal; // char_traits<char> compares bytes as unsigned
    });
    // Blocks beyond the material's texture slots are dropped, the highest ordinals first.
    const std::size_t used = std::min<std::size_t>(blocks.size(), ModelData::MAX_TEXTURE_IDS);
    for (std::size_t k = 0; k < used; ++k) {
        const TextureData& block = *blocks[k];
        const auto clip = m_clips.find(block.clipIndex);
        const std::u16string path =
            clip == m_clips.end() ? std::u16string() : lwoFileNamePart(clip->second.fileName);
        const std::int32_t id = m_model.getOrAddTexture(path, nullptr);
        material->textureIds[k] = id;
        if (ModelData::Texture* record = m_model.textureAt(id)) {
            record->filter = RTexture::FILTER_LINEAR;
            record->wrap = lwoWrapMode(block.wrapWidth);
        }
        if (block.wrapWidth != block.wrapHeight)
            log(u"画像マップの回り込み設定は縦横で同一にしてください（横設定が使われます）\n");
    }
    material->textureCount = static_cast<std::uint32_t>(used);
}

bool RLwoReader::convertLayer(LayerData& layer) {
    // Brings equal tags together so that each surface gets one group per layer: tags 2, 0, 2
    // become 0, 2, 2 and open two groups, not three. This ends the file order that tag and map
    // chunks index by, so it must wait until they are read.
    std::stable_sort(
        layer.polygons.begin(), layer.polygons.end(),
        [](const PolygonData& a, const PolygonData& b) { return a.surfaceTag < b.surfaceTag; });
    // Must run before the groups are built, because it sets the materialIndex they copy.
    for (auto& [name, surface] : m_surfaces)
        convertSurface(surface);

    // Maps read before further points cover the new points with their defaults.
    if (!layer.colors.empty())
        layer.colors.resize(layer.points.size(), ModelData::Float4{1.0f, 1.0f, 1.0f, 1.0f});
    if (!layer.uvs.empty())
        layer.uvs.resize(layer.points.size(), ModelData::Float2{0.0f, m_keepV ? 0.0f : 1.0f});

    ModelData::Group* group = nullptr;
    std::uint32_t currentTag = NO_TAG;
    for (const PolygonData& polygon : layer.polygons) {
        // The test for a null group opens the first one whatever its tag is. A layer without
        // polygons adds no group.
        if (!group || polygon.surfaceTag != currentTag) {
            // Each group starts as a copy of every point of the layer: a finished group drops
            // its unused copies at once, so many short runs never hold many full copies.
            if (group)
                group->compactVertices();
            currentTag = polygon.surfaceTag;
            if (currentTag >= m_tags.size()) {
                log(u"タグIDエラー\n");
                return false;
            }
            const std::u16string& tag = m_tags[currentTag];
            const auto found = m_surfaces.find(tag);
            if (found == m_surfaces.end()) {
                log(u"サーフェイスIDエラー\n");
                return false;
            }
            const SurfaceData& surface = found->second;
            group = m_model.groupAt(m_model.addGroup(tag));
            if (!group) {
                log(u"メモリエラー\n");
                return false;
            }
            // A transparency of 0.25 gives an alpha of 0.75.
            group->alpha = 1.0f - surface.transparency;
            group->materialIndex = surface.materialIndex;
            // Stays 0 for a surface without image maps; with several, the last block in file order
            // decides.
            group->blendMode = 0;
            for (const TextureData& block : surface.textureBlocks)
                group->blendMode = lwoBlendMode(block.opacityType);
            // Copying the full list keeps the polygons' layer indices valid in the group without
            // remapping. Colours and UVs are copied at the same length, so one index serves all
            // three.
            group->positions = layer.points;
            if (!layer.colors.empty()) {
                group->colorSets[0] = layer.colors;
                group->colorSetCount = 1;
            }
            if (!layer.uvs.empty()) {
                group->texCoordSets[0] = layer.uvs;
                group->texCoordSetCount = 1;
            }
        }
        // Points and lines have no area and are skipped; a polygon of n vertices makes a fan of n
        // - 2 triangles, so a quad gives 2.
        if (polygon.vertices.size() >= 3)
            appendTriangleFanFromPolygon(*group, polygon.vertices, !m_keepWinding);
    }
    if (group)
        group->compactVertices();
    return true;
}

bool readLightWave(ModelDataInterface& model, const std::uint8_t* data, std::size_t size,
                   std::uint32_t flags) {
    // The reader needs the concrete ModelData; another implementation of the interface yields null
    // here and is refused before any byte is read.
    auto* modelData = dynamic_cast<ModelData*>(&model);
    if (!modelData)
        return false;
    RLwoReader reader(*modelData);
    return reader.read(data, size, flags);
}
