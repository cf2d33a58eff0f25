// A small scene for the scene-node animation: a scene node whose name index lists named model
// nodes, each holding a model root with a few mesh nodes, and named plain nodes. Built in code
// (no file); the heaps must exist. Header-only, so the tests, the fuzz target and the benchmark
// share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "engine/scene/scene_node.h"

struct AnimeScene {
    RRef<RSceneNode> scene;
    std::vector<RRef<RModelNode>> models;       // named "model0", "model1", ...
    std::vector<std::vector<RRef<RMeshNode>>> meshes; // the mesh nodes of each model
    std::vector<RRef<RNode>> plains;            // named "plain0", ...
};

inline std::u16string indexedName(const char16_t* stem, int index) {
    std::u16string name(stem);
    for (const char c : std::to_string(index))
        name += static_cast<char16_t>(c);
    return name;
}

inline AnimeScene makeAnimeScene(int modelCount, int meshesPerModel, int plainCount = 1) {
    AnimeScene made;
    made.scene = RRef<RSceneNode>(new RSceneNode);
    std::vector<RSceneNode::NamedNode> named;
    for (int m = 0; m < modelCount; ++m) {
        RRef<RNode> root(new RNode);
        std::vector<RRef<RMeshNode>> meshes;
        for (int i = 0; i < meshesPerModel; ++i) {
            RRef<RMeshNode> mesh(new RMeshNode);
            root->addChild(RRef<RNode>(mesh.get()));
            meshes.push_back(mesh);
        }
        RRef<RModelNode> model(new RModelNode(root));
        made.scene->addChild(RRef<RNode>(model.get()));
        named.push_back({RRef<RNode>(model.get()), indexedName(u"model", m)});
        made.models.push_back(model);
        made.meshes.push_back(std::move(meshes));
    }
    for (int p = 0; p < plainCount; ++p) {
        RRef<RNode> plain(new RNode);
        made.scene->addChild(plain);
        named.push_back({plain, indexedName(u"plain", p)});
        made.plains.push_back(plain);
    }
    made.scene->buildNodeIndex(named);
    return made;
}
