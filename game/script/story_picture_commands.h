// The story picture commands: pictures loaded into and cleared from the story window's sixteen
// slots, placed, scaled, blended and set in motion. The window owns the pictures and runs the
// motions; the commands keep one table of their own, the slot's vertical offset.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class TatVM;

constexpr std::int32_t STORY_PICTURE_SLOTS = 16;
// Where every picture name is looked up: "/spec_win/" + the name a script gives.
inline constexpr char16_t STORY_PICTURE_FOLDER[] = u"/spec_win/";

// Added to the y of ImagePos and ImageMove; set by each ImageLoad of the slot. All 0 at start.
std::array<std::int32_t, STORY_PICTURE_SLOTS>& storyPictureOffsets();
// The offset a picture's name gives: 80 when its last path element contains "halvek",
// "jorrin", "temmar" or "kappa" (tested in that order), 40 for "buta", else 0; case-sensitive.
std::int32_t storyPictureOffsetOf(std::u16string_view path);
// Loads the path into the slot and sets the slot's offset from it; a slot outside 0..15 is
// ignored.
void loadStoryPicture(std::int32_t slot, std::u16string_view path);
// Slots 1 to 15 cleared, as ImageInit clears one.
void clearCharacterPictures();

std::int32_t storyImageInit(TatVM& vm);
std::int32_t storyImageLoad(TatVM& vm);
std::int32_t storyImagePos(TatVM& vm);
std::int32_t storyImageRate(TatVM& vm);
std::int32_t storyImageMove(TatVM& vm);
std::int32_t storyImageFade(TatVM& vm);
std::int32_t storyImageShake(TatVM& vm);
std::int32_t storyImageShake2(TatVM& vm);
std::int32_t storyImagePry(TatVM& vm);
std::int32_t storyImageParts(TatVM& vm);
std::int32_t storyImageMoveRotate(TatVM& vm);
std::int32_t storyImageBlend(TatVM& vm);
std::int32_t storyBgInit(TatVM& vm);
std::int32_t storyChrInit(TatVM& vm);
