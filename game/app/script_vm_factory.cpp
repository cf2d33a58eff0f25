/*
 * Makes the script machine; initialising and releasing it is left to the caller.
 */
#include "game/app/script_vm_factory.h"

#include "game/script/tat_vm.h"

TatVM* createTatVM() {
    return new TatVM;
}
