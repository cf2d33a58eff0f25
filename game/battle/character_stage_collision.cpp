// The call every move routine makes after moving a fighter: its stage-collision hook with its
// body size and the stage focus, then the airborne override.
#include "game/battle/battle_app_access.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"

namespace {

// The focus of a battle without a stage manager: the stage centre.
const float stageCentreFocusX = 0.0f;

} // namespace

void LCharacter::applyStageCollision(LObject* object) {
    LCharacter* fighter = LObject::asCharacter(object);
    if (!fighter)
        return;
    if (fighter->hooks.onStageCollision) {
        const float height = fighter->assetRecord ? fighter->assetRecord->height : 0.0f;
        const float width = fighter->assetRecord ? fighter->assetRecord->width : 0.0f;
        const RRef<BGStageManager> stage = battleBgStageManager();
        const float* focusX = stage ? stage->focusX() : &stageCentreFocusX;
        fighter->hooks.onStageCollision(fighter, height, width, focusX, 0.0f,
                                        fighter->collisionKind);
    }
    if (fighter->airborneOverride)
        fighter->contactFlags &= static_cast<std::uint8_t>(~LMove::CONTACT_GROUNDED);
}
