// The file loader over the data roots' "/" that the game reads loose files through: created at
// the application's initialisation and released at its shutdown.
#pragma once

#include "engine/core/file_loader.h"
#include "engine/core/object.h"

// Creates the loader when there is none; false when it cannot be made.
bool createRootFileSystem();
// Drops the loader; nothing without one.
void releaseRootFileSystem();
// The loader, null outside the two calls above.
RRef<RFileLoader> rootFileSystem();
