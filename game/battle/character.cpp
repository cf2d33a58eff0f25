/*
 * Gives a fighter its zeroed storage, its construction and teardown, and small queries and resets
 * over its fields. Allocation clears the block, the field initialisers run next, and the
 * constructor body hands over to the operation table last.
 */
#include "game/battle/character.h"

#include <cstring>

#include "engine/render/texture.h"
#include "game/battle/fighter_operations.h"
#include "game/ui/ss_layer.h"

namespace {

constexpr std::uint16_t FIRST_DOWN_RANGE_ACTION = 277;
constexpr std::uint16_t LAST_DOWN_RANGE_ACTION = 300;

Vec3 firstBoxCentre(const FrameBoxGroup& group) {
    // A caller cannot tell this zero result from a box centred on the origin.
    if (group.count == 0)
        return {};
    const FrameBox& box = group.boxes[0];
    return {box.centre[0], box.centre[1], box.centre[2]};
}

} // namespace

void fighterHookDoesNothing(LCharacter* /*fighter*/) {}

bool fighterHookAnswersFalse(LCharacter* /*fighter*/) {
    return false;
}

void* LCharacter::operator new(std::size_t size) noexcept {
    void* block = LObject::operator new(size);
    // Null passes through: as the operator is noexcept, the new expression then skips the
    // constructor.
    if (block)
        std::memset(block, 0, size);
    return block;
}

void* LCharacter::operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
    void* block = LObject::operator new(size, tag);
    if (block)
        std::memset(block, 0, size);
    return block;
}

LCharacter::LCharacter() {
    // Set before the construction entry runs, so that a hook installed there replaces this one.
    hooks.onStageCollision = &LCharacter::collideWithStage;
    fighterConstruct(*this);
}

LCharacter::~LCharacter() {
    cutInLayer = nullptr;
    cutInTexture = nullptr;
}

std::int32_t LCharacter::typeId() const {
    return OBJTYPE_CHARACTER;
}

bool LCharacter::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_CHARACTER || LHit::isKindOf(id);
}

std::uint16_t LCharacter::effectiveActionId() const {
    // With origin 31 and current action 40 this gives 31; with origin 322 it gives 40.
    return attackOriginAction < NO_ATTACK_ORIGIN ? attackOriginAction : actionId;
}

void LCharacter::setKnockdownColor(std::int16_t count) {
    flashTimer = count;
    for (float& channel : colour)
        channel = 1.0f;
    userWord = KNOCKDOWN_USER_WORD;
}

Vec3 LCharacter::locatorPoint5() const {
    return firstBoxCentre(frameBoxes.groups[BOX_GROUP_LOCATOR_A]);
}

Vec3 LCharacter::locatorPoint6() const {
    return firstBoxCentre(frameBoxes.groups[BOX_GROUP_LOCATOR_B]);
}

bool LCharacter::isInDownState() const {
    switch (actionId) {
    case 272:
    case 273:
    case 275:
        return true;
    default:
        // Actions 274 and 276 land here and give false, as both lie below 277.
        return actionId >= FIRST_DOWN_RANGE_ACTION && actionId <= LAST_DOWN_RANGE_ACTION;
    }
}

void LCharacter::resetRoundUnitState() {
    chainCount() = 0;
    powerLevel() = 0;
    levelCountdown = 0;
    airSuperBuffered() = 0;
    // Kind 0 alone marks a slot empty; its action, position and value stay stale.
    for (CollectedShot& shot : collectedShots)
        shot.kind = 0;
}
