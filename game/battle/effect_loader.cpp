/*
 * Keeps one entry per effect id with its pending file read, raw bytes and scene, and puts clones
 * of that scene into a node tree. startLoad opens the file and reads it into a buffer the entry
 * holds; instantiate answers null until the entry has a scene. The file thread writes into that
 * buffer, so unloading, releaseAll and the destructor destroy the request before the buffer goes.
 */
#include "game/battle/effect_loader.h"

#include <cmath>
#include <new>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/render/vec3_ops.h"
#include "engine/scene/scene_node.h"
#include "game/ui/node_behaviors.h"

namespace {

// Raw buffers hold scene documents and scene indexes, both read in 32-bit words.
constexpr std::uint32_t RAW_BUFFER_ALIGNMENT = 4;
constexpr std::u16string_view ARCHIVE_SUFFIX = u".rscn";

bool endsWithArchiveSuffix(std::u16string_view path) {
    // The length test comes first so that the subtraction cannot wrap. For fx.rscn the comparison
    // starts at index 2, and it is case-sensitive.
    return path.size() >= ARCHIVE_SUFFIX.size() &&
           path.substr(path.size() - ARCHIVE_SUFFIX.size()) == ARCHIVE_SUFFIX;
}

// The rotation part of transform with each axis column brought to unit length (a zero column is
// left as it is), so that its Euler angles are those of the rotation alone.
Matrix34 unscaledRotation(const Matrix34& transform, const Vec3& scale) {
    Matrix34 rotation = transform;
    const float lengths[3] = {scale.x, scale.y, scale.z};
    for (int i = 0; i < 3; ++i) {
        // A column of length 2 is multiplied by 0.5.
        if (lengths[i] > 0.0f)
            rotation.scaleColumn(i, 1.0f / lengths[i]);
    }
    return rotation;
}

} // namespace

RMemPool& effectLoaderPool() {
    static RMemPool pool;
    return pool;
}

// Because this is noexcept, a null from the pool makes the new expression answer null without
// running the constructor.
void* EffectLoader::operator new(std::size_t size) noexcept {
    return effectLoaderPool().allocObject(size);
}

void* EffectLoader::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return effectLoaderPool().allocObject(size);
}

void EffectLoader::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

EffectLoader::~EffectLoader() {
    // The requests are raw pointers and need an explicit destroy; the buffers and scenes are
    // released afterwards by the members' own destructors.
    for (Entry& each : m_entries) {
        AsyncFileRequest::destroy(each.pendingRequest);
        each.pendingRequest = nullptr;
    }
}

// True means that a request now sits in the entry, not that the file was opened: a failed open or
// buffer allocation also answers true and leaves the failed request there. False leaves the entry
// as it was.
bool EffectLoader::startLoad(int id, std::u16string_view path, std::uint32_t mode,
                             bool fromArchive) {
    if (id < 1 || id >= ENTRY_COUNT)
        return false;
    Entry& target = m_entries[id];
    // A loading or loaded id must go through unloadScene first; otherwise the buffer would be
    // replaced under a running read.
    if (target.pendingRequest || target.scene)
        return false;
    AsyncFileRequest* request = AsyncFileRequest::create();
    if (!request)
        return false;
    target.fromArchive = fromArchive;
    target.errorCode = 0;
    target.rawBuffer.reset();
    target.pendingRequest = request;
    if (!request->open(path, mode))
        return true;
    RRef<RMemBlock> buffer =
        RMemBlock_heap::create(request->fileSize(), RAW_BUFFER_ALIGNMENT, RAW_BUFFER_HEAP);
    if (!buffer) {
        request->file().close();
        request->fail(FILE_ERROR_OTHER);
        return true;
    }
    // The buffer is kept before the read starts: the file thread writes into it.
    target.rawBuffer = buffer;
    request->readInto(buffer->data(), request->fileSize());
    return true;
}

bool EffectLoader::loadScene(int id, std::u16string_view path) {
    return startLoad(id, path, FILE_MODE_READ_DATA, endsWithArchiveSuffix(path));
}

void EffectLoader::unloadScene(int id) {
    if (id < 0 || id >= ENTRY_COUNT)
        return;
    Entry& target = m_entries[id];
    AsyncFileRequest::destroy(target.pendingRequest);
    target.pendingRequest = nullptr;
    target.rawBuffer.reset();
    releaseNodeTree(target.scene);
    target.errorCode = 0;
}

RRef<RNode> EffectLoader::instantiate(int id, const RRef<RNode>& parent,
                                      std::int32_t autoRemoveFrames, const Matrix34& transform) {
    if (id < 0 || id >= ENTRY_COUNT || !m_entries[id].scene)
        return nullptr;
    RRef<RNode> clone = m_entries[id].scene->cloneTree(nullptr);
    if (!clone)
        return nullptr;
    // Without a parent the clone is returned unattached.
    if (parent)
        parent->addChild(clone);
    // The matrix is split into what the node's setters take: a first column of (0, 2, 0) gives a
    // scale x of 2, which unscaledRotation divides out before the angles are read.
    const Vec3 scale{vec3Length(transform.column(0)), vec3Length(transform.column(1)),
                     vec3Length(transform.column(2))};
    // The setters mark the transform dirty only for a value that changes.
    clone->setPosition(transform.translation());
    clone->setRotation(unscaledRotation(transform, scale).toEuler());
    clone->setScale(scale);
    if (RRef<RSceneNode> scene = asSceneNode(clone))
        scene->restart();
    // With 0 frames no removal is scheduled and the clone stays until someone takes it out.
    if (autoRemoveFrames != 0)
        linkNodeBehavior(new (std::nothrow)
                             LNodeBehavior_autoRemoveFromParent(clone, autoRemoveFrames));
    return clone;
}

void EffectLoader::releaseAll() {
    recordCall("EffectLoader::releaseAll");
    for (Entry& each : m_entries) {
        AsyncFileRequest::destroy(each.pendingRequest);
        releaseNodeTree(each.scene);
        // A fresh entry overwrites the raw request pointer and drops the buffer, hence the destroy
        // above; afterwards startLoad accepts the id again.
        each = Entry{};
    }
}

void EffectLoader::tearDown() {
    recordCall("EffectLoader::tearDown");
}
