/*
 * Holds one shared loader over "/": creating keeps an existing one, releasing drops this
 * reference, and both record their call first.
 */
#include "engine/core/root_file_system.h"

#include "engine/core/call_log.h"

namespace {
RRef<RFileLoader> theRootFileSystem;
} // namespace

bool createRootFileSystem() {
    recordCall("createRootFileSystem");
    if (!theRootFileSystem)
        theRootFileSystem = RDirFileLoader::create(u"/");
    return static_cast<bool>(theRootFileSystem);
}

void releaseRootFileSystem() {
    recordCall("releaseRootFileSystem");
    theRootFileSystem.reset();
}

RRef<RFileLoader> rootFileSystem() {
    return theRootFileSystem;
}
