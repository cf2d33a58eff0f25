// The generated pictures of the story window: the message box along the bottom of the screen
// (from y 456 down: a dark translucent panel with a light rim and a name tab), the page icon
// (eight 32 x 64 frames of a bouncing arrow) and the wait icon (eight 32 x 36 frames of a
// turning dot); the prologue scenes' background and figure; and the sample texts of the story
// scene the render test draws.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/mem_block.h"
#include "tools/content/content_files.h"

constexpr std::int32_t STORY_WINDOW_WIDTH = 1280;
constexpr std::int32_t STORY_WINDOW_HEIGHT = 264;
constexpr std::int32_t STORY_PAGE_ICON_WIDTH = 256;
constexpr std::int32_t STORY_PAGE_ICON_HEIGHT = 64;
constexpr std::int32_t STORY_WAIT_ICON_WIDTH = 256;
constexpr std::int32_t STORY_WAIT_ICON_HEIGHT = 36;
// The window's panel colour and alpha.
constexpr std::uint8_t STORY_WINDOW_RGBA[4] = {16, 24, 56, 200};

// The pictures of the ladder's prologue scenes: a background over the whole screen in slot 0
// and one figure of one colour in slot 1, placed at the prologue's position (its top-left).
inline constexpr char16_t STORY_PROLOGUE_BACKGROUND[] = u"adv/bg/prologue_hall";
inline constexpr char16_t STORY_PROLOGUE_FIGURE[] = u"adv/chr/prologue_figure";
constexpr std::int32_t STORY_PROLOGUE_FIGURE_WIDTH = 400;
constexpr std::int32_t STORY_PROLOGUE_FIGURE_HEIGHT = 520;
constexpr std::int32_t STORY_PROLOGUE_FIGURE_X = 320; // POS_CENTER
constexpr std::int32_t STORY_PROLOGUE_FIGURE_Y = 40;
constexpr std::uint8_t STORY_PROLOGUE_BACKGROUND_RGB[3] = {40, 120, 90};
constexpr std::uint8_t STORY_PROLOGUE_FIGURE_RGB[3] = {210, 90, 60};

RRef<RMemBlock> makeStoryPrologueBackground();
RRef<RMemBlock> makeStoryPrologueFigure();
RRef<RMemBlock> makeStoryWindowPicture();
RRef<RMemBlock> makeStoryPageIcon();
RRef<RMemBlock> makeStoryWaitIcon();

// The speaker, the line and the three choices of the sample story scene.
struct StorySampleTexts {
    std::u16string_view name;
    std::u16string_view line;
    std::u16string_view choices[3];
};
const StorySampleTexts& storySampleTexts();

void appendStoryWindowFiles(std::vector<ContentFile>& files);
