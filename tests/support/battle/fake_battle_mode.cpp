/*
 * Stands in for the running battle mode in tests. Constructing the fake puts it in the battle-mode
 * link, and the requests it then receives become text entries in one log, in call order. A test
 * sets the answers beforehand and afterwards reads the log or counts its entries by name.
 */
#include "tests/support/battle/fake_battle_mode.h"

#include <algorithm>
#include <sstream>

#include "game/battle/character.h"

namespace {

std::uint32_t handleForLog(const LObject* object) {
    return object ? object->handle : 0;
}

} // namespace

FakeBattleMode::FakeBattleMode() {
    setBattleModeLink(this);
}

FakeBattleMode::~FakeBattleMode() {
    // Another mode may have taken the link since construction, and it must stay registered.
    if (battleModeLink() == this)
        setBattleModeLink(nullptr);
}

int FakeBattleMode::count(const std::string& name) const {
    // The bracket makes the whole name match: "restart" does not count "restartRound()".
    const std::string prefix = name + "(";
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

bool FakeBattleMode::checkKnockOut(LCharacter* fighter) {
    calls.push_back("checkKnockOut(" + std::to_string(handleForLog(fighter)) + ")");
    // With false queued and knockOutAnswer true, the first call answers false and later ones true.
    if (queuedKnockOutAnswers.empty())
        return knockOutAnswer;
    const bool answer = queuedKnockOutAnswers.front();
    queuedKnockOutAnswers.pop_front();
    return answer;
}

void FakeBattleMode::requestSlowMotion(LObject* object, std::int32_t frames, float timeScale) {
    std::ostringstream text;
    // The stream writes 0.5f as "0.5", where std::to_string would give "0.500000".
    text << "requestSlowMotion(" << handleForLog(object) << "," << frames << "," << timeScale
         << ")";
    calls.push_back(text.str());
}

void FakeBattleMode::showSpecialBackground(LObject* object, std::int32_t frames) {
    calls.push_back("showSpecialBackground(" + std::to_string(handleForLog(object)) + "," +
                    std::to_string(frames) + ")");
}

void FakeBattleMode::showPairCutIn(LObject* object) {
    calls.push_back("showPairCutIn(" + std::to_string(handleForLog(object)) + ")");
}

void FakeBattleMode::restartRound() {
    calls.push_back("restartRound()");
}
