// Test helper: an input slot that plays a table of button words, one per poll, for tests of
// anything that reads latched input (the input slots themselves, modes, menus, battle).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/media/input.h"

// Each poll takes the next word of the script as the frame's held buttons; once the script has
// run out it plays `next` (all zero unless a test sets it). The other fields of every frame come
// from `next`, and each poll records the held word of the frame it followed.
class ScriptedInput : public RInput {
public:
    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<std::uint32_t> script) : m_script(std::move(script)) {}

    void readFrame(InputFrame& frame, const InputFrame& previous) override {
        frame = next;
        if (m_played < m_script.size())
            frame.buttons = m_script[m_played++];
        previousButtons.push_back(previous.buttons);
    }

    // Appends `steps` polls of `buttons` to the script.
    ScriptedInput& hold(std::uint32_t buttons, int steps) {
        m_script.insert(m_script.end(), static_cast<std::size_t>(steps), buttons);
        return *this;
    }
    // Replaces the script and plays it from its first word.
    void play(std::vector<std::uint32_t> script) {
        m_script = std::move(script);
        m_played = 0;
    }
    // The words still to be played.
    std::size_t remaining() const { return m_script.size() - m_played; }

    InputFrame next;
    std::vector<std::uint32_t> previousButtons;

private:
    std::vector<std::uint32_t> m_script;
    std::size_t m_played = 0;
};

// One logic step of a single input outside the manager: poll, then latch.
inline void pollAndLatch(RInput& input) {
    input.pollIntoQueue();
    input.latchFromQueue();
}
