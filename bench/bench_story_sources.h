// Synthetic story scripts for the script benchmarks (the lexer's, the compiler's): speaker
// lines, message text with WinRubi tags, tags with arguments that differ line by line, labels
// and comments, drawn from one seeded generator, so that a size and a seed always give the same
// bytes. Each story line has a Lua twin, one call with string arguments, for the comparisons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/random.h"

namespace bench_story {

constexpr std::uint32_t DEFAULT_SEED = 20261219;

// Both forms of one script, each cut at the last whole line within the size asked for.
struct StorySources {
    std::string story; // UTF-8 tag syntax
    std::string lua;   // Lua 5.4, one call a line
};

class StoryLineGenerator {
public:
    explicit StoryLineGenerator(std::uint32_t seed)
        : m_random(seed, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z) {}

    // The next line of both forms, each ending in a line feed.
    void next(std::string& story, std::string& lua) {
        const std::uint32_t kind = pick(10);
        const std::string n = std::to_string(++m_line);
        const std::string a = std::to_string(pick(1280));
        const std::string b = std::to_string(pick(720));
        switch (kind) {
        case 0:
        case 1: {
            const char* const speakers[] = {"Belric", "Ashe", "衛兵", "Maren"};
            const std::string who = speakers[pick(4)];
            story = "【" + who + "】" + words(6 + pick(10)) + "\n";
            lua = "NameMess(\"" + who + "\", \"" + words(6 + pick(10)) + "\")\n";
            return;
        }
        case 2:
        case 3: {
            const std::string rubi = "かな" + n;
            const std::string text = words(4 + pick(8));
            story = text + "<WinRubi " + rubi + ">漢字" + words(3) + "\n";
            lua = "GuideMess(\"" + text + "\", \"" + rubi + "\", \"漢字\")\n";
            return;
        }
        case 4:
            story = "<ImageLoad " + n + ", /story/pic/bg_" + a + ".rtex, (" + a + " " + b + ")>\n";
            lua = "ImageLoad(\"" + n + "\", \"/story/pic/bg_" + a + ".rtex\", \"" + a + " " + b +
                  "\")\n";
            return;
        case 5:
            story = "<ImageMove " + n + ", " + a + ", " + b + ", 500>\n";
            lua = "ImageMove(\"" + n + "\", \"" + a + "\", \"" + b + "\", \"500\")\n";
            return;
        case 6:
            story = "<SoundPlay se" + a + ", " + b + "><KW>\n";
            lua = "SoundPlay(\"se" + a + "\", \"" + b + "\") KW()\n";
            return;
        case 7:
            story = "[scene_" + n + "]\n";
            lua = "Label(\"scene_" + n + "\")\n";
            return;
        case 8:
            story = "// the scene turns at " + n + "\n";
            lua = "-- the scene turns at " + n + "\n";
            return;
        default:
            story = "<FadeIn " + b + "> /* wait for the fade " + n + " */\n";
            lua = "FadeIn(\"" + b + "\") --[[ wait for the fade " + n + " ]]\n";
            return;
        }
    }

private:
    std::uint32_t pick(std::uint32_t count) { return m_random.nextInt() % count; }
    std::string words(std::uint32_t count) {
        const char* const vocabulary[] = {"the", "gate",  "holds", "night", "rain", "falls",
                                          "on",  "steel", "and",   "we",    "wait", "again,"};
        std::string text;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i)
                text += ' ';
            text += vocabulary[pick(12)];
        }
        return text;
    }

    RRandomXor32 m_random;
    std::uint32_t m_line = 0;
};

// Lines until the next would pass bytes, in each form separately, so that both forms have
// the size asked for (within a line).
inline StorySources storySources(std::size_t bytes, std::uint32_t seed = DEFAULT_SEED) {
    StorySources out;
    StoryLineGenerator generator(seed);
    std::string story, lua;
    bool storyFull = false, luaFull = false;
    while (!storyFull || !luaFull) {
        generator.next(story, lua);
        if (!storyFull && out.story.size() + story.size() <= bytes)
            out.story += story;
        else
            storyFull = true;
        if (!luaFull && out.lua.size() + lua.size() <= bytes)
            out.lua += lua;
        else
            luaFull = true;
    }
    return out;
}

} // namespace bench_story
