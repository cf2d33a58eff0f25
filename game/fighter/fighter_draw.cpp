// The fighter's draw callback, run by the sync phase every logic step: the node transform, the
// animation's advance, the frame sound (once per presented frame), the shadow and the main
// node's colour under the stage tint.
#include <algorithm>

#include "engine/render/stage_tint.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"

namespace {

// Added to z once per object slot: slot 0 is unmoved and slot 5 is drawn at z + 0.0005, which
// keeps overlapping fighters from sharing a depth.
constexpr float DRAW_DEPTH_STEP = 0.0001f;
// The shadow sorts two places behind the main node (its 9-bit sort field less 258).
constexpr int DRAW_SHADOW_SORT_SHIFT = 258;
// Turns a signed sort bias of -256 to 255 into the unsigned field value 0 to 511.
constexpr int DRAW_SORT_FIELD_OFFSET = 256;

void drawShadow(LCharacter& fighter) {
    if (fighter.shadowValue == 0.0f || !fighter.shadowNode)
        return;
    RMeshNode& shadow = *fighter.shadowNode;
    if (fighter.mainNode) {
        shadow.setBlendPreset(fighter.mainNode->blendPreset(), 255);
        // A main node bias of 0 gives 0 + 256 - 258 = -2 for the shadow. The clamp matters at the
        // low end, where -255 would give -257 and leave the field's range.
        shadow.setSortBias(std::clamp(fighter.mainNode->sortBias() + DRAW_SORT_FIELD_OFFSET -
                                          DRAW_SHADOW_SORT_SHIFT,
                                      -256, 255));
    }
    updateShadowNode(shadow, fighter.position,
                     (fighter.facingFlags & LCharacter::FACING_LEFT) != 0);
}

void colourMainNode(LCharacter& fighter) {
    if (!fighter.mainNode)
        return;
    RMeshNode& node = *fighter.mainNode;
    // A fighter with a user word of its own keeps its plain colour: the stage tint, the clamp and
    // the stage blend mode are all skipped.
    if (fighter.userWord != 0) {
        node.setUserWord(static_cast<std::uint32_t>(fighter.userWord));
        node.setColor(fighter.colour[0], fighter.colour[1], fighter.colour[2], fighter.colour[3]);
        return;
    }
    const Vec4& tint = stageTint();
    const float channels[4] = {tint.x, tint.y, tint.z, tint.w};
    float colour[4];
    // The product is limited to 1, so a channel of 0.8 under a tint of 1.5 gives 1.0 instead of
    // 1.2.
    for (int i = 0; i < 4; ++i)
        colour[i] = std::clamp(fighter.colour[i] * channels[i], 0.0f, 1.0f);
    node.setUserWord(static_cast<std::uint32_t>(stageBlendMode()));
    node.setColor(colour[0], colour[1], colour[2], colour[3]);
}

} // namespace

void LCharacter::defaultDraw(LDisplay* object) {
    LCharacter* fighter = asCharacter(object);
    if (!fighter)
        return;
    const bool facingLeft = (fighter->facingFlags & FACING_LEFT) != 0;
    // Mirrored when exactly one of the two holds: a base facing of 0 is mirrored while facing
    // left, a nonzero one while facing right.
    fighter->displayParams.setMirrorX((fighter->baseFacing != 0) != facingLeft);
    // The slot keeps every fighter at a depth of its own.
    const auto slot = static_cast<std::int32_t>(fighter->handle & OBJECT_SLOT_BITS) - 1;
    // The draw offset and the depth go only into the node's position; the fighter's own position,
    // which the shadow uses, stays unchanged.
    fighter->nodePosition = Vec3{fighter->position.x + fighter->drawOffsetX, fighter->position.y,
                                 fighter->position.z + static_cast<float>(slot) * DRAW_DEPTH_STEP};
    fighter->nodeRotation = fighter->rotation;
    fighter->nodeScale = fighter->scale;

    fighter->fighterFlags =
        static_cast<std::uint8_t>(fighter->fighterFlags & ~FIGHTER_MOTION_REBOUND);
    // Both values must be read before the advance, as they are the only way to tell below whether
    // it changed the frame or the animation.
    const std::uint16_t frameBefore = fighter->frameEvents.frame;
    const std::uint16_t animeBefore = fighter->frameDataPlayer.animeId;
    fighter->frameDataPlayer.advanceWithHitStop(*fighter);
    if (battleLockWord() != BATTLE_LOCK_PHASES && !fighter->isHitStopped()) {
        // A new frame forgets the last sound, so two successive frames with the same sound number
        // each play it, while a frame held for several steps plays it once. Sound number 0 equals
        // the reset value and plays nothing.
        if (fighter->frameEvents.frame != frameBefore ||
            fighter->frameDataPlayer.animeId != animeBefore)
            fighter->lastFrameSound = 0;
        if (fighter->frameEvents.soundNumber != fighter->lastFrameSound) {
            playFrameSound(*fighter);
            fighter->lastFrameSound = fighter->frameEvents.soundNumber;
        }
    }
    fighter->previousMotionId = fighter->motionId;
    drawShadow(*fighter);
    colourMainNode(*fighter);
}
