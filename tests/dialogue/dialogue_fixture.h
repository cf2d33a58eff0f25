// The dialogue tests' battle: the battle tests' application with two player fighters made by
// character id through the real object manager, the game state's sides, and a recording voice
// clock installed in place of the game's. Each line the clock is told lasts N calls (0 unless
// a test says otherwise, per line or for all).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/app/game_stat_manager.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/dialogue/intro_units.h"
#include "game/dialogue/intro_voices.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/player_fighter.h"

namespace dialogue_tests {

// What one say did in a call, with the speaker's action and motion after that call.
struct SaidLine {
    int call = 0;
    int side = -1;
    std::int32_t bank = 0;
    std::int32_t line = 0;
    std::uint32_t owner = 0;
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
    bool operator==(const SaidLine& o) const {
        return call == o.call && side == o.side && bank == o.bank && line == o.line &&
               action == o.action && motion == o.motion;
    }
};

inline std::ostream& operator<<(std::ostream& out, const SaidLine& s) {
    return out << "{call " << s.call << ", side " << s.side << ", " << s.bank << ":" << s.line
               << ", action " << s.action << ", motion " << s.motion << "}";
}

class RecordingVoices final : public IntroVoices {
public:
    void beginCall() override { ++calls; }
    void say(std::int32_t bank, std::int32_t line, std::uint32_t owner) override {
        said.push_back(SaidLine{calls, -1, bank, line, owner, 0, 0});
        const auto found = lengths.find({bank, line});
        keys[bank] = {calls, found != lengths.end() ? found->second : steps};
    }
    bool isSpeaking(std::int32_t key) override {
        const auto found = keys.find(key);
        if (found == keys.end() || found->second.second == 0)
            return false;
        return calls - found->second.first <= found->second.second;
    }

    int calls = 0;
    int steps = 0; // every line's length unless lengths names it
    std::map<std::pair<std::int32_t, std::int32_t>, int> lengths;
    std::vector<SaidLine> said;
    std::map<std::int32_t, std::pair<int, int>> keys; // key -> (say call, length)
};

// Who plays a side.
enum class Control { PERSON, COMPUTER };

class DialogueTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        installIntroVoices(&voices);
    }
    void TearDown() override {
        installIntroVoices(nullptr);
        BattleTest::TearDown();
    }

    // Empties the battle and the recording for the next match of the same test.
    virtual void resetMatch() {
        objects().destroyAll();
        voices = RecordingVoices{};
        fighters[0] = fighters[1] = nullptr;
    }

    // Both sides active, each a person or the computer; side 0's fighter of id a, side 1's of b.
    void setUpMatch(std::int32_t a, std::int32_t b, Control side0 = Control::PERSON,
                    Control side1 = Control::COMPUTER, std::int32_t playType = PLAY_TYPE_VERSUS,
                    std::int32_t stage = 0) {
        state().setPlayType(playType);
        state().setArcadeStage(stage);
        const Control controls[2] = {side0, side1};
        const std::int32_t ids[2] = {a, b};
        for (int side = 0; side < 2; ++side) {
            state().resetSide(side);
            PlayerEntry& entry = state().entry(side);
            entry.active = 1;
            entry.controlKind = controls[side] == Control::PERSON ? 0 : 1;
            fighters[side] = addFighter(side, ids[side]);
        }
    }

    LCharacter* addFighter(int side, std::int32_t id) {
        LCharacter* fighter = addPlayerFighter(objects(), side);
        fighter->setCharacterId(id);
        fighter->motionId = 6010;
        return fighter;
    }

    // The leader the battle mode would choose: side 1's fighter when a person plays it.
    bool leaderIsSecond() {
        const PlayerEntry& second = state().entry(1);
        return second.active && second.controlKind == 0;
    }
    std::int32_t leaderId() { return fighters[leaderIsSecond() ? 1 : 0]->characterId(); }

    // Calls the leader's update until it answers true (or limit calls); fills in each say's
    // side, action and motion after its call. The number of the call that answered true, 0 for
    // none.
    int runToEnd(int limit = 2000) {
        const IntroUnit* unit = introUnit(leaderId());
        if (!unit)
            return 0;
        const bool second = leaderIsSecond();
        for (int call = 1; call <= limit; ++call) {
            const std::size_t before = voices.said.size();
            const bool done = unit->update(second);
            for (std::size_t i = before; i < voices.said.size(); ++i)
                fillIn(voices.said[i]);
            afterCall();
            if (done)
                return call;
        }
        return 0;
    }
    virtual void afterCall() {}

    void fillIn(SaidLine& line) const {
        const LCharacter* speaker = LObject::asCharacter(objectFromHandle(line.owner));
        if (!speaker)
            return;
        line.side = speaker->side;
        line.action = speaker->actionId;
        line.motion = speaker->motionId;
    }

    RecordingVoices voices;
    LCharacter* fighters[2] = {};
};

} // namespace dialogue_tests
