// The result screens' test fixture: the interface tests' application with the generated result
// sheet, its pictures and fonts, and a match that the settlement takes. Shared by the offline and
// the online result screens' tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "engine/scene/model_readers.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/character.h"
#include "game/screens/result_mode.h"
#include "tests/support/option_save_blocks.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/content_files.h"

namespace result_mode_tests {

constexpr std::uint32_t START = LResultModeBase::START_MASK;
constexpr std::uint32_t FACE = 0x2;
constexpr std::uint32_t SKIP = 0x4;

inline bool serveSheet = true;

inline RRef<RMemBlock> generated(std::u16string_view path) {
    for (const ContentFile& file : contentFiles())
        if (path == file.path)
            return file.make();
    return nullptr;
}

// The result sheet and the point labels' fonts; the pages come from the data root.
inline RRef<RMemBlock> uiFile(std::u16string_view path) {
    if (path.starts_with(u"/spec_win/ssdata/result/"))
        return serveSheet ? generated(path) : nullptr;
    return path.starts_with(u"/spec_win/ui/result/") ? generated(path) : nullptr;
}

// A finished match: who plays, who won, and the play type.
struct Match {
    std::int32_t playType = PLAY_TYPE_VERSUS;
    std::int32_t localSide = 0;
    std::int32_t resultCode = 0; // the winner side, SIDE_NONE for a draw
    bool computerSide1 = false;
    bool loaded[2] = {true, true};
    std::uint8_t continueOption = 1;
};

class ResultModeTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.uiResourceFile = &uiFile;
        return o;
    }
    void SetUp() override {
        serveSheet = true;
        SsLayerUiTest::SetUp();
        files.emplace();
        for (const char16_t* path :
             {u"/spec_win/ssdata/result/result.png", u"/spec_win/effect/screen_levelup.rscn",
              u"/spec_win/effect/screen_levelup_player.rscn",
              u"/spec_win/ui/result/result_user_exp_number.png",
              u"/spec_win/ui/result/result_chara_exp_number.png"})
            files->put(path, generated(path));
        putPictures();
        registerModelReaders(builtInModelReaders());
        driver = std::make_unique<TickDriver>(app());
        state().setSaveBlocks(&blocks);
    }
    void TearDown() override {
        if (mode)
            mode->finish();
        mode.reset();
        driver.reset();
        files.reset();
        state().setSaveBlocks(nullptr);
        registerModelReaders({});
        SsLayerUiTest::TearDown();
    }

    // The pictures of the characters the matches use (2 and 11 on side 0, 6 and 14 on side 1),
    // the rank emblems and the first plate.
    void putPictures() {
        for (const ContentFile& file : contentFiles()) {
            const std::u16string_view path = file.path;
            bool wanted = path.starts_with(u"/spec_win/ui/userrank/") ||
                          path == u"/spec_win/ui/plate/plate000.rtex";
            if (path.starts_with(u"/spec_win/ui/result/") ||
                path.starts_with(u"/spec_win/ui/chara_name/"))
                for (std::u16string_view name :
                     {u"bek_", u"belric", u"elvarine", u"quellin", u"snerra"})
                    wanted = wanted || path.find(name) != std::u16string_view::npos;
            if (wanted)
                files->put(path, file.make());
        }
    }
    GameStatManager& state() { return *app().gameStatManagerInPlace(); }
    UserData& user(int side) { return state().profileOfSide(side).userData(); }

    void settle(const Match& m) {
        blocks.options.resultScreen = m.continueOption;
        for (int side = 0; side < 2; ++side) {
            state().joinSide(side);
            PlayerEntry& entry = state().entry(side);
            entry.characterIds[0] = side == 0 ? 2 : 6;
            entry.characterIds[1] = side == 0 ? 11 : 14;
            entry.colourIds[0] = side == 0 ? 1 : 9;
            entry.colourIds[1] = 0;
            entry.controlKind = side == 1 && m.computerSide1
                                    ? static_cast<std::int32_t>(LCharacter::CONTROL_COMPUTER)
                                    : static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE);
            user(side).setRegistered(m.loaded[side]);
            state().setInputDevice(side, static_cast<std::int16_t>(side));
            state().playerSlots().active[side] = true;
        }
        state().setPlayType(m.playType);
        state().setLocalSide(m.localSide);
        state().markPlayStart();
        state().markPlayEnd(m.resultCode);
    }
    void start(std::int32_t id, const Match& m) {
        settle(m);
        if (id == GAMEMODE_RESULT)
            mode = std::make_unique<LGameMode_result>();
        else
            mode = std::make_unique<LGameMode_CS_result>();
        mode->start();
    }
    bool tick(std::uint32_t b0 = 0, std::uint32_t b1 = 0) {
        return driver->stepScreen(*mode, TickInput::held(b0, b1));
    }
    // Updates until the step is reached (or the screen ends); false when it never came.
    bool runTo(std::int32_t step, int limit = 2000) {
        for (int i = 0; i < limit && mode->step != step; ++i)
            if (tick())
                return false;
        return mode->step == step;
    }
    // The steps the screen passes through until it ends.
    std::vector<std::int32_t> flow(int limit = 3000) {
        std::vector<std::int32_t> steps = {mode->step};
        for (int i = 0; i < limit; ++i) {
            const bool done = tick();
            if (mode->step != steps.back())
                steps.push_back(mode->step);
            if (done)
                break;
        }
        return steps;
    }
    int seCount(std::int64_t id) const { return log.count("playSe", id); }

    std::optional<SheetDataRoot> files;
    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<LResultModeBase> mode;
    OptionSaveBlocks blocks;
    SoundCallLog log;
};

} // namespace result_mode_tests
