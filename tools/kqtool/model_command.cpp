#include "tools/kqtool/model_command.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/mem_block.h"
#include "engine/core/utf.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/lwo_reader.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_index_reader.h"
#include "platform/native_file.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;

// The graphics state the loaders build meshes and textures in, with no window: capabilities of
// no context at all (no buffer objects, no programs, the default texture size limit), so the
// buffers and textures stay in memory and nothing calls GL. The registered readers are
// withdrawn and the built resources released when the command ends.
class HeadlessGraphics {
public:
    // folder becomes the read-only data root searched first, so the model and every file it
    // names are read from the model's own folder and never above it.
    explicit HeadlessGraphics(const std::u16string& folder) {
        if (RFileSystem* files = fileSystem()) {
            m_savedDataRoot2 = files->dataRoot2();
            files->setDataRoot2(folder);
        }
        m_savedCapabilities = glCapabilities();
        recordGlCapabilities(makeGlCapabilities(nullptr, nullptr, 0, false));
        m_graphics.setTextureReleaseDelay(1);
        m_graphics.initResources(nullptr);
        registerModelReaders(builtInModelReaders());
    }
    ~HeadlessGraphics() {
        registerModelReaders({});
        m_graphics.releaseResources();
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        recordGlCapabilities(m_savedCapabilities);
        if (RFileSystem* files = fileSystem())
            files->setDataRoot2(m_savedDataRoot2);
    }
    HeadlessGraphics(const HeadlessGraphics&) = delete;
    HeadlessGraphics& operator=(const HeadlessGraphics&) = delete;

private:
    std::u16string m_savedDataRoot2;
    GlCapabilities m_savedCapabilities;
    RGraphicsSystem m_graphics;
};

const char* nodeTypeName(std::uint8_t type) {
    switch (type) {
    case RNode::TYPE_NULL:
        return "node";
    case RNode::TYPE_MESH:
        return "mesh";
    case RNode::TYPE_MODEL:
        return "model";
    case RNode::TYPE_PARTICLE_EMITTER:
        return "emitter";
    case RNode::TYPE_CAMERA:
        return "camera";
    case RNode::TYPE_LIGHT:
        return "light";
    case RNode::TYPE_SCENE:
        return "scene";
    case RNode::TYPE_WORLD:
        return "world";
    case RNode::TYPE_RENDER_TARGET:
        return "render-target";
    default:
        return "other";
    }
}

// Shortest "%g" form; a negative zero prints as 0.
std::string formatFloat(float value) {
    if (value == 0.0f)
        value = 0.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

struct TreeTotals {
    std::uint32_t meshes = 0;
    std::uint64_t vertices = 0;
    std::uint64_t triangles = 0;
};

// One line a node, indented two spaces a level: "<type>" and, for a mesh node,
// "vertices V triangles T materials M bounds minX minY minZ maxX maxY maxZ" (bounds "empty"
// for an empty box). Children follow in the tree's order.
void printTree(const RNode& node, int depth, std::ostream& out, TreeTotals& totals) {
    out << std::string(std::size_t(depth) * 2, ' ') << nodeTypeName(node.nodeType());
    if (node.nodeType() == RNode::TYPE_MESH) {
        const auto& mesh = static_cast<const RMeshNode&>(node);
        std::uint32_t vertices = 0;
        std::uint32_t indices = 0;
        Aabb bounds;
        if (const RRef<RMesh>& m = mesh.mesh()) {
            if (m->vertexBuffer())
                vertices = m->vertexBuffer()->storage().vertexCount;
            if (m->indexBuffer())
                indices = m->indexBuffer()->storage().usedCount;
            bounds = m->bounds();
        }
        out << " vertices " << vertices << " triangles " << indices / 3 << " materials "
            << (mesh.material() ? 1 : 0) << " bounds ";
        if (bounds.minimum.x > bounds.maximum.x || bounds.minimum.y > bounds.maximum.y ||
            bounds.minimum.z > bounds.maximum.z)
            out << "empty";
        else
            out << formatFloat(bounds.minimum.x) << ' ' << formatFloat(bounds.minimum.y) << ' '
                << formatFloat(bounds.minimum.z) << ' ' << formatFloat(bounds.maximum.x) << ' '
                << formatFloat(bounds.maximum.y) << ' ' << formatFloat(bounds.maximum.z);
        ++totals.meshes;
        totals.vertices += vertices;
        totals.triangles += indices / 3;
    }
    out << "\n";
    for (const RNode* child = node.firstChildNode(); child; child = child->nextSiblingNode())
        printTree(*child, depth + 1, out, totals);
}

// What the LightWave reader reports on a file it refuses, one message a line (its log after
// the opening line); empty when it reads the file after all or the file cannot be read.
std::vector<std::string> lightWaveRefusal(const fs::path& path) {
    std::string problem;
    const RRef<RMemBlock> block = readHostInput(path, 16, 0, UINT32_MAX, problem);
    if (!block)
        return {};
    ModelData model;
    RLwoReader reader(model);
    if (reader.read(block->data(), block->size(), 0))
        return {};
    std::u16string_view log = reader.messageLog();
    if (log.starts_with(LWO_LOG_START))
        log.remove_prefix(std::char_traits<char16_t>::length(LWO_LOG_START));
    std::vector<std::string> lines;
    while (!log.empty()) {
        const std::size_t end = std::min(log.find(u'\n'), log.size());
        if (end > 0)
            lines.push_back(utf16ToUtf8(log.substr(0, end)));
        log.remove_prefix(std::min(end + 1, log.size()));
    }
    return lines;
}

// Builds every group of a scene index under root; false for a block the reader refuses.
bool loadSceneIndex(const fs::path& path, const RRef<RNode>& root, bool& incomplete,
                    std::string& why) {
    RRef<RMemBlock> block = readHostInput(path, 16, 0, UINT32_MAX, why);
    if (!block)
        return false;
    SceneIndexReader reader;
    if (!reader.init(block)) {
        why = "not a scene index: its header does not fit the file";
        return false;
    }
    for (std::uint32_t g = 0; g < reader.groupCount(); ++g)
        if (!reader.buildGroupNodes(root, g, false))
            incomplete = true;
    reader.clear();
    return true;
}

} // namespace

int runModelCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    const fs::path input = arguments[1];
    // The loaders open the file by name themselves: what is not a readable file is named
    // first, so that nothing waits on a FIFO.
    const std::string problem =
        kq::platform::nativeInputProblem(input.string(), kq::platform::NativePathKind::regular);
    if (!problem.empty()) {
        err << "kqtool model: " << problem << "\n";
        return 1;
    }
    std::string extension = input.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The loaders read "/NAME" under the data roots with the input's folder searched first;
    // what the file names inside it is resolved against that folder.
    const fs::path absolute = fs::absolute(input).lexically_normal();
    const std::u16string path = u"/" + utf8ToUtf16(absolute.filename().string());
    HeadlessGraphics graphics(utf8ToUtf16(absolute.parent_path().string()));
    RRef<RNode> root;
    bool incomplete = false;
    std::string kind;
    std::string why;
    std::vector<std::string> reasons; // the reader's own messages, when it gives them
    if (extension == ".obj" || extension == ".lwo" || extension == ".rmdl" ||
        extension == ".rxmodel") {
        kind = extension == ".obj"    ? "OBJ model"
               : extension == ".lwo"  ? "LightWave object"
               : extension == ".rmdl" ? "model document"
                                      : "exchange model";
        root = RRef<RNode>(new RNode);
        if (!loadModel(path, 0, *root, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_SOURCE_BASE,
                       nullptr, 0, 0, nullptr)) {
            why = extension == ".obj" ? "the OBJ reader or its material library refused it"
                                      : "the reader refused it";
            if (extension == ".lwo")
                reasons = lightWaveRefusal(input);
            root.reset();
        }
    } else if (extension == ".rxscene" || extension == ".rscn") {
        kind = extension == ".rscn" ? "scene archive" : "exchange scene";
        root = loadScene(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_SOURCE_BASE, nullptr, 0, 0,
                         nullptr, &incomplete);
        if (!root)
            why = "the scene reader refused it";
    } else {
        kind = "scene index";
        root = RRef<RNode>(new RNode);
        if (!loadSceneIndex(input, root, incomplete, why))
            root.reset();
    }
    if (!root) {
        if (reasons.empty())
            reasons.push_back(why);
        for (const std::string& reason : reasons)
            err << "kqtool model: " << input.string() << ": " << kind << ": " << reason << "\n";
        return 1;
    }
    TreeTotals totals;
    out << input.string() << ": " << kind << "\n";
    printTree(*root, 0, out, totals);
    out << "meshes " << totals.meshes << " vertices " << totals.vertices << " triangles "
        << totals.triangles << "\n";
    releaseNodeTree(root);
    if (incomplete) {
        err << "kqtool model: " << input.string() << ": some nodes failed to build\n";
        return 1;
    }
    return 0;
}
