/*
 * Sends message boxes through one atomic function pointer that starts at, and falls back to, a
 * writer to standard error.
 */
#include "platform/message_box.h"

#include <atomic>
#include <cstdio>

namespace kq::platform {

namespace {

void writeToStandardError(const MessageBoxRequest& request) {
    const char* kind = request.icon == MessageBoxIcon::Error ? "error" : "information";
    std::fprintf(stderr, "[%s] %s\n%s\n", kind, request.caption.c_str(), request.text.c_str());
    std::fflush(stderr);
}

std::atomic<MessageBoxBackend> theMessageBoxBackend{&writeToStandardError};

} // namespace

void showMessageBox(const MessageBoxRequest& request) {
    theMessageBoxBackend.load()(request);
}

MessageBoxBackend setMessageBoxBackend(MessageBoxBackend backend) {
    // Null is replaced before the exchange, so the stored pointer is never null and showMessageBox
    // can call it unchecked.
    return theMessageBoxBackend.exchange(backend ? backend : &writeToStandardError);
}

} // namespace kq::platform
