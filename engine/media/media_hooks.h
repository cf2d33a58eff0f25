// Connects the media services to the engine core, which cannot include them: the application
// worker thread's per-loop sound update.
#pragma once

// Runs the sound manager's worker update when the manager exists; the worker's per-loop hook.
void updateSoundFromWorker();

// Installs the media hooks into the engine core. Called once by the program before the
// application starts its worker thread.
void installMediaHooks();
