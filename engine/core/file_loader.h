// File sources that resource loading reads through: a directory of the file system, a memfs
// archive file on disk (its payloads inside it or in a ".membody" body file), and a memfs
// archive held in memory. There is no mount table: users keep the source they read from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/file.h"
#include "engine/core/file_system.h"
#include "engine/core/mem_block.h"
#include "engine/core/object.h"

// Where a source reads a path from, as loadFileToMemBlock takes it: the resource loaders that
// read nested files themselves (models naming textures, scenes naming models) pass it down.
struct FileSourceDescription {
    std::u16string path;
    std::uint32_t openMode = 0;
    RRef<RMemBlock> archive;
    RFile* body = nullptr; // owned by the source; valid while the source lives
};

class RFileLoader : public RObject {
public:
    // The file's bytes on that heap with that alignment, or null.
    virtual RRef<RMemBlock> read(std::u16string_view path, int heapId, std::uint32_t alignment) = 0;
    virtual bool exists(std::u16string_view path) = 0;
    // Fills out for a path of this source; false for a source that reads by other means.
    virtual bool describeSource(std::u16string_view path, FileSourceDescription& out) {
        (void)path;
        (void)out;
        return false;
    }
    RRef<RMemBlock> readFile(std::u16string_view path) { return read(path, 0, 4); }
};

class RDirFileLoader : public RFileLoader {
public:
    // Every path is joined to root before use; the root is taken without a test.
    static RRef<RFileLoader> create(std::u16string_view root);
    RRef<RMemBlock> read(std::u16string_view path, int heapId, std::uint32_t alignment) override;
    bool exists(std::u16string_view path) override;
    bool describeSource(std::u16string_view path, FileSourceDescription& out) override;
    const std::u16string& root() const { return m_root; }

private:
    explicit RDirFileLoader(std::u16string_view root) : m_root(root) {}
    std::u16string m_root;
    std::uint32_t m_mode = FILE_MODE_SOURCE_BASE;
};

class RMemfsFileLoader : public RFileLoader {
public:
    // Opens the archive at the virtual path; null when it cannot be read.
    static RRef<RFileLoader> create(std::u16string_view archivePath);
    ~RMemfsFileLoader() override { close(); }

    bool open(std::u16string_view archivePath);
    void close();
    RRef<RMemBlock> read(std::u16string_view path, int heapId, std::uint32_t alignment) override;
    bool exists(std::u16string_view path) override;
    bool describeSource(std::u16string_view path, FileSourceDescription& out) override;
    bool hasSeparateBody() const { return m_hasSeparateBody; }
    const RRef<RMemBlock>& archive() const { return m_archive; }

private:
    RMemfsFileLoader() = default;
    // Opens the body file when the archive has one and it is not open yet (retried per read).
    void ensureBody();

    RRef<RMemBlock> m_archive;
    std::u16string m_archivePath;
    bool m_hasSeparateBody = false;
    bool m_keepBodyOpen = false;
    RFile m_body;
    std::uint32_t m_mode = FILE_MODE_SOURCE_BASE;
};

class RExpandedMemfsFileLoader : public RFileLoader {
public:
    // A source over an archive in memory; null when the document says it has a separate body.
    static RRef<RFileLoader> create(const RRef<RMemBlock>& archive);
    RRef<RMemBlock> read(std::u16string_view path, int heapId, std::uint32_t alignment) override;
    bool exists(std::u16string_view path) override;
    bool describeSource(std::u16string_view path, FileSourceDescription& out) override;

private:
    explicit RExpandedMemfsFileLoader(const RRef<RMemBlock>& archive) : m_archive(archive) {}
    RRef<RMemBlock> m_archive;
};

// The whole-file read every loader rests on. With an archive: its entry for the path (copied
// when it is not on the heap or not aligned as asked). Without: the file at the path under the
// open mode's root, read whole. Null on failure.
RRef<RMemBlock> loadFileToMemBlock(std::u16string_view path, int heapId, std::uint32_t alignment,
                                   std::uint32_t openMode, const RRef<RMemBlock>& archive,
                                   RFile* body);

// Memfs archives: a data document whose root table names its type ("@fileType" "kqlib/memfs",
// "@version" below 103) and maps '/'-rooted paths to payloads. A payload that is an RZ block is
// inflated on reading.
constexpr std::int32_t MEMFS_MAX_VERSION = 103; // exclusive
RRef<RMemBlock> memfsOpenFile(const RRef<RMemBlock>& archive, RFile* body,
                              std::u16string_view path);
bool memfsFileExists(const RRef<RMemBlock>& archive, std::u16string_view path);
bool memfsHasSeparateBody(const RRef<RMemBlock>& archive);
std::u16string memfsBodyPath(std::u16string_view archivePath);
// Opens the body file for reading under the mode word when the archive has one; answers the
// archive's hasSeparateBody value.
bool memfsOpenBody(const RRef<RMemBlock>& archive, std::uint32_t mode, RFile& body,
                   std::u16string_view archivePath);
