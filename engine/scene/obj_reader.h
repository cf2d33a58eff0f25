// The Wavefront OBJ reader and the MTL material library reader: OBJ text into the polygon
// groups of a ModelData (every face vertex a vertex of its own), then the library's materials,
// the groups' material indices and the merge of groups by material.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/model_data.h"

// Model load flag bits the OBJ reader understands (the rest belong to the loader).
constexpr std::uint32_t OBJ_KEEP_TEXCOORD_V = 0x1; // clear: every v becomes 1 - v
constexpr std::uint32_t OBJ_NEGATE_X = 0x2;
constexpr std::uint32_t OBJ_NEGATE_Z = 0x4;
constexpr std::uint32_t OBJ_REVERSE_WINDING = 0x8; // fan triangles reversed

// One reader serves one model load: readObj once, then readMtl at most once.
class RObjReader {
public:
    // A face has at most this many vertices; the rest of its line is passed over.
    static constexpr std::size_t MAX_FACE_VERTICES = 32;

    RObjReader() = default;
    ~RObjReader();
    RObjReader(const RObjReader&) = delete;
    RObjReader& operator=(const RObjReader&) = delete;

    // The model data the reader fills: its own unless pointed elsewhere (null: its own again).
    void useModelData(ModelData* model) { m_model = model ? model : &m_ownModel; }
    ModelData& modelData() { return *m_model; }

    // Reads OBJ text into the model data and answers the material library path that the last
    // "mtllib" names, as the file gives it, decoded from Shift-JIS (empty for none); the caller
    // resolves it. Malformed directives end their face or fill nothing; nothing fails.
    std::u16string readObj(const std::uint8_t* bytes, std::size_t count, std::u16string_view path,
                           std::uint32_t flags);
    // Reads MTL text: materials by "newmtl", their colours, shininess and "map_Kd" texture
    // (the path as the file gives it, decoded; the loader looks for it beside the library
    // first); then every group whose "usemtl" names a material takes its index, and groups
    // are merged by material.
    void readMtl(const std::uint8_t* bytes, std::size_t count);

    const std::u16string& materialLibraryPath() const { return m_libraryPath; }

private:
    ModelData m_ownModel;
    ModelData* m_model = &m_ownModel;
    std::u16string m_libraryPath;
    std::uint32_t m_flags = 0;
};

// The registered reader entries over the loader's model data (nothing is read when it is not a
// ModelData).
std::u16string readObjModel(ModelDataInterface& model, const std::uint8_t* bytes, std::size_t count,
                            std::u16string_view path, std::uint32_t flags);
void readMtlLibrary(ModelDataInterface& model, const std::uint8_t* bytes, std::size_t count);
