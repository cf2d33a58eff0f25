/*
 * Keeps one heap-allocated box behind an atomic pointer; destroy empties the pointer before
 * deleting, so calling it again does nothing.
 */
#include "engine/online/invitation_box.h"

#include <atomic>
#include <new>

namespace {
std::atomic<RInvitationBox*> theBox{nullptr};
} // namespace

bool RInvitationBox::create() {
    if (theBox.load())
        return true;
    auto* box = new (std::nothrow) RInvitationBox;
    theBox.store(box);
    return box != nullptr;
}

void RInvitationBox::destroy() {
    delete theBox.exchange(nullptr);
}

RInvitationBox* RInvitationBox::instance() {
    return theBox.load();
}
