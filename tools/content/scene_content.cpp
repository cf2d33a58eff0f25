/*
 * Builds small particle and model scenes, a stage animation document and a stage background index
 * in memory, and registers them under their content paths. A scene maker fills a node tree with
 * the emitter and scene_document helpers, then hands it to packScene with the bytes of its models
 * and pictures, which come out as one archive or as null if a part failed. appendSceneFiles stores
 * only paths and argument-free maker functions, so the bytes come into being when a maker is
 * called. The makers share constant tables and no changing state, so they can run in any order.
 * The stage's scene and its animation are tied by node names alone.
 */
#include "tools/content/scene_content.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/heap_table.h"
#include "engine/render/png_writer.h"
#include "game/battle/effect_table.h"
#include "tools/writers/exchange_model_writer.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/scene_document_writer.h"
#include "tools/writers/scene_index_writer.h"

namespace {

namespace sd = scene_document;

constexpr int SCENE_PICTURE_SIZE = 16;

// Copies the bytes into a new block on the main heap. A failed allocation comes back as null,
// which packScene turns into a null archive. An empty vector skips the copy, as its data pointer
// may be null.
RRef<RMemBlock> blockOfBytes(const std::vector<std::uint8_t>& bytes) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    if (block && !bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

// A round soft spot in the colour, fading to transparent at the edge.
RRef<RMemBlock> spotPicture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int n = SCENE_PICTURE_SIZE;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Sampling at pixel centres keeps the spot symmetric: x = 0 gives -0.9375 and x = 15
            // gives +0.9375.
            const float dx = (x + 0.5f) / n * 2.0f - 1.0f;
            const float dy = (y + 0.5f) / n * 2.0f - 1.0f;
            // This is the squared distance from the centre, capped at 1. A corner pixel reaches
            // about 1.76, and without the cap its alpha would be negative, which has no defined
            // conversion to a byte. The four middle pixels have d = 0.0078 and alpha 253.
            const float d = std::min(1.0f, dx * dx + dy * dy);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * n + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<std::uint8_t>((1.0f - d) * 255.0f);
        }
    }
    std::vector<std::uint8_t> png;
    return encodePngRgba(n, n, rgba, png) ? blockOfBytes(png) : nullptr;
}

// A flat square of the given half size on the ground plane, facing up.
RRef<RMemBlock> groundModel(float half) {
    ExchangeModel model;
    model.materials.emplace_back();
    model.materials[0].name = u"ground";
    model.materials[0].diffuse = {0.45f, 0.42f, 0.38f, 1.0f};
    ExchangeModelGroup group;
    group.name = u"ground";
    group.positions = {-half, 0, -half, half, 0, -half, half, 0, half, -half, 0, half};
    group.normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    // Both triangles wind anticlockwise seen from above, so their faces agree with the upward
    // normals. Swapping two indices of a triangle would turn its face down.
    group.indices = {0, 2, 1, 0, 3, 2};
    model.groups.push_back(group);
    return encodeExchangeModel(model, DocumentForm::rson);
}

// A small pyramid, the shape of the dash effect's model particles.
RRef<RMemBlock> shardModel() {
    ExchangeModel model;
    model.materials.emplace_back();
    model.materials[0].name = u"shard";
    ExchangeModelGroup group;
    group.name = u"shard";
    // Vertex 0 is the tip at height 0.2 and vertices 1 to 3 are the base at height 0. The faces
    // share these four vertices, so each has a single texture coordinate.
    group.positions = {0, 0.2f, 0, -0.1f, 0, -0.1f, 0.1f, 0, -0.1f, 0, 0, 0.1f};
    group.texCoordSets = {{0.5f, 0, 0, 1, 1, 1, 0.5f, 0.5f}};
    group.indices = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    model.groups.push_back(group);
    return encodeExchangeModel(model, DocumentForm::rson);
}

// Makes an emitter node with the defaults the scenes share: additive blending and looping. Callers
// change the returned node afterwards, as the dash effect does when it turns looping off. A null
// texture leaves texFilePath unset.
RVariant emitter(const char16_t* alias, const char16_t* texture, std::int32_t count,
                 float endTime) {
    RVariant node = sd::node(u"PARTICLE_EMITTER", alias);
    node.set(u"blendMode", RVariant(u"ADD"));
    if (texture)
        node.set(u"texFilePath", RVariant(texture));
    // The particle value is filled but never put back into the node, so this code, like the scene
    // makers below, relies on sd::particle giving access to the node's own data.
    RVariant p = sd::particle(node);
    p.set(u"maxParticleCount", RVariant(count));
    p.set(u"endTime", RVariant(endTime));
    p.set(u"loopFlag", RVariant(true));
    return node;
}

// The archive of the scene document and the files it names.
RRef<RMemBlock> packScene(const sd::Builder& scene, std::vector<MemfsEntry> files) {
    // The scene document goes in as the first entry, ahead of the files it names. It then passes
    // through the same null check as they do, so a failed encode also stops the archive.
    files.insert(files.begin(), {u"/index.rxscene", scene.encode(DocumentForm::rson)});
    for (const MemfsEntry& entry : files)
        if (!entry.bytes)
            return nullptr;
    MemfsImage image;
    return writeMemfsArchive(files, false, true, image) ? image.archive : nullptr;
}

} // namespace

RRef<RMemBlock> makeStageScene() {
    sd::Builder scene;
    // The scene names its files without a leading slash, while the archive entries at the end of
    // the method have one. Apart from that the two spellings must match. The returned id is what
    // ties the floor node to this model.
    const std::int32_t ground = scene.addModel(u"model/ground.rxmodel");
    RVariant stage = sd::node(u"NULL", u"stage");
    stage.set(u"scale", sd::vector3(1, 1, 1));
    // makeStageAnime addresses this node as "ground" and the emitter below as "dust". Renaming
    // either here means renaming it there too.
    RVariant floor = sd::node(u"MODEL", u"ground");
    floor.set(u"modelId", RVariant(ground));
    floor.set(u"scale", sd::vector3(1, 1, 1));
    sd::addChild(stage, floor);

    RVariant dust = emitter(u"dust", u"tex/dust.png", 64, 240.0f);
    dust.set(u"position", sd::vector3(0, 0.5f, 0));
    dust.set(u"scale", sd::vector3(1, 1, 1));
    RVariant p = sd::particle(dust);
    p.set(u"geomType", RVariant(u"CUBE"));
    p.set(u"geomSize", sd::vector3(8, 1, 8));
    p.set(u"planePartGeomSize", sd::floatArray({0.4f, 0.4f}));
    p.set(u"emitRate", sd::fixedCurve(0.25f));
    p.set(u"lifeTime", sd::randomCurve(120, 200));
    p.set(u"velocity", sd::fixedCurve(0.004f));
    // Alpha rises from 0 to 0.6 at a fifth of the way and falls back to 0, so particles neither
    // pop in nor vanish abruptly. The keys at -1 and 2 repeat the end values, giving the spline a
    // neighbour beyond each end; the other spline curves here do the same.
    p.set(u"anim_colorA", sd::splineCurve({{-1, 0}, {0, 0}, {0.2f, 0.6f}, {1, 0}, {2, 0}}));
    sd::addChild(stage, dust);

    RVariant haze = emitter(u"haze", u"tex/haze.png", 16, 180.0f);
    haze.set(u"shaderExtension", RVariant(u"distortDraw"));
    haze.set(u"scale", sd::vector3(1, 1, 1));
    sd::particle(haze).set(u"planePartGeomSize", sd::floatArray({2.0f, 2.0f}));
    sd::particle(haze).set(u"emitRate", sd::fixedCurve(0.1f));
    sd::addChild(stage, haze);
    sd::addChild(scene.root(), stage);
    return packScene(scene, {{u"/model/ground.rxmodel", groundModel(10.0f)},
                             {u"/tex/dust.png", spotPicture(220, 200, 170)},
                             {u"/tex/haze.png", spotPicture(128, 128, 255)}});
}

RRef<RMemBlock> makeStageBackgroundIndex() {
    SceneIndexDesc d;
    // The floor: a textured square on the ground plane, in two triangles.
    SceneIndexMeshDesc floor;
    floor.positions = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
    // Coordinates run to 4 over 20 units, so the picture repeats every 5 units and one 4-pixel
    // stone of the checker covers 1.25 units.
    floor.texCoords = {0, 0, 4, 0, 4, 4, 0, 4};
    floor.indices = {0, 2, 1, 0, 3, 2};
    // The back wall: an upright square shaded from a dark foot to a pale top by its vertex
    // colours, without a texture.
    SceneIndexMeshDesc wall;
    wall.positions = {-10, 0, -10, 10, 0, -10, 10, 6, -10, -10, 6, -10};
    // Four floats per vertex, in the order of the positions: the first two vertices are the foot
    // at height 0, the last two the top at height 6.
    wall.colors = {0.3f, 0.3f, 0.35f, 1, 0.3f, 0.3f, 0.35f, 1,
                   0.8f, 0.8f, 0.9f,  1, 0.8f, 0.8f, 0.9f,  1};
    // This winding faces +z, from the wall at z = -10 towards the middle of the floor.
    wall.indices = {0, 1, 2, 0, 2, 3};
    // The order matters: the entries below refer to meshes by index, 0 for the floor and 1 for the
    // wall.
    d.meshes = {floor, wall};
    // A checker of two stone shades, opaque.
    SceneIndexTextureDesc stone;
    stone.width = SCENE_PICTURE_SIZE;
    stone.height = SCENE_PICTURE_SIZE;
    for (int y = 0; y < SCENE_PICTURE_SIZE; ++y)
        for (int x = 0; x < SCENE_PICTURE_SIZE; ++x) {
            // Integer division groups pixels into 4 x 4 stones: (0, 0) sums to 0 and gets 110, (4,
            // 0) sums to 1 and gets 150. Four stones fit along a side, an even number, so the
            // checker continues unbroken where the picture repeats.
            const std::uint8_t shade = ((x / 4 + y / 4) % 2) ? 150 : 110;
            stone.pixels.insert(stone.pixels.end(),
                                {shade, shade, static_cast<std::uint8_t>(shade - 10), 255});
        }
    d.textures = {stone};
    d.transforms = {SceneIndexTransformDesc{}};
    // Texture 0 is the stone picture. The wall's entry leaves its texture at the default, and the
    // group below lists both entries by index.
    d.entries = {SceneIndexEntryDesc{.flags = 0x01, .mesh = 0, .texture = 0},
                 SceneIndexEntryDesc{.flags = 0x01, .mesh = 1}};
    d.groups = {SceneIndexGroupDesc{{0, 1}}};
    return encodeSceneIndex(d);
}

RRef<RMemBlock> makeDashEffectScene() {
    sd::Builder scene;
    const std::int32_t shard = scene.addModel(u"shard.rxmodel");
    RVariant puff = emitter(u"puff", u"puff.png", 24, 30.0f);
    puff.set(u"scale", sd::vector3(1, 1, 1));
    RVariant p = sd::particle(puff);
    // Replaces the looping that emitter switched on, so the puff plays once; the shards below do
    // the same.
    p.set(u"loopFlag", RVariant(false));
    // Emission starts at 2 and has dropped to 0 by key 0.3, which makes a short burst at the start
    // instead of a steady stream.
    p.set(u"emitRate", sd::splineCurve({{-1, 2}, {0, 2}, {0.3f, 0}, {1, 0}, {2, 0}}));
    p.set(u"lifeTime", sd::fixedCurve(24));
    p.set(u"velocity", sd::randomCurve(0.01f, 0.03f));
    p.set(u"orientX", sd::randomCurve(-0.6f, 0.6f));
    p.set(u"anim_scaleXYZ", sd::splineCurve({{-1, 0.5f}, {0, 0.5f}, {1, 1.5f}, {2, 1.5f}}));
    p.set(u"anim_colorA", sd::splineCurve({{-1, 1}, {0, 1}, {1, 0}, {2, 0}}));

    RVariant shards = emitter(u"shards", nullptr, 8, 30.0f);
    // Overrides the additive blending from emitter. The shards are drawn as models and pass no
    // texture.
    shards.set(u"blendMode", RVariant(u"NONE"));
    shards.set(u"scale", sd::vector3(1, 1, 1));
    RVariant s = sd::particle(shards);
    s.set(u"loopFlag", RVariant(false));
    s.set(u"partGeomType", RVariant(u"MODEL"));
    // The id comes from addModel at the top of the method, so the model has to be added before
    // this line.
    s.set(u"modelId", RVariant(shard));
    s.set(u"emitRate", sd::splineCurve({{-1, 1}, {0, 1}, {0.2f, 0}, {1, 0}, {2, 0}}));
    s.set(u"lifeTime", sd::fixedCurve(20));
    s.set(u"velocity", sd::fixedCurve(0.05f));
    s.set(u"rotateY", sd::randomCurve(0, 6.28f));
    s.set(u"gravityEnable", RVariant(true));
    s.set(u"gravityIntensity", sd::fixedCurve(0.004f));
    s.set(u"gravityBounceEnable", RVariant(true));
    s.set(u"gravityBounceIntensity", RVariant(0.3f));
    sd::addChild(scene.root(), puff);
    sd::addChild(scene.root(), shards);
    return packScene(
        scene, {{u"/shard.rxmodel", shardModel()}, {u"/puff.png", spotPicture(255, 250, 235)}});
}

namespace {

// Samples the function at frames 0 to frames - 1, giving one value per frame. It takes a plain
// function pointer, so only lambdas without captures can be passed; those in makeStageAnime use
// constexpr frame counts, which need no capture.
RVariant frameValues(int frames, float (*value)(int frame)) {
    RVariant values;
    values.setEmptyArray();
    for (int frame = 0; frame < frames; ++frame)
        values.append(RVariant(value(frame)));
    return values;
}

// Starts the entry of one looping node. The name must equal a node's alias in the scene, and
// frames should be the count given to frameValues for that node's tracks.
RVariant animeEntry(const char16_t* node, int frames) {
    RVariant entry;
    entry.setEmptyTable();
    entry.set(u"nodeName", RVariant(node));
    entry.set(u"frameCount", RVariant(frames));
    entry.set(u"bLoop", RVariant(true));
    entry.set(u"animeSpeed", RVariant(1.0f));
    return entry;
}

RVariant linearTrack() {
    RVariant track;
    track.setEmptyTable();
    track.set(u"interpolation", RVariant(u"LINEAR"));
    return track;
}

} // namespace

RRef<RMemBlock> makeStageAnime() {
    constexpr int GROUND_FRAMES = 240;
    constexpr int DUST_FRAMES = 120;
    // The ground's texture scrolls once along u and pulses warmer and back.
    RVariant ground = animeEntry(u"ground", GROUND_FRAMES);
    RVariant uv = linearTrack();
    // u goes from 0 through 0.5 at frame 120 to 239/240 at the last frame. Stopping one step short
    // of 1 avoids showing the same offset twice when the loop returns to 0.
    uv.set(u"u", frameValues(GROUND_FRAMES, [](int f) { return f / float(GROUND_FRAMES); }));
    ground.set(u"uvAnime", uv);
    RVariant colour = linearTrack();
    RVariant blend;
    blend.setEmptyArray();
    blend.append(RVariant(u"NONE"));
    colour.set(u"blendMode", blend);
    // The factor is 1.0 at frame 0, 0.7 at frame 120 and nearly 1.0 again at frame 239. It is
    // applied to green and blue only, so the ground turns warmer as they drop.
    const auto pulse = [](int f) {
        return 0.85f + 0.15f * std::cos(f * 6.2831853f / float(GROUND_FRAMES));
    };
    colour.set(u"g", frameValues(GROUND_FRAMES, pulse));
    colour.set(u"b", frameValues(GROUND_FRAMES, pulse));
    ground.set(u"colorAnime", colour);
    // The dust drifts left and right.
    RVariant dust = animeEntry(u"dust", DUST_FRAMES);
    RVariant srt = linearTrack();
    // x is 0 at frame 0, 0.5 at frame 30, 0 at frame 60 and -0.5 at frame 90, a full swing per
    // loop.
    srt.set(u"x", frameValues(DUST_FRAMES, [](int f) {
                return 0.5f * std::sin(f * 6.2831853f / float(DUST_FRAMES));
            }));
    // Holds the height that makeStageScene gives the dust node, so the drift stays level.
    srt.set(u"y", frameValues(DUST_FRAMES, [](int) { return 0.5f; }));
    dust.set(u"srtAnime", srt);

    RVariant list;
    list.setEmptyArray();
    list.append(ground);
    list.append(dust);
    RVariant document;
    document.setEmptyTable();
    document.set(u"@fileType", RVariant(u"SceneAnimeDef"));
    document.set(u"@version", RVariant(100));
    document.set(u"animeDefList", list);
    return encodeDocument(document, DocumentForm::jsonText);
}

namespace {

// The battle HUD's screen effects: a looping glow of soft spots in the effect's colour, pulsing
// in place.
struct ScreenEffect {
    const char16_t* path;
    std::uint8_t r, g, b;
};
// A row's position is its index in makeScreenEffectScene. Registration and the path list follow
// the table's length by themselves, but the switch in makeScreenEffectScene(index) needs a new
// case for every added row.
constexpr ScreenEffect SCREEN_EFFECTS[] = {
    {u"/spec_win/effect/screen_eff_01.rscn", 120, 200, 255},
    {u"/spec_win/effect/screen_eff_01_02.rscn", 255, 220, 80},
    {u"/spec_win/effect/screen_eff_02_03.rscn", 255, 120, 60},
    {u"/spec_win/effect/screen_eff_03.rscn", 200, 255, 200},
};

// A looping glow of spots of one colour about the scene's origin.
struct GlowLook {
    // Serves as both the emitter's alias and the stem of its picture's file name, so "glow" leads
    // to glow.png.
    const char16_t* name;
    std::uint8_t r, g, b;
    int count;
    float scale;
    float rate;
    int life;
    float velocity;
};

// Builds a one-emitter scene from the look. The emitter keeps the looping and additive blending
// set by emitter, and its particles fade from full alpha to 0.
RRef<RMemBlock> makeGlowScene(const GlowLook& look) {
    sd::Builder scene;
    const std::u16string picture = std::u16string(look.name) + u".png";
    RVariant glow = emitter(look.name, picture.c_str(), look.count, 60.0f);
    glow.set(u"scale", sd::vector3(look.scale, look.scale, look.scale));
    RVariant p = sd::particle(glow);
    p.set(u"emitRate", sd::fixedCurve(look.rate));
    p.set(u"lifeTime", sd::fixedCurve(look.life));
    p.set(u"velocity", sd::fixedCurve(look.velocity));
    p.set(u"anim_colorA", sd::splineCurve({{-1, 1}, {0, 1}, {1, 0}, {2, 0}}));
    sd::addChild(scene.root(), glow);
    return packScene(scene, {{u"/" + picture, spotPicture(look.r, look.g, look.b)}});
}

// The table index is a template argument because a registered maker is called without arguments:
// each row needs a function of its own.
template <std::size_t N> RRef<RMemBlock> makeScreenEffectScene() {
    const ScreenEffect& effect = SCREEN_EFFECTS[N];
    // A world unit is about 220 pixels of the screen: the spots stay a few dozen pixels wide.
    return makeGlowScene({u"glow", effect.r, effect.g, effect.b, 12, 0.15f, 0.2f, 40, 0.0f});
}

// Unfolds to one push_back per table row; the comma fold runs them left to right, so the files
// keep the table's order.
template <std::size_t... N>
void appendScreenEffects(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({SCREEN_EFFECTS[N].path, &makeScreenEffectScene<N>}), ...);
}

} // namespace

// Returns the paths in table order, so path i belongs to the scene of makeScreenEffectScene(i).
std::vector<std::u16string> screenEffectScenePaths() {
    std::vector<std::u16string> paths;
    for (const ScreenEffect& effect : SCREEN_EFFECTS)
        paths.emplace_back(effect.path);
    return paths;
}

// Turns a run-time index into the matching template instance. An index past the table gives null.
RRef<RMemBlock> makeScreenEffectScene(std::size_t index) {
    switch (index) {
    case 0:
        return makeScreenEffectScene<0>();
    case 1:
        return makeScreenEffectScene<1>();
    case 2:
        return makeScreenEffectScene<2>();
    case 3:
        return makeScreenEffectScene<3>();
    default:
        return nullptr;
    }
}

namespace {

// Oswen's arrow effects: a steady glow of soft spots at the arrow, burning ones in orange. Every
// curve is fixed or a spline and the emitters emit from a point, so they draw no random number:
// the arrows that end with their scene then end on the same step on every machine.
template <std::size_t N> RRef<RMemBlock> makeArrowEffectScene() {
    constexpr std::int32_t id = FIRST_ARROW_EFFECT + static_cast<std::int32_t>(N);
    // The burning arrows differ from the others only in the colour of their spot picture.
    const bool burning = id == 125 || id == 129 || id == 132;
    sd::Builder scene;
    RVariant glow = emitter(u"glow", u"glow.png", 16, 60.0f);
    glow.set(u"scale", sd::vector3(0.3f, 0.3f, 0.3f));
    RVariant p = sd::particle(glow);
    p.set(u"emitRate", sd::fixedCurve(0.5f));
    p.set(u"lifeTime", sd::fixedCurve(20));
    p.set(u"velocity", sd::fixedCurve(0.0f));
    p.set(u"anim_colorA", sd::splineCurve({{-1, 1}, {0, 1}, {1, 0}, {2, 0}}));
    sd::addChild(scene.root(), glow);
    return packScene(
        scene, {{u"/glow.png", burning ? spotPicture(255, 140, 40) : spotPicture(230, 240, 255)}});
}

template <std::size_t... N>
void appendArrowEffects(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    // The paths are computed at run time and handed on as raw pointers, so the array is static:
    // the strings then outlive this call, as a local array's would not.
    static const std::u16string paths[] = {
        effectScenePath(FIRST_ARROW_EFFECT + static_cast<std::int32_t>(N))...};
    (files.push_back({paths[N].c_str(), &makeArrowEffectScene<N>}), ...);
}

// The finishing blow's effect (effect 60): a burst of golden spots about the camera's focus.
RRef<RMemBlock> makeFinishEffectScene() {
    return makeGlowScene({u"burst", 255, 210, 90, 24, 0.3f, 0.4f, 50, 0.02f});
}

// The result screens' level-ups: a golden burst beside the rank emblem for the player, a
// cyan one beside a character's gauge.
RRef<RMemBlock> makePlayerLevelUpScene() {
    return makeGlowScene({u"levelup", 255, 220, 90, 16, 0.2f, 0.5f, 40, 0.02f});
}
RRef<RMemBlock> makeCharacterLevelUpScene() {
    return makeGlowScene({u"levelup", 120, 230, 255, 12, 0.15f, 0.5f, 40, 0.02f});
}

} // namespace

// Both end ids are included, matching the range that appendSceneFiles registers.
std::vector<std::int32_t> arrowEffectSceneIds() {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FIRST_ARROW_EFFECT; id <= LAST_ARROW_EFFECT; ++id)
        ids.push_back(id);
    return ids;
}

void appendSceneFiles(std::vector<ContentFile>& files) {
    appendScreenEffects(files, std::make_index_sequence<std::size(SCREEN_EFFECTS)>{});
    // The + 1 counts the last id as well; without it the arrow effect with the highest id would
    // not be registered.
    appendArrowEffects(files,
                       std::make_index_sequence<LAST_ARROW_EFFECT - FIRST_ARROW_EFFECT + 1>{});
    files.push_back({u"/spec_win/effect/eff_finish_akebono.rscn", makeFinishEffectScene});
    files.push_back({u"/spec_win/effect/screen_levelup_player.rscn", makePlayerLevelUpScene});
    files.push_back({u"/spec_win/effect/screen_levelup.rscn", makeCharacterLevelUpScene});
    files.push_back({u"/spec_win/map/m0100.rscn", makeStageScene});
    files.push_back({u"/spec_win/map/m0100.anime.json", makeStageAnime});
    files.push_back({u"/spec_win/map/m0100_bg.bin", makeStageBackgroundIndex});
    files.push_back({u"/spec_win/effect/eff_dash_ashi.rscn", makeDashEffectScene});
}
