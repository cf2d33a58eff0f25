/*
 * Turns a path into a block of bytes, taken from a file on disk or from an entry of a memfs
 * archive. The reads of all three loaders end in loadFileToMemBlock, which chooses between the two
 * by whether an archive is passed. The loaders keep no parsed table: each lookup goes through the
 * archive's document again. The memfs loader shares one body file among its reads, and ensureBody
 * has to run before that file is used.
 */
#include "engine/core/file_loader.h"

#include <cstring>
#include <new>

#include "engine/core/file_thread.h"
#include "engine/core/heap_table.h"
#include "engine/core/path.h"
#include "engine/core/rz_block.h"
#include "engine/core/value_document.h"

namespace {

// The archive's root table when it is a readable memfs document, else null.
RVariant memfsDocument(const RRef<RMemBlock>& archive) {
    RVariant root = parseValueDocument(archive);
    if (!root.isTable())
        return RVariant();
    if (!root.memberIsText(u"@fileType", u"kqlib/memfs"))
        return RVariant();
    // The bound is exclusive: version 102 passes and 103 is refused.
    if (root.get(u"@version").toInt() >= MEMFS_MAX_VERSION)
        return RVariant();
    return root;
}

// Keys in the archive start with a slash, so "a/b.bin" is looked up as "/a/b.bin"; a rooted path
// is used unchanged and nothing else is normalised.
std::u16string memfsKey(std::u16string_view path) {
    std::u16string key(path);
    if (key.empty() || key[0] != u'/')
        key.insert(key.begin(), u'/');
    return key;
}

// The entry holds an offset and a size into the body file: 4096 and 512 need a body of at least
// 4608 bytes.
RRef<RMemBlock> bodyPayload(const RVariant& entry, RFile* body) {
    if (!entry.isArray() || entry.arraySize() < 2 || !body || !body->isOpen())
        return nullptr;
    const std::int64_t offset = entry.get(0).toInt();
    const std::int64_t size = entry.get(1).toInt();
    // Offsets and sizes come from the archive: they must lie inside the body file.
    if (offset < 0 || size < 0 || offset + size > static_cast<std::int64_t>(body->size()))
        return nullptr;
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(size), 4, 0);
    // Seeking from the beginning makes the position left by earlier reads irrelevant. The body
    // takes one transfer at a time, so a read while another is pending gives null.
    if (!block || !body->readAt(block->data(), block->size(), offset, FILE_ORIGIN_BEGIN))
        return nullptr;
    return block;
}

// The entry is an index into the root's "bin" array: with three payloads 0 to 2 are valid and 3
// gives null.
RRef<RMemBlock> inlinePayload(const RVariant& root, const RVariant& entry) {
    if (!entry.isInt())
        return nullptr;
    const RVariant bin = root.get(u"bin");
    const std::int64_t index = entry.toInt();
    if (!bin.isArray() || index < 0 || index >= bin.arraySize())
        return nullptr;
    const RVariant payload = bin.get(index);
    if (!payload.isBinary())
        return nullptr;
    // An empty binary has no bytes to window; the file is there all the same.
    RRef<RMemBlock> bytes = payload.binary();
    return bytes ? bytes : RMemBlock_heap::create(0, 4, 0);
}

// Alignments 0 and 1 accept any address, and testing them first keeps 0 out of the modulo. Address
// 0x1008 passes for 8 but not for 16.
bool placedAsAsked(const RRef<RMemBlock>& block, int heapId, std::uint32_t alignment) {
    const auto address = reinterpret_cast<std::uintptr_t>(block->data());
    return block->heapId() == heapId && (alignment <= 1 || address % alignment == 0);
}

} // namespace

RRef<RMemBlock> memfsOpenFile(const RRef<RMemBlock>& archive, RFile* body,
                              std::u16string_view path) {
    if (path.empty())
        return nullptr;
    const RVariant root = memfsDocument(archive);
    if (root.isNull())
        return nullptr;
    const RVariant entry = root.get(u"path").get(memfsKey(path));
    if (entry.isNull())
        return nullptr;
    RRef<RMemBlock> payload = root.get(u"hasSeparateBody").toBool() ? bodyPayload(entry, body)
                                                                    : inlinePayload(root, entry);
    // The test looks at the fetched bytes, not at the table, so packed and plain payloads can be
    // mixed in one archive.
    if (payload && isRZBlock(payload))
        payload = inflateRZBlock(payload, true, 0, 0, 4);
    return payload;
}

// Consults the table alone: an entry counts as existing even when its payload cannot be read, for
// instance because the body file is not open.
bool memfsFileExists(const RRef<RMemBlock>& archive, std::u16string_view path) {
    if (path.empty())
        return false;
    const RVariant root = memfsDocument(archive);
    return !root.isNull() && !root.get(u"path").get(memfsKey(path)).isNull();
}

// Skips the type and version checks of memfsDocument, so true does not mean that entries can be
// read.
bool memfsHasSeparateBody(const RRef<RMemBlock>& archive) {
    return parseValueDocument(archive).get(u"hasSeparateBody").toBool();
}

std::u16string memfsBodyPath(std::u16string_view archivePath) {
    return joinPath(directoryOf(archivePath), fileStem(archivePath) + u".membody", u"/");
}

// True does not tell that the body opened; ask body.isOpen() for that.
bool memfsOpenBody(const RRef<RMemBlock>& archive, std::uint32_t mode, RFile& body,
                   std::u16string_view archivePath) {
    const bool separate = memfsHasSeparateBody(archive);
    if (separate)
        body.open(memfsBodyPath(archivePath), mode | FILE_ACCESS_READ);
    return separate;
}

RRef<RMemBlock> loadFileToMemBlock(std::u16string_view path, int heapId, std::uint32_t alignment,
                                   std::uint32_t openMode, const RRef<RMemBlock>& archive,
                                   RFile* body) {
    if (archive) {
        RRef<RMemBlock> block = memfsOpenFile(archive, body, path);
        // A block that already fits is handed out without a copy, and a failed lookup leaves here
        // as null.
        if (!block || placedAsAsked(block, heapId, alignment))
            return block;
        RRef<RMemBlock> copy = RMemBlock_heap::create(block->size(), alignment, heapId);
        if (copy && block->size())
            std::memcpy(copy->data(), block->data(), block->size());
        return copy;
    }
    // Clears bits 1 to 15 and keeps bit 0 and the high half, which carries the root: 0x00021235
    // becomes 0x00020001 before the read bit is set.
    const std::uint32_t mode = (openMode & ~0xFFFEu) | FILE_ACCESS_READ;
    RFile file;
    if (!file.open(path, mode))
        return nullptr;
    RRef<RMemBlock> block = file.readAll(heapId, alignment);
    file.close();
    return block;
}

RRef<RFileLoader> RDirFileLoader::create(std::u16string_view root) {
    return RRef<RFileLoader>(new (std::nothrow) RDirFileLoader(root));
}

RRef<RMemBlock> RDirFileLoader::read(std::u16string_view path, int heapId,
                                     std::uint32_t alignment) {
    return loadFileToMemBlock(joinPath(m_root, path, u"/"), heapId, alignment, m_mode, nullptr,
                              nullptr);
}

bool RDirFileLoader::exists(std::u16string_view path) {
    return fileExists(joinPath(m_root, path, u"/"), m_mode | FILE_ACCESS_READ);
}

// Answers true without looking at the disk, so a missing file is described too. The joined path
// goes out because the reader knows nothing of the root.
bool RDirFileLoader::describeSource(std::u16string_view path, FileSourceDescription& out) {
    out = FileSourceDescription{joinPath(m_root, path, u"/"), m_mode, nullptr, nullptr};
    return true;
}

RRef<RFileLoader> RMemfsFileLoader::create(std::u16string_view archivePath) {
    RRef<RMemfsFileLoader> loader(new (std::nothrow) RMemfsFileLoader);
    if (!loader || !loader->open(archivePath))
        return nullptr;
    return loader;
}

// Closing first means that a failed load leaves no archive, and the lookups then answer null or
// false. The document's type is not checked here: a file of another kind opens, but no path is
// found in it.
bool RMemfsFileLoader::open(std::u16string_view archivePath) {
    close();
    RRef<RMemBlock> bytes = loadFileToMemBlock(archivePath, 0, 4, m_mode, nullptr, nullptr);
    if (!bytes)
        return false;
    m_archive = bytes;
    m_archivePath = archivePath;
    m_keepBodyOpen = true;
    m_hasSeparateBody = memfsHasSeparateBody(m_archive);
    // Needs the path and the flag set above. A body that fails to open does not fail the archive,
    // since exists works without it.
    ensureBody();
    return true;
}

void RMemfsFileLoader::close() {
    m_archive.reset();
    m_archivePath.clear();
    // Waits for a transfer still pending on the body.
    m_body.close();
}

void RMemfsFileLoader::ensureBody() {
    if (m_hasSeparateBody && !m_body.isOpen())
        m_body.open(memfsBodyPath(m_archivePath), m_mode | FILE_ACCESS_READ);
}

RRef<RMemBlock> RMemfsFileLoader::read(std::u16string_view path, int heapId,
                                       std::uint32_t alignment) {
    if (!m_archive)
        return nullptr;
    ensureBody();
    return loadFileToMemBlock(path, heapId, alignment, m_mode, m_archive, &m_body);
}

bool RMemfsFileLoader::exists(std::u16string_view path) {
    return m_archive && memfsFileExists(m_archive, path);
}

bool RMemfsFileLoader::describeSource(std::u16string_view path, FileSourceDescription& out) {
    if (!m_archive)
        return false;
    // Whoever reads through the description does not call ensureBody, so the body is opened before
    // its pointer goes out.
    ensureBody();
    out = FileSourceDescription{std::u16string(path), m_mode, m_archive, &m_body};
    return true;
}

RRef<RFileLoader> RExpandedMemfsFileLoader::create(const RRef<RMemBlock>& archive) {
    // Entries of an archive with a separate body could not be read here, since this loader passes
    // no body file.
    if (!archive || memfsHasSeparateBody(archive))
        return nullptr;
    return RRef<RFileLoader>(new (std::nothrow) RExpandedMemfsFileLoader(archive));
}

RRef<RMemBlock> RExpandedMemfsFileLoader::read(std::u16string_view path, int heapId,
                                               std::uint32_t alignment) {
    // The mode of 0 has no effect: create refuses a null archive, so the branch that opens a file
    // is not reached.
    return loadFileToMemBlock(path, heapId, alignment, 0, m_archive, nullptr);
}

bool RExpandedMemfsFileLoader::exists(std::u16string_view path) {
    return memfsFileExists(m_archive, path);
}

bool RExpandedMemfsFileLoader::describeSource(std::u16string_view path,
                                              FileSourceDescription& out) {
    out = FileSourceDescription{std::u16string(path), 0, m_archive, nullptr};
    return true;
}
