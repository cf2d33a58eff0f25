// Opening a message dialog from the application's overlays. The dialog sub-mode installs its
// opener; until then the opener only records what it was asked to show.
#pragma once

#include <cstdint>
#include <string_view>

// type: the dialog's look; timeLimit: frames before it closes by itself.
using MessageDialogOpener = void (*)(std::int32_t type, std::u16string_view text,
                                     std::int32_t timeLimit);

// Null restores the recording opener.
void setMessageDialogOpener(MessageDialogOpener opener);
void openMessageDialog(std::int32_t type, std::u16string_view text, std::int32_t timeLimit);

// The battle mode's message: type 0, closing by itself after 30 seconds (1800 frames).
void showBattleMessageDialog(std::u16string_view text);
