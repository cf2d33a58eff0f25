// The online platform service: start, per-frame callbacks and shutdown. Until the online layer
// provides the real service this is a stand-in whose start can be made to fail for tests.
#pragma once

#include <string>

namespace kq::platform {

// Starts the service; false when it cannot be started. Starting twice is harmless.
bool startOnlineService();
// Delivers pending service callbacks; called once per frame update on the main thread.
void runOnlineServiceCallbacks();
void shutdownOnlineService();
bool onlineServiceRunning();
// Number of runOnlineServiceCallbacks calls since the service started.
unsigned onlineServiceCallbackRuns();

// The interface language the platform reports ("english", "japanese", ...).
std::string onlineServiceLanguage();

// Test controls of the stand-in.
void setOnlineServiceStartFails(bool fails);
void setOnlineServiceLanguage(const std::string& language);

} // namespace kq::platform
