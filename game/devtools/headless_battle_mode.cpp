/*
 * Plays the rounds of a battle that has no match screens. stepRound drives a small state machine:
 * WAITING until both main fighters exist, FIGHTING until one is out or the clock is spent, then
 * ENDING until restartRound queues new fighters and goes back to WAITING. endRound appends each
 * result to m_roundWinners, whose size is the count of rounds ended. Requests from the battle are
 * stamped with the step last given to setCurrentStep, so that call belongs before the step it
 * describes.
 */
#include "game/devtools/headless_battle_mode.h"

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/stage_command.h"
#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/battle/object.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"

namespace {

// The round time options' seconds.
constexpr std::int32_t ROUND_SECONDS[] = {30, 60, 99};

GameStatManager* gameState() {
    GameApp* app = GameApp::instance();
    return app ? app->gameStatManager().get() : nullptr;
}

const LCharacter* mainFighterOfSide(GameStatManager& state, int side) {
    const PlayerEntry& entry = state.entry(side);
    return LObject::asCharacter(objectFromHandle(entry.fighterHandles[entry.mainSlot()]));
}

// The round's length in logic steps: option 2 gives 99 * 60 = 5940. An option outside the table
// counts as 60 seconds.
std::int32_t roundSteps(const GameStatManager& state) {
    const std::int32_t option = roundTimeOption(state);
    const std::int32_t seconds = option >= 0 && option <= 2 ? ROUND_SECONDS[option] : 60;
    return seconds * HeadlessBattleMode::STEPS_PER_SECOND;
}

} // namespace

HeadlessBattleMode::HeadlessBattleMode() {
    setBattleModeLink(this);
}

HeadlessBattleMode::~HeadlessBattleMode() {
    if (battleModeLink() == this)
        setBattleModeLink(nullptr);
}

bool HeadlessBattleMode::checkKnockOut(LCharacter* /*fighter*/) {
    // restartRound sets the flag around its kills, so that a check they set off is still answered
    // but not counted.
    if (!m_restarting)
        ++m_knockOutChecks;
    return true;
}

void HeadlessBattleMode::requestSlowMotion(LObject* object, std::int32_t frames, float timeScale) {
    record(RequestKind::SLOW_MOTION, object, frames, timeScale);
}

void HeadlessBattleMode::showSpecialBackground(LObject* object, std::int32_t frames) {
    record(RequestKind::SPECIAL_BACKGROUND, object, frames, 0.0f);
}

void HeadlessBattleMode::showPairCutIn(LObject* object) {
    record(RequestKind::PAIR_CUT_IN, object, 0, 0.0f);
}

// As the battle mode answers it: from the game state's rounds option.
std::int32_t HeadlessBattleMode::roundsToWin() const {
    const GameApp* app = GameApp::instance();
    const RRef<GameStatManager> state = app ? app->gameStatManager() : nullptr;
    // The leading :: picks the free function; without it the name would find this method. With no
    // game state the answer is the one for option 0.
    return state ? ::roundsToWin(*state) : roundsToWinForOption(0);
}

void HeadlessBattleMode::restartRound() {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    if (const RRef<ObjectManager> objects = app->objectManager()) {
        // What the kills ask is no knock-out of the round.
        m_restarting = true;
        // The old objects are killed and then removed before the creation command is queued
        // further down.
        objects->killAll();
        objects->removeDeadObjects();
        m_restarting = false;
    }
    for (std::uint8_t& bonus : roundBonus)
        bonus = 0;
    queueCreateStagePlayerCharaCommand();
    // Back to WAITING, as the new fighters do not exist yet. With the round number above 0,
    // stepRound calls resetLaterRound once they do.
    m_phase = RoundPhase::WAITING;
    m_endStepsLeft = 0;
    ++m_roundNumber;
}

// What a battle mode resets when a later round's fighters exist: the per-character round state
// of every fighter (new fighters hold none yet, so it changes nothing here), the camera's event
// (on side 0's fighter, no offset, zoom 1, both timers 1) and the fighters turned to each other.
void HeadlessBattleMode::resetLaterRound(std::uint32_t sideZeroFighter) {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    const RRef<ObjectManager> objects = app->objectManager();
    if (objects)
        for (const auto& handles : {objects->playerHandles(), objects->partnerHandles()})
            for (const std::uint32_t handle : handles)
                if (LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle)))
                    fighter->resetRoundUnitState();
    if (const RRef<EventCamera> camera = app->eventCamera())
        camera->startEvent(sideZeroFighter, Vec3{0.0f, 0.0f, 0.0f}, 1, 1, 1.0f);
    if (objects)
        objects->refaceFighters();
}

void HeadlessBattleMode::endRound(std::int32_t winner) {
    // A draw is recorded here as -1 as well, so it counts as a round ended though no entry gains a
    // win.
    m_roundWinners.push_back(winner);
    GameApp* app = GameApp::instance();
    if (const RRef<ObjectManager> objects = app ? app->objectManager() : nullptr)
        objects->releaseFighters();
    if (GameStatManager* state = gameState(); state && winner >= 0) {
        std::uint8_t& wins = state->entry(winner).roundWins;
        // Stays at 255, where adding one more would wrap the byte to 0.
        wins = static_cast<std::uint8_t>(wins < 255 ? wins + 1 : wins);
    }
    m_phase = RoundPhase::ENDING;
    m_endStepsLeft = ROUND_END_STEPS;
}

void HeadlessBattleMode::stepRound(std::int32_t roundsToPlay) {
    GameStatManager* state = gameState();
    if (!state)
        return;
    // Looked up anew at each step, because a restart replaces the fighters and an older pointer
    // would not survive it.
    const LCharacter* fighters[2] = {mainFighterOfSide(*state, 0), mainFighterOfSide(*state, 1)};
    switch (m_phase) {
    case RoundPhase::WAITING:
        if (fighters[0] && fighters[1]) {
            if (m_roundNumber > 0)
                resetLaterRound(fighters[0]->handle);
            m_phase = RoundPhase::FIGHTING;
            // The countdown starts at the next step: with 1800 steps on the clock, the time-out
            // falls in the 1800th FIGHTING step.
            m_clock = roundSteps(*state);
        }
        break;
    case RoundPhase::FIGHTING: {
        // A missing fighter counts as out, which is also what lets the time-out branch dereference
        // both pointers.
        const bool out[2] = {!fighters[0] || fighters[0]->hp <= 0,
                             !fighters[1] || fighters[1]->hp <= 0};
        if (out[0] || out[1]) {
            // Both out in the same step is a draw; otherwise the side that is not out wins.
            endRound(out[0] && out[1] ? -1 : out[0] ? 1 : 0);
        } else if (--m_clock <= 0) {
            // A time-out compares the shares of hit points left, not the points themselves, and
            // equal shares are a draw.
            const float left0 = LCharacter::hpPercent(*fighters[0]);
            const float left1 = LCharacter::hpPercent(*fighters[1]);
            endRound(left0 == left1 ? -1 : left0 > left1 ? 0 : 1);
        }
        break;
    }
    case RoundPhase::ENDING:
        // The restart comes on the step that brings the count to 0. After the last round to play
        // the count stays at 0 and the phase at ENDING, which is the state roundsDone reports.
        if (m_endStepsLeft > 0 && --m_endStepsLeft == 0 && roundsEnded() < roundsToPlay)
            restartRound();
        break;
    }
}

void HeadlessBattleMode::record(RequestKind kind, const LObject* object, std::int32_t frames,
                                float timeScale) {
    m_requests.push_back(
        Request{kind, m_currentStep, object ? object->handle : 0u, frames, timeScale});
}
