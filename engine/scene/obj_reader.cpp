// Reads OBJ and MTL text through the OBJ tokenizer into ModelData.
#include "engine/scene/obj_reader.h"

#include <array>
#include <charconv>
#include <vector>

#include "engine/core/obj_text_source.h"
#include "engine/core/text_encoding.h"

namespace {

using Float2 = ModelData::Float2;
using Float3 = ModelData::Float3;

// The rest of the line after a keyword, from its first non-blank character up to CR, LF or the
// end of the text (inner and trailing blanks kept), as the file's bytes; the line end is left
// for the tokenizer.
std::string readObjLineArgument(ObjTextSource& source) {
    std::string argument;
    for (std::int32_t c = source.nextChar();; c = source.getChar()) {
        if (c == -1)
            return argument;
        if (c == '\r' || c == '\n') {
            source.pushBack(c);
            return argument;
        }
        // A value above 0xFF packs a two-byte character, lead byte high. It is split again so that
        // decodeObjText gets the bytes in file order: 0x8341 becomes 0x83, 0x41.
        if (c > 0xFF) {
            argument.push_back(static_cast<char>(c >> 8));
            if ((c & 0xFF) != 0) // a lead byte that ends the text comes alone
                argument.push_back(static_cast<char>(c & 0xFF));
        } else {
            argument.push_back(static_cast<char>(c));
        }
    }
}

// Names and paths are code page 932 text whatever the locale.
std::u16string decodeObjText(std::string_view bytes) {
    std::u16string text;
    decodeToWide(text, bytes.data(), bytes.size(), TEXT_ENCODING_SHIFT_JIS);
    return text;
}

// A 1-based index token against count entries: the 0-based index, or -1.
std::int64_t objIndex(const ObjToken& token, std::size_t count) {
    if (token.kind != OBJ_TOKEN_INTEGER)
        return -1;
    std::int64_t value = 0;
    const char* end = token.text.data() + token.text.size();
    const auto [last, error] = std::from_chars(token.text.data(), end, value);
    // The whole token must be a number within 1..count. With count 3, "3" gives 2, while "0", "4"
    // and "-1" give -1. Testing value < 1 first keeps the unsigned cast from seeing a negative.
    if (error != std::errc() || last != end || value < 1 ||
        static_cast<std::uint64_t>(value) > count)
        return -1;
    return value - 1;
}

// One corner of a face with its indices already resolved to values. A missing normal or texture
// coordinate stays zero, and its flag stays false.
struct ObjFaceVertex {
    Float3 position{};
    Float3 normal{};
    Float2 texCoord{};
    bool hasNormal = false;
    bool hasTexCoord = false;
};

// NONE means the index was left out and the vertex is still good; BAD means an integer was there
// but out of range, which ends the face's vertex list.
enum class ObjIndexRead { NONE, FOUND, BAD };

// After a slash: the index that follows at once (a blank after the slash means none); a
// token that is no integer is pushed back.
ObjIndexRead readObjSlashIndex(ObjTextSource& source, std::size_t count, std::int64_t& index) {
    const std::int32_t c = source.getChar();
    if (c == ' ')
        return ObjIndexRead::NONE;
    // The character may be the start of an index or a second slash. For "5//7" it is that slash:
    // it goes back, is read as a slash token, goes back again, and faceVertex then finds it before
    // the normal index 7.
    if (c != -1)
        source.pushBack(c);
    const ObjToken token = source.nextToken();
    if (token.kind != OBJ_TOKEN_INTEGER) {
        source.pushBack(token);
        return ObjIndexRead::NONE;
    }
    index = objIndex(token, count);
    return index < 0 ? ObjIndexRead::BAD : ObjIndexRead::FOUND;
}

// Turns one OBJ text into groups of the model in a single pass. run hands each word to directive,
// which collects positions, texture coordinates and normals or changes the current group; face
// copies the values its indices name into that group. The model and source are held by reference
// and must outlive the parser.
class ObjParser {
public:
    ObjParser(ModelData& model, ObjTextSource& source, std::uint32_t flags)
        : m_model(model), m_source(source), m_flags(flags) {
        m_positions.reserve(1024);
        m_texCoords.reserve(1024);
        m_normals.reserve(1024);
        // Faces may come before any "g" or "usemtl", so an unnamed group is current from the
        // start.
        m_current = m_model.addGroup(u"");
    }

    std::u16string run() {
        for (;;) {
            const ObjToken token = m_source.nextToken();
            if (token.kind == OBJ_TOKEN_END)
                break;
            // Numbers, slashes and line ends that no directive consumed fall through here and are
            // ignored.
            if (token.kind == OBJ_TOKEN_WORD)
                directive(token.text);
        }
        m_source.clearQueue();
        return m_libraryPath;
    }

private:
    void directive(const std::string& word) {
        if (word == "v") {
            // The sign flags apply as positions are stored, so faces copy values that are already
            // flipped.
            Float3 p = readFloat3();
            if (m_flags & OBJ_NEGATE_X)
                p[0] = -p[0];
            if (m_flags & OBJ_NEGATE_Z)
                p[2] = -p[2];
            m_positions.push_back(p);
        } else if (word == "vt") {
            m_texCoords.push_back(readFloat3());
        } else if (word == "vn") {
            m_normals.push_back(readFloat3());
        } else if (word == "f") {
            face();
        } else if (word == "g") {
            std::u16string name = decodeObjText(readObjLineArgument(m_source));
            if (name.empty())
                name = u"group";
            // A new group starts only once the current one has faces; until then "g" just renames
            // it. "g a", "g b" and then a face give one group "b", with no empty "a" left behind.
            const ModelData::Group* group = m_model.groupAt(m_current);
            if (group && !group->indices.empty())
                startGroup(name, std::string());
            else
                m_model.renameGroup(m_current, name);
        } else if (word == "usemtl") {
            // The material splits the group only if it already has faces under a different,
            // non-empty material name; the new group is then named after the material. Otherwise
            // the current group just takes the name. It is kept as raw bytes and decoded in
            // readMtl.
            const std::string material = readObjLineArgument(m_source);
            const ModelData::Group* group = m_model.groupAt(m_current);
            if (group && !group->indices.empty() && !group->materialName.empty() &&
                group->materialName != material)
                startGroup(decodeObjText(material), material);
            // Looked up again because startGroup may have changed m_current.
            if (ModelData::Group* current = m_model.groupAt(m_current))
                current->materialName = material;
        } else if (word == "mtllib") {
            // The whole rest of the line is one path, spaces included, and a later "mtllib"
            // replaces an earlier one.
            m_libraryPath = decodeObjText(readObjLineArgument(m_source));
        } else {
            // "o", "s" and the like: their arguments could read as directives.
            m_source.skipToLineEnd();
        }
    }

    Float3 readFloat3() {
        Float3 values{};
        m_source.readFloats(values.data(), values.size());
        return values;
    }

    // A new current group; when it cannot be made, the old one stays current.
    void startGroup(std::u16string_view name, const std::string& materialName) {
        const std::int32_t index = m_model.addGroup(name);
        if (index < 0)
            return;
        m_current = index;
        m_model.groupAt(index)->materialName = materialName;
    }

    // One face vertex; false when the face ends before it.
    bool faceVertex(ObjFaceVertex& vertex) {
        ObjToken token = m_source.nextToken();
        // The token goes back so that skipToLineEnd in face meets the end of this line and does
        // not run on into the next.
        if (token.kind == OBJ_TOKEN_LINE_END || token.kind == OBJ_TOKEN_END) {
            m_source.pushBack(token);
            return false;
        }
        // Indices are checked against the positions read so far, so a face can only name vertices
        // that stand above it in the text.
        const std::int64_t position = objIndex(token, m_positions.size());
        if (position < 0)
            return false;
        vertex.position = m_positions[static_cast<std::size_t>(position)];
        token = m_source.nextToken();
        // With "f 1 2 3" the token after "1" is already the next vertex's index, so it is put back
        // for the next call.
        if (token.kind != OBJ_TOKEN_SLASH) {
            m_source.pushBack(token);
            return true;
        }
        std::int64_t index = 0;
        switch (readObjSlashIndex(m_source, m_texCoords.size(), index)) {
        case ObjIndexRead::BAD:
            return false;
        case ObjIndexRead::FOUND: {
            const Float3& t = m_texCoords[static_cast<std::size_t>(index)];
            // V is flipped unless the flag keeps it: 0.25 becomes 0.75. The third stored component
            // is not used.
            vertex.texCoord = {t[0], (m_flags & OBJ_KEEP_TEXCOORD_V) ? t[1] : 1.0f - t[1]};
            vertex.hasTexCoord = true;
            break;
        }
        case ObjIndexRead::NONE:
            break;
        }
        token = m_source.nextToken();
        if (token.kind != OBJ_TOKEN_SLASH) {
            m_source.pushBack(token);
            return true;
        }
        switch (readObjSlashIndex(m_source, m_normals.size(), index)) {
        case ObjIndexRead::BAD:
            return false;
        case ObjIndexRead::FOUND:
            vertex.normal = m_normals[static_cast<std::size_t>(index)];
            vertex.hasNormal = true;
            break;
        case ObjIndexRead::NONE:
            break;
        }
        return true;
    }

    void face() {
        std::array<ObjFaceVertex, RObjReader::MAX_FACE_VERTICES> vertices;
        std::size_t count = 0;
        // A vertex that fails partway is not counted, so whatever it left in its slot is never
        // read. Vertices before it still form the face; those after it, or beyond
        // MAX_FACE_VERTICES, are skipped with the rest of the line.
        while (count < vertices.size() && faceVertex(vertices[count]))
            ++count;
        m_source.skipToLineEnd();
        if (count == 0)
            return;
        ModelData::Group* group = m_model.groupAt(m_current);
        if (!group)
            return;
        // 16-bit indices: a full group goes on in a new one with the same name and material.
        if (group->vertexCount() + count > ModelData::MAX_GROUP_VERTICES) {
            // Name and material are copied before the model gains a group, and the group pointer
            // is fetched anew afterwards, so nothing relies on the old pointer across the add.
            const std::u16string name = group->name;
            const std::string material = group->materialName;
            const std::int32_t before = m_current;
            startGroup(name, material);
            // An unchanged m_current means no group could be added. The face is dropped, since
            // adding it to the full group would exceed the vertex limit.
            if (m_current == before)
                return;
            group = m_model.groupAt(m_current);
        }
        std::array<std::uint16_t, RObjReader::MAX_FACE_VERTICES> indices{};
        bool anyNormal = false;
        bool anyTexCoord = false;
        for (std::size_t i = 0; i < count; ++i) {
            const ObjFaceVertex& v = vertices[i];
            // Taken before the push, so it is the new vertex's own slot. Vertices are not shared
            // between faces: in a group holding 4, a triangle gets 4, 5 and 6.
            indices[i] = static_cast<std::uint16_t>(group->positions.size());
            group->positions.push_back(v.position);
            // Normals and texture coordinates are pushed even when absent, as zeros, so that one
            // index fits all three arrays.
            group->normals.push_back(v.normal);
            group->texCoordSets[0].push_back(v.texCoord);
            anyNormal = anyNormal || v.hasNormal;
            anyTexCoord = anyTexCoord || v.hasTexCoord;
        }
        appendTriangleFan(*group, indices.data(), count, (m_flags & OBJ_REVERSE_WINDING) != 0);
        group->hasNormals = anyNormal;
        group->texCoordSetCount = anyTexCoord ? 1 : 0;
        group->colorSetCount = 0;
        group->influenceCount = 0;
    }

    ModelData& m_model;
    ObjTextSource& m_source;
    std::uint32_t m_flags;
    std::int32_t m_current = -1;
    // These three lists run through the whole text and are not reset by a new group, because OBJ
    // indices count from the start of the file.
    std::vector<Float3> m_positions;
    std::vector<Float3> m_texCoords;
    std::vector<Float3> m_normals;
    std::u16string m_libraryPath;
};

void readMtlDirectives(ModelData& model, ObjTextSource& source) {
    std::int32_t current = -1;
    for (;;) {
        const ObjToken token = source.nextToken();
        if (token.kind == OBJ_TOKEN_END)
            break;
        if (token.kind != OBJ_TOKEN_WORD)
            continue;
        if (token.text == "newmtl") {
            current = model.getOrAddMaterial(decodeObjText(readObjLineArgument(source)));
            continue;
        }
        // Looked up for each statement by index, so no pointer is held while "newmtl" adds
        // materials. Statements with no current material are skipped to the line end.
        ModelData::Material* material = model.materialAt(current);
        if (!material) {
            source.skipToLineEnd();
        } else if (token.text == "Ka") {
            source.readFloats(material->ambient.data(), material->ambient.size());
        } else if (token.text == "Kd") {
            source.readFloats(material->diffuse.data(), material->diffuse.size());
        } else if (token.text == "Ks") {
            source.readFloats(material->specular.data(), material->specular.size());
        } else if (token.text == "Ns") {
            float n = 0.0f;
            source.readFloats(&n, 1);
            // Maps 0..1000 onto 0..128: 250 gives 32 and 1000 gives 128. Values outside that range
            // are not clamped.
            material->shininess = n / 1000.0f * 128.0f;
        } else if (token.text == "map_Kd") {
            const std::u16string path = decodeObjText(readObjLineArgument(source));
            const std::int32_t texture = model.getOrAddTexture(path, nullptr);
            // When no texture can be had, the material keeps the texture settings it had.
            if (texture != -1) {
                material->textureCount = 1;
                material->textureIds[0] = texture;
            }
        } else {
            // Other statements ("map_Bump", "illum", ...) may carry words that read as ours.
            source.skipToLineEnd();
        }
    }
    source.clearQueue();
}

} // namespace

RObjReader::~RObjReader() {
    m_libraryPath.clear();
    m_ownModel.clear();
}

// The vertex lists last only for this call; the groups and their material names stay in the model,
// where readMtl picks them up. The result is empty when the text names no library.
std::u16string RObjReader::readObj(const std::uint8_t* bytes, std::size_t count,
                                   std::u16string_view /*path*/, std::uint32_t flags) {
    m_flags = flags;
    ObjTextSource source(bytes, count);
    m_libraryPath = ObjParser(*m_model, source, flags).run();
    return m_libraryPath;
}

// Call it after readObj on the same model: the links are made from the material names the groups
// already carry.
void RObjReader::readMtl(const std::uint8_t* bytes, std::size_t count) {
    ObjTextSource source(bytes, count);
    readMtlDirectives(*m_model, source);
    for (std::int32_t i = 0; i < m_model->groupCount(); ++i) {
        ModelData::Group* group = m_model->groupAt(i);
        if (group->materialName.empty())
            continue;
        // Materials are stored under decoded names while groups hold raw bytes, so the same
        // decoding is needed for the two to match. A name that is not found leaves materialIndex
        // as it was.
        const std::int32_t material = m_model->findMaterial(decodeObjText(group->materialName));
        if (material >= 0)
            group->materialIndex = material;
    }
    // Comes last so that merging sees the material indices just set.
    m_model->mergeGroups();
}

std::u16string readObjModel(ModelDataInterface& model, const std::uint8_t* bytes, std::size_t count,
                            std::u16string_view path, std::uint32_t flags) {
    // Only a ModelData can be filled. Any other implementation is left untouched and gives an
    // empty path, the same result as a text without "mtllib".
    auto* data = dynamic_cast<ModelData*>(&model);
    if (!data)
        return {};
    RObjReader reader;
    reader.useModelData(data);
    return reader.readObj(bytes, count, path, flags);
}

void readMtlLibrary(ModelDataInterface& model, const std::uint8_t* bytes, std::size_t count) {
    auto* data = dynamic_cast<ModelData*>(&model);
    if (!data)
        return;
    // A fresh reader is enough, since what links the two steps lives in the model and not in the
    // reader.
    RObjReader reader;
    reader.useModelData(data);
    reader.readMtl(bytes, count);
}
