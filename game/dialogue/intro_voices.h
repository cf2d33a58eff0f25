// The voice clock of the pre-fight dialogue: the only way the dialogue speaks and waits. A line
// lasts its sound data's length in logic steps whether or not it sounds, so the step on which
// the dialogue ends (and round 1 starts) is the same on both peers of a match and in every run;
// nothing it waits for comes from the audio thread.
#pragma once

#include <cstdint>

class StateHasher;

class IntroVoices {
public:
    virtual ~IntroVoices() = default;
    // Called once at the start of every dialogue update call: the clock's unit of time.
    virtual void beginCall() = 0;
    // Plays line of the voice bank of bank (a character id) for owner (a fighter's handle),
    // and starts the line's time under the voice key bank.
    virtual void say(std::int32_t bank, std::int32_t line, std::uint32_t owner) = 0;
    // Whether the last line said under key still lasts: a line of N steps said in call c is
    // speaking in calls c to c + N (none when N is 0) and silent from call c + N + 1.
    virtual bool isSpeaking(std::int32_t key) = 0;
};

// The clock the dialogue uses: the one installed, else the game's (playVoice, lengths from
// voiceLineSteps). installIntroVoices(null) restores the game's; the caller keeps an installed
// clock alive while it is installed. Main thread only.
IntroVoices& introVoices();
void installIntroVoices(IntroVoices* voices);

// The game clock's counters belong to one match: the battle mode's entry clears them, and its
// hash operation adds them (both peers count the same calls and lengths).
void resetIntroDialogue();
void hashIntroDialogue(StateHasher& hasher);
