// The stage background manager: reads a stage's scene file in the background, builds it under
// the back 3D world once it has arrived (with the stage's scene animation), and keeps the stage
// focus, the point between the main fighters that the visible stage is centred on.
#pragma once

#include <cstddef>
#include <new>
#include <string_view>

#include "engine/core/file.h"
#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/variant.h"
#include "engine/core/vec3.h"
#include "engine/scene/node.h"

// One manager, made by the application at start and reached through GameApp::bgStageManager.
// Main thread only; the read runs on the file thread.
class BGStageManager : public RObject {
public:
    // The heap of the read buffer and the draw layer of every stage node.
    static constexpr int BUFFER_HEAP = 1;
    static constexpr int STAGE_DRAW_LAYER = 5;
    // The update group of an archived stage's scene.
    static constexpr std::uint32_t STAGE_UPDATE_GROUP = 0x100;
    static constexpr std::uint32_t STAGE_PARTICLE_SEED = 0x57A6E;

    BGStageManager() = default;
    ~BGStageManager() override;

    // The manager's own pool while it is active, else heap 0; null when neither can supply.
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // unload; then the stage animation document beside the file is read and kept, and one read
    // of the whole file into a heap-1 buffer is queued. A path that does not open, or a buffer
    // that cannot be had, leaves the manager empty.
    virtual void load(std::u16string_view scenePath);
    // Once per frame: when the read has ended, closes the file and, when it succeeded, builds
    // the scene (an ".rscn" archive's "/index.rxscene" with its animation, or every group of a
    // binary scene index), puts it on draw layer 5 and attaches it when visible. The buffer is
    // let go either way.
    virtual void poll();
    // Closes the file, lets the buffer go, and detaches and releases the scene.
    virtual void unload();
    // Always true: callers go on at once and the scene shows from the poll that builds it.
    bool isLoaded() const { return true; }

    // Once per logic step: the focus is the mean position x of the main fighters of the object
    // manager's priority list, kept within leftWall + 2.85 and rightWall - 2.85; (0, 0, 0)
    // without any.
    void update();

    // Stores the flag (it survives loads); an existing scene is attached under the back world's
    // root when true and detached when false.
    void setVisible(bool visible);
    // The colour of the scene root and its descendants (excluded ones skipped).
    void setColor(float r, float g, float b, float a);
    // The user word of the scene root and of every descendant not flagged as excluded.
    void setNodeFlags(std::uint32_t word);

    const RRef<RNode>& scene() const { return m_scene; }
    bool isArchive() const { return m_isArchive; }
    bool isVisible() const { return m_visible; }
    const RVariant& stageAnime() const { return m_stageAnime; }
    // Whether a read is still held (queued, running or ended but not yet polled).
    bool hasBuffer() const { return static_cast<bool>(m_buffer); }
    // The stage focus; collision reads its x through a pointer.
    const Vec3& focus() const { return m_focus; }
    const float* focusX() const { return &m_focus.x; }
    void setFocus(const Vec3& focus) { m_focus = focus; }

private:
    void buildScene(const RRef<RMemBlock>& bytes);

    RRef<RNode> m_scene;
    bool m_isArchive = false;
    RFile m_file;
    // Owns the file's bytes; a scene loaded from it may keep it, so the bytes go back to heap 1
    // only when the last holder lets go.
    RRef<RMemBlock> m_buffer;
    RVariant m_stageAnime;
    // The stage's particles draw from this generator, reseeded at every build: they emit from
    // the moment the scene is attached, loads still under way, so on the engine's first
    // generator (which seeds the game generator when the fight starts) the fight would depend
    // on how long the loads took. The same stage also looks the same at every load.
    RRandomXor32 m_particleRandom{STAGE_PARTICLE_SEED, 0, 0, 0};
    bool m_visible = false;
    Vec3 m_focus;
};

// The manager's pool, named "BGStageManager" (inactive unless the application configures it).
RMemPool& bgStageManagerPool();

// The "SceneAnimeDef" document beside a scene file: its folder, "/", its stem and
// ".anime.json"; null when that file does not exist or does not parse.
RVariant loadSceneAnimeJson(std::u16string_view scenePath);

// When document is not null, its "@fileType" is the text "SceneAnimeDef" and its "@version" an
// integer of at most 100, makes the scene animation behaviour for scene through the installed
// maker and links it; true when one was made and linked.
bool createSceneAnime(const RRef<RNode>& scene, const RVariant& document);
