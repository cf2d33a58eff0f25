// The message-box backend that shows a real box on the display.
#pragma once

namespace kq::platform {

// Installs the display's message box as the backend of showMessageBox when a display can be
// reached; true when installed. A box the display can't show goes to standard error instead.
bool installDisplayMessageBox();

} // namespace kq::platform
