// The fighter's owned effects: the twelve status-mark slots (buffs and marks the moves start and
// count down), and the lookups of the shots and effects the character units keep.
#include <cstdint>

#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

// A slot that is started again fades its old effect over 10 frames; one that is ended, runs out or
// is cleared takes 20.
constexpr std::int32_t OWNED_START_FADE = 10;
constexpr std::int32_t OWNED_END_FADE = 20;
constexpr float OWNED_SHOT_MARGIN = 1.0f;
// The effect of each slot; slots pair as (0, 1), (2, 3), ... and starting one ends the other.
constexpr std::int32_t OWNED_SLOT_EFFECT[LCharacter::OWNED_EFFECT_COUNT] = {
    256, 257, 258, 259, 254, 255, 260, 261, 262, 263, 264, 265};

// Flipping the lowest bit swaps the two slots of a pair: 4 gives 5 and 5 gives 4.
int ownedPairedSlot(int slot) {
    return slot ^ 1;
}

// Fades the effect out unless it is gone, already finishing or already fading.
void ownedFadeOut(std::uint32_t handle, std::int32_t frames) {
    LEffect* effect = LObject::asEffect(objectFromHandle(handle));
    if (!effect || effect->isEndingOrFading())
        return;
    effect->startFadeOut(frames);
}

} // namespace

// The flags are set before the loop, and each started slot then ends its partner, which clears the
// partner's flag again. If the mask names both slots of a pair, the higher one wins: 0x30 starts
// slot 4, then slot 5 ends it, leaving 0x20.
void LCharacter::startOwnedEffects(std::uint16_t mask, std::int32_t count) {
    speedBuffFlags |= mask;
    for (int slot = 0; slot < OWNED_EFFECT_COUNT; ++slot) {
        if ((mask & (1u << slot)) == 0)
            continue;
        // The old effect must be faded before its handle is overwritten below, or this slot could
        // no longer reach it.
        ownedFadeOut(ownedEffects[slot], OWNED_START_FADE);
        endOwnedEffects(static_cast<std::uint16_t>(1u << ownedPairedSlot(slot)));
        EffectSpawnRequest request;
        request.effectId = OWNED_SLOT_EFFECT[slot];
        request.ownerHandle = handle;
        request.position = position;
        request.facingLeft = (facingFlags & FACING_LEFT) ? 1 : 0;
        request.lifetime = count;
        ownedEffects[slot] = spawnEffect(request);
        ownedEffectTimers[slot] = count;
    }
}

// The handles stay in their slots; a repeated end does no harm because ownedFadeOut skips an
// effect that is already fading.
void LCharacter::endOwnedEffects(std::uint16_t mask) {
    speedBuffFlags &= static_cast<std::uint16_t>(~mask);
    for (int slot = 0; slot < OWNED_EFFECT_COUNT; ++slot) {
        if ((mask & (1u << slot)) == 0)
            continue;
        ownedFadeOut(ownedEffects[slot], OWNED_END_FADE);
        ownedEffectTimers[slot] = 0;
    }
}

void LCharacter::tickOwnedEffects() {
    for (int slot = 0; slot < OWNED_EFFECT_COUNT; ++slot) {
        // Timers run on below zero, so the fade is asked for only on the tick that reaches exactly
        // 0: a count of 3 fades on the third tick. The INT32_MIN check prevents signed overflow.
        if (ownedEffectTimers[slot] > INT32_MIN)
            ownedEffectTimers[slot] -= 1;
        if (ownedEffectTimers[slot] == 0)
            ownedFadeOut(ownedEffects[slot], OWNED_END_FADE);
    }
}

void LCharacter::clearOwnedEffects() {
    for (int slot = 0; slot < OWNED_EFFECT_COUNT; ++slot) {
        ownedFadeOut(ownedEffects[slot], OWNED_END_FADE);
        // Unlike endOwnedEffects, this also forgets the handle, so later calls cannot touch the
        // fading effect.
        ownedEffects[slot] = 0;
        ownedEffectTimers[slot] = 0;
    }
    speedBuffFlags = 0;
}

LShot* LCharacter::ownedShot(std::int32_t index) const {
    if (index < 0 || index >= OWNED_SHOT_COUNT)
        return nullptr;
    LShot* shot = LObject::asShot(objectFromHandle(ownedShots[index]));
    return shot && !shot->isDead() ? shot : nullptr;
}

// Returns a yes or no, not a length: true when the shot is missing, dead or off screen by the
// margin.
bool LCharacter::ownedShotDistance(std::int32_t index) const {
    const LShot* shot = ownedShot(index);
    return !shot || LShot::isOffScreen(shot, OWNED_SHOT_MARGIN);
}

// Reads ownedEffectList, which is separate from the paired slots in ownedEffects.
LEffect* LCharacter::ownedEffect(std::int32_t index) const {
    if (index < 0 || index >= OWNED_EFFECT_LIST_COUNT)
        return nullptr;
    LEffect* effect = LObject::asEffect(objectFromHandle(ownedEffectList[index]));
    return effect && !effect->isDead() ? effect : nullptr;
}
