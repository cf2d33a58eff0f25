// The effect loader: the scenes of the battle effects, one entry per effect id, each loaded from
// the archive or from a raw file buffer.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/render/matrix34.h"
#include "engine/scene/node.h"
#include "game/battle/async_file_request.h"

// The pool the effect loader comes from while it is active (else heap 0).
RMemPool& effectLoaderPool();

// It keeps the entry table, starts background loads into it and resets it; the application's
// effect-scene poll builds the scenes of the loads that have ended.
class EffectLoader : public RObject {
public:
    static constexpr int ENTRY_COUNT = 232; // effect ids 1..231; entry 0 is never filled
    // The heap the raw file buffers come from.
    static constexpr int RAW_BUFFER_HEAP = 1;

    struct Entry {
        RRef<RNode> scene;
        bool fromArchive = false;
        // The file request in flight, owned by the entry (AsyncFileRequest::destroy); null
        // when none.
        AsyncFileRequest* pendingRequest = nullptr;
        RRef<RMemBlock> rawBuffer; // the file's bytes while its scene is being built
        std::int32_t errorCode = 0;
    };

    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    EffectLoader() = default;
    // Destroys any request still pending (its read is waited for first).
    ~EffectLoader() override;
    EffectLoader(const EffectLoader&) = delete;
    EffectLoader& operator=(const EffectLoader&) = delete;

    // i in 0..ENTRY_COUNT-1.
    Entry& entry(int i) { return m_entries[i]; }
    const Entry& entry(int i) const { return m_entries[i]; }

    // Starts loading the file at path (read under the mode word) for effect id 1..231: a raw
    // buffer of the file's size on heap 1 and a read into it in the background. A file that
    // cannot be opened or a buffer that cannot be had still leaves a pending request, ended
    // as failed, so the poll reports the error. False, nothing changed, for an id outside
    // 1..231, an entry that already has a request or a scene, or a request that cannot be
    // allocated.
    bool startLoad(int id, std::u16string_view path, std::uint32_t mode, bool fromArchive);

    // startLoad of the effect's scene file under the data-root read mode, read as a memfs
    // archive when the path ends in ".rscn".
    virtual bool loadScene(int id, std::u16string_view path);
    // The entry back to empty: its request destroyed, its buffer returned to heap 1, its scene
    // taken off its parent with its children unlinked and released, its error 0. Ids outside
    // 0..231 are ignored.
    virtual void unloadScene(int id);

    // A clone of the built scene of effect id under parent (when given), placed by transform:
    // position its translation, rotation its Euler angles, scale its three column lengths; its
    // playback restarted. With autoRemoveFrames above 0 the clone leaves its parent after that
    // many logic steps. Null, nothing changed, for an id outside 0..231 or an entry without a
    // scene. The parent is borrowed: its reference stays the caller's.
    RRef<RNode> instantiate(int id, const RRef<RNode>& parent, std::int32_t autoRemoveFrames,
                            const Matrix34& transform);
    // The effect and shot factories' form: they stop and release their clones themselves.
    RRef<RNode> instantiate(int id, const RRef<RNode>& parent, const Matrix34& transform) {
        return instantiate(id, parent, 0, transform);
    }

    // The loader's set-up and shutdown: every entry back to empty, destroying its request,
    // detaching and dropping its scene and dropping its buffer.
    virtual void releaseAll();
    // Run at the application's shutdown; the entries go with the loader.
    virtual void tearDown();

private:
    std::array<Entry, ENTRY_COUNT> m_entries;
};
