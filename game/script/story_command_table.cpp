// The story command table: the 124 commands in the order of their native indexes. The picture,
// message, sound, screen, stage and camera commands have the do-nothing handler until their
// families are built; they keep their rows.
#include "game/script/story_commands.h"

#include "game/script/story_args.h"
#include "game/script/story_flow_commands.h"

std::int32_t storyDoNothing(TatVM&) {
    return 0;
}

std::int32_t storyReadArguments(TatVM& vm) {
    for (std::int32_t n = 1; n <= vm.valueCount(); ++n)
        static_cast<void>(storyArgText(vm, n));
    return 0;
}

std::int32_t storyReadFirstArgument(TatVM& vm) {
    static_cast<void>(storyArgText(vm, 1));
    return 0;
}

namespace {

const std::array<StoryCommand, STORY_COMMANDS> STORY_COMMAND_TABLE = {{
    {u"ImageInit", &storyDoNothing},
    {u"ImageLoad", &storyDoNothing},
    {u"ImagePos", &storyDoNothing},
    {u"ImageVisible", &storyDoNothing},
    {u"ImageRGBA", &storyReadArguments},
    {u"ImageReverse", &storyDoNothing},
    {u"ImageNegaposi", &storyReadArguments},
    {u"ImageRate", &storyDoNothing},
    {u"ImageMove", &storyDoNothing},
    {u"ImageFade", &storyDoNothing},
    {u"ImageShake", &storyDoNothing},
    {u"ImageShake2", &storyDoNothing},
    {u"ImagePry", &storyDoNothing},
    {u"ImageParts", &storyDoNothing},
    {u"ImagePartsDel", &storyDoNothing},
    {u"ImageMoveRate", &storyDoNothing},
    {u"ImageCenter", &storyDoNothing},
    {u"ImageFlg", &storyDoNothing},
    {u"Image", &storyDoNothing},
    {u"ImageScroll", &storyDoNothing},
    {u"ImageMoveRotate", &storyDoNothing},
    {u"ImageBlend", &storyDoNothing},
    {u"ZoomInit", &storyDoNothing},
    {u"ZoomVisible", &storyDoNothing},
    {u"ZoomDst", &storyDoNothing},
    {u"ZoomSrc", &storyDoNothing},
    {u"ZoomMove", &storyDoNothing},
    {u"ZoomFade", &storyDoNothing},
    {u"Update", &storyDoNothing},
    {u"BgInit", &storyDoNothing},
    {u"ChrInit", &storyDoNothing},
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
    {u"GuideMess", &storyDoNothing},
    {u"NameMess", &storyDoNothing},
    {u"WinCurrent", &storyDoNothing},
    {u"WinImage", &storyDoNothing},
    {u"WinFrame", &storyDoNothing},
    {u"WinPos", &storyDoNothing},
    {u"WinClear", &storyDoNothing},
    {u"WinDefFontColor", &storyDoNothing},
    {u"WinDefFontSize", &storyDoNothing},
    {u"WinMsgHome", &storyDoNothing},
    {u"WinMsgLength", &storyDoNothing},
    {u"WinFontColor", &storyDoNothing},
    {u"/WinFontColor", &storyDoNothing},
    {u"WinFontSize", &storyDoNothing},
    {u"/WinFontSize", &storyDoNothing},
    {u"WinNumber", &storyDoNothing},
    {u"WinString", &storyDoNothing},
    {u"WinRubi", &storyDoNothing},
    {u"WinEmo", &storyDoNothing},
    {u"WinAlign", &storyDoNothing},
    {u"KW", &storyDoNothing},
    {u"TW", &storyDoNothing},
    {u"SceneSet", &storyReadFirstArgument},
    {u"TitleReturn", &storyTitleReturn},
    {u"SystemIcon", &storyDoNothing},
    {u"WinOn", &storyDoNothing},
    {u"WinOff", &storyDoNothing},
    {u"SoundInit", &storyDoNothing},
    {u"SoundLoad", &storyDoNothing},
    {u"SoundRun", &storyDoNothing},
    {u"SoundPlay", &storyDoNothing},
    {u"SoundLoop", &storyDoNothing},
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
    {u"ImageMovieLoad", &storyDoNothing},
    {u"ImageMoviePause", &storyDoNothing},
    {u"ImageMovieStop", &storyDoNothing},
    {u"UnlockTrophy", &storyDoNothing},
    {u"FadeOut", &storyDoNothing},
    {u"FadeOutBlack", &storyDoNothing},
    {u"FadeIn", &storyDoNothing},
    {u"SetFontSize", &storyDoNothing},
    {u"SetTextOffset", &storyDoNothing},
    {u"StageInit", &storyDoNothing},
    {u"StageLoad", &storyDoNothing},
    {u"StgCameraInit", &storyDoNothing},
    {u"StgCameraPos2D", &storyDoNothing},
    {u"StgCameraMove2D", &storyDoNothing},
}};

} // namespace

const std::array<StoryCommand, STORY_COMMANDS>& storyCommandTable() {
    return STORY_COMMAND_TABLE;
}

void registerStoryCommands(TatVM& vm) {
    for (const StoryCommand& command : STORY_COMMAND_TABLE)
        vm.registerNative(command.name, command.handler);
}
