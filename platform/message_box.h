// Blocking message boxes. The default backend writes the box to standard error and returns at
// once (no display); the window layer installs a backend that shows a real box.
#pragma once

#include <string>

namespace kq::platform {

enum class MessageBoxIcon { Error, Information };

// Texts in UTF-8.
struct MessageBoxRequest {
    std::string caption;
    std::string text;
    std::string buttonText;
    MessageBoxIcon icon = MessageBoxIcon::Error;
};

using MessageBoxBackend = void (*)(const MessageBoxRequest& request);

// Shows the box through the installed backend and returns when it has been closed.
void showMessageBox(const MessageBoxRequest& request);

// Installs a backend (null restores the standard-error one); answers the previous backend.
MessageBoxBackend setMessageBoxBackend(MessageBoxBackend backend);

} // namespace kq::platform
