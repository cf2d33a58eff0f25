// kqtool model: models and scenes written by the project's writers, read through the engine's
// loaders without a window, their node trees and mesh lines as printed, and refused files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/small_heaps.h"
#include "tools/kqtool/kqtool.h"
#include "tools/writers/exchange_model_writer.h"
#include "tools/writers/lwo_writer.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/scene_document_writer.h"
#include "tools/writers/scene_index_writer.h"

namespace {

namespace fs = std::filesystem;
namespace sd = scene_document;

// Builds a folder of model and scene files, some deliberately broken, then runs the model command
// on them and compares what it prints. SetUp() does all the writing while its SmallHeaps is alive;
// by the time a test calls run(), those heaps are gone and the tool sets up its own. One test
// checks the exact lines for a file of each kind, the other the exit code and reason for the
// refused ones. The builder functions keep the geometry small enough to work out the printed
// counts and bounds by hand.
void writeFixtureBytes(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    ASSERT_TRUE(file.good()) << path.string();
}
void writeFixtureText(const fs::path& path, const std::string& text) {
    writeFixtureBytes(path, text.data(), text.size());
}
// The block is checked before it is used. A failed ASSERT leaves only this function, so SetUp()
// goes on to its next file with the failure recorded.
void writeFixtureBlock(const fs::path& path, const RRef<RMemBlock>& block) {
    ASSERT_TRUE(block) << path.string();
    writeFixtureBytes(path, block->data(), block->size());
}

// A 2 x 2 ground square at y = 0, one material.
RRef<RMemBlock> squareModel() {
    ExchangeModel model;
    model.materials.emplace_back();
    model.materials[0].name = u"ground";
    ExchangeModelGroup group;
    group.name = u"ground";
    // Three numbers a point, four points: x and z run from -1 to 1 and y is 0, which gives the
    // printed bounds -1 0 -1 1 0 1.
    group.positions = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
    group.normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    // Two triangles sharing the diagonal from point 0 to point 2. By the right-hand rule both face
    // +y, as the normals do.
    group.indices = {0, 2, 1, 0, 3, 2};
    model.groups.push_back(group);
    return encodeExchangeModel(model, DocumentForm::rson);
}

// The object has points 0 to 2, so lastPoint 2 makes a whole file and anything above makes a
// polygon that names a point which is not there.
std::vector<std::uint8_t> triangleLwo(std::uint32_t lastPoint) {
    LwoBytes surface;
    surface.s0("A").s0("");
    // Order matters: POLS counts into the points before it, and PTAG into the polygons before it.
    // PTAG gives polygon 0 the tag 0, "A", which is also the name of the surface.
    LwoFile file;
    file.chunk("TAGS", lwoTags({"A"}))
        .chunk("LAYR", lwoLayer(0))
        .chunk("PNTS", lwoPoints({{0, 0, 0}, {2, 0, 0}, {0, 3, 1}}))
        .chunk("POLS", lwoFaces({{0, 1, lastPoint}}))
        .chunk("PTAG", lwoPolygonTags("SURF", {{0, 0}}))
        .chunk("SURF", surface);
    return file.bytes();
}

// Two entries of one group naming one 3-vertex mesh.
SceneIndexDesc twoEntryIndex() {
    SceneIndexDesc d;
    SceneIndexMeshDesc mesh;
    mesh.positions = {0, 0, 0, 4, 0, 0, 0, 5, 6};
    mesh.indices = {0, 1, 2};
    d.meshes.push_back(mesh);
    d.transforms.emplace_back();
    // The mesh is stored once, but the tool prints one for each entry, so the totals are 2 meshes
    // and 2 * 3 = 6 vertices.
    d.entries = {SceneIndexEntryDesc{}, SceneIndexEntryDesc{}};
    d.groups = {SceneIndexGroupDesc{{0, 1}}};
    return d;
}

class KqtoolModel : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kqtool_model_test." + std::to_string(random()));
        fs::create_directories(folder);
        // The writers allocate from the heaps; the tool sets up its own afterwards.
        SmallHeaps heaps(16 << 20, 4 << 20);
        // The single face has four corners, which the tool reports as 2 triangles.
        writeFixtureText(folder / "quad.obj", "mtllib quad.mtl\n"
                                              "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                              "usemtl red\nf 1 2 3 4\n");
        writeFixtureText(folder / "quad.mtl", "newmtl red\nKd 1 0 0\n");
        // quad.mtl lies beside this file, so it is the drive path in the mtllib line that has to
        // be refused.
        writeFixtureText(folder / "drive.obj", "mtllib C:/quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\n"
                                               "f 1 2 3\n");
        // The library exists, but above the folder the model is read from.
        fs::create_directories(folder / "sub");
        writeFixtureText(folder / "sub/climb.obj",
                         "mtllib ../quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
        // The same object twice, with its last corner at point 2 and then at the absent point 7.
        const std::vector<std::uint8_t> lwo = triangleLwo(2);
        writeFixtureBytes(folder / "tri.lwo", lwo.data(), lwo.size());
        const std::vector<std::uint8_t> badLwo = triangleLwo(7);
        writeFixtureBytes(folder / "bad.lwo", badLwo.data(), badLwo.size());
        // Starts with the four letters a LightWave file starts with, so the reader has to look
        // further before refusing it.
        writeFixtureText(folder / "text.lwo", "FORM but not an object");
        writeFixtureBlock(folder / "square.rxmodel", squareModel());

        sd::Builder scene;
        // The returned id ties the node to the model: the node carries it as modelId, not the file
        // name.
        const std::int32_t ground = scene.addModel(u"square.rxmodel");
        RVariant floor = sd::node(u"MODEL", u"floor");
        floor.set(u"modelId", RVariant(ground));
        floor.set(u"scale", sd::vector3(1, 1, 1));
        sd::addChild(scene.root(), floor);
        MemfsImage image;
        // The scene asks for square.rxmodel, so the archive has to hold the model under that name
        // next to the index.
        const std::vector<MemfsEntry> files = {
            {u"/index.rxscene", scene.encode(DocumentForm::rson)},
            {u"/square.rxmodel", squareModel()}};
        ASSERT_TRUE(writeMemfsArchive(files, false, true, image));
        writeFixtureBlock(folder / "stage.rscn", image.archive);

        writeFixtureBlock(folder / "stage.bin", encodeSceneIndex(twoEntryIndex()));
        RRef<RMemBlock> index = encodeSceneIndex(twoEntryIndex());
        ASSERT_TRUE(index);
        // Only the first 20 bytes are kept, so this is a real scene index cut short. The block is
        // checked first, as its data is read here.
        writeFixtureBytes(folder / "short.bin", index->data(), 20);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Both streams are emptied, since the tests compare the whole of out and search err for this
    // run's reason.
    int run(const std::string& name) {
        out.str("");
        err.str("");
        return runKqtool({"model", (folder / name).string()}, out, err);
    }
    // The printed lines after the first (which names the file).
    std::vector<std::string> treeLines() const {
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        std::string line;
        // Reads the first line and drops it, as it holds the folder's random name; the first test
        // checks it separately.
        std::getline(text, line);
        while (std::getline(text, line))
            lines.push_back(line);
        return lines;
    }

    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(KqtoolModel, PrintsTheTreeAndEachMesh) {
    struct Case {
        const char* file;
        const char* kind;
        std::vector<std::string> lines;
    };
    // Two spaces of indent mark one level, so the mesh in the archive, under scene, model and
    // node, has six. The LightWave points reach z = 1 but the bounds run from -1 to 0: z changes
    // sign on loading.
    const Case cases[] = {
        {"quad.obj",
         "OBJ model",
         {"node", "  mesh vertices 4 triangles 2 materials 1 bounds 0 0 0 1 1 0",
          "meshes 1 vertices 4 triangles 2"}},
        {"tri.lwo",
         "LightWave object",
         {"node", "  mesh vertices 3 triangles 1 materials 1 bounds 0 0 -1 2 3 0",
          "meshes 1 vertices 3 triangles 1"}},
        {"square.rxmodel",
         "exchange model",
         {"node", "  mesh vertices 4 triangles 2 materials 1 bounds -1 0 -1 1 0 1",
          "meshes 1 vertices 4 triangles 2"}},
        {"stage.rscn",
         "scene archive",
         {"scene", "  model", "    node",
          "      mesh vertices 4 triangles 2 materials 1 bounds -1 0 -1 1 0 1",
          "meshes 1 vertices 4 triangles 2"}},
        {"stage.bin",
         "scene index",
         {"node", "  mesh vertices 3 triangles 1 materials 0 bounds 0 0 0 4 5 6",
          "  mesh vertices 3 triangles 1 materials 0 bounds 0 0 0 4 5 6",
          "meshes 2 vertices 6 triangles 2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.file), 0) << c.file << ": " << err.str();
        // The first line is the path as given, a colon and the kind; the kind shows which loader
        // took the file.
        EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
                  (folder / c.file).string() + ": " + c.kind);
        EXPECT_EQ(treeLines(), c.lines) << c.file;
    }
}

TEST_F(KqtoolModel, RefusedFilesExitWithTheReason) {
    struct Case {
        const char* file;
        const char* reason;
    };
    // The two reasons ending in a line break also require the message to end there. The one for
    // bad.lwo names the POLS chunk, where the absent point 7 is used. SetUp() never writes
    // missing.obj.
    const Case cases[] = {
        {"drive.obj", "material library"},
        {"sub/climb.obj", "material library"},
        // The LightWave reader's own message, without its opening line.
        {"bad.lwo", "LightWave object: タグ'POLS'の読み取り中にエラーが発生しました\n"},
        {"text.lwo", "LightWave object: 有効なLWO2ファイルではありません\n"},
        {"short.bin", "not a scene index"},
        {"missing.obj", "no such file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.file), 1) << c.file;
        // A refused file must leave no part of a tree on the normal output.
        EXPECT_EQ(out.str(), "") << c.file;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << c.file << ": " << err.str();
        // This is the reader's opening line, which must not reach the user along with the reason.
        EXPECT_EQ(err.str().find("LWO読み取り開始"), std::string::npos) << c.file;
    }
}

} // namespace
