/*
 * Starts the platform, sets up the heaps, runs the application hook and tears down again; if the
 * online service is down, it shows a box and ends before creating the heaps.
 */
#include "engine/core/program_entry.h"

#include "engine/core/platform_state.h"

void showPlatformServiceFailure(bool japanese) {
    if (japanese)
        showMessageBox(u"初期化エラー\n",
                       u"SteamAPIが初期化できませんでした。\nゲームが起動できません。");
    else
        showMessageBox(
            u"Initialization Error\n",
            u"It is not able to initialize the SteamAPI.\nThe game can not be continued.");
}

int runProgram(int argc, char** argv, const ProgramConfig& config) {
    if (!startPlatform())
        return -1;
    if (!platformState().platformServiceUp) {
        const bool japanese = config.hooks.isJapaneseLanguage && config.hooks.isJapaneseLanguage();
        showPlatformServiceFailure(japanese);
        shutdownPlatform();
        return 0;
    }

    HeapTableSetup heaps(config.heaps);
    heaps.create();

    if (config.hooks.runApplication)
        config.hooks.runApplication(argc, argv);

    // Regions are released first and the heaps destroyed last, so the heaps still exist while
    // shutdownPlatform runs.
    heaps.releaseRegions();
    shutdownPlatform();
    heaps.destroyHeaps();
    return 0;
}
