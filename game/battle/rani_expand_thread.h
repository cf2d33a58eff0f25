// The background thread that inflates a .rani file stored as one "RZ" block, so that the main
// thread never waits for the expansion.
#pragma once

#include "engine/core/future.h"
#include "engine/core/mem_block.h"
#include "engine/core/thread.h"

// Holds the compressed source, the destination of the source's stored size and the promise of
// the result. The body inflates the source into the destination and sets the promise's value
// once: the destination on success, nothing (a null value) on failure. It touches nothing else
// and lets go of both blocks and the promise before it ends, so the loader's result is the only
// holder of the bytes.
class RaniExpandThread : public RThread {
public:
    RaniExpandThread(RRef<RMemBlock> source, RRef<RMemBlock> destination, RPromise promise);

    // Tests only: a function run on the thread before it inflates (to hold it there); null for
    // none. Set while no expand thread runs.
    using Hook = void (*)();
    static void setTestHook(Hook hook);

protected:
    void run() override;

private:
    RRef<RMemBlock> m_source;
    RRef<RMemBlock> m_destination;
    RPromise m_promise;
};
