/*
 * Loads a stage's scene without blocking on its file and tracks the focus between the main
 * fighters. load queues a read into m_buffer, poll notices when it ends and passes the bytes to
 * buildScene, and setVisible hangs the result under the back world's root. While a read is under
 * way the file thread writes into the buffer, so the file is closed before the buffer is dropped.
 * The animation document is read up front by load and applied only when an archive's scene is
 * built.
 */
#include "game/battle/bg_stage_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/core/value_document.h"
#include "engine/render/texture.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/scene_index_reader.h"
#include "engine/scene/scene_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/scene_anime_behavior.h"
#include "game/battle/stage_bounds.h"
#include "game/ui/node_behaviors.h"

namespace {

constexpr std::u16string_view STAGE_ARCHIVE_SUFFIX = u".rscn";
constexpr std::u16string_view STAGE_ANIME_SUFFIX = u".anime.json";
constexpr const char16_t* STAGE_SCENE_DOCUMENT = u"/index.rxscene";
constexpr std::u16string_view STAGE_ANIME_FILE_TYPE = u"SceneAnimeDef";
constexpr std::int32_t STAGE_ANIME_MAX_VERSION = 100;
constexpr std::uint32_t STAGE_BUFFER_ALIGNMENT = 4;
constexpr bool STAGE_TEXTURE_MIPMAPS = true;
// The focus keeps this far inside each wall: the wide fighters' margin 2.65 plus a little
// more than 0.2 (the stored constant is the float nearest 0.20000005).
constexpr float STAGE_FOCUS_WALL_GAP = 0.20000005f;
constexpr float STAGE_FOCUS_WIDE_MARGIN = 2.65f;

bool stagePathIsArchive(std::u16string_view path) {
    return path.size() >= STAGE_ARCHIVE_SUFFIX.size() &&
           path.substr(path.size() - STAGE_ARCHIVE_SUFFIX.size()) == STAGE_ARCHIVE_SUFFIX;
}

// Folder + "/" + stem + ".anime.json"; both separators split folders.
std::u16string stageAnimePathOf(std::u16string_view scenePath) {
    // For "stage/a/b.rscn" the folder is "stage/a" and the stem "b", which gives
    // "stage/a/b.anime.json".
    const std::size_t slash = scenePath.find_last_of(u"/\\");
    const std::u16string_view folder =
        slash == std::u16string_view::npos ? std::u16string_view() : scenePath.substr(0, slash);
    std::u16string_view name =
        slash == std::u16string_view::npos ? scenePath : scenePath.substr(slash + 1);
    // The dot is searched for after the folder is cut off, so a dot in a folder name cannot
    // shorten the path.
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string_view::npos)
        name = name.substr(0, dot);
    std::u16string path(folder);
    path += u'/';
    path += name;
    path += STAGE_ANIME_SUFFIX;
    return path;
}

} // namespace

RMemPool& bgStageManagerPool() {
    static RMemPool pool;
    return pool;
}

void* BGStageManager::operator new(std::size_t size) noexcept {
    return bgStageManagerPool().allocObject(size);
}

void* BGStageManager::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bgStageManagerPool().allocObject(size);
}

void BGStageManager::operator delete(void* block) noexcept {
    // No pool is named because the block may have come from the manager's pool or from heap 0.
    RMemPool::freeObject(block);
}

BGStageManager::~BGStageManager() {
    // The file thread may still write into the buffer: close (and so wait) before it goes.
    m_file.close();
    m_buffer.reset();
    releaseNodeTree(m_scene);
}

void BGStageManager::load(std::u16string_view scenePath) {
    recordCall("BGStageManager::load");
    // Ends any earlier read first, so that m_file and m_buffer are free for the new one.
    unload();
    m_isArchive = stagePathIsArchive(scenePath);
    m_stageAnime = loadSceneAnimeJson(scenePath);
    if (!m_file.open(scenePath, FILE_MODE_READ_DATA))
        return;
    const std::uint32_t size = m_file.size();
    m_buffer = RMemBlock_heap::create(size, STAGE_BUFFER_ALIGNMENT, BUFFER_HEAP);
    // The buffer is held before the read starts: the file thread writes into it.
    if (!m_buffer || !m_file.read(m_buffer->data(), size)) {
        m_file.close();
        m_buffer.reset();
    }
}

void BGStageManager::poll() {
    recordCall("BGStageManager::poll");
    const std::int32_t state = m_file.state();
    // In any other state nothing is touched, so calling this every frame is harmless while the
    // read runs.
    if (state != RFile::STATE_DONE && state != RFile::STATE_FAILED)
        return;
    m_file.close();
    // The bytes move into a local reference, so after the build only what the scene itself
    // retained keeps them alive.
    const RRef<RMemBlock> bytes = std::move(m_buffer);
    m_buffer.reset();
    if (state == RFile::STATE_DONE && bytes)
        buildScene(bytes);
}

// m_scene is assigned only near the end, so an archive that fails to load leaves the manager
// without a scene. A scene index that init rejects still installs the empty root.
void BGStageManager::buildScene(const RRef<RMemBlock>& bytes) {
    RRef<RNode> root(new RSceneNode);
    if (!root)
        return;
    if (m_isArchive) {
        // The archive is handed on as the owning block, so whatever the scene keeps of it
        // stays valid after the manager lets it go.
        RRef<RNode> loaded = loadScene(STAGE_SCENE_DOCUMENT, TEXTURE_FORMAT_INDEX_OWN, true,
                                       FILE_MODE_READ_DATA, bytes, 0, 0);
        if (!loaded)
            return;
        // The result is ignored: a stage without a usable animation document is still shown, just
        // without that animation.
        createSceneAnime(loaded, m_stageAnime);
        loaded->setUpdateGroupMask(STAGE_UPDATE_GROUP);
        if (const RRef<RSceneNode> scene = asSceneNode(loaded)) {
            scene->restart();
            scene->setNodesToDrawLayer5();
        }
        root = loaded;
    } else {
        SceneIndexReader reader;
        if (reader.init(bytes)) {
            for (std::uint32_t group = 0; group < reader.groupCount(); ++group)
                reader.buildGroupNodes(root, group, STAGE_TEXTURE_MIPMAPS);
        }
        // Empties both shared-resource maps; the built nodes keep their meshes and textures.
        reader.clear();
    }
    root->setDrawLayerTree(STAGE_DRAW_LAYER);
    // Seeding and wiring the generator must precede setVisible below, because emitters draw from
    // it as soon as the tree is attached.
    m_particleRandom.seedDefault(STAGE_PARTICLE_SEED);
    setEmitterRandomSourceInTree(*root, &m_particleRandom);
    m_scene = root;
    // Applies the stored flag to the new scene, which did not exist when the flag was set.
    setVisible(m_visible);
}

void BGStageManager::unload() {
    recordCall("BGStageManager::unload");
    m_file.close();
    m_buffer.reset();
    if (m_scene) {
        m_scene->setParent(nullptr);
        m_scene->removeAllChildren();
        m_scene.reset();
    }
}

void BGStageManager::update() {
    // Cleared first, so each early return below leaves the focus at the origin.
    m_focus = Vec3{};
    const RRef<ObjectManager> objects = battleObjectManager();
    if (!objects)
        return;
    float sumX = 0.0f;
    std::int32_t count = 0;
    for (const std::uint32_t handle : objects->priorityHandles()) {
        const LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        if (!fighter || fighter->fighterKind != LCharacter::KIND_MAIN)
            continue;
        sumX += fighter->position.x;
        ++count;
    }
    // Also guards the division by count below.
    if (count == 0)
        return;
    // With walls at -10 and 10 the limits are -7.15 and 7.15, so fighters at 6 and 12 average 9
    // and the focus stops at 7.15.
    const float lowest = stageBounds.leftWall + STAGE_FOCUS_WALL_GAP + STAGE_FOCUS_WIDE_MARGIN;
    const float highest = stageBounds.rightWall - STAGE_FOCUS_WALL_GAP - STAGE_FOCUS_WIDE_MARGIN;
    float x = sumX / static_cast<float>(count);
    x = std::max(x, lowest);
    // The right limit is applied last and wins when the walls are less than 5.7 apart: walls at -2
    // and 2 give limits 0.85 and -0.85, and the focus becomes -0.85.
    x = std::min(x, highest);
    m_focus.x = x;
}

void BGStageManager::setVisible(bool visible) {
    // Stored before the scene check, so a call made while the read is still running takes effect
    // once buildScene finishes.
    m_visible = visible;
    if (!m_scene)
        return;
    if (!visible) {
        m_scene->setParent(nullptr);
        return;
    }
    // Without a back world the scene stays unparented, though the flag remains set.
    if (const RRef<RNode> back = battleBackWorldRoot())
        back->addChild(m_scene);
}

void BGStageManager::setColor(float r, float g, float b, float a) {
    if (m_scene)
        m_scene->setColorTree(r, g, b, a);
}

void BGStageManager::setNodeFlags(std::uint32_t word) {
    if (m_scene)
        m_scene->setUserWordTree(word);
}

RVariant loadSceneAnimeJson(std::u16string_view scenePath) {
    const std::u16string path = stageAnimePathOf(scenePath);
    // A stage without an animation document is a normal case and answers null, which
    // createSceneAnime turns away.
    if (!fileExists(path, FILE_MODE_READ_DATA))
        return RVariant();
    return loadValueDocument(path, FILE_MODE_SOURCE_BASE);
}

bool createSceneAnime(const RRef<RNode>& scene, const RVariant& document) {
    if (!scene || document.isNull() || !document.isTable())
        return false;
    const RVariant fileType = document.get(u"@fileType");
    if (!fileType.isString() || fileType.stringView() != STAGE_ANIME_FILE_TYPE)
        return false;
    // Only an upper bound is checked: 100 passes, 101 is refused, and so is a missing or
    // non-integer version.
    const RVariant version = document.get(u"@version");
    if (!version.isInt() || version.toInt() > STAGE_ANIME_MAX_VERSION)
        return false;
    // The maker is an installed hook; with none installed, or when it returns null, nothing is
    // linked and the answer is false.
    const SceneNodeAnimeMaker maker = sceneNodeAnimeMaker();
    LNodeBehavior* behavior = maker ? maker(scene, document) : nullptr;
    if (!behavior)
        return false;
    linkNodeBehavior(behavior);
    return true;
}
