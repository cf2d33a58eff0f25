// The dialog listener for answers given on behalf of story scripts. No story command opens a
// dialog, so nothing reads the answer; the one instance exists for those that will.
#pragma once

#include <cstdint>

#include "game/app/mode.h"

// Spelt as the name the dialogs know it by.
class ScriptDialogListner final : public LDialogListener {
public:
    void onDialogResult(int index) override { answer = index; }

    std::int32_t answer = 0;
};

ScriptDialogListner& scriptDialogListener();
