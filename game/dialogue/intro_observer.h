// The hook the developer tools log the dialogue through: told of every line a say step starts,
// after its speaker took the line's pose. With no observer installed a say costs one pointer
// test. Main thread only; the caller keeps an installed observer alive.
#pragma once

#include <cstdint>

#include "game/dialogue/intro_script.h"

class LCharacter;

class IntroSayObserver {
public:
    virtual ~IntroSayObserver() = default;
    virtual void lineSaid(const LCharacter& speaker, std::int32_t bank, std::int32_t line,
                          const IntroPose& pose) = 0;
};

void setIntroSayObserver(IntroSayObserver* observer);
