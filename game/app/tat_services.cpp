// The story commands' registration, as the script host calls it.
#include "game/app/tat_services.h"

#include "engine/core/call_log.h"

void registerStoryCommands(TatVM&) {
    recordCall("registerStoryCommands");
}
