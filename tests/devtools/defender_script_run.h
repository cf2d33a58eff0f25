// A scripted battle played from the project root (where the build writes the content), with
// side 1's main fighter recorded after every step: the runner's lines and the defender's state,
// for the tests that check what a hit did to it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/character.h"
#include "tests/devtools/unit_script_run.h"

namespace defender_script_run {

struct DefenderStep {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::int16_t hp = 0;
    std::int16_t lastHitDamage = 0;
    std::uint8_t quickRiseFlag = 0;
};

struct ScriptRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<DefenderStep> defender;
};

inline ScriptRun playDefenderScript(const std::string& text) {
    ScriptRun run;
    script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&run](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            DefenderStep s;
            if (const LCharacter* defender = runner.fighter(1, true)) {
                s.exists = true;
                s.actionId = defender->actionId;
                s.hp = defender->hp;
                s.lastHitDamage = defender->lastHitDamage;
                s.quickRiseFlag = defender->quickRiseFlag;
            }
            run.defender.push_back(s);
        });
    run.code = played.code;
    run.error = std::move(played.error);
    run.lines = std::move(played.lines);
    return run;
}

// Plays the text twice and answers the first run; both must give the same lines.
inline ScriptRun playDefenderScriptTwice(const std::string& text) {
    return script_run::playTwiceAlike([&text] { return playDefenderScript(text); });
}

// The first step from start on in which the defender is in the action, or -1.
inline int firstStepIn(const ScriptRun& run, std::uint16_t action, int start = 0) {
    for (int i = start < 0 ? 0 : start; i < static_cast<int>(run.defender.size()); ++i)
        if (run.defender[static_cast<std::size_t>(i)].actionId == action)
            return i;
    return -1;
}

} // namespace defender_script_run
