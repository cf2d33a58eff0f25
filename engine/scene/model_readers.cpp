#include "engine/scene/model_readers.h"

#include <mutex>

namespace {

std::mutex& tableLock() {
    static std::mutex lock;
    return lock;
}

ModelReaderTable& table() {
    static ModelReaderTable readers;
    return readers;
}

} // namespace

void registerModelReaders(ModelReaderTable readers) {
    std::lock_guard<std::mutex> guard(tableLock());
    table() = std::move(readers);
}

ModelReaderTable registeredModelReaders() {
    std::lock_guard<std::mutex> guard(tableLock());
    return table();
}
