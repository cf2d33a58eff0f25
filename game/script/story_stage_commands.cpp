// The story stage, camera and trophy commands.
#include "game/script/story_stage_commands.h"

#include <string>

#include "game/script/story_args.h"
#include "game/script/story_host.h"
#include "game/script/tat_vm.h"

std::int32_t storyStageInit(TatVM&) {
    storyHost().unloadStage();
    return 0;
}

std::int32_t storyStageLoad(TatVM& vm) {
    StoryHost& host = storyHost();
    const std::u16string path = host.stageScenePath(storyArgText(vm, 1));
    if (!path.empty())
        host.loadStage(path);
    return 0;
}

std::int32_t storyStgCameraInit(TatVM&) {
    storyHost().applyCamera();
    return 0;
}

std::int32_t storyStgCameraPos2D(TatVM& vm) {
    storyHost().setCameraTarget2d(storyArgReal(vm, 1), storyArgReal(vm, 2));
    return 0;
}

// The camera counts the glide's steps from the milliseconds itself.
std::int32_t storyStgCameraMove2D(TatVM& vm) {
    storyHost().startCameraGlide(static_cast<float>(storyArgNumber(vm, 1)), storyArgReal(vm, 2),
                                 storyArgReal(vm, 3));
    return 0;
}

// The number of a trophy constant's text; ids outside 1..18 are ignored by the unlock.
std::int32_t storyUnlockTrophy(TatVM& vm) {
    storyHost().unlockTrophyByStoryCommand(storyArgNumber(vm, 1));
    return 0;
}
