// What an application needs around it in a benchmark, brought up as the program entry does.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/core/platform_state.h"
#include "engine/core/utf.h"
#include "engine/online/matchmaker.h"
#include "engine/render/graphics_system.h"

namespace bench_app {

// Heap 0 at the program's own size (GameApp's object pools take about 40 MiB of it); the
// other heaps are barely touched.
constexpr std::size_t MAIN_HEAP_SIZE = 48 << 20;
constexpr std::size_t OTHER_HEAP_SIZE = 4 << 20;

// What an application needs around it, brought up as the program entry does: the platform,
// the heap table, a file system over a fresh working folder, the graphics state with a
// 1280x720 layout, and the matchmaker. Made and undone inside one benchmark function. Other
// benchmarks keep one heap table for the whole run, so the table published before this one is
// published again at the end; a platform already started is left as it is.
class AppEnvironment {
public:
    AppEnvironment() : m_previousHeaps(heapTable()) {
        if (!platformState().initialised) {
            const PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
            if (!startPlatformWith(facts))
                return;
            m_ownsPlatform = true;
        }
        m_heaps.emplace(HeapTableConfig::sized(MAIN_HEAP_SIZE, OTHER_HEAP_SIZE));
        m_heaps->create();
        std::random_device random;
        m_folder =
            std::filesystem::temp_directory_path() /
            ("morvane_bench_app." + std::to_string(random()) + std::to_string(random()));
        std::error_code error;
        std::filesystem::create_directories(m_folder / "fsroot", error);
        if (error)
            return;
        m_files.emplace();
        publishFileSystem(&*m_files);
        if (!m_files->start(utf8ToUtf16(m_folder.string())))
            return;
        m_graphics.emplace();
        const LayoutRect layout{0, 0, 1280, 720};
        m_graphics->setScreenLayout(std::span(&layout, 1));
        m_matchmaker.emplace();
        m_ready = true;
    }

    // The application must have ended and been destroyed before this runs.
    ~AppEnvironment() {
        m_matchmaker.reset();
        m_graphics.reset();
        m_files.reset();
        publishFileSystem(nullptr);
        if (m_heaps) {
            releaseAllPools();
            m_heaps->releaseRegions();
        }
        if (m_ownsPlatform)
            shutdownPlatform();
        if (m_heaps) {
            m_heaps->destroyHeaps();
            publishHeapTable(m_previousHeaps);
        }
        if (!m_folder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
        }
    }

    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    // False when a part could not be brought up (the reason is not kept).
    bool ready() const { return m_ready; }
    // The data root the application reads ("fsroot" under the working folder).
    std::filesystem::path dataRoot() const { return m_folder / "fsroot"; }

private:
    HeapTable* m_previousHeaps;
    bool m_ownsPlatform = false;
    bool m_ready = false;
    std::optional<HeapTableSetup> m_heaps;
    std::filesystem::path m_folder;
    std::optional<RFileSystem> m_files;
    std::optional<RGraphicsSystem> m_graphics;
    std::optional<RMatchmaker> m_matchmaker;
};


} // namespace bench_app
