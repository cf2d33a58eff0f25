// The battle mode on the interface tests' application without content: a fixture with both
// sides' entries, the mode and main fighters the test makes and registers, the queued round
// messages and the opened dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/app/save_block_access.h"
#include "game/app/stage_command.h"
#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/netplay/net_com_data.h"
#include "game/netplay/net_play_session.h"
#include "game/netplay/net_play_status.h"
#include "game/screens/battle_mode.h"
#include "tests/support/battle/player_fighter.h"
#include "tests/support/net_session_fixture.h"
#include "tests/support/option_save_blocks.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace battle_mode_tests {

using OptionBlocks = OptionSaveBlocks;

struct Dialog {
    std::int32_t type;
    std::string text;
    std::int32_t timeLimit;
};
inline std::vector<Dialog>* openedDialogs = nullptr;

class BattleModeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        state().setSaveBlocks(&blocks);
        openedDialogs = &dialogs;
        setMessageDialogOpener(
            [](std::int32_t type, std::u16string_view text, std::int32_t timeLimit) {
                openedDialogs->push_back(Dialog{type, utf16ToUtf8(text), timeLimit});
            });
    }
    void TearDown() override {
        if (mode) {
            mode->finish();
            delete mode;
            mode = nullptr;
        }
        setMessageDialogOpener(nullptr);
        openedDialogs = nullptr;
        dropSession();
        state().setSaveBlocks(nullptr);
        UiTest::TearDown();
    }

    GameStatManager& state() { return ui().battle().state(); }
    ObjectManager& objects() { return ui().battle().objects(); }

    // Both sides active, side 0 on device 0 and side 1 on device 1 (7 for none).
    void setUpSides(std::int32_t playType, std::int16_t sideOneDevice = 1) {
        state().setPlayType(playType);
        state().setLocalSide(0);
        for (int side = 0; side < 2; ++side) {
            state().resetSide(side);
            state().entry(side).characterIds[0] = static_cast<std::uint8_t>(8 + 2 * side);
        }
        state().setInputDevice(0, 0);
        state().setInputDevice(1, sideOneDevice);
    }

    void startMode() {
        mode = new LGameMode_stage;
        mode->start();
    }

    // A main fighter of the side, registered and held by the side's entry.
    LCharacter* addFighter(int side, std::int16_t hp = 10000) {
        LCharacter* fighter = addPlayerFighter(objects(), side);
        fighter->hpMax = 10000;
        fighter->hp = hp;
        fighter->hpRecoverLimit = hp;
        PlayerEntry& entry = state().entry(side);
        entry.fighterHandles[entry.mainSlot()] = fighter->handle;
        return fighter;
    }

    // The mode in step s as its body would have left it (first frame over).
    void putInStep(std::int32_t s) {
        mode->step = mode->requestedStep = s;
        mode->firstFrame = 0;
        mode->waitFrames = 0;
    }

    // A running net-play session whose status is in phase and whose connection data is in
    // connectionState, with an open connection and both members; dropped in TearDown.
    void installSession(std::int32_t phase, std::int32_t connectionState) {
        test_net::installSession(net, connectionState);
        netStatus->setPhase(phase);
        app().setNoNetSession(false);
    }
    void dropSession() { test_net::dropSession(net); }
    // How often the net error sound was played.
    static int errorSoundsIn(const SoundCallLog& sounds) {
        return sounds.count("playSe", NET_ERROR_SE);
    }

    std::vector<std::int32_t> queuedMessages() const {
        std::vector<std::int32_t> out;
        for (auto it = const_cast<BattleModeTest*>(this)->app().commandQueue().rbegin();
             it != const_cast<BattleModeTest*>(this)->app().commandQueue().rend(); ++it)
            if (const auto* message = dynamic_cast<const LCmd_SHOW_QUEST_MESSAGE*>(it->get()))
                out.push_back(message->messageType());
        return out;
    }

    OptionBlocks blocks;
    std::vector<Dialog> dialogs;
    LGameMode_stage* mode = nullptr;
    test_net::SessionParts net;
    NetPlaySession*& session = net.session;
    RRef<NetPlayStatus2>& netStatus = net.status;
    RRef<NetComData2>& netData = net.comData;
};

} // namespace battle_mode_tests
