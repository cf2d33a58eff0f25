// The line notation of the pre-fight dialogue's scripts and its compile-time reader. A script is
// written as its lines, "13 56/318 · 10 61 · 13 57/7510": each line a speaker, a bank line and a
// pose mark, lines separated by a middle dot (the standard wait and pause between them) or by an
// arrow "→" (the next line is said in the call after the one that found this line ended). The
// reader runs at compile time, so a mistyped row stops the build at that row.
//
// A line:   SPEAKER LINE[POSE] [+ SPEAKER POSE] [; SPEAKER/MOTION]
// SPEAKER:  a character id 1..16, "1st" or "2nd" (a same-character pair: entry 0's fighter,
//           entry 1's) or "other side" (per side played by a person, the other side's fighter)
// POSE:     none (talk pose), "-" (no pose), "/318", "/m" (motion m, action 320), "/319:m"
//           (motion m, action 319), "=m" (the motion number only)
// "+ SPEAKER POSE": a second fighter takes that pose in the same say step.
// "; SPEAKER/MOTION": the call that finds this line ended also makes that fighter play the
//           motion with action 320.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class IntroSpeakerKind : std::uint8_t {
    CHARACTER,  // the fighter of that character id (entry 0's when it has it, else entry 1's)
    FIRST,      // entry 0's fighter (same-character pairs)
    SECOND,     // entry 1's fighter
    OTHER_SIDE, // for each side played by a person, in side order, the other side's fighter
};

struct IntroSpeaker {
    IntroSpeakerKind kind = IntroSpeakerKind::CHARACTER;
    std::uint8_t id = 0; // CHARACTER only
    constexpr bool operator==(const IntroSpeaker&) const = default;
};

enum class IntroPoseKind : std::uint8_t {
    TALK,       // enterTalkMotion: action 315, motion 6020
    NONE,       // "-"
    ACTION_318, // "/318": enterAction318, motion 6210
    SCRIPTED,   // "/m": playScriptedMotion(m), action 320
    ACTION_319, // "/319:m": playMotionAction319(m)
    SET_MOTION, // "=m": motionId = m, the action kept
};

struct IntroPose {
    IntroPoseKind kind = IntroPoseKind::TALK;
    std::uint16_t motion = 0;
    constexpr bool operator==(const IntroPose&) const = default;
};

struct IntroLine {
    IntroSpeaker speaker;
    std::uint16_t bankLine = 0;
    IntroPose pose;
    bool hasSecondPose = false;
    IntroSpeaker secondSpeaker;
    IntroPose secondPose;
    // The next line is said in the call after the one that found this line ended.
    bool noPause = false;
    // The call that finds this line ended also makes endSpeaker play endMotion (action 320).
    bool hasEndMotion = false;
    IntroSpeaker endSpeaker;
    std::uint16_t endMotion = 0;
};

constexpr int INTRO_MAX_LINES = 4;

struct IntroScript {
    std::array<IntroLine, INTRO_MAX_LINES> lines{};
    std::uint8_t count = 0;
};

namespace intro_notation {

// Not constexpr: reaching it while reading a row makes the row no constant expression, which
// is the build's error, pointing at the row.
inline void introNotationError(const char*) {}

struct Reader {
    std::u8string_view text;
    std::size_t at = 0;

    constexpr bool done() const { return at >= text.size(); }
    constexpr char8_t peek() const { return done() ? char8_t{0} : text[at]; }
    constexpr void skipBlanks() {
        while (!done() && text[at] == u8' ')
            ++at;
    }
    constexpr bool take(std::u8string_view word) {
        if (text.substr(at, word.size()) != word)
            return false;
        at += word.size();
        return true;
    }
    constexpr bool atDigit() const { return peek() >= u8'0' && peek() <= u8'9'; }
    constexpr std::uint32_t number() {
        if (!atDigit())
            introNotationError("a number was expected");
        std::uint32_t value = 0;
        while (atDigit()) {
            value = value * 10 + static_cast<std::uint32_t>(peek() - u8'0');
            if (value > 65535)
                introNotationError("a number above 65535");
            ++at;
        }
        return value;
    }
};

constexpr IntroSpeaker readSpeaker(Reader& r) {
    r.skipBlanks();
    if (r.take(u8"1st"))
        return {IntroSpeakerKind::FIRST, 0};
    if (r.take(u8"2nd"))
        return {IntroSpeakerKind::SECOND, 0};
    if (r.take(u8"other side"))
        return {IntroSpeakerKind::OTHER_SIDE, 0};
    const std::uint32_t id = r.number();
    if (id < 1 || id > 16)
        introNotationError("a speaker outside 1..16");
    return {IntroSpeakerKind::CHARACTER, static_cast<std::uint8_t>(id)};
}

constexpr std::uint16_t readMotion(Reader& r) {
    const std::uint32_t motion = r.number();
    if (motion < 100)
        introNotationError("a motion number below 100");
    return static_cast<std::uint16_t>(motion);
}

// The mark right after a line number (or a second speaker); the talk pose when none follows.
constexpr IntroPose readPose(Reader& r) {
    if (r.take(u8"-"))
        return {IntroPoseKind::NONE, 0};
    if (r.take(u8"="))
        return {IntroPoseKind::SET_MOTION, readMotion(r)};
    if (!r.take(u8"/"))
        return {IntroPoseKind::TALK, 0};
    if (r.take(u8"319:"))
        return {IntroPoseKind::ACTION_319, readMotion(r)};
    const std::uint16_t motion = readMotion(r);
    if (motion == 318)
        return {IntroPoseKind::ACTION_318, 0};
    return {IntroPoseKind::SCRIPTED, motion};
}

constexpr IntroLine readLine(Reader& r) {
    IntroLine line;
    line.speaker = readSpeaker(r);
    r.skipBlanks();
    const std::uint32_t bankLine = r.number();
    if (bankLine == 0)
        introNotationError("line 0");
    line.bankLine = static_cast<std::uint16_t>(bankLine);
    line.pose = readPose(r);
    r.skipBlanks();
    if (r.take(u8"+")) {
        line.hasSecondPose = true;
        line.secondSpeaker = readSpeaker(r);
        line.secondPose = readPose(r);
        if (line.secondPose.kind == IntroPoseKind::TALK && r.peek() != u8' ' && !r.done())
            introNotationError("an unknown pose mark");
        r.skipBlanks();
    }
    if (r.take(u8";")) {
        line.hasEndMotion = true;
        line.endSpeaker = readSpeaker(r);
        if (!r.take(u8"/"))
            introNotationError("'/' expected before the end motion");
        line.endMotion = readMotion(r);
        r.skipBlanks();
    }
    return line;
}

} // namespace intro_notation

// The script a row's text stands for. Anything the notation does not allow stops the build.
consteval IntroScript introScript(std::u8string_view text) {
    intro_notation::Reader r{text};
    IntroScript script;
    for (;;) {
        if (script.count == INTRO_MAX_LINES)
            intro_notation::introNotationError("more than four lines");
        IntroLine& line = script.lines[script.count];
        line = intro_notation::readLine(r);
        ++script.count;
        r.skipBlanks();
        if (r.done())
            break;
        if (r.take(u8"→"))
            line.noPause = true;
        else if (!r.take(u8"·"))
            intro_notation::introNotationError("'·' or '→' expected between lines");
    }
    return script;
}
