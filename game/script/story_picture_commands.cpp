// The story picture commands.
#include "game/script/story_picture_commands.h"

#include <string>

#include "game/script/story_args.h"
#include "game/script/story_host.h"
#include "game/script/tat_vm.h"

namespace {

constexpr std::int32_t BACKGROUND_SLOT = 0;
constexpr std::int32_t TALL_FIGURE_OFFSET = 80;
constexpr std::int32_t SHORT_FIGURE_OFFSET = 40;
constexpr std::u16string_view TALL_FIGURE_WORDS[] = {u"halvek", u"jorrin", u"temmar", u"kappa"};
constexpr std::u16string_view SHORT_FIGURE_WORD = u"buta";
constexpr std::int32_t BLEND_FIELD_MASK = 63;
constexpr std::int32_t BLEND_ON_MASK = 7;
constexpr float RATE_PERCENT = 100.0f;
constexpr std::u16string_view PENDULUM_START = u"振り子";
constexpr std::u16string_view PENDULUM_KEEP_ANGLE = u"角度維持";

std::array<std::int32_t, STORY_PICTURE_SLOTS> offsets{};

bool validPictureSlot(std::int32_t slot) {
    return slot >= 0 && slot < STORY_PICTURE_SLOTS;
}

// Argument 1 as a slot; false outside 0..15, so nothing of the window or the table is touched.
bool slotArgument(const TatVM& vm, std::int32_t& slot) {
    slot = storyArgNumber(vm, 1);
    return validPictureSlot(slot);
}

// A slot that holds a picture: the commands that change a picture skip an empty one.
bool pictureArgument(const TatVM& vm, std::int32_t& slot) {
    return slotArgument(vm, slot) && storyHost().hasPicture(slot);
}

// A picture time n runs 2 x n ticks; the product wraps as 32 bits (the window takes fewer
// than one tick as one).
std::int32_t pictureTicks(const TatVM& vm, std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(storyArgNumber(vm, n)) * 2u);
}

// A y coordinate plus the slot's offset, without overflow.
float offsetY(const TatVM& vm, std::int32_t n, std::int32_t slot) {
    return static_cast<float>(static_cast<std::int64_t>(storyArgNumber(vm, n)) +
                              offsets[static_cast<std::size_t>(slot)]);
}

// Optional switch n: its value when the call passed it, else the default.
bool optionalSwitch(const TatVM& vm, std::int32_t n, bool absent) {
    return storyHasArg(vm, n) ? storyArgSwitch(vm, n) : absent;
}

// "+" speeds up from rest, "-" slows down to rest, any other word is constant speed.
std::int32_t easeOf(const TatVM& vm, std::int32_t n) {
    if (!storyHasArg(vm, n))
        return 0;
    const std::u16string_view word = storyArgText(vm, n);
    if (word == u"+")
        return 1;
    if (word == u"-")
        return -1;
    return 0;
}

std::u16string picturePath(std::u16string_view name) {
    std::u16string path(STORY_PICTURE_FOLDER);
    path.append(name);
    return path;
}

} // namespace

std::array<std::int32_t, STORY_PICTURE_SLOTS>& storyPictureOffsets() {
    return offsets;
}

std::int32_t storyPictureOffsetOf(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u'/');
    const std::u16string_view name =
        slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    for (const std::u16string_view word : TALL_FIGURE_WORDS)
        if (name.find(word) != std::u16string_view::npos)
            return TALL_FIGURE_OFFSET;
    if (name.find(SHORT_FIGURE_WORD) != std::u16string_view::npos)
        return SHORT_FIGURE_OFFSET;
    return 0;
}

void loadStoryPicture(std::int32_t slot, std::u16string_view path) {
    if (!validPictureSlot(slot))
        return;
    storyHost().loadImage(slot, path);
    offsets[static_cast<std::size_t>(slot)] = storyPictureOffsetOf(path);
}

void clearCharacterPictures() {
    for (std::int32_t slot = 1; slot < STORY_PICTURE_SLOTS; ++slot)
        storyHost().clearImage(slot);
}

std::int32_t storyImageInit(TatVM& vm) {
    std::int32_t slot = 0;
    if (slotArgument(vm, slot))
        storyHost().clearImage(slot);
    return 0;
}

std::int32_t storyImageLoad(TatVM& vm) {
    std::int32_t slot = 0;
    if (slotArgument(vm, slot))
        loadStoryPicture(slot, picturePath(storyArgText(vm, 2)));
    return 0;
}

// Stored whether or not the slot holds a picture; a running motion goes on.
std::int32_t storyImagePos(TatVM& vm) {
    std::int32_t slot = 0;
    if (slotArgument(vm, slot))
        storyHost().setPicturePosition(slot, static_cast<float>(storyArgNumber(vm, 2)),
                                       offsetY(vm, 3, slot));
    return 0;
}

std::int32_t storyImageRate(TatVM& vm) {
    std::int32_t slot = 0;
    if (pictureArgument(vm, slot))
        storyHost().setPictureScale(slot, static_cast<float>(storyArgNumber(vm, 2)) / RATE_PERCENT);
    return 0;
}

std::int32_t storyImageMove(TatVM& vm) {
    std::int32_t slot = 0;
    if (pictureArgument(vm, slot))
        storyHost().moveImage(slot, pictureTicks(vm, 2), optionalSwitch(vm, 5, true),
                              static_cast<float>(storyArgNumber(vm, 3)), offsetY(vm, 4, slot),
                              easeOf(vm, 6), easeOf(vm, 7));
    return 0;
}

// Argument 3 "ON" fades in; any other word fades out.
std::int32_t storyImageFade(TatVM& vm) {
    std::int32_t slot = 0;
    if (pictureArgument(vm, slot))
        storyHost().fadeImage(slot, pictureTicks(vm, 2), optionalSwitch(vm, 4, true),
                              storyArgSwitch(vm, 3));
    return 0;
}

std::int32_t storyImageShake(TatVM& vm) {
    std::int32_t slot = 0;
    if (pictureArgument(vm, slot))
        storyHost().shakeImage(slot, pictureTicks(vm, 2), optionalSwitch(vm, 5, false),
                               storyArgNumber(vm, 3), storyArgNumber(vm, 4));
    return 0;
}

// The speeds are kept as signed bytes.
std::int32_t storyImageShake2(TatVM& vm) {
    std::int32_t slot = 0;
    if (!pictureArgument(vm, slot))
        return 0;
    const auto speed = [&](std::int32_t n) -> std::int32_t {
        return storyHasArg(vm, n) ? static_cast<std::int8_t>(storyArgNumber(vm, n)) : 0;
    };
    storyHost().shakeImage2(slot, pictureTicks(vm, 2), optionalSwitch(vm, 7, false),
                            storyArgNumber(vm, 3), storyArgNumber(vm, 4), speed(5), speed(6));
    return 0;
}

std::int32_t storyImagePry(TatVM& vm) {
    std::int32_t slot = 0;
    if (pictureArgument(vm, slot))
        storyHost().setImagePriority(slot, storyArgNumber(vm, 2));
    return 0;
}

std::int32_t storyImageParts(TatVM& vm) {
    std::int32_t slot = 0;
    if (slotArgument(vm, slot))
        storyHost().loadImagePart(slot, picturePath(storyArgText(vm, 2)), storyArgNumber(vm, 3),
                                  storyArgNumber(vm, 4));
    return 0;
}

// slot, "OFF" stops the swing; slot, "振り子", speed, amplitude, x, y, ["角度維持"] starts
// it (speed and amplitude kept as 16-bit values); any other form does nothing.
std::int32_t storyImageMoveRotate(TatVM& vm) {
    std::int32_t slot = 0;
    if (!slotArgument(vm, slot))
        return 0;
    const std::int32_t count = vm.valueCount();
    const std::u16string_view word = storyArgText(vm, 2);
    StoryHost& host = storyHost();
    if (count == 2 && word == u"OFF") {
        host.moveRotateImage(slot, false, 0, 0, 0.0f, 0.0f, false);
        return 0;
    }
    if ((count == 6 || count == 7) && word == PENDULUM_START) {
        const bool keepAngle = count == 7 && storyArgText(vm, 7) == PENDULUM_KEEP_ANGLE;
        host.moveRotateImage(slot, true, static_cast<std::int16_t>(storyArgNumber(vm, 3)),
                             static_cast<std::int16_t>(storyArgNumber(vm, 4)),
                             static_cast<float>(storyArgNumber(vm, 5)),
                             static_cast<float>(storyArgNumber(vm, 6)), keepAngle);
    }
    return 0;
}

// Switching blending on or off (the low three bits becoming zero or not) sets the depth again
// to itself, so the sprite's sort key is rewritten.
std::int32_t storyImageBlend(TatVM& vm) {
    std::int32_t slot = 0;
    if (!pictureArgument(vm, slot))
        return 0;
    StoryHost& host = storyHost();
    const std::int32_t mode = storyArgNumber(vm, 2);
    const bool wasOn = (host.pictureBlendMode(slot) & BLEND_ON_MASK) != 0;
    const bool turnsOn = (mode & BLEND_ON_MASK) != 0;
    if (wasOn != turnsOn)
        host.setPictureDepth(slot, host.pictureDepth(slot));
    host.setPictureBlendMode(slot, mode & BLEND_FIELD_MASK);
    return 0;
}

std::int32_t storyBgInit(TatVM&) {
    storyHost().clearImage(BACKGROUND_SLOT);
    return 0;
}

std::int32_t storyChrInit(TatVM&) {
    clearCharacterPictures();
    return 0;
}
