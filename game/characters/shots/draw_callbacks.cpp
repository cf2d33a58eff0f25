// The shot kinds' draw callbacks.
#include "game/characters/shots/draw_callbacks.h"

#include "game/battle/battle_trig.h"
#include "game/battle/shot.h"

namespace {

// Puts a shot's attached scene where the shot is whenever the shot is drawn, skipping writes of
// values that already match exactly; a shot without a scene is left alone.
bool drawSame(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void drawSceneAt(LShot& shot, const Vec3& rotation) {
    if (!shot.attachedScene)
        return;
    RSceneNode& scene = *shot.attachedScene;
    if (!drawSame(scene.position(), shot.position))
        scene.setPosition(shot.position);
    if (!drawSame(scene.rotation(), rotation))
        scene.setRotation(rotation);
}

} // namespace

void nodeFollowDraw(LDisplay* display) {
    if (LShot* shot = LObject::asShot(display))
        drawSceneAt(*shot, shot->rotation);
}

void nodeDirectionDraw(LDisplay* display) {
    // The shot's own rotation is ignored here: the x and y turns are 0 and z follows the
    // direction.
    if (LShot* shot = LObject::asShot(display))
        drawSceneAt(*shot, Vec3{0.0f, 0.0f,
                                battleAtan2(shot->knockDirection.y, shot->knockDirection.x)});
}
