#include "game/battle/effect_loader.h"

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"

namespace {

// Raw buffers hold scene documents and scene indexes, both read in 32-bit words.
constexpr std::uint32_t RAW_BUFFER_ALIGNMENT = 4;

} // namespace

EffectLoader::~EffectLoader() {
    for (Entry& each : m_entries) {
        AsyncFileRequest::destroy(each.pendingRequest);
        each.pendingRequest = nullptr;
    }
}

bool EffectLoader::startLoad(int id, std::u16string_view path, std::uint32_t mode,
                             bool fromArchive) {
    if (id < 1 || id >= ENTRY_COUNT)
        return false;
    Entry& target = m_entries[id];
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

void EffectLoader::releaseAll() {
    recordCall("EffectLoader::releaseAll");
    for (Entry& each : m_entries) {
        AsyncFileRequest::destroy(each.pendingRequest);
        each = Entry{};
    }
}

void EffectLoader::tearDown() {
    recordCall("EffectLoader::tearDown");
}
