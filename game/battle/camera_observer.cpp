/*
 * Holds one shared observer pointer, null until set, which it never deletes.
 */
#include "game/battle/camera_observer.h"

namespace {

CameraObserver* theCameraObserver = nullptr;

} // namespace

void setCameraObserver(CameraObserver* observer) {
    theCameraObserver = observer;
}

CameraObserver* cameraObserver() {
    return theCameraObserver;
}
