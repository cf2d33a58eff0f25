// The LightWave object reader over LWO2 files from the writer: the flag word's axes, v flip and
// winding, UV and per-polygon UV maps, surfaces with their image maps, groups per surface run,
// the dropped unused points, the refusals of broken or unsupported files with their log, and a
// load through the model loader with the readers the program registers.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/scene/lwo_reader.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_data.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/model_readers.h"
#include "tests/render/resource_loader_fixture.h"
#include "tools/writers/lwo_writer.h"

namespace {

using LwoPointList = std::vector<std::array<float, 3>>;
using LwoPolygonList = std::vector<std::vector<std::uint32_t>>;

// A successful read logs the start line, any warnings, then the end line, and the tests compare
// that text in full. Failures are checked by their start line and their last lines.
const std::u16string LOG_START = u"LWO読み取り開始：\n";
const std::u16string LOG_END = u"読み取り終了\n";

// The line logged for the chunk whose reading failed. Where a more specific message exists, it
// comes before this one, so expected texts append this line last.
std::u16string lwoTagLine(const char16_t* id) {
    return std::u16string(u"タグ'") + id + u"'の読み取り中にエラーが発生しました\n";
}

// SURF data: the name, an empty source and the given sub-chunks.
LwoBytes lwoSurface(std::string_view name, const LwoBytes& subChunks = {}) {
    LwoBytes data;
    data.s0(name).s0("").raw(subChunks.bytes());
    return data;
}

// In LWO2 an animatable surface value is followed by a variable-length envelope index; 0 means
// that no envelope is attached.
LwoBytes lwoFloatSubChunk(float value) {
    LwoBytes data;
    data.f4(value).vx(0);
    return data;
}

// One layer of the points and polygons, every polygon tagged with surface "A".
LwoFile lwoSingleSurfaceFile(const LwoPointList& points, const LwoPolygonList& polygons) {
    // Pairs of polygon index and index into TAGS; tag 0 is "A", the only string there.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> tags;
    for (std::uint32_t p = 0; p < polygons.size(); ++p)
        tags.push_back({p, 0});
    // Tests append further chunks after these, so the points and polygons are already in place
    // when a map refers to them. A test may also append a second SURF "A" to give the surface
    // contents.
    LwoFile file;
    file.chunk("TAGS", lwoTags({"A"}))
        .chunk("LAYR", lwoLayer(0))
        .chunk("PNTS", lwoPoints(points))
        .chunk("POLS", lwoFaces(polygons))
        .chunk("PTAG", lwoPolygonTags("SURF", tags))
        .chunk("SURF", lwoSurface("A"));
    return file;
}

// Keeps the log text after the reader that wrote it is gone.
struct LwoResult {
    bool read = false;
    std::u16string log;
};

// Each call makes its own reader, so no log or parser state passes between cases. The model
// belongs to the caller and should be new as well, since the tests count its groups from zero.
LwoResult readLwo(const std::vector<std::uint8_t>& bytes, ModelData& model,
                  std::uint32_t flags = 0) {
    RLwoReader reader(model);
    LwoResult result;
    result.read = reader.read(bytes.data(), bytes.size(), flags);
    result.log = reader.messageLog();
    return result;
}

} // namespace

TEST(LwoReader, FlagWordDecidesAxesVFlipAndWinding) {
    struct Case {
        std::uint32_t flags;
        ModelData::Float3 point;
        ModelData::Float2 uv;
        std::vector<std::uint16_t> indices;
    };
    const Case cases[] = {
        {0x0, {1, 2, -3}, {0.25f, 0.25f}, {0, 2, 1, 0, 3, 2}},
        {0xF, {-1, 2, 3}, {0.25f, 0.75f}, {0, 1, 2, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const LwoPointList points{{1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        LwoFile file = lwoSingleSurfaceFile(points, {{0, 1, 2, 3}});
        file.chunk("VMAP", lwoUvMap("uv", {{0, 0.25f, 0.75f}}));
        ModelData model;
        const LwoResult result = readLwo(file.bytes(), model, c.flags);
        // Narrowing the log to char keeps its ASCII parts readable in the failure text and garbles
        // the Japanese; the exact comparison is made on the next line.
        ASSERT_TRUE(result.read) << std::string(result.log.begin(), result.log.end());
        EXPECT_EQ(result.log, LOG_START + LOG_END);
        ASSERT_EQ(model.groupCount(), 1);
        const ModelData::Group& group = *model.groupAt(0);
        EXPECT_EQ(group.positions[0], c.point);
        ASSERT_EQ(group.texCoordSetCount, 1u);
        EXPECT_EQ(group.texCoordSets[0][0], c.uv);
        EXPECT_EQ(group.indices, c.indices);
    }
}

// Eight points, with point 0 shared by a quad and a pentagon. The UV map covers points 1 to 5, and
// the polygon map gives point 0 a separate UV in polygon 1. That polygon needs its own vertex, so
// the group ends with 8 + 1 = 9 vertices, the copy at index 8.
TEST(LwoReader, PolygonUvsCopyTheirPointAndUncoveredPointsKeepTheDefault) {
    const LwoPointList points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
    LwoFile file = lwoSingleSurfaceFile(points, {{0, 1, 2, 3}, {0, 4, 5, 6, 7}});
    file.chunk(
        "VMAP",
        lwoUvMap(
            "uv",
            {{1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, {4, 0.5f, 0.5f}, {5, 0.5f, 0.5f}}));
    file.chunk("VMAD", lwoPolygonUvMap("uv", {{0, 1, 0.75f, 0.25f}}));
    ModelData model;
    const LwoResult result = readLwo(file.bytes(), model);
    ASSERT_TRUE(result.read);
    ASSERT_EQ(model.groupCount(), 1);
    const ModelData::Group& group = *model.groupAt(0);
    ASSERT_EQ(group.vertexCount(), 9u);
    ASSERT_EQ(group.texCoordSets[0].size(), 9u);
    // Points 0, 6 and 7 have no entry in the point map. Their (0, 1) equals a stored (0, 0) after
    // the v flip of flag word 0. Point 0 keeps it because the polygon entry writes to the copy.
    for (std::uint32_t p : {0u, 6u, 7u})
        EXPECT_EQ(group.texCoordSets[0][p], (ModelData::Float2{0.0f, 1.0f})) << p;
    // The copy of point 0 serves the second polygon only, with its own UV.
    EXPECT_EQ(group.positions[8], group.positions[0]);
    // The file's v of 0.25 is flipped to 1 - 0.25 = 0.75.
    EXPECT_EQ(group.texCoordSets[0][8], (ModelData::Float2{0.75f, 0.75f}));
    // The quad gives two triangles and the pentagon three, each a fan from its first corner with
    // the winding reversed. In the pentagon, corner 0 is replaced by 8: 8 5 4, 8 6 5, 8 7 6.
    const std::vector<std::uint16_t> expected{0, 2, 1, 0, 3, 2, 8, 5, 4, 8, 6, 5, 8, 7, 6};
    EXPECT_EQ(group.indices, expected);
}

// Polygons 0 and 2 carry tag 1 ("B") and polygon 1 carries tag 0 ("A"), while SURF "B" precedes
// SURF "A". Groups that followed polygon or SURF order would put B first, so the expected A, B can
// come only from the tags. Flag word 0xF keeps the winding readable in the indices.
TEST(LwoReader, OneGroupPerSurfaceRunInTagOrder) {
    LwoFile file;
    file.chunk("TAGS", lwoTags({"A", "B"}))
        .chunk("LAYR", lwoLayer(0))
        .chunk("PNTS", lwoPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}))
        .chunk("POLS", lwoFaces({{0, 1, 2}, {1, 3, 2}, {0, 3, 2}}))
        .chunk("PTAG", lwoPolygonTags("SURF", {{0, 1}, {1, 0}, {2, 1}}))
        .chunk("SURF", lwoSurface("B"))
        .chunk("SURF", lwoSurface("A"));
    ModelData model;
    ASSERT_TRUE(readLwo(file.bytes(), model, 0xF).read);
    ASSERT_EQ(model.groupCount(), 2);
    const ModelData::Group& a = *model.groupAt(0);
    const ModelData::Group& b = *model.groupAt(1);
    EXPECT_EQ(a.name, u"A");
    EXPECT_EQ(b.name, u"B");
    EXPECT_EQ(a.indices.size(), 3u);
    // B's polygons keep their file order: (0, 1, 2) then (0, 3, 2), compacted to 0..3.
    EXPECT_EQ(b.indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 3, 2}));
    // Materials are made in surface name order.
    EXPECT_EQ(model.findMaterial(u"A"), 0);
    EXPECT_EQ(a.materialIndex, 0);
    EXPECT_EQ(b.materialIndex, model.findMaterial(u"B"));
}

// Follows each surface value to its place in the model. The base colour is scaled by DIFF: (0.5,
// 0.25, 1) times 0.5 gives (0.25, 0.125, 0.5). Specular and emissive are grey, not tinted by the
// colour: 0.5 becomes 0.25 and 1.0 becomes 0.5. Transparency 0.25 turns into alpha 1 - 0.25 =
// 0.75, stored on the group rather than the material. The unknown XXXX entry must be stepped over
// without failing the read.
TEST(LwoReader, SurfaceValuesBecomeMaterialAndGroupSettings) {
    LwoBytes colour;
    colour.vec12(0.5f, 0.25f, 1.0f).vx(0);
    LwoBytes subChunks;
    subChunks.subChunk("COLR", colour)
        .subChunk("DIFF", lwoFloatSubChunk(0.5f))
        .subChunk(LWO_SPECULARITY_TAG, lwoFloatSubChunk(0.5f))
        .subChunk("LUMI", lwoFloatSubChunk(1.0f))
        .subChunk("GLOS", lwoFloatSubChunk(0.25f))
        .subChunk("TRAN", lwoFloatSubChunk(0.25f))
        .subChunk("XXXX", lwoFloatSubChunk(9.0f));
    // A Shift-JIS tag and surface name (code page 932 "テ").
    const std::string name = "\x83\x65";
    LwoFile file;
    file.chunk("TAGS", lwoTags({name}))
        .chunk("LAYR", lwoLayer(0))
        .chunk("PNTS", lwoPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .chunk("POLS", lwoFaces({{0, 1, 2}}))
        .chunk("PTAG", lwoPolygonTags("SURF", {{0, 0}}))
        .chunk("SURF", lwoSurface(name, subChunks));
    ModelData model;
    ASSERT_TRUE(readLwo(file.bytes(), model).read);
    ASSERT_EQ(model.groupCount(), 1);
    const ModelData::Group& group = *model.groupAt(0);
    EXPECT_EQ(group.name, u"テ");
    EXPECT_FLOAT_EQ(group.alpha, 0.75f);
    EXPECT_EQ(group.blendMode, 0); // the conversion picks the alpha preset
    const ModelData::Material& material = *model.materialAt(group.materialIndex);
    EXPECT_EQ(material.name, u"テ");
    EXPECT_EQ(material.ambient, (ModelData::Float4{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(material.diffuse, (ModelData::Float4{0.25f, 0.125f, 0.5f, 1.0f}));
    EXPECT_EQ(material.specular, (ModelData::Float4{0.25f, 0.25f, 0.25f, 1.0f}));
    EXPECT_EQ(material.emissive, (ModelData::Float4{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(material.shininess, 0.25f);
    EXPECT_EQ(material.textureCount, 0u);
}

// Two orders matter here: textures are sorted by ordinal string, while the blend mode follows the
// last block in the file. The ordinals sort as unsigned bytes; as a signed char 0x80 would be
// negative and come first.
TEST(LwoReader, ImageMapsGiveTexturesByOrdinalWithWrapAndBlend) {
    LwoBytes subChunks;
    // The last two arguments are the horizontal and vertical wrap. Here 2 and 1 differ, which logs
    // the warning once, and the horizontal value wins, giving mirror.
    subChunks.subChunk("BLOK", lwoImageMapBlock("\x80", 7, 1, 2, 1))
        .subChunk("BLOK", lwoImageMapBlock("\x10", 5, 2, 0, 0))
        .subChunk("BLOK", lwoImageMapBlock("\x20", 5, 9, 1, 1));
    LwoFile file = lwoSingleSurfaceFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The helper has already written an empty surface "A"; the blocks of this later one are those
    // that reach the material. The clips come after the surface that refers to them, so their
    // paths can be matched only once both have been read.
    file.chunk("SURF", lwoSurface("A", subChunks))
        .chunk("CLIP", lwoStillClip(1, "images/sub\\mirror.png"))
        .chunk("CLIP", lwoStillClip(2, "C:/maps/clamp.png"));
    ModelData model;
    const LwoResult result = readLwo(file.bytes(), model);
    ASSERT_TRUE(result.read);
    const std::u16string wrapLine =
        u"画像マップの回り込み設定は縦横で同一にしてください（横設定が使われます）\n";
    EXPECT_EQ(result.log, LOG_START + wrapLine + LOG_END);
    const ModelData::Group& group = *model.groupAt(0);
    EXPECT_EQ(group.blendMode, 1); // the last block in file order: alpha
    const ModelData::Material& material = *model.materialAt(group.materialIndex);
    ASSERT_EQ(material.textureCount, 3u);
    struct Expected {
        const char16_t* path;
        std::uint8_t wrap;
    };
    // Ordinals 0x10, 0x20, 0x80; clip 9 does not exist.
    const Expected expected[] = {{u"clamp.png", RTexture::WRAP_CLAMP},
                                 {u"", RTexture::WRAP_REPEAT},
                                 {u"mirror.png", RTexture::WRAP_MIRROR}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const ModelData::Texture* texture = model.textureAt(material.textureIds[k]);
        // Must stop the test on null, as the next lines read through the pointer.
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->path, expected[k].path);
        EXPECT_EQ(texture->wrap, expected[k].wrap);
        EXPECT_EQ(texture->filter, RTexture::FILTER_LINEAR);
    }
}

// Points 1 and 3 occur only in a two-corner polygon, which yields no triangle, so they are dropped
// with it. The remaining points 0, 2 and 4 are renumbered 0, 1 and 2. Flag word 0xD is 0xF without
// 0x2: the winding still follows the file, and x keeps its sign.
TEST(LwoReader, PointsNoPolygonUsesAreDropped) {
    const LwoPointList points{{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {9, 9, 9}, {0, 1, 0}};
    ModelData model;
    ASSERT_TRUE(
        readLwo(lwoSingleSurfaceFile(points, {{0, 2, 4}, {1, 3}}).bytes(), model, 0xD).read);
    const ModelData::Group& group = *model.groupAt(0);
    EXPECT_EQ(group.positions, (std::vector<ModelData::Float3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(group.indices, (std::vector<std::uint16_t>{0, 1, 2}));
}

// Each case breaks one rule and names the lines the log must end with. A fault found inside a
// chunk ends with that chunk's tag line; faults in linking polygons, tags and surfaces have their
// own line and no tag line after it.
TEST(LwoReader, BrokenFilesFailWithTheirLogLines) {
    const LwoPointList triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::u16string lastLines;
    };
    std::vector<Case> cases;
    {
        // Points belong to a layer, so PNTS without a LAYR before it is refused.
        LwoFile file;
        file.chunk("PNTS", lwoPoints(triangle));
        cases.push_back({"points before a layer", file.bytes(), lwoTagLine(u"PNTS")});
    }
    {
        LwoFile file = lwoSingleSurfaceFile(triangle, {{0, 1, 2}});
        // Both maps are empty and their names differ; the second UV map is refused for existing at
        // all.
        file.chunk("VMAP", lwoUvMap("a", {})).chunk("VMAP", lwoUvMap("b", {}));
        cases.push_back({"second UV map", file.bytes(),
                         std::u16string(u"エラー：VMAP-TXUV:重複チャンク\n") +
                             u"マルチテクスチャには非対応です\n" + lwoTagLine(u"VMAP")});
    }
    {
        LwoFile file = lwoSingleSurfaceFile(triangle, {{0, 1, 2}});
        // Three points have the indices 0 to 2, so 3 is the first one out of range.
        file.chunk("VMAP", lwoUvMap("a", {{3, 0, 0}}));
        cases.push_back({"UV of a missing point", file.bytes(),
                         u"エラー：VMAP-TXUV:不正なインデックス番号\n" + lwoTagLine(u"VMAP")});
    }
    {
        LwoFile file;
        // The third argument overrides the size written in the chunk header: 400 bytes are
        // announced where three points take 3 * 12 = 36.
        file.chunk("LAYR", lwoLayer(0)).chunk("PNTS", lwoPoints(triangle), 400);
        cases.push_back({"chunk larger than the file", file.bytes(), lwoTagLine(u"PNTS")});
    }
    {
        LwoBytes colour;
        colour.vec12(1, 1, 1);
        LwoBytes subChunks;
        // Announces 200 bytes for a 12-byte colour. The log names SURF, the enclosing chunk, not
        // COLR.
        subChunks.subChunk("COLR", colour, 200);
        LwoFile file;
        file.chunk("SURF", lwoSurface("A", subChunks));
        cases.push_back({"sub-chunk larger than its surface", file.bytes(), lwoTagLine(u"SURF")});
    }
    {
        LwoBytes tags;
        // Four letters fill the chunk exactly with no terminating zero, so the string scan has to
        // stop at the chunk's end.
        tags.raw({'A', 'B', 'C', 'D'});
        LwoFile file;
        file.chunk("TAGS", tags);
        cases.push_back({"unterminated string", file.bytes(), lwoTagLine(u"TAGS")});
    }
    {
        LwoFile file;
        // Corner 3 is one past the last of three points, and the polygon chunk itself is refused,
        // before any group is built.
        file.chunk("LAYR", lwoLayer(0))
            .chunk("PNTS", lwoPoints(triangle))
            .chunk("POLS", lwoFaces({{0, 1, 3}}));
        cases.push_back({"polygon index past the points", file.bytes(), lwoTagLine(u"POLS")});
    }
    {
        LwoFile file;
        file.chunk("LAYR", lwoLayer(0))
            .chunk("PNTS", lwoPoints(triangle))
            .chunk("POLS", lwoFaces({{0, 1, 2}}))
            .chunk("PTAG", lwoPolygonTags("SURF", {{1, 0}}));
        cases.push_back({"tag of a missing polygon", file.bytes(),
                         u"エラー：サーフェイスのポリゴン番号が範囲外\n" + lwoTagLine(u"PTAG")});
    }
    {
        LwoFile file;
        file.chunk("LAYR", lwoLayer(0))
            .chunk("PNTS", lwoPoints(triangle))
            .chunk("POLS", lwoFaces({{0, 1, 2}}))
            .chunk("VMAD", lwoPolygonUvMap("uv", {{0, 0, 0, 0}}));
        cases.push_back(
            {"polygon UVs before a UV map", file.bytes(),
             std::u16string(u"VMAD-TXUV:POLSまたはVMAPチャンクが先行していない\n") +
                 u"※１頂点に対して複数のUVを共有させるなどした場合にこのエラーが発生します\n" +
                 lwoTagLine(u"VMAD")});
    }
    {
        LwoFile file;
        // There is no PTAG chunk, so the polygon never receives a surface tag although the tag
        // string and the surface both exist.
        file.chunk("TAGS", lwoTags({"A"}))
            .chunk("LAYR", lwoLayer(0))
            .chunk("PNTS", lwoPoints(triangle))
            .chunk("POLS", lwoFaces({{0, 1, 2}}))
            .chunk("SURF", lwoSurface("A"));
        cases.push_back({"untagged polygon", file.bytes(), u"タグIDエラー\n"});
    }
    {
        LwoFile file;
        // The counterpart of the case before: the polygon is tagged "A", but no SURF has that
        // name.
        file.chunk("TAGS", lwoTags({"A"}))
            .chunk("LAYR", lwoLayer(0))
            .chunk("PNTS", lwoPoints(triangle))
            .chunk("POLS", lwoFaces({{0, 1, 2}}))
            .chunk("PTAG", lwoPolygonTags("SURF", {{0, 0}}));
        cases.push_back({"tag without a surface", file.bytes(), u"サーフェイスIDエラー\n"});
    }
    {
        LwoFile file;
        // One point over the limit. Indices are 16 bits wide, so a vertex number cannot exceed
        // 65535.
        file.chunk("LAYR", lwoLayer(0))
            .chunk("PNTS", lwoPoints(LwoPointList(RLwoReader::MAX_LAYER_POINTS + 1)));
        cases.push_back({"layer past 65536 points", file.bytes(), lwoTagLine(u"PNTS")});
    }
    {
        // Exactly the limit, which PNTS accepts: the log ends with VMAD, not PNTS. The polygon UV
        // then needs a copy of point 0, and that would be vertex number 65536.
        LwoPointList points(RLwoReader::MAX_LAYER_POINTS);
        LwoFile file;
        file.chunk("LAYR", lwoLayer(0))
            .chunk("PNTS", lwoPoints(points))
            .chunk("POLS", lwoFaces({{0, 1, 2}}))
            .chunk("VMAP", lwoUvMap("uv", {}))
            .chunk("VMAD", lwoPolygonUvMap("uv", {{0, 0, 0, 0}}));
        cases.push_back({"polygon UV copy past 65536 points", file.bytes(), lwoTagLine(u"VMAD")});
    }
    {
        std::vector<std::uint8_t> bytes = lwoSingleSurfaceFile(triangle, {{0, 1, 2}}).bytes();
        // FORM, the size and LWO2 take four bytes each, so byte 11 is the final character of the
        // type.
        bytes[11] = '3';
        cases.push_back({"not LWO2", bytes, u"有効なLWO2ファイルではありません\n"});
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
        cases.push_back({"size field past the data", cut, u"有効なLWO2ファイルではありません\n"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelData model;
        const LwoResult result = readLwo(c.bytes, model);
        EXPECT_FALSE(result.read);
        // Without this guard a short log would make the size subtraction below wrap around, and
        // substr would throw. It also keeps the start line and the expected tail from overlapping.
        ASSERT_GE(result.log.size(), LOG_START.size() + c.lastLines.size());
        EXPECT_EQ(result.log.substr(0, LOG_START.size()), LOG_START);
        EXPECT_EQ(result.log.substr(result.log.size() - c.lastLines.size()), c.lastLines);
    }
}

// Unlike the broken files, these chunks are skipped with a message each and the read goes on. The
// messages appear in chunk order between the start and end lines, and the triangle read earlier
// keeps its three indices.
TEST(LwoReader, UnsupportedPolygonAndColourMapsAreSkippedWithTheirLine) {
    LwoBytes metaballs;
    metaballs.id("MBAL").u2(1).vx(0);
    LwoBytes colours;
    colours.id("RGB ").u2(3).s0("c").vx(0).vx(0).f4(1).f4(1).f4(1);
    LwoFile file = lwoSingleSurfaceFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    file.chunk("POLS", metaballs).chunk("VMAD", colours);
    ModelData model;
    const LwoResult result = readLwo(file.bytes(), model);
    ASSERT_TRUE(result.read);
    EXPECT_EQ(result.log, LOG_START + u"POLS-MBAL:メタボールのポリゴンは非対応です\n" +
                              u"VMAD-RGB :頂点カラーの頂点共有は非対応です\n" + LOG_END);
    EXPECT_EQ(model.groupAt(0)->indices.size(), 3u);
}

// Goes through the table's own functions instead of RLwoReader, so the model is known only by its
// interface, as it is to the loader.
TEST(LwoReader, RegisteredAsTheBuiltInLightWaveReader) {
    const ModelReaderTable readers = builtInModelReaders();
    ASSERT_TRUE(readers.readLightWave);
    const std::unique_ptr<ModelDataInterface> model = readers.createModelData();
    const std::vector<std::uint8_t> bytes =
        lwoSingleSurfaceFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}).bytes();
    EXPECT_TRUE(readers.readLightWave(*model, bytes.data(), bytes.size(), 0));
    EXPECT_EQ(model->groupCount(), 1);
}

// Seeds of the LightWave fuzz target: a flag byte, then the file.
TEST(LwoSeeds, WritesFuzzSeedsWhenAsked) {
    // Writing files is opt-in: without the variable the test skips and touches no folder.
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    LwoBytes colours;
    // A colour map per point: one point index, then the three floats. The VMAD form used in the
    // previous colour test has a polygon index in between.
    colours.id("RGB ").u2(3).s0("c").vx(3).f4(1).f4(0).f4(0);
    LwoBytes colour;
    colour.vec12(1.0f, 0.5f, 0.25f).vx(0);
    LwoBytes surface;
    surface.subChunk("COLR", colour)
        .subChunk("TRAN", lwoFloatSubChunk(0.25f))
        .subChunk("BLOK", lwoImageMapBlock("\x80", 5, 1, 2, 1));
    // Packs many chunk kinds into one accepted file: a quad and a triangle, two surfaces, one with
    // a Shift-JIS name, and a UV map beside a colour map. Point 1 is missing from the UV map and
    // gets its UV through the polygon map.
    LwoFile maps;
    maps.chunk("TAGS", lwoTags({"A", "\x83\x65"}))
        .chunk("LAYR", lwoLayer(0))
        .chunk("PNTS", lwoPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}))
        .chunk("POLS", lwoFaces({{0, 1, 2, 3}, {1, 4, 2}}))
        .chunk("PTAG", lwoPolygonTags("SURF", {{0, 0}, {1, 1}}))
        .chunk("VMAP", lwoUvMap("uv", {{0, 0.25f, 0.75f}, {2, 0.5f, 0.5f}}))
        .chunk("VMAP", colours)
        .chunk("VMAD", lwoPolygonUvMap("uv", {{1, 1, 0.1f, 0.2f}}))
        .chunk("SURF", lwoSurface("A", surface))
        .chunk("SURF", lwoSurface("\x83\x65", {}))
        .chunk("CLIP", lwoStillClip(1, "images/a.png"));
    struct Seed {
        const char* name;
        std::uint8_t flags;
        std::vector<std::uint8_t> file;
    } seeds[] = {
        {"surfaces_maps", 0x0, maps.bytes()},
        {"triangle_flags_f", 0xF,
         lwoSingleSurfaceFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}).bytes()},
    };
    namespace fs = std::filesystem;
    for (const Seed& seed : seeds) {
        ModelData model;
        // A seed is written only after the reader has accepted it, so a change that breaks a seed
        // shows here rather than in the fuzz corpus.
        ASSERT_TRUE(readLwo(seed.file, model, seed.flags).read) << seed.name;
        const fs::path path = fs::path(folder) / "lwo_reader" / seed.name;
        fs::create_directories(path.parent_path());
        // Binary mode keeps bytes equal to a newline from being translated on Windows, which would
        // shift everything after them.
        std::ofstream out(path, std::ios::binary);
        // The flag word is stored as a single byte, enough for the values 0 and 0xF used here.
        out.put(static_cast<char>(seed.flags));
        out.write(reinterpret_cast<const char*>(seed.file.data()),
                  static_cast<std::streamsize>(seed.file.size()));
    }
}

namespace {

// Runs files through loadModel() with the built-in readers, over the data files and resource
// loader of the base fixture.
class LwoModelLoad : public ResourceLoaderTest {
protected:
    // The base fixture is set up first and torn down last, so the resource loader outlives the
    // nodes and the textures they hold.
    void SetUp() override {
        ResourceLoaderTest::SetUp();
        parent = RRef<RNode>(new RNode);
        registerModelReaders(builtInModelReaders());
    }
    void TearDown() override {
        // Registration outlasts the fixture object, so an empty table is put back to keep later
        // tests from finding these readers.
        registerModelReaders({});
        releaseNodeTree(parent);
        ResourceLoaderTest::TearDown();
    }
    bool load(std::u16string_view path, std::uint32_t flags = 0) {
        return loadModel(path, flags, *parent, 1, true, FILE_MODE_SOURCE_BASE, nullptr, 0, 0,
                         nullptr);
    }
    // The cast is unchecked: it relies on the loader adding nothing but mesh nodes below parent.
    // The pointers do not own the nodes and become invalid once the tree is released.
    std::vector<RMeshNode*> meshNodes() const {
        std::vector<RMeshNode*> nodes;
        for (RNode* c = parent->firstChildNode(); c; c = c->nextSiblingNode())
            nodes.push_back(static_cast<RMeshNode*>(c));
        return nodes;
    }
    // Receives the loaded nodes. A test may release it and put in a new one, since TearDown()
    // releases whichever node is held at the end.
    RRef<RNode> parent;
};

} // namespace

TEST_F(LwoModelLoad, LoadsThroughTheRegisteredReaderWithItsImageMap) {
    LwoBytes subChunks;
    subChunks.subChunk("TRAN", lwoFloatSubChunk(0.25f))
        .subChunk("BLOK", lwoImageMapBlock("\x80", 0, 1, 1, 1));
    LwoFile file = lwoSingleSurfaceFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The stored path is an absolute one from the modelling machine. Only skin.png is kept, and
    // the image is found beside the model in the models folder.
    file.chunk("SURF", lwoSurface("A", subChunks))
        .chunk("CLIP", lwoStillClip(1, "D:\\work\\images\\skin.png"));
    const std::vector<std::uint8_t> bytes = file.bytes();
    // Built from iterators because the file contains zero bytes, at which a C string would end.
    putData("models/m.lwo", std::string(bytes.begin(), bytes.end()));
    putData("models/skin.png", pngFile(4, 4));
    ASSERT_TRUE(load(u"/models/m.lwo"));
    const std::vector<RMeshNode*> nodes = meshNodes();
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_TRUE(nodes[0]->texture());
    // Matches the 4 by 4 image stored above, which shows that this very file was loaded.
    EXPECT_EQ(nodes[0]->texture()->imageWidth(), 4);
    // Transparency 0.25 leaves alpha 0.75, drawn with the alpha preset.
    EXPECT_EQ(nodes[0]->blendPreset(), 1);

    // A file the reader refuses fails the load and adds nothing.
    std::vector<std::uint8_t> broken = bytes;
    // Drops two bytes while the size in the FORM header stays, so the header announces more data
    // than there is.
    broken.resize(broken.size() - 2);
    putData("models/bad.lwo", std::string(broken.begin(), broken.end()));
    // The nodes of the first load have to go; otherwise the final check would find them and could
    // not tell what the failed load added.
    releaseNodeTree(parent);
    parent = RRef<RNode>(new RNode);
    EXPECT_FALSE(load(u"/models/bad.lwo"));
    EXPECT_TRUE(meshNodes().empty());
}
