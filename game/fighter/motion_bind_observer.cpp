/*
 * Keeps one program-wide observer pointer, null until set; installing another replaces it without
 * deleting the old.
 */
#include "game/fighter/motion_bind_observer.h"

namespace {

MotionBindObserver* theMotionBindObserver = nullptr;

} // namespace

void setMotionBindObserver(MotionBindObserver* observer) {
    theMotionBindObserver = observer;
}

MotionBindObserver* motionBindObserver() {
    return theMotionBindObserver;
}
