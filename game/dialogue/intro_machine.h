// The machine that runs a pair script one call at a time on entry 0's introStep and
// introFrame, and the say, wait and pause helpers that the data rows and the hand-coded rows
// share. Internal to game/dialogue.
#pragma once

#include <cstdint>

#include "game/battle/character.h"
#include "game/dialogue/intro_script.h"
#include "game/dialogue/intro_tables.h"

class IntroVoices;

// What one call of a script works on: the two player fighters (entry 0 holds the script's
// state and is never null here), which sides a person plays, the leader's id and the clock.
struct IntroContext {
    LCharacter* entries[2] = {};
    bool person[2] = {};
    std::int32_t leaderId = 0;
    IntroVoices* voices = nullptr;

    LCharacter& state() const { return *entries[0]; }
};

// The standard pause: the next line is said once introFrame is above it.
constexpr std::int16_t INTRO_STANDARD_PAUSE = 10;
constexpr std::uint8_t INTRO_FINISHED_STEP = 100;

// Step numbers of the k-th line.
constexpr std::uint8_t introSayStep(int k) {
    return static_cast<std::uint8_t>(20 * k);
}
constexpr std::uint8_t introWaitStep(int k) {
    return static_cast<std::uint8_t>(20 * k + 10);
}
constexpr std::uint8_t introPauseStep(int k) {
    return static_cast<std::uint8_t>(20 * k + 15);
}

// The say step: every fighter the line names says it (bank = its character id, owner = its
// handle) and takes the pose; the second fighter of a "+" takes its pose.
void introSay(IntroContext& context, const IntroLine& line);
// Whether the line's voice key is silent now.
bool introLineEnded(IntroContext& context, const IntroLine& line);
// What the call that finds the line ended does besides moving on: the end motion, introFrame 0.
void introEndLine(IntroContext& context, const IntroLine& line);
// Puts the fighters the speaker names into the pose.
void introPose(IntroContext& context, const IntroSpeaker& speaker, const IntroPose& pose);
// Every player fighter of the context into the talk pose.
void introTalkPoseAll(IntroContext& context);
void introSetStep(IntroContext& context, std::uint8_t step);

// The line after line k: its say step, or the end after the last line.
inline std::uint8_t introStepAfterLine(const IntroScript& script, int k) {
    return k + 1 < script.count ? introSayStep(k + 1) : INTRO_FINISHED_STEP;
}
// Line k's say step, and its wait step (the end of its voice: the end motion, introFrame 0, then
// its pause or, without one, the next line).
void introSayStepOf(IntroContext& context, const IntroScript& script, int k);
void introWaitStepOf(IntroContext& context, const IntroScript& script, int k);

// Line k's step of the pattern at remainder (0 say, 10 wait, 15 pause); false for another. The
// pause, which most calls run, stays inline.
inline bool introLineStep(IntroContext& context, const IntroScript& script, int k, int remainder) {
    switch (remainder) {
    case 0:
        introSayStepOf(context, script, k);
        return true;
    case 10:
        introWaitStepOf(context, script, k);
        return true;
    case 15:
        if (context.state().introFrame > INTRO_STANDARD_PAUSE)
            context.state().introStep = introStepAfterLine(script, k);
        return true;
    default:
        return false;
    }
}

// Runs one call of line k's say, wait or pause step under the standard pattern when introStep
// is one of them; the line after it is line k + 1 (step 100 after the last). False when
// introStep is none of line k's steps.
bool introStandardStep(IntroContext& context, const IntroScript& script, int k);

// One call of a script: its special steps, else the standard pattern over all its lines. True
// when introStep is above 99 afterwards.
inline bool runIntroPairScript(IntroContext& context, const IntroPairScript& script) {
    if (script.special)
        return script.special(context, script.lines);
    const std::uint8_t step = context.state().introStep;
    if (step < 20 * script.lines.count)
        introLineStep(context, script.lines, step / 20, step % 20);
    return context.state().introStep > 99;
}

// The hand-coded rows.
bool introPair4And4(IntroContext& context, const IntroScript& lines);
bool introPair4And7(IntroContext& context, const IntroScript& lines);
bool introPair5And10(IntroContext& context, const IntroScript& lines);
bool introPair9And11Led11(IntroContext& context, const IntroScript& lines);
bool introStory1On7(IntroContext& context, const IntroScript& lines);
bool introStory8On7(IntroContext& context, const IntroScript& lines);
bool introStory14On4(IntroContext& context, const IntroScript& lines);
