// The rows whose steps leave the notation's pattern, each a step function over the machine's
// helpers. Their lines come from the row's text; what the text cannot say is written here.
#include "game/battle/character.h"
#include "game/dialogue/intro_machine.h"
#include "game/dialogue/intro_voices.h"

namespace {

// The calls the 5-10 row waits at most for line 125 to start: a line that never sounds
// (length 0) must not hold the dialogue.
constexpr std::int16_t START_WAIT_LIMIT = 30;

bool finished(const IntroContext& context) {
    return context.state().introStep > 99;
}

// When introFrame is above frames: every player fighter into the talk pose, introFrame 0, and
// the next step.
void talkPoseAllAfter(IntroContext& context, std::int16_t frames, std::uint8_t next) {
    if (context.state().introFrame > frames) {
        introTalkPoseAll(context);
        context.state().introFrame = 0;
        introSetStep(context, next);
    }
}

void finishAfter(IntroContext& context, std::int16_t frames) {
    if (context.state().introFrame > frames)
        introSetStep(context, INTRO_FINISHED_STEP);
}

// The fighter of character id's talk pose.
void talkPose(IntroContext& context, std::uint8_t id) {
    introPose(context, IntroSpeaker{IntroSpeakerKind::CHARACTER, id}, IntroPose{});
}

// The pattern of two lines whose pause after the second one (introFrame above pause) puts both
// fighters into the talk pose; the dialogue ends once introFrame is above end after that.
bool bothTalkThenFinish(IntroContext& context, const IntroScript& lines, std::int16_t pause,
                        std::int16_t end) {
    const std::uint8_t step = context.state().introStep;
    if (step == introPauseStep(1))
        talkPoseAllAfter(context, pause, 40);
    else if (step == 40)
        finishAfter(context, end);
    else
        introStandardStep(context, lines, step / 20);
    return finished(context);
}

// The say step of line k that also zeroes introFrame: what follows counts from the say.
void sayCountingFromHere(IntroContext& context, const IntroScript& lines, int k) {
    introSay(context, lines.lines[static_cast<std::size_t>(k)]);
    context.state().introFrame = 0;
    introSetStep(context, introWaitStep(k));
}

} // namespace

// 4-4: the pause after the second line waits for introFrame above 30, puts both fighters into
// the talk pose; finished 45 calls later.
bool introPair4And4(IntroContext& context, const IntroScript& lines) {
    return bothTalkThenFinish(context, lines, 30, 44);
}

// 4-7: the standard pause after the second line puts both fighters into the talk pose; finished
// 71 calls later.
bool introPair4And7(IntroContext& context, const IntroScript& lines) {
    return bothTalkThenFinish(context, lines, INTRO_STANDARD_PAUSE, 70);
}

// 5-10: after line 125 the script waits for key 5 to start speaking (or for 30 calls since the
// say, for a line that never sounds), then pauses 400 calls before line 63.
bool introPair5And10(IntroContext& context, const IntroScript& lines) {
    LCharacter& state = context.state();
    const std::uint8_t step = state.introStep;
    if (step == introSayStep(1)) {
        sayCountingFromHere(context, lines, 1);
    } else if (step == introWaitStep(1)) {
        if (!introLineEnded(context, lines.lines[1]) || state.introFrame >= START_WAIT_LIMIT) {
            state.introFrame = 0;
            introSetStep(context, introPauseStep(1));
        }
    } else if (step == introPauseStep(1)) {
        if (state.introFrame > 400)
            introSetStep(context, introSayStep(2));
    } else {
        introStandardStep(context, lines, step / 20);
    }
    return finished(context);
}

// 9-11 with 11 leading: fighter 9 says line 68 without a pose and without its end being
// awaited; 99 calls later it takes the talk pose, and the dialogue ends 131 calls after that.
bool introPair9And11Led11(IntroContext& context, const IntroScript& lines) {
    LCharacter& state = context.state();
    const std::uint8_t step = state.introStep;
    if (step == introSayStep(1)) {
        sayCountingFromHere(context, lines, 1);
    } else if (step == introWaitStep(1)) {
        if (state.introFrame > 98) {
            talkPose(context, 9);
            state.introFrame = 0;
            introSetStep(context, 40);
        }
    } else if (step == 40) {
        finishAfter(context, 130);
    } else {
        introStandardStep(context, lines, step / 20);
    }
    return finished(context);
}

// Story, leader 1 on stage 7: fighter 2 takes the talk pose, introFrame is zeroed in the next
// call, and the two lines follow once it is above 78. The lines run as lines 1 and 2.
bool introStory1On7(IntroContext& context, const IntroScript& lines) {
    LCharacter& state = context.state();
    const std::uint8_t step = state.introStep;
    if (step == 0) {
        talkPose(context, 2);
        introSetStep(context, 1);
    } else if (step == 1) {
        state.introFrame = 0;
        introSetStep(context, 2);
    } else if (step == 2) {
        if (state.introFrame > 78)
            introSetStep(context, introSayStep(1));
    } else if (const int k = step / 20; k >= 1 && k <= lines.count) {
        IntroScript shifted;
        shifted.count = static_cast<std::uint8_t>(lines.count + 1);
        for (int i = 0; i < lines.count; ++i)
            shifted.lines[static_cast<std::size_t>(i + 1)] =
                lines.lines[static_cast<std::size_t>(i)];
        introStandardStep(context, shifted, k);
    }
    return finished(context);
}

// Story, leader 8 on stage 7: the call that finds line 54 ended puts fighter 8 into the talk
// pose; finished 31 calls later.
bool introStory8On7(IntroContext& context, const IntroScript& lines) {
    LCharacter& state = context.state();
    const std::uint8_t step = state.introStep;
    if (step == introWaitStep(0)) {
        if (introLineEnded(context, lines.lines[0])) {
            talkPose(context, 8);
            state.introFrame = 0;
            introSetStep(context, introPauseStep(0));
        }
    } else if (step == introPauseStep(0)) {
        finishAfter(context, 30);
    } else {
        introStandardStep(context, lines, step / 20);
    }
    return finished(context);
}

// Story, leader 14 on stage 4: the call that finds 14's line ended makes fighter 9 play motion
// 7580; introFrame is zeroed in the next call, and the dialogue ends once it is above 10.
bool introStory14On4(IntroContext& context, const IntroScript& lines) {
    LCharacter& state = context.state();
    const std::uint8_t step = state.introStep;
    if (step == introWaitStep(1)) {
        if (introLineEnded(context, lines.lines[1])) {
            introPose(context, IntroSpeaker{IntroSpeakerKind::CHARACTER, 9},
                      IntroPose{IntroPoseKind::SCRIPTED, 7580});
            introSetStep(context, introWaitStep(1) + 1);
        }
    } else if (step == introWaitStep(1) + 1) {
        state.introFrame = 0;
        introSetStep(context, introPauseStep(1));
    } else {
        introStandardStep(context, lines, step / 20);
    }
    return finished(context);
}
