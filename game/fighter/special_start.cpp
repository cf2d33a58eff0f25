// The two fighter operations the character units' specials share: the start effect and the
// cancelled wall push-back.
#include <cstdint>

#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::int32_t SPECIAL_START_EFFECT = 58;
// Where the effect sits on a frame without a locator-A box: this far above the feet.
constexpr float SPECIAL_START_FALLBACK_RISE = 1.0f;

} // namespace

void LCharacter::spawnSpecialStartEffect() const {
    const FrameBoxGroup& locators = frameBoxes.groups[BOX_GROUP_LOCATOR_A];
    Vec3 at = position;
    if (locators.count > 0) {
        const Vec3 centre = locatorPoint5();
        at = Vec3{position.x + centre.x, position.y + centre.y, position.z + centre.z};
    } else {
        at.y += SPECIAL_START_FALLBACK_RISE;
    }
    EffectSpawnRequest request;
    request.effectId = SPECIAL_START_EFFECT;
    request.position = at;
    request.facingLeft = facesLeft(*this) ? 1 : 0;
    spawnEffect(request);
}

void LCharacter::cancelWallPushBack(LCharacter* fighter) {
    if (!fighter)
        return;
    fighter->pushBackVelocity = 0.0f;
    if (LCharacter* opponent = liveFighterOf(fighter->opponentHandle))
        opponent->wallPushSpeed = 0.0f;
}
