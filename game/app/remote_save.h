// The remote-storage save thread of online play: its request state is reset at start-up and the
// thread stopped at shutdown, both only while the platform service runs.
#pragma once

namespace savedata_steam {

void resetState();
// Joins the finished thread.
void stopThread();

} // namespace savedata_steam
