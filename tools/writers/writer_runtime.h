// The engine services a tool's writers stand on: the platform start-up, the heap table (heap 0
// holds the data trees and the encoded blocks) and a started file system, whose thread performs
// the saves. One runtime at a time in a process.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"

class RTaskQueue;

class WriterRuntime {
public:
    // Heap 0 of 256 MiB and 64 MiB for each other heap: regions are only reserved, and today's
    // writers need a fraction of that.
    static constexpr std::size_t DEFAULT_MAIN_HEAP_SIZE = std::size_t{256} << 20;
    static constexpr std::size_t DEFAULT_OTHER_HEAP_SIZE = std::size_t{64} << 20;

    explicit WriterRuntime(const HeapTableConfig& heaps = HeapTableConfig::sized(
                               DEFAULT_MAIN_HEAP_SIZE, DEFAULT_OTHER_HEAP_SIZE));
    // Stops the file thread, then gives back the heaps and shuts the platform down, whatever
    // start() reached.
    ~WriterRuntime();
    WriterRuntime(const WriterRuntime&) = delete;
    WriterRuntime& operator=(const WriterRuntime&) = delete;

    // False when the platform start-up refuses this system or the file thread cannot be had;
    // the writers must not be used then.
    bool start();

private:
    HeapTableSetup m_heaps;
    bool m_platformStarted = false;
    std::unique_ptr<RTaskQueue> m_mainQueue;
    RFileSystem m_files;
};
