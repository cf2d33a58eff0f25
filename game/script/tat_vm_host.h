// The script machine's one call into the story window, installed by the application: the
// machine lives below the window and must not know it.
#pragma once

class TatVMHost {
public:
    virtual ~TatVMHost() = default;
    // A timed wait has run out: the window hides its wait icon at its next update.
    virtual void endWaitIcon() = 0;
};
