// The say, wait and pause steps of the notation's pattern and the machine that runs a row.
#include "game/dialogue/intro_machine.h"

#include "game/battle/character.h"
#include "game/dialogue/intro_observer.h"
#include "game/dialogue/intro_voices.h"

namespace {

// One observer for the whole process, not owned here: whoever sets it must set null again before
// destroying it.
IntroSayObserver* sayObserver = nullptr;

// Calls visit(fighter) for every fighter the speaker names in this call.
template <class Visit>
void forEachSpeaker(IntroContext& c, const IntroSpeaker& speaker, Visit visit) {
    switch (speaker.kind) {
    case IntroSpeakerKind::CHARACTER: {
        // entries[0] must not be null, while entries[1] may be. When the first entry has another
        // id the second is taken without comparing its id; in a same-character pair the first is
        // taken.
        LCharacter* fighter =
            c.entries[0]->characterId() == speaker.id ? c.entries[0] : c.entries[1];
        if (fighter)
            visit(*fighter);
        return;
    }
    case IntroSpeakerKind::FIRST:
        visit(*c.entries[0]);
        return;
    case IntroSpeakerKind::SECOND:
        if (c.entries[1])
            visit(*c.entries[1]);
        return;
    case IntroSpeakerKind::OTHER_SIDE:
        // Each side with its person flag set picks the fighter opposite: person[0] alone visits
        // entries[1], both flags visit both fighters, no flag visits nobody.
        for (int side = 0; side < 2; ++side)
            if (c.person[side] && c.entries[1 - side])
                visit(*c.entries[1 - side]);
        return;
    }
}

// The voice key a line's wait asks about: the id it names, the shared id of a same-character
// pair, the leader's id for the side-chosen speaker.
std::int32_t lineKey(const IntroContext& c, const IntroSpeaker& speaker) {
    switch (speaker.kind) {
    case IntroSpeakerKind::CHARACTER:
        return speaker.id;
    case IntroSpeakerKind::FIRST:
    case IntroSpeakerKind::SECOND:
        return c.entries[0]->characterId();
    case IntroSpeakerKind::OTHER_SIDE:
        return c.leaderId;
    }
    return 0;
}

void applyPose(LCharacter& fighter, const IntroPose& pose) {
    switch (pose.kind) {
    case IntroPoseKind::TALK:
        fighter.enterTalkMotion();
        return;
    case IntroPoseKind::NONE:
        return;
    case IntroPoseKind::ACTION_318:
        fighter.enterAction318();
        return;
    case IntroPoseKind::SCRIPTED:
        fighter.playScriptedMotion(pose.motion);
        return;
    case IntroPoseKind::ACTION_319:
        fighter.playMotionAction319(pose.motion);
        return;
    // Writes the motion id alone and calls no method of the fighter, unlike the other poses.
    case IntroPoseKind::SET_MOTION:
        fighter.motionId = pose.motion;
        return;
    }
}

} // namespace

void setIntroSayObserver(IntroSayObserver* observer) {
    sayObserver = observer;
}

void introSetStep(IntroContext& context, std::uint8_t step) {
    context.state().introStep = step;
}

void introPose(IntroContext& context, const IntroSpeaker& speaker, const IntroPose& pose) {
    forEachSpeaker(context, speaker, [&](LCharacter& fighter) { applyPose(fighter, pose); });
}

void introSay(IntroContext& context, const IntroLine& line) {
    forEachSpeaker(context, line.speaker, [&](LCharacter& fighter) {
        // A line for a named character keeps that id as its bank; other speakers each use their
        // own character's id.
        const std::int32_t bank = line.speaker.kind == IntroSpeakerKind::CHARACTER
                                      ? std::int32_t{line.speaker.id}
                                      : fighter.characterId();
        context.voices->say(bank, line.bankLine, fighter.handle);
        applyPose(fighter, line.pose);
        // Told after the pose is applied, so the observer sees the fighter as the line leaves it.
        if (sayObserver)
            sayObserver->lineSaid(fighter, bank, line.bankLine, line.pose);
    });
    // Outside the visit above, so it is applied once, after all speakers, even if the line's
    // speaker named nobody.
    if (line.hasSecondPose)
        introPose(context, line.secondSpeaker, line.secondPose);
}

// Asks about a single key even when two fighters said the line.
bool introLineEnded(IntroContext& context, const IntroLine& line) {
    return !context.voices->isSpeaking(lineKey(context, line.speaker));
}

void introEndLine(IntroContext& context, const IntroLine& line) {
    if (line.hasEndMotion)
        introPose(context, line.endSpeaker, IntroPose{IntroPoseKind::SCRIPTED, line.endMotion});
    // Zeroed with or without an end motion, so the step that follows starts from frame 0.
    context.state().introFrame = 0;
}

void introTalkPoseAll(IntroContext& context) {
    for (LCharacter* fighter : context.entries)
        if (fighter)
            fighter->enterTalkMotion();
}

bool introStandardStep(IntroContext& context, const IntroScript& script, int k) {
    if (k < 0 || k >= script.count)
        return false;
    // Each line owns twenty step numbers from 20 * k: step 45 gives remainder 5 for k 2, but 25
    // for k 1 and -15 for k 3, which both answer false.
    const int remainder = context.state().introStep - 20 * k;
    return remainder >= 0 && remainder < 20 && introLineStep(context, script, k, remainder);
}

// Moves on to the wait step in the same call, so the line is not said again on the next one. k
// must be a valid index, as it is not checked here.
void introSayStepOf(IntroContext& context, const IntroScript& script, int k) {
    introSay(context, script.lines[static_cast<std::size_t>(k)]);
    context.state().introStep = introWaitStep(k);
}

void introWaitStepOf(IntroContext& context, const IntroScript& script, int k) {
    const IntroLine& line = script.lines[static_cast<std::size_t>(k)];
    // While the voice speaks nothing changes, so this can be called again and again. Afterwards
    // the end motion and frame reset come before the move to the pause, or past it for a noPause
    // line.
    if (introLineEnded(context, line)) {
        introEndLine(context, line);
        context.state().introStep =
            line.noPause ? introStepAfterLine(script, k) : introPauseStep(k);
    }
}
