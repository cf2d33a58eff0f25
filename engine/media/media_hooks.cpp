/*
 * Hands the worker thread a callback that updates the sound manager if one exists.
 */
#include "engine/media/media_hooks.h"

#include "engine/core/app_worker_thread.h"
#include "engine/media/sound_manager.h"

void updateSoundFromWorker() {
    if (RSoundManager* manager = soundManager())
        manager->updateFromWorker();
}

void installMediaHooks() {
    setWorkerUpdateHook(&updateSoundFromWorker);
}
