#include "game/app/remote_save.h"

#include "engine/core/call_log.h"

namespace savedata_steam {

void resetState() {
    recordCall("savedata_steam::resetState");
}

void stopThread() {
    recordCall("savedata_steam::stopThread");
}

} // namespace savedata_steam
