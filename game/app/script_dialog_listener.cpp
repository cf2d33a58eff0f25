/*
 * Holds the one listener instance, constructed on the first call and shared by later ones.
 */
#include "game/app/script_dialog_listener.h"

ScriptDialogListner& scriptDialogListener() {
    static ScriptDialogListner instance;
    return instance;
}
