/*
 * Keeps a text log of what the fighters say in the dialogue before a match. While a log object
 * lives it is the say observer: lineSaid stores each say as text without a step number, since it
 * isn't handed the mode. takeLines then gets the mode, puts its world step before each stored say
 * and empties the store. It has to be called after each logic step, or says are stamped with a
 * later step's number.
 */
#include "game/devtools/intro_log.h"

#include "game/battle/character.h"
#include "game/screens/battle_mode.h"

namespace {

constexpr std::int32_t DIALOGUE_STEP = 10;

} // namespace

std::string introPoseText(const IntroPose& pose) {
    switch (pose.kind) {
    case IntroPoseKind::TALK:
        return "talk";
    case IntroPoseKind::NONE:
        return "-";
    case IntroPoseKind::ACTION_318:
        return "/318";
    case IntroPoseKind::SCRIPTED:
        return "/" + std::to_string(pose.motion);
    case IntroPoseKind::ACTION_319:
        return "/319:" + std::to_string(pose.motion);
    case IntroPoseKind::SET_MOTION:
        return "=" + std::to_string(pose.motion);
    }
    return "?";
}

MatchIntroLog::MatchIntroLog() {
    setIntroSayObserver(this);
}

MatchIntroLog::~MatchIntroLog() {
    setIntroSayObserver(nullptr);
}

void MatchIntroLog::lineSaid(const LCharacter& speaker, std::int32_t bank, std::int32_t line,
                             const IntroPose& pose) {
    m_said.push_back(" side " + std::to_string(speaker.side) + " fighter " +
                     std::to_string(speaker.characterId()) + " says " + std::to_string(bank) + ":" +
                     std::to_string(line) + " pose " + introPoseText(pose) + " action " +
                     std::to_string(speaker.actionId) + " motion " +
                     std::to_string(speaker.motionId));
}

std::vector<std::string> MatchIntroLog::takeLines(const LGameMode_stage& mode) {
    std::vector<std::string> lines;
    const std::string step = "intro " + std::to_string(mode.worldSteps);
    for (const std::string& said : m_said)
        lines.push_back(step + said);
    m_said.clear();
    // The dialogue step is still current here but another has been requested, so the end is logged
    // as the mode leaves it.
    if (!m_ended && mode.step == DIALOGUE_STEP && mode.requestedStep != DIALOGUE_STEP) {
        m_ended = true;
        lines.push_back(step + " end");
    }
    return lines;
}
