// The hosted script machine's heap placement, its stack reset and the stand-in the program runs
// until the script system exists.
#include "game/app/tat_vm.h"

#include "engine/core/call_log.h"
#include "engine/core/heap_table.h"
#include "game/app/tat_services.h"

namespace {
// The file is saved with this text as a UTF-16 literal, because formatTatMessage is handed
// char16_t text; the trailing newline is part of the message.
constexpr char16_t RESET_IN_NATIVE_CALL[] =
    u"TatVM::resetVMStack() - エラー：実行スタックがＣ関数を経由しています\n";
} // namespace

void* TatVM::operator new(std::size_t size) noexcept {
    // Being noexcept, this makes a new expression skip the constructor and yield null when
    // heapAlloc gives null, which createTatVM passes on.
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void TatVM::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

bool TatVM::init() {
    recordCall("TatVM::init");
    return true;
}

void TatVM::Release() {
    recordCall("TatVM::Release");
}

bool TatVM::isInNativeCall() const {
    return false;
}

void TatVM::processChoiceResult() {}

void TatVM::clearWait() {}

void TatVM::runFrame() {}

void TatVM::resetVMStack() {
    if (!stackBase)
        return;
    if (isInNativeCall()) {
        formatTatMessage(RESET_IN_NATIVE_CALL);
        return;
    }
    stackTop = stackBase;
    stackFrame = -1;
    // With a stackSize of 256 the limit lies 256 slots past the base; a zero or negative size puts
    // it on the base itself, never below it.
    stackLimit = stackBase + (stackSize > 0 ? stackSize : 0);
    callDepth = 0;
}

TatVM* createTatVM() {
    return new TatVM;
}
