/*
 * Keeps one process-wide table of reader entry points behind a mutex and hands out copies, so a
 * loader's copy is unaffected by a later registration. Filling the built-in table does not install
 * it; the caller passes it on to registerModelReaders.
 */
#include "engine/scene/model_readers.h"

#include <mutex>

#include "engine/scene/exchange_model.h"
#include "engine/scene/lwo_reader.h"
#include "engine/scene/model_data.h"
#include "engine/scene/obj_reader.h"
#include "engine/scene/scene_data.h"

namespace {

// Built on first use, so it is ready even for a registration made during static initialisation.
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

ModelReaderTable builtInModelReaders() {
    ModelReaderTable readers;
    readers.createModelData = &createModelData;
    readers.readExchangeModel = &readExchangeModel;
    readers.readObj = &readObjModel;
    readers.readMtl = &readMtlLibrary;
    readers.readLightWave = &readLightWave;
    readers.createSceneData = &createSceneData;
    return readers;
}
