// The story command table: the 124 commands in the order of their native indexes; the families'
// handlers live beside their kin (flow, pictures, messages, sound, screen, stage).
#include "game/script/story_commands.h"

#include "game/script/story_args.h"
#include "game/script/story_flow_commands.h"
#include "game/script/story_message_commands.h"
#include "game/script/story_picture_commands.h"
#include "game/script/story_screen_commands.h"
#include "game/script/story_sound_commands.h"
#include "game/script/story_stage_commands.h"

// Binds the name of each story command to its handler and installs the whole set on a machine. One
// constant array is the single source: registerStoryCommands walks it to register the natives, and
// storyCommandTable hands the same array to callers that only inspect it. Commands without an
// effect of their own share the three small handlers here, which differ only in how many arguments
// they read. The array's order is part of the contract with compiled scripts, because a row's
// position becomes its native index.
std::int32_t storyDoNothing(TatVM&) {
    return 0;
}

// Reads each argument and drops the text. What remains is the side of the read that the host can
// observe: an argument that names a constant still leads to a constantText call, which
// storyDoNothing never makes.
std::int32_t storyReadArguments(TatVM& vm) {
    // Arguments are numbered from 1, so the last one is valueCount itself. With no arguments the
    // loop does not run.
    for (std::int32_t n = 1; n <= vm.valueCount(); ++n)
        static_cast<void>(storyArgText(vm, n));
    return 0;
}

// Like storyReadArguments, but only argument 1 is looked up. A call without arguments is fine,
// since storyArgText then answers an empty text.
std::int32_t storyReadFirstArgument(TatVM& vm) {
    static_cast<void>(storyArgText(vm, 1));
    return 0;
}

namespace {

// Inserting, removing or moving a row shifts the native index of the rows after it, so a command
// that does nothing still keeps its place. The array size is fixed: an extra row fails to compile,
// but a missing one leaves a last entry with a null name and handler that would still be
// registered. Change STORY_COMMANDS together with the rows. Add to Rnd share storyUnsupported, and
// WinFontSize is undone by the separate /WinFontSize row.
const std::array<StoryCommand, STORY_COMMANDS> STORY_COMMAND_TABLE = {{
    {u"ImageInit", &storyImageInit},
    {u"ImageLoad", &storyImageLoad},
    {u"ImagePos", &storyImagePos},
    {u"ImageVisible", &storyDoNothing},
    {u"ImageRGBA", &storyReadArguments},
    {u"ImageReverse", &storyDoNothing},
    {u"ImageNegaposi", &storyReadArguments},
    {u"ImageRate", &storyImageRate},
    {u"ImageMove", &storyImageMove},
    {u"ImageFade", &storyImageFade},
    {u"ImageShake", &storyImageShake},
    {u"ImageShake2", &storyImageShake2},
    {u"ImagePry", &storyImagePry},
    {u"ImageParts", &storyImageParts},
    {u"ImagePartsDel", &storyDoNothing},
    {u"ImageMoveRate", &storyDoNothing},
    {u"ImageCenter", &storyDoNothing},
    {u"ImageFlg", &storyDoNothing},
    {u"Image", &storyDoNothing},
    {u"ImageScroll", &storyDoNothing},
    {u"ImageMoveRotate", &storyImageMoveRotate},
    {u"ImageBlend", &storyImageBlend},
    {u"ZoomInit", &storyDoNothing},
    {u"ZoomVisible", &storyDoNothing},
    {u"ZoomDst", &storyDoNothing},
    {u"ZoomSrc", &storyDoNothing},
    {u"ZoomMove", &storyDoNothing},
    {u"ZoomFade", &storyDoNothing},
    {u"Update", &storyUpdate},
    {u"BgInit", &storyBgInit},
    {u"ChrInit", &storyChrInit},
    {u"ImageLoadInit", &storyDoNothing},
    {u"Mov", &storyMov},
    {u"Add", &storyUnsupported},
    {u"Sub", &storyUnsupported},
    {u"Mul", &storyUnsupported},
    {u"Div", &storyUnsupported},
    {u"Mod", &storyUnsupported},
    {u"Inc", &storyUnsupported},
    {u"Dec", &storyUnsupported},
    {u"Rnd", &storyUnsupported},
    {u"Time", &storyTime},
    {u"If", &storyIf},
    {u"Jump", &storyJump},
    {u"JumpR", &storyDoNothing},
    {u"Return", &storyDoNothing},
    {u"JumpClear", &storyDoNothing},
    {u"SltDel", &storySltDel},
    {u"SltAdd", &storySltAdd},
    {u"SltRun", &storySltRun},
    {u"SltMaskDel", &storyDoNothing},
    {u"SltMaskAdd", &storyDoNothing},
    {u"SltMaskRun", &storyDoNothing},
    {u"SltMaskHitSet", &storyDoNothing},
    {u"SltMaskOverSet", &storyDoNothing},
    {u"GuideMess", &storyGuideMess},
    {u"NameMess", &storyNameMess},
    {u"WinCurrent", &storyDoNothing},
    {u"WinImage", &storyDoNothing},
    {u"WinFrame", &storyWinFrame},
    {u"WinPos", &storyDoNothing},
    {u"WinClear", &storyWinClear},
    {u"WinDefFontColor", &storyDoNothing},
    {u"WinDefFontSize", &storyDoNothing},
    {u"WinMsgHome", &storyDoNothing},
    {u"WinMsgLength", &storyDoNothing},
    {u"WinFontColor", &storyDoNothing},
    {u"/WinFontColor", &storyDoNothing},
    {u"WinFontSize", &storyWinFontSize},
    {u"/WinFontSize", &storyWinFontSizeEnd},
    {u"WinNumber", &storyDoNothing},
    {u"WinString", &storyDoNothing},
    {u"WinRubi", &storyDoNothing},
    {u"WinEmo", &storyDoNothing},
    {u"WinAlign", &storyDoNothing},
    {u"KW", &storyKW},
    {u"TW", &storyTW},
    {u"SceneSet", &storyReadFirstArgument},
    {u"TitleReturn", &storyTitleReturn},
    {u"SystemIcon", &storyDoNothing},
    {u"WinOn", &storyDoNothing},
    {u"WinOff", &storyDoNothing},
    {u"SoundInit", &storyDoNothing},
    {u"SoundLoad", &storySoundLoad},
    {u"SoundRun", &storySoundRun},
    {u"SoundPlay", &storyDoNothing},
    {u"SoundLoop", &storySoundLoop},
    {u"SoundDir", &storyDoNothing},
    {u"SoundMute", &storyDoNothing},
    {u"SoundVolume", &storyReadArguments},
    {u"SoundLoopPos", &storyDoNothing},
    {u"SoundFade", &storyDoNothing},
    {u"EasyRain", &storyDoNothing},
    {u"EasyRainPow", &storyDoNothing},
    {u"EasyRainSpeed", &storyDoNothing},
    {u"EasyRainAngle", &storyDoNothing},
    {u"EasyRainRand", &storyDoNothing},
    {u"EasySnow", &storyDoNothing},
    {u"EasySnowPow", &storyDoNothing},
    {u"EasySnowSpeed", &storyDoNothing},
    {u"EasySnowAngle", &storyDoNothing},
    {u"EasySnowRand", &storyDoNothing},
    {u"EasyLeaf", &storyDoNothing},
    {u"EasyLeafPow", &storyDoNothing},
    {u"EasyLeafSpeed", &storyDoNothing},
    {u"EasyLeafAngle", &storyDoNothing},
    {u"EasyLeafRand", &storyDoNothing},
    {u"EasyLeafCustom", &storyDoNothing},
    {u"EasyLeafSet", &storyDoNothing},
    {u"EasyLeafInit", &storyDoNothing},
    {u"ImageMovieLoad", &storyImageMovieLoad},
    {u"ImageMoviePause", &storyDoNothing},
    {u"ImageMovieStop", &storyDoNothing},
    {u"UnlockTrophy", &storyUnlockTrophy},
    {u"FadeOut", &storyFadeOut},
    {u"FadeOutBlack", &storyFadeOutBlack},
    {u"FadeIn", &storyFadeIn},
    {u"SetFontSize", &storySetFontSize},
    {u"SetTextOffset", &storySetTextOffset},
    {u"StageInit", &storyStageInit},
    {u"StageLoad", &storyStageLoad},
    {u"StgCameraInit", &storyStgCameraInit},
    {u"StgCameraPos2D", &storyStgCameraPos2D},
    {u"StgCameraMove2D", &storyStgCameraMove2D},
}};

} // namespace

// Returns a reference to the constant array, not a copy; it stays valid for the whole run of the
// program.
const std::array<StoryCommand, STORY_COMMANDS>& storyCommandTable() {
    return STORY_COMMAND_TABLE;
}

// Call this before other natives are registered on the machine. The rows carry no index of their
// own, so the match between row and native index rests on this loop's order and on an empty
// starting point.
void registerStoryCommands(TatVM& vm) {
    for (const StoryCommand& command : STORY_COMMAND_TABLE)
        vm.registerNative(command.name, command.handler);
}
