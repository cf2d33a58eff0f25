// The stage commands: the slow steps of building a fight, run one after another from the
// application's queue.
#pragma once

class LCmd {
public:
    virtual ~LCmd() = default;
};
