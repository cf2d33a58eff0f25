// The game's voice clock: plays the line and counts its length in dialogue calls from the
// line's sound data, so that every run and both peers see the same end.
#include "game/dialogue/intro_voices.h"

#include <algorithm>
#include <cstdint>

#include "engine/media/game_sound.h"
#include "game/battle/state_hasher.h"

namespace {

constexpr std::int32_t KEY_COUNT = 17; // voice keys are character ids 1..16

// The longest line the clock counts, about a minute: far beyond any dialogue line, so a
// member's length never wraps the counters.
constexpr std::int64_t LONGEST_LINE_STEPS = 4000;

struct KeyTime {
    std::uint32_t sayCall = 0;
    std::uint32_t steps = 0; // 0: nothing said, or a line without data
};

class GameIntroVoices final : public IntroVoices {
public:
    void beginCall() override { ++m_calls; }
    void say(std::int32_t bank, std::int32_t line, std::uint32_t owner) override {
        playVoice(bank, line, owner);
        if (bank <= 0 || bank >= KEY_COUNT)
            return;
        const std::int64_t steps =
            std::clamp<std::int64_t>(voiceLineSteps(bank, line), 0, LONGEST_LINE_STEPS);
        m_keys[bank] = KeyTime{m_calls, static_cast<std::uint32_t>(steps)};
    }
    bool isSpeaking(std::int32_t key) override {
        if (key <= 0 || key >= KEY_COUNT)
            return false;
        const KeyTime& time = m_keys[key];
        return time.steps != 0 && m_calls - time.sayCall <= time.steps;
    }

    void reset() { *this = GameIntroVoices{}; }
    void hash(StateHasher& hasher) const {
        hasher.beginGroup(0, "dialogue voice clock");
        hasher.add(m_calls);
        for (const KeyTime& time : m_keys) {
            hasher.add(time.sayCall);
            hasher.add(time.steps);
        }
    }

private:
    std::uint32_t m_calls = 0;
    KeyTime m_keys[KEY_COUNT];
};

GameIntroVoices& gameVoices() {
    static GameIntroVoices voices;
    return voices;
}

IntroVoices* installedVoices = nullptr;

} // namespace

IntroVoices& introVoices() {
    return installedVoices ? *installedVoices : gameVoices();
}

void installIntroVoices(IntroVoices* voices) {
    installedVoices = voices;
}

void resetIntroDialogue() {
    gameVoices().reset();
}

void hashIntroDialogue(StateHasher& hasher) {
    gameVoices().hash(hasher);
}
