// The pre-fight dialogue log of a match run (morvane --match --intro-log): one line per line the
// first round's dialogue says and one at its end, keyed by the battle mode's world steps:
//   "intro 12 side 0 fighter 13 says 13:56 pose /318 action 318 motion 6210"
//   "intro 52 end"
#pragma once

#include <string>
#include <vector>

#include "game/dialogue/intro_observer.h"

class LGameMode_stage;

// Installed as the dialogue's say observer while it lives.
class MatchIntroLog final : public IntroSayObserver {
public:
    MatchIntroLog();
    ~MatchIntroLog() override;
    MatchIntroLog(const MatchIntroLog&) = delete;
    MatchIntroLog& operator=(const MatchIntroLog&) = delete;

    void lineSaid(const LCharacter& speaker, std::int32_t bank, std::int32_t line,
                  const IntroPose& pose) override;
    // After each logic step of the mode: the lines of that step, the end line once the mode
    // leaves the first round's dialogue step.
    std::vector<std::string> takeLines(const LGameMode_stage& mode);

private:
    std::vector<std::string> m_said; // this step's says, without the step
    bool m_ended = false;
};

// "talk", "-", "/318", "/7510", "/319:7570", "=7540".
std::string introPoseText(const IntroPose& pose);
