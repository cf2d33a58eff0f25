// Test helper: message boxes recorded instead of shown.
#pragma once

#include <vector>

#include "platform/message_box.h"

inline std::vector<kq::platform::MessageBoxRequest> boxes;

// A message box backend that keeps every request in boxes.
inline void recordBox(const kq::platform::MessageBoxRequest& request) {
    boxes.push_back(request);
}
