// The LightWave object reader: an LWO2 file (an IFF "FORM", big-endian) held in memory becomes
// polygon groups, materials and texture records of a ModelData. Layers give points, polygons,
// one UV map and one vertex-colour map each (per-polygon UVs copy their points); surfaces give
// materials and their image maps texture records; each run of polygons that share a surface
// becomes one group. What the reader refuses or passes over it reports in its message log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/model_data.h"

// The line every read's message log starts with; the lines after it report on the read.
inline constexpr char16_t LWO_LOG_START[] = u"LWO読み取り開始：\n";

// The tag of a surface's specularity sub-chunk, spelt out by its letters.
inline constexpr char LWO_SPECULARITY_TAG[5] = {'S', 'P', 'E', 'C', '\0'};

class RLwoReader {
public:
    // A layer's points are addressed by 16-bit indices in the groups' triangle lists.
    static constexpr std::size_t MAX_LAYER_POINTS = ModelData::MAX_GROUP_VERTICES;
    // Names and paths are cut to this many UTF-16 units.
    static constexpr std::size_t MAX_NAME_LENGTH = 1023;
    // A polygon without a PTAG surface entry.
    static constexpr std::uint32_t NO_TAG = 0xFFFFFFFFu;

    struct PolygonData {
        std::vector<std::uint32_t> vertices;
        std::int32_t smoothingGroup = -1;
        std::uint32_t surfaceTag = NO_TAG;
    };

    struct LayerData {
        std::uint32_t number = 0;
        std::vector<ModelData::Float3> points;
        std::vector<ModelData::Float4> colors; // parallel to points once a colour map was read
        std::vector<ModelData::Float2> uvs;    // parallel to points once a UV map was read
        std::vector<PolygonData> polygons;
    };

    struct TextureData {
        std::string ordinal; // compared byte by byte
        std::uint32_t blockType = 0;
        std::uint16_t opacityType = 0;
        std::uint32_t clipIndex = 0;
        std::uint16_t wrapWidth = 1; // 0 or 3 clamp, 2 mirror, other values repeat
        std::uint16_t wrapHeight = 1;
    };

    struct SurfaceData {
        std::u16string name;
        ModelData::Float3 color{0.78431f, 0.78431f, 0.78431f};
        float diffuse = 1.0f;
        float luminosity = 0.0f;
        float specular = 0.0f;
        float glossiness = 0.4f;
        float transparency = 0.0f;
        std::int32_t materialIndex = -1;
        std::vector<TextureData> textureBlocks; // image maps only
    };

    struct ClipData {
        std::uint32_t index = 0;
        std::u16string fileName;
    };

    explicit RLwoReader(ModelData& model);
    RLwoReader(const RLwoReader&) = delete;
    RLwoReader& operator=(const RLwoReader&) = delete;

    // Reads the whole file into the model data; true on success. Groups and materials made
    // before a failure stay in the model data.
    bool read(const std::uint8_t* data, std::size_t size, std::uint32_t flags);
    // What the last read reported, one line per message.
    const std::u16string& messageLog() const { return m_log; }

private:
    class Cursor;

    bool readChunk(std::uint32_t id, Cursor& chunk);
    bool readLayer(Cursor& chunk);
    bool readPoints(Cursor& chunk);
    bool readPolygons(Cursor& chunk);
    bool readTags(Cursor& chunk);
    bool readPolygonTags(Cursor& chunk);
    bool readVertexMap(Cursor& chunk);
    bool readUvMap(Cursor& entries, std::uint16_t dimension);
    bool readColorMap(Cursor& entries, std::uint16_t dimension, bool withAlpha);
    bool readPolygonVertexMap(Cursor& chunk);
    bool readSurface(Cursor& chunk);
    bool readSurfaceBlock(Cursor& block, SurfaceData& surface);
    bool readClip(Cursor& chunk);
    bool convertLayer(LayerData& layer);
    void convertSurface(SurfaceData& surface);
    void log(const char16_t* line) { m_log += line; }

    ModelData& m_model;
    std::u16string m_log;
    std::uint32_t m_flags = 0;
    bool m_keepV = false;
    bool m_negateX = false;
    bool m_keepZ = false;
    bool m_keepWinding = false;
    LayerData* m_currentLayer = nullptr;
    std::map<std::uint32_t, std::unique_ptr<LayerData>> m_layers;
    std::vector<std::u16string> m_tags;
    std::map<std::uint32_t, ClipData> m_clips;
    std::map<std::u16string, SurfaceData> m_surfaces;
};

// The model readers' LightWave entry: false when model is not a ModelData or the read fails.
bool readLightWave(ModelDataInterface& model, const std::uint8_t* data, std::size_t size,
                   std::uint32_t flags);
