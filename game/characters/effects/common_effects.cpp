// The common effect kinds, each on the common shape of an effect spawner.
#include "game/characters/effects/common_effects.h"

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/damage_popup.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_factory.h"
#include "game/battle/shot_spawners.h"

namespace {

// Fills the effect factory's table with the common spawners and gives their effects the callbacks
// that run them. A spawner makes its object through beginEffectSpawn, gives back null when that
// fails, and otherwise sets up the kind's look, handles and callbacks. Some also change the
// request, which the factory still reads afterwards. The behaviours hold no pointers between
// steps: they look their fighter up from a handle at each call and keep counters and flags in
// effectScratch, or their state in motionId.
constexpr std::int32_t SE_LINK_DOWN_DEF = 13;
constexpr std::int32_t SE_LINK_POISON = 159;
constexpr std::int32_t LINK_THUNDER_SHOT = 5;
constexpr std::int32_t LINK_THUNDER_SHOT_2 = 69;
constexpr std::uint16_t FIRST_HIT_ACTION = 273;
constexpr std::uint16_t LAST_HIT_ACTION = 304;
constexpr std::int32_t LINK_THUNDER_OWNER = 12;

constexpr std::int16_t ICE_BLOCK_VOICE_SET = 25;
constexpr std::int32_t SE_ICE_BLOCK = 96;
constexpr std::int32_t SE_ICE_BLOCK_BREAK = 95;
constexpr std::int32_t ICE_BLOCK_BREAK_EFFECT = 18;
constexpr float ICE_BLOCK_BREAK_HEIGHT = 0.5f;
// The block's motion is also its state. It goes from 0 to 1 when the growing animation ends, from
// 1 to 2 through iceBlockBreak, and in 2 the end of the animation finishes the object.
constexpr std::uint16_t ICE_BLOCK_GROWING = 0;
constexpr std::uint16_t ICE_BLOCK_HOLDING = 1;
constexpr std::uint16_t ICE_BLOCK_BREAKING = 2;

constexpr std::int32_t FINISH_ANIMATION_SET = 31;
constexpr std::int32_t FINISH_SLOT_KIND = 4;
constexpr std::uint16_t FINISH_MOTION = 10;
constexpr std::int16_t FINISH_VOICE_SET = 100;

// Null covers both a handle that leads to no character and a fighter that is dead, so callers need
// one test for "nobody to follow".
LCharacter* liveFighter(std::uint32_t handle) {
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    return fighter && !fighter->isDead() ? fighter : nullptr;
}

bool frozenInIce(const LCharacter& fighter) {
    return fighter.actionId == ICE_BLOCK_FROZEN_ACTION_A ||
           fighter.actionId == ICE_BLOCK_FROZEN_ACTION_B;
}

// Called only from the holding state, and it leaves that state at once, so the sound and effect 18
// come once for a block. The lifetime is left to the caller.
void iceBlockBreak(LEffect& block) {
    block.motionId = ICE_BLOCK_BREAKING;
    playSe(SE_ICE_BLOCK_BREAK, false);
    spawnEffectAt(ICE_BLOCK_BREAK_EFFECT, 0, block.handle,
                  Vec3{block.position.x, block.position.y + ICE_BLOCK_BREAK_HEIGHT,
                       block.position.z},
                  0, 0, 0.0f);
}

// The poison's dose for hp: 200 above 200, else all but the last point (0 at 1 or less).
std::int32_t poisonDose(std::int32_t hp) {
    if (hp > LINK_POISON_DOSE)
        return LINK_POISON_DOSE;
    // At 200 hp the dose is 199 and at 2 it is 1, both leaving one point; at 1 it is 0, which
    // linkPoisonBehaviour takes as no dose. The poison's own dose therefore never takes the last
    // point.
    return hp - 1 >= 1 ? hp - 1 : 0;
}

} // namespace

void commonFillEffectSpawners(EffectSpawnerTable& table) {
    table.noDamage = &effect_kinds::spawnNoDamageEffect;
    table.linkDownDef = &effect_kinds::spawnLinkDownDefEffect;
    table.linkPoison = &effect_kinds::spawnLinkPoisonEffect;
    table.hitIceBlock = &effect_kinds::spawnHitIceBlockEffect;
    table.kokugaZessoFinish = &effect_kinds::spawnKokugaZessoFinishEffect;
    table.statusMark = &effect_kinds::spawnStatusMarkEffect;
}

namespace effect_kinds {

LEffect* spawnNoDamageEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "EFF_NO_DAMAGE");
    if (!effect)
        return nullptr;
    effect->ownerHandle = request.ownerHandle;
    effect->attachHandle = request.attachHandle;
    effect->followLocator = 1;
    effect->lifetime = -1;
    // noDamageBehaviour looks at the owner only while endMode is 0, so the aura has to start with
    // it.
    effect->endMode = 0;
    effect->onMove = &noDamageBehaviour;
    effect->onEnd = nullptr;
    return effect;
}

LEffect* spawnLinkDownDefEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "EFF_LINK_DOWN_DEF");
    if (!effect)
        return nullptr;
    effect->lifetime = LINK_DOWN_DEF_LIFETIME;
    effect->ownerHandle = request.ownerHandle;
    effect->onMove = &linkDownDefBehaviour;
    effect->onEnd = &linkDownDefEnd;
    // Kept for the end of the mark: linkDownDefEnd fires its bolt with this facing.
    effect->baseFacing = request.facingLeft;
    // With both words at 0, linkDownDefEnd fires shot 5; a selector or stop flag set in between
    // changes that.
    effect->effectScratch[LINK_DOWN_DEF_SELECTOR_WORD] = 0;
    effect->effectScratch[LINK_DOWN_DEF_STOP_WORD] = 0;
    // The mark shows effect 48's scene and is known by its id.
    request.effectId = LINK_DOWN_DEF_SHOWN_EFFECT;
    effect->soundId = SE_LINK_DOWN_DEF;
    return effect;
}

LEffect* spawnLinkPoisonEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "EFF_LINK_POISEN");
    if (!effect)
        return nullptr;
    effect->lifetime = static_cast<std::int16_t>(request.lifetime);
    effect->ownerHandle = request.ownerHandle;
    effect->onMove = &linkPoisonBehaviour;
    effect->onEnd = nullptr;
    effect->soundId = SE_LINK_POISON;
    return effect;
}

LEffect* spawnHitIceBlockEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "EFF_HIT_ICE_BLOCK");
    if (!effect)
        return nullptr;
    effect->drawCallback = &LEffect::drawAnimated;
    effect->onMove = &iceBlockBehaviour;
    effect->ownerHandle = request.ownerHandle;
    effect->bindSharedAnimeData();
    effect->voiceSet = ICE_BLOCK_VOICE_SET;
    effect->motionId = ICE_BLOCK_GROWING;
    mirrorForFacing(*effect, request.facingLeft);
    applySpriteShotLook(*effect, true, true);
    effect->animationSpeed = 1.0f;
    // The block is drawn at twice the requested scale, so 1.5 becomes 3.0; the depth scale stays
    // as it was.
    effect->scale = Vec3{2.0f * request.scaleX, 2.0f * request.scaleY, effect->scale.z};
    // A request for 120 frames gives 150, and 0 stands for no request and gives the default of
    // 150. This time matters only until the block holds, since iceBlockBehaviour then writes the
    // lifetime itself.
    if (request.lifetime != 0) {
        effect->lifetime = static_cast<std::int16_t>(request.lifetime + ICE_BLOCK_EXTRA_LIFETIME);
        // The factory would otherwise overwrite the block's lifetime with the request's.
        request.lifetime = 0;
    } else {
        effect->lifetime = ICE_BLOCK_DEFAULT_LIFETIME;
    }
    effect->soundId = SE_ICE_BLOCK;
    return effect;
}

LEffect* spawnKokugaZessoFinishEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "EFF_KOKUGA_ZESSO_FINISH");
    if (!effect)
        return nullptr;
    effect->bindAnimeData(FINISH_SLOT_KIND, FINISH_ANIMATION_SET, 0);
    effect->voiceSet = FINISH_VOICE_SET;
    effect->motionId = FINISH_MOTION;
    effect->baseFacing = 0;
    mirrorForFacing(*effect, request.facingLeft);
    applySpriteShotLook(*effect, true, false);
    effect->animationSpeed = 1.0f;
    effect->scale = Vec3{request.scaleX, request.scaleY, effect->scale.z};
    effect->drawCallback = &LEffect::drawAnimated;
    // The movement is the engine's own followOwnerB, so this kind has no behaviour function among
    // the ones below.
    effect->onMove = &LEffect::followOwnerB;
    return effect;
}

} // namespace effect_kinds

void noDamageBehaviour(LEffect* effect) {
    if (!effect)
        return;
    LEffect::fadeStep(effect);
    // A fade already under way is not started again. An owner that is gone or dead gives a fade of
    // 0 frames, any other action than 291 the longer one.
    if (effect->endMode == 0) {
        const LCharacter* owner = liveFighter(effect->ownerHandle);
        if (!owner)
            effect->startFadeOut(0);
        else if (owner->actionId != NO_DAMAGE_ACTION)
            effect->startFadeOut(NO_DAMAGE_FADE_FRAMES);
    }
    LEffect::followStep(effect);
}

void linkDownDefBehaviour(LEffect* effect) {
    if (!effect)
        return;
    const LCharacter* owner = LObject::asCharacter(objectFromHandle(effect->ownerHandle));
    // The flag is only ever set here, so a hit that is over before the mark ends still cancels the
    // thunder. The owner is looked up without the test for death, so a dead one in these actions
    // counts too.
    if (owner && owner->actionId >= FIRST_HIT_ACTION && owner->actionId <= LAST_HIT_ACTION)
        effect->effectScratch[LINK_DOWN_DEF_STOP_WORD] = 1;
}

void linkDownDefEnd(LEffect* effect) {
    if (!effect || effect->effectScratch[LINK_DOWN_DEF_STOP_WORD] != 0)
        return;
    LCharacter* owner = LObject::asCharacter(objectFromHandle(effect->ownerHandle));
    if (!owner)
        return;
    ShotSpawnRequest request;
    // Only the low 16 bits of the selector count: 1 gives shot 69, while 0x10000 gives shot 5 like
    // 0.
    request.shotId = (effect->effectScratch[LINK_DOWN_DEF_SELECTOR_WORD] & 0xFFFF) != 0
                         ? LINK_THUNDER_SHOT_2
                         : LINK_THUNDER_SHOT;
    request.ownerHandle = effect->ownerHandle;
    request.position = Vec3{effect->position.x, 0.0f, 0.0f};
    request.facingLeft = effect->baseFacing;
    const std::uint32_t bolt = spawnShot(&request);
    // The bolt blocks the owner's next strike as the strike's own bolt does.
    if (owner->characterId() == LINK_THUNDER_OWNER)
        owner->ownedShots[0] = bolt;
}

void linkPoisonBehaviour(LEffect* effect) {
    if (!effect)
        return;
    LEffect::fadeStep(effect);
    LEffect::followStep(effect);
    // The victim is the fighter the effect is attached to, not its owner. While there is no live
    // one the counter stands still.
    LCharacter* fighter = liveFighter(effect->attachHandle);
    if (!fighter)
        return;
    std::int32_t& counter = effect->effectScratch[LINK_POISON_COUNTER_WORD];
    ++counter;
    // The counter is raised before the test, so the first dose falls on the 100th counted step and
    // not on the first.
    if (counter % LINK_POISON_EVERY != 0)
        return;
    // Worked out once, before either value changes, so both lose the same amount: at 150 hp each
    // drops by 149.
    const std::int32_t dose = poisonDose(fighter->hp);
    if (dose < 1)
        return;
    LCharacter::addHp(*fighter, -dose);
    LCharacter::addRecoverableHp(*fighter, -dose);
    spawnDamageEffect(fighter->side, effect->position, dose, 0);
}

void iceBlockBehaviour(LEffect* effect) {
    if (!effect)
        return;
    const LCharacter* followed = liveFighter(effect->attachHandle);
    // Only x and y follow the fighter; z stays as it was spawned.
    if (followed) {
        effect->position.x = effect->attachOffset.x + followed->position.x;
        effect->position.y = effect->attachOffset.y + followed->position.y;
    }
    // The frozen actions spawn the block owned by the fighter without following it: the block
    // holds for its owner then, or it would break as soon as it has grown.
    const LCharacter* fighter = followed ? followed : liveFighter(effect->ownerHandle);
    // Holding is settled before the animation test below, so the end of the holding motion does
    // not move the block on. Only losing the fighter or its leaving the frozen actions does.
    if (effect->motionId == ICE_BLOCK_HOLDING) {
        if (!fighter) {
            iceBlockBreak(*effect);
        } else if (!frozenInIce(*fighter)) {
            iceBlockBreak(*effect);
            // Replaces the 2 frames of the hold, which would leave the breaking motion little time
            // to play.
            effect->lifetime = ICE_BLOCK_BREAK_LIFETIME;
        } else {
            // Written again on each holding step, so the block lasts as long as the freeze,
            // whatever lifetime it was spawned with.
            effect->lifetime = ICE_BLOCK_HOLD_LIFETIME;
        }
        return;
    }
    // Growing and breaking both run to the end of their animation; whether the fighter is still
    // frozen is first asked on the step after growing ends.
    if (!effect->frameEvents.endPassed)
        return;
    if (effect->motionId == ICE_BLOCK_GROWING)
        effect->motionId = ICE_BLOCK_HOLDING;
    else
        effect->lifeState = LObject::LIFE_FINISHED;
}
