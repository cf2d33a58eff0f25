// Game modes 1 and 2, kept from the editions that had a debug title and an operator test menu:
// entered, each asks for the maker logo (mode 4) at once. The test menu also stops the sound
// and turns the random input source off while it is current.
#pragma once

#include "game/app/mode.h"

class LGameMode_title_debug final : public LGameMode {
public:
    bool update() override;
    std::int32_t traceStep() const override { return 0; }
};

class LGameMode_kvd_testmenu final : public LGameMode {
public:
    static constexpr std::uint32_t MUSIC_STOP_MS = 30;

    void start() override;
    void finish() override;
    bool update() override;
    std::int32_t traceStep() const override { return 0; }

    // Its own fields, all zero.
    std::int32_t fields[4] = {};
};
