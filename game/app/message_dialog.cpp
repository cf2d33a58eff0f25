/*
 * Passes dialog requests through one replaceable function pointer, so the overlays that open a
 * dialog do not depend on the code that shows it.
 */
#include "game/app/message_dialog.h"

#include "engine/core/call_log.h"

namespace {

constexpr std::int32_t BATTLE_MESSAGE_TYPE = 0;
constexpr std::int32_t BATTLE_MESSAGE_FRAMES = 1800;

void recordDialog(std::int32_t type, std::u16string_view, std::int32_t) {
    recordCall("LSubMode_dialog::openMessage", type);
}

MessageDialogOpener g_opener = &recordDialog;

} // namespace

void setMessageDialogOpener(MessageDialogOpener opener) {
    // Keeps g_opener non-null, so openMessageDialog can call it without a check.
    g_opener = opener ? opener : &recordDialog;
}

void openMessageDialog(std::int32_t type, std::u16string_view text, std::int32_t timeLimit) {
    g_opener(type, text, timeLimit);
}

void showBattleMessageDialog(std::u16string_view text) {
    openMessageDialog(BATTLE_MESSAGE_TYPE, text, BATTLE_MESSAGE_FRAMES);
}
