// The dispatch of model and scene files by extension to the ".rmdl" reader and to the
// registered readers (test doubles here), the texture step for foreign models, the ".rscn"
// archive, missing readers, and the file-loader operations.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/utf.h"
#include "engine/render/file_loader_resources.h"
#include "engine/render/texture_server.h"
#include "engine/scene/file_loader_models.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/model_readers.h"
#include "tests/render/resource_loader_fixture.h"
#include "tests/support/model_document_writer.h"

namespace {

// One buildMeshNode call as the model double saw it, so that a test can check which group got
// which slot, preset and texture after the load has returned. The texture is null when the group
// has no record or its record holds no texture.
struct BuildCall {
    std::int32_t group;
    std::int32_t slot;
    int preset;
    RTexture* texture;
};

// Model data with one texture record per group (groups may share a record).
class FakeModelData : public ModelDataInterface {
public:
    // Groups point into this list by index. The loader writes the texture it has loaded into the
    // record itself, which is how buildMeshNode later finds it.
    std::vector<ModelTextureRecord> records;
    std::vector<int> groupRecord; // -1: none
    // Points at the fixture's log. It has to be set before a mesh node is built, because
    // buildMeshNode writes through it without a check.
    std::vector<BuildCall>* builds = nullptr;

    std::int32_t groupCount() const override {
        return static_cast<std::int32_t>(groupRecord.size());
    }
    // Hands out a pointer into the list and not a copy, so groups with the same index get the same
    // record and a texture stored for one is seen by the other. A group outside the list throws
    // through at().
    ModelTextureRecord* groupTexture(std::int32_t group) override {
        const int r = groupRecord.at(group);
        return r < 0 ? nullptr : &records[r];
    }
    RRef<RMeshNode> buildMeshNode(std::int32_t group, const RRef<RTexture>& textureOverride,
                                  std::int32_t slot, int preset) override {
        // No load in these tests passes an override texture, so one arriving here would mean the
        // loader had made it up.
        EXPECT_FALSE(textureOverride);
        // Looked up again at build time, so the log shows the texture that the loader had put in
        // the record by then.
        ModelTextureRecord* record = groupTexture(group);
        builds->push_back({group, slot, preset, record ? record->texture.get() : nullptr});
        return RRef<RMeshNode>(new RMeshNode);
    }
};

// What the doubles were handed.
struct LoaderCalls {
    std::vector<std::string> readers;
    std::vector<std::uint32_t> flags;
    std::vector<std::string> bytes;
    std::vector<std::u16string> objPaths;
    std::vector<BuildCall> builds;
    std::vector<SceneBuildSource> sceneBuilds;
    std::vector<std::string> sceneDocuments;
};

// Stands in for the parsed scene: it logs each document and build request, and answers as the
// fixture told it when it was created.
class FakeSceneData : public SceneDataInterface {
public:
    LoaderCalls* calls = nullptr;
    bool accept = true;
    bool incomplete = false;

    // The name is logged before the answer is worked out, so refused documents show up in the log
    // too. Acceptance needs both the accept flag and a "@fileType" of "scene".
    bool read(const RVariant& document) override {
        calls->sceneDocuments.push_back(narrow(document.get(u"name").toString()));
        return accept && document.get(u"@fileType").toString() == u"scene";
    }
    RRef<RNode> build(const SceneBuildSource& source) override {
        // Stores a copy of the source, which the tests inspect after loadScene has returned.
        calls->sceneBuilds.push_back(source);
        return RRef<RNode>(new RNode);
    }
    bool buildIncomplete() const override { return incomplete; }
    static std::string narrow(const std::u16string& text) { return utf16ToUtf8(text); }
};

// Holds the node that models are loaded under, the call logs and the settings that steer the
// doubles. Tests change the settings between loads, without registering the readers again.
class ModelLoader : public ResourceLoaderTest {
protected:
    void SetUp() override {
        ResourceLoaderTest::SetUp();
        parent = RRef<RNode>(new RNode);
        registerDoubles();
    }
    void TearDown() override {
        // The registered functions capture this fixture, so they are replaced by an empty table
        // before the fixture goes away. The node tree is then released while the base fixture is
        // still set up.
        registerModelReaders({});
        releaseNodeTree(parent);
        ResourceLoaderTest::TearDown();
    }

    // Every reader records its call; the model data comes from the next prepared one.
    void registerDoubles() {
        ModelReaderTable table;
        table.createModelData = [this]() -> std::unique_ptr<ModelDataInterface> {
            // Each load works on a fresh copy of the prepared model. Textures stored during one
            // load therefore do not reach the prepared records, and the next load starts from null
            // textures again.
            auto model = std::make_unique<FakeModelData>(prepared);
            model->builds = &calls.builds;
            return model;
        };
        // This reader takes the memory block itself and no flags word, so 0 is logged in its place
        // to keep the logs in step.
        table.readExchangeModel = [this](const RRef<RMemBlock>& block, ModelDataInterface&) {
            record("exchange", 0, bytesOf(block));
            return readerAnswer;
        };
        table.readLightWave = [this](ModelDataInterface&, const std::uint8_t* data,
                                     std::size_t size, std::uint32_t flags) {
            record("lightwave", flags, std::string(reinterpret_cast<const char*>(data), size));
            return readerAnswer;
        };
        // The OBJ reader's answer is the path of a material library and not a success flag, so
        // readerAnswer has no effect on it.
        table.readObj = [this](ModelDataInterface&, const std::uint8_t* data, std::size_t size,
                               std::u16string_view path, std::uint32_t flags) {
            record("obj", flags, std::string(reinterpret_cast<const char*>(data), size));
            calls.objPaths.emplace_back(path);
            return library;
        };
        // Returns nothing, so it has no way to refuse a library.
        table.readMtl = [this](ModelDataInterface&, const std::uint8_t* data, std::size_t size) {
            record("mtl", 0, std::string(reinterpret_cast<const char*>(data), size));
        };
        // Both settings are copied when the scene data is created, so a test must set them before
        // it calls loadScene.
        table.createSceneData = [this]() -> std::unique_ptr<SceneDataInterface> {
            auto scene = std::make_unique<FakeSceneData>();
            scene->calls = &calls;
            scene->accept = readerAnswer;
            scene->incomplete = sceneIncomplete;
            return scene;
        };
        registerModelReaders(table);
    }
    // Adds one entry to each of three lists, so the same index in readers, flags and bytes
    // describes the same call. objPaths is filled apart from these and counts OBJ calls only.
    void record(const char* reader, std::uint32_t flags, std::string bytes) {
        calls.readers.push_back(reader);
        calls.flags.push_back(flags);
        calls.bytes.push_back(std::move(bytes));
    }
    // Loads below the fixture's parent node with fixed values for the arguments these tests do not
    // vary.
    bool load(std::u16string_view path, std::uint32_t flags = 0, int slot = 0,
              RTextureServer* cache = nullptr) {
        return loadModel(path, flags, *parent, 1, true, FILE_MODE_SOURCE_BASE, nullptr, slot, 0,
                         cache);
    }
    // Counts direct children only, which is enough because the loader hangs each mesh node it
    // builds straight below the parent.
    int childCount() const {
        int n = 0;
        for (RNode* c = parent->firstChildNode(); c; c = c->nextSiblingNode())
            ++n;
        return n;
    }
    // Builds a document that FakeSceneData accepts. The name serves as a label that shows which
    // document was read.
    static std::string sceneDocument(const char16_t* name) {
        RVariant doc;
        doc.setEmptyTable();
        doc.set(u"@fileType", RVariant(u"scene"));
        doc.set(u"name", RVariant(name));
        return bytesOf(encodeValueDocument(doc, true));
    }

    RRef<RNode> parent;
    LoaderCalls calls;
    // The template for the next load: fill in records and groupRecord here before calling load.
    FakeModelData prepared;
    // The answer of the exchange, LightWave and scene readers; false makes them refuse.
    bool readerAnswer = true;
    bool sceneIncomplete = false;
    // What the OBJ reader returns as its library path; empty means that the model names none.
    std::u16string library;
};

TEST_F(ModelLoader, DispatchesOnTheLowerCasedExtension) {
    putData("models/m.LWO", "lwo bytes");
    putData("models/m.RxModel", "exchange bytes");
    // Two groups without textures, so each successful load adds two build calls and two child
    // nodes: four after both loads.
    prepared.groupRecord = {-1, -1};
    // 0x25 contains the bit 0x20, which selects preset 1, and also lower bits that must reach the
    // reader untouched.
    EXPECT_TRUE(load(u"/models/m.LWO", 0x25, 19));
    EXPECT_TRUE(load(u"/models/m.RxModel"));
    EXPECT_EQ(calls.readers, (std::vector<std::string>{"lightwave", "exchange"}));
    EXPECT_EQ(calls.flags[0], 0x25u) << "the whole flags word goes to the reader";
    EXPECT_EQ(calls.bytes[0], "lwo bytes");
    EXPECT_EQ(calls.bytes[1], "exchange bytes");
    ASSERT_EQ(calls.builds.size(), 4u);
    EXPECT_EQ(calls.builds[0].slot, 19);
    EXPECT_EQ(calls.builds[0].preset, 1) << "flag 0x20";
    EXPECT_EQ(calls.builds[1].group, 1);
    // The second load passed no flags. 0xFF is the preset handed on when neither 0x20 nor 0x40 is
    // set.
    EXPECT_EQ(calls.builds[2].preset, 0xFF);
    EXPECT_EQ(childCount(), 4);

    // An unknown extension and a name without one both fail the load.
    EXPECT_FALSE(load(u"/models/m.fbx"));
    EXPECT_FALSE(load(u"/models/noextension"));
    EXPECT_EQ(alphaPresetFromFlags(0x40), 8);
    // 0x60 is 0x20 and 0x40 together. The result is 1 and not 8, so 0x20 takes precedence.
    EXPECT_EQ(alphaPresetFromFlags(0x60), 1);

    // A reader's refusal fails the load and builds nothing.
    readerAnswer = false;
    EXPECT_FALSE(load(u"/models/m.LWO"));
    // Still the four calls from the two loads above.
    EXPECT_EQ(calls.builds.size(), 4u);
}

TEST_F(ModelLoader, MissingFilesAndMissingReadersFailCleanly) {
    // Unreadable exchange and LightWave files load nothing and succeed; OBJ and .rmdl fail.
    EXPECT_TRUE(load(u"/models/none.rxmodel"));
    EXPECT_TRUE(load(u"/models/none.lwo"));
    EXPECT_FALSE(load(u"/models/none.obj"));
    EXPECT_FALSE(load(u"/models/none.rmdl"));
    // None of the four missing files got as far as a reader, whether its load counted as a success
    // or a failure.
    EXPECT_TRUE(calls.readers.empty());
    EXPECT_EQ(childCount(), 0);
    EXPECT_FALSE(
        loadScene(u"/scenes/none.rxscene", 11, true, FILE_MODE_SOURCE_BASE, nullptr, 2, 1));

    putData("models/m.lwo", "lwo");
    putData("models/m.obj", "obj");
    putData("scenes/s.rxscene", sceneDocument(u"s"));
    // This table has a factory for model data but no file readers and no scene factory. The files
    // exist now, so the failures below come from the missing entries and not from missing files.
    ModelReaderTable onlyExchange;
    onlyExchange.createModelData = [] { return std::make_unique<FakeModelData>(); };
    registerModelReaders(onlyExchange);
    EXPECT_FALSE(load(u"/models/m.lwo"));
    EXPECT_FALSE(load(u"/models/m.obj"));
    EXPECT_FALSE(loadScene(u"/scenes/s.rxscene", 11, true, FILE_MODE_SOURCE_BASE, nullptr, 2, 1));
    // With an empty table even the model data cannot be created.
    registerModelReaders({});
    EXPECT_FALSE(load(u"/models/m.lwo"));
}

TEST_F(ModelLoader, ObjReadsTheMaterialLibraryItNames) {
    putData("models/m.obj", "obj text");
    putData("models/mat/m.mtl", "mtl text");
    // Resolved against the folder of the OBJ file: "/models" and "mat/m.mtl" give
    // "/models/mat/m.mtl".
    library = u"mat/m.mtl";
    EXPECT_TRUE(load(u"/models/m.obj", 0x10));
    EXPECT_EQ(calls.readers, (std::vector<std::string>{"obj", "mtl"}));
    EXPECT_EQ(calls.objPaths[0], u"/models/m.obj");
    EXPECT_EQ(calls.flags[0], 0x10u);
    EXPECT_EQ(calls.bytes[1], "mtl text");

    // A library that is missing, or that climbs above the root, fails the load.
    for (const char16_t* missing : {u"mat/none.mtl", u"../../m.mtl"}) {
        library = missing;
        // Clears the logs so that each round sees its own calls only. The OBJ reader has to run,
        // since it names the library, but the MTL reader must not.
        calls = {};
        EXPECT_FALSE(load(u"/models/m.obj"));
        EXPECT_EQ(calls.readers, (std::vector<std::string>{"obj"}));
    }
    // A model that names no library is complete without one, unlike a model whose library cannot
    // be found.
    library.clear();
    EXPECT_TRUE(load(u"/models/m.obj"));
}

// An MTL file names its textures relative to its own folder; a texture not found there is
// looked for beside the OBJ file.
TEST_F(ModelLoader, ObjTexturesAreFoundBesideTheLibraryThenTheModel) {
    putData("models/m.obj", "obj");
    putData("models/mat/m.mtl", "mtl");
    // The pictures differ in width, so the width alone tells which file was loaded: 4 for the one
    // beside the library, 8 and 2 for those beside the model.
    putData("models/mat/a.png", pngFile(4, 4));
    putData("models/a.png", pngFile(8, 8));
    putData("models/b.png", pngFile(2, 2));
    library = u"mat/m.mtl";
    // From "/models/mat", "../a.png" leads to "/models/a.png", the picture of width 8.
    // "../../../x.png" climbs above the root from there and from "/models" as well.
    prepared.records = {{u"a.png", nullptr, 1, 0},
                        {u"b.png", nullptr, 1, 0},
                        {u"../a.png", nullptr, 1, 0},
                        {u"../../../x.png", nullptr, 1, 0}};
    prepared.groupRecord = {0, 1, 2, 3};
    // The load succeeds although one texture is refused; that group is still built, with a null
    // texture.
    ASSERT_TRUE(load(u"/models/m.obj"));
    ASSERT_EQ(calls.builds.size(), 4u);
    // Gives -1 for a group without a texture, which no real picture can have as its width.
    const auto width = [](const BuildCall& build) {
        return build.texture ? int(build.texture->imageWidth()) : -1;
    };
    EXPECT_EQ(width(calls.builds[0]), 4) << "beside the library, not beside the model";
    EXPECT_EQ(width(calls.builds[1]), 2) << "only beside the model";
    EXPECT_EQ(width(calls.builds[2]), 8) << "relative to the library's folder";
    EXPECT_EQ(width(calls.builds[3]), -1) << "refused from either folder";

    // Other formats name their textures relative to the model file.
    putData("models/m.lwo", "lwo");
    // Assigning an empty value drops the four builds above, so index 0 below belongs to the
    // LightWave load.
    calls = {};
    prepared.records = {{u"a.png", nullptr, 1, 0}};
    prepared.groupRecord = {0};
    ASSERT_TRUE(load(u"/models/m.lwo"));
    // 8 is the picture beside the model; 4 would mean that the library's folder had been searched.
    EXPECT_EQ(width(calls.builds.at(0)), 8);
}

TEST_F(ModelLoader, ForeignModelsLoadTheirTexturesOncePerRecord) {
    putData("models/m.lwo", "lwo");
    putData("models/tex/a.png", pngFile(4, 4));
    // Half the width of the picture with the same base name, so the width shows which of the two
    // was read.
    putData("models/tex/a.rtx", rtexFile(2, 2));
    // Three cases: a real picture with its own filter and wrap settings, an empty name, and a path
    // that climbs above the root.
    prepared.records = {{u"tex/a.png", nullptr, RTexture::FILTER_NEAREST, RTexture::WRAP_MIRROR},
                        {u"", nullptr, 1, 0},
                        {u"../../../x.png", nullptr, 1, 0}};
    // Groups 0 and 2 share the first record, group 1 has the empty name, group 3 the refused path
    // and group 4 no record.
    prepared.groupRecord = {0, 1, 0, 2, -1};
    ASSERT_TRUE(load(u"/models/m.lwo"));
    ASSERT_EQ(calls.builds.size(), 5u);
    RTexture* picture = calls.builds[0].texture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageWidth(), 4);
    EXPECT_EQ(picture->filter(), RTexture::FILTER_NEAREST);
    EXPECT_EQ(picture->wrap(), RTexture::WRAP_MIRROR);
    // Compares addresses and not contents: loading the file twice would give two textures that
    // look alike.
    EXPECT_EQ(calls.builds[2].texture, picture) << "one load for a shared record";
    // An empty name yields the graphics system's black texture, whereas a refused path or a
    // missing record leaves null.
    EXPECT_EQ(calls.builds[1].texture, graphics->blackTexture().get());
    EXPECT_EQ(calls.builds[3].texture, nullptr) << "refused path";
    EXPECT_EQ(calls.builds[4].texture, nullptr);

    // Flag 0x10 reads the ".rtx" file beside each picture, in its own format.
    calls = {};
    // The prepared records still name "tex/a.png" with a null texture, because the first load
    // worked on a copy.
    prepared.groupRecord = {0};
    ASSERT_TRUE(load(u"/models/m.lwo", MODEL_LOAD_RTX_TEXTURES));
    ASSERT_NE(calls.builds[0].texture, nullptr);
    EXPECT_EQ(calls.builds[0].texture->imageWidth(), 2);
    EXPECT_EQ(calls.builds[0].texture->pixelFormat(), 2u);
}

TEST_F(ModelLoader, RmdlModelsReadTheirDocumentAndTextureList) {
    model_document::Mesh mesh = model_document::triangle();
    // An index into the texture list passed to encode below. Both meshes use entry 0, "a.rtex".
    mesh.textureIds = {0};
    putData("stage/a.rtex", rtexFile(4, 2));
    putData("stage/m.rmdl", bytesOf(model_document::encode(
                                {{u"a.rtex", std::nullopt, std::nullopt}}, {mesh, mesh}, true)));
    putData("stage/bad.rmdl", "{ not a document");
    // Passing its own texture server lets the test look up what the load has put there.
    RRef<RTextureServer> cache(new RTextureServer);
    ASSERT_TRUE(load(u"/stage/m.rmdl", 0, 0, cache.get()));
    ASSERT_EQ(childCount(), 2);
    auto* node = static_cast<RMeshNode*>(parent->firstChildNode());
    ASSERT_TRUE(node->texture());
    EXPECT_EQ(node->texture()->pixelFormat(), 2u) << "format index 11 for .rtex";
    // The server's key is the full path, although the model names the texture only as "a.rtex",
    // relative to its folder.
    EXPECT_EQ(cache->find("/stage/a.rtex").get(), node->texture().get());
    // A file that is there but cannot be decoded fails the load.
    EXPECT_FALSE(load(u"/stage/bad.rmdl"));
    // The doubles were registered all along, so an empty log shows that ".rmdl" files do not go
    // through the registered readers.
    EXPECT_TRUE(calls.readers.empty());
}

TEST_F(ModelLoader, ScenesGoToTheSceneDataAndArchivesReadTheirIndex) {
    // The two names differ only in case and have the same contents, so the result is the same on
    // file systems that treat them as one file.
    putData("scenes/s.rxscene", sceneDocument(u"plain"));
    putData("scenes/s.RXSCENE", sceneDocument(u"plain"));
    sceneIncomplete = true;
    bool incomplete = false;
    // The values 11, 2 and 1 are expected to come out again as formatIndex, sceneFlags and heapId
    // of the build source.
    RRef<RNode> scene = loadScene(u"/scenes/s.RXSCENE", 11, true, FILE_MODE_SOURCE_BASE, nullptr, 2,
                                  1, nullptr, &incomplete);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(incomplete);
    ASSERT_EQ(calls.sceneBuilds.size(), 1u);
    const SceneBuildSource& plain = calls.sceneBuilds[0];
    // The scene file's own folder, without a slash at the end.
    EXPECT_EQ(plain.folder, u"/scenes");
    EXPECT_EQ(plain.formatIndex, 11);
    EXPECT_EQ(plain.sceneFlags, 2u);
    EXPECT_EQ(plain.heapId, 1);
    EXPECT_FALSE(plain.archive);

    // x.rscn is an archive whose "/index.rxscene" is the scene, built from inside it.
    RVariant archive, paths, bin, payload;
    archive.setEmptyTable();
    paths.setEmptyTable();
    bin.setEmptyArray();
    const std::string inner = sceneDocument(u"archived");
    RRef<RMemBlock> innerBlock = RMemBlock_heap::create(inner.size(), 4, 0);
    // The payload is the encoded scene document byte for byte, so the loader has to decode twice:
    // first the archive, then the entry inside it.
    std::memcpy(innerBlock->data(), inner.data(), inner.size());
    payload.setBinary(innerBlock);
    bin.append(payload);
    paths.set(u"/index.rxscene", RVariant(0));
    archive.set(u"@fileType", RVariant(u"kqlib/memfs"));
    archive.set(u"@version", RVariant(102));
    archive.set(u"hasSeparateBody", RVariant(false));
    archive.set(u"path", paths);
    archive.set(u"bin", bin);
    putData("scenes/x.rscn", bytesOf(encodeValueDocument(archive, false)));
    // incomplete is still true from the first scene, so the check below also proves that the
    // loader writes false and does not merely leave the variable alone.
    sceneIncomplete = false;
    ASSERT_TRUE(loadScene(u"/scenes/x.rscn", 11, true, FILE_MODE_SOURCE_BASE, nullptr, 2, 1,
                          nullptr, &incomplete));
    EXPECT_FALSE(incomplete);
    ASSERT_EQ(calls.sceneBuilds.size(), 2u);
    EXPECT_EQ(calls.sceneDocuments.back(), "archived");
    // Names inside the archive start at its own root, so the folder is "/" and not "/scenes".
    EXPECT_EQ(calls.sceneBuilds[1].folder, u"/");
    EXPECT_TRUE(calls.sceneBuilds[1].archive);

    // A refused document, an archive without the index, another extension: null.
    readerAnswer = false;
    EXPECT_FALSE(loadScene(u"/scenes/s.rxscene", 11, true, FILE_MODE_SOURCE_BASE, nullptr, 2, 1));
    putData("scenes/empty.rscn", "not an archive");
    EXPECT_FALSE(loadScene(u"/scenes/empty.rscn", 11, true, FILE_MODE_SOURCE_BASE, nullptr, 2, 1));
    EXPECT_FALSE(loadScene(u"/scenes/s.json", 11, true, FILE_MODE_SOURCE_BASE, nullptr, 2, 1));
}

// A source that reads by other means and so cannot describe where it reads from.
class OpaqueLoader : public RFileLoader {
public:
    RRef<RMemBlock> read(std::u16string_view, int, std::uint32_t) override { return nullptr; }
    bool exists(std::u16string_view) override { return false; }
};

TEST_F(ModelLoader, FileLoaderOperationsReadThroughTheirSource) {
    putData("pack/tex/a.png", pngFile(2, 2));
    putData("pack/m.lwo", "lwo in pack");
    putData("pack/s.rxscene", sceneDocument(u"packed"));
    // Names given to this loader are relative to "/pack", so "tex/a.png" means "/pack/tex/a.png".
    RRef<RFileLoader> directory = RDirFileLoader::create(u"/pack");
    RRef<RTexture> texture;
    EXPECT_TRUE(loadTexture(*directory, texture, 1, u"tex/a.png", true));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->imageWidth(), 2);
    EXPECT_TRUE(loadModel(*directory, u"m.lwo", 0x40, *parent, 1, true, 0, 0, nullptr));
    EXPECT_EQ(calls.bytes.back(), "lwo in pack");
    RRef<RNode> scene;
    EXPECT_TRUE(loadScene(*directory, scene, u"s.rxscene", 11, true, 2, 1));
    EXPECT_TRUE(scene);
    // The scene is told the real folder behind the loader, not the bare name that was passed in.
    EXPECT_EQ(calls.sceneBuilds.back().folder, u"/pack");

    // An archive in memory: its entries, read with its own mode.
    RVariant archive, paths, bin, payload;
    archive.setEmptyTable();
    paths.setEmptyTable();
    bin.setEmptyArray();
    // Three pixels wide, to tell it from the picture of width 2 that texture still holds from the
    // directory.
    const std::string png = pngFile(3, 3);
    RRef<RMemBlock> pngBlock = RMemBlock_heap::create(png.size(), 4, 0);
    std::memcpy(pngBlock->data(), png.data(), png.size());
    payload.setBinary(pngBlock);
    bin.append(payload);
    paths.set(u"/b.png", RVariant(0));
    archive.set(u"@fileType", RVariant(u"kqlib/memfs"));
    archive.set(u"@version", RVariant(102));
    archive.set(u"path", paths);
    archive.set(u"bin", bin);
    RRef<RFileLoader> memory =
        RExpandedMemfsFileLoader::create(encodeValueDocument(archive, false));
    ASSERT_TRUE(memory);
    EXPECT_TRUE(loadTexture(*memory, texture, 1, u"/b.png", true));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->imageWidth(), 3);
    // A failed load also clears the reference it was given: texture held the picture of width 3
    // and is null afterwards.
    EXPECT_FALSE(loadTexture(*memory, texture, 1, u"/missing.png", true));
    EXPECT_FALSE(texture);

    RRef<RFileLoader> opaqueRef(new OpaqueLoader);
    RFileLoader& opaque = *opaqueRef;
    // The paths below name files that exist in the data folder, so the failures come from the
    // source alone. The loader must not fall back to reading the files directly.
    EXPECT_FALSE(loadTexture(opaque, texture, 1, u"/pack/tex/a.png", true));
    EXPECT_FALSE(loadModel(opaque, u"/pack/m.lwo", 0, *parent, 1, true, 0, 0, nullptr));
    EXPECT_FALSE(loadScene(opaque, scene, u"/pack/s.rxscene", 11, true, 2, 1));
    // scene still held the packed scene, so a null here shows that a failed load clears it.
    EXPECT_FALSE(scene);
}

} // namespace
