#include "game/battle/state_hasher.h"

#include <bit>

#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/frame_data_hash.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

void hashObjectFields(StateHasher& h, const LObject& object) {
    h.add(object.typeId());
    h.add(object.handle);
    h.add(object.ownerHandle);
    for (const PhaseCallback callback :
         {object.onPhase5, object.onPhase6, object.onPhase7, object.onPhase8, object.onPhase9,
          object.onPhase10, object.onPhase13})
        h.addPresence(callback != nullptr);
    h.add(object.objectFlags);
    h.add(static_cast<std::uint8_t>(object.hitStopRequestMode2));
    h.add(object.lifeState);
    h.add(object.age);
    h.add(object.hitStopCount);
    h.add(object.hitStopRequest);
    h.add(object.hitStopCount2);
    h.add(object.hitStopRequest2);
    h.add(object.freezeCount);
    h.addBytes(object.name, sizeof object.name);
}

void hashDisplayFields(StateHasher& h, const LDisplay& display) {
    const FrameEventState& events = display.frameEvents;
    h.add(events.frame);
    h.add(events.endPassed);
    h.add(events.endReached);
    h.add(events.cancelMask);
    h.add(events.soundKind);
    h.add(events.soundNumber);
    h.add(events.holdAnime);
    for (const float offset : events.holdOffset)
        h.add(offset);
    for (const std::uint32_t arg : events.holdArgs)
        h.add(arg);
    h.add(display.animationSpeed);
    h.add(display.motionId);
    h.addBytes(&display.displayParams, sizeof display.displayParams);
    hashFrameDataPlayer(display.frameDataPlayer, h);
    h.add(display.scale);
    for (const float channel : display.colour)
        h.add(channel);
    h.add(display.userWord);
    h.add(display.textureFilter);
}

void hashAttackRecord(StateHasher& h, const AttackRecord& attack) {
    h.add(attack.hitKind);
    h.add(attack.hitStrength);
    h.add(attack.hitAttribute);
    for (const std::uint8_t byte : attack.unread)
        h.add(byte);
    h.add(attack.hitLayers);
    h.add(attack.hurtLayers);
    h.add(attack.hitStop);
    h.add(attack.newAttack);
    h.add(attack.groundReaction);
    h.add(attack.airReaction);
    h.add(attack.groundKnockSpeed);
    h.add(attack.guardPushSpeed);
    h.add(attack.airKnockSpeed);
    h.add(attack.groundStun);
    h.add(attack.guardStun);
    h.add(attack.airStun);
    h.add(attack.angleA);
    h.add(attack.angleB);
    h.add(attack.damage);
    h.add(attack.altDamage);
    h.add(attack.gaugeGain);
    h.add(attack.extra);
    h.add(attack.comboStartScale);
    h.add(attack.hitType);
}

void hashFrameBoxes(StateHasher& h, const FrameBoxSet& boxes) {
    for (const FrameBoxGroup& group : boxes.groups) {
        h.add(group.count);
        const int used = group.count < FRAME_BOX_CAPACITY ? group.count : FRAME_BOX_CAPACITY;
        for (int i = 0; i < used; ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                h.add(group.boxes[i].centre[axis]);
                h.add(group.boxes[i].halfExtents[axis]);
            }
        }
    }
}

void hashHitFields(StateHasher& h, const LHit& hit) {
    h.addPresence(hit.hitCallback != nullptr);
    hashAttackRecord(h, hit.attack);
    hashFrameBoxes(h, hit.frameBoxes);
    h.add(hit.contactCentre);
    h.add(hit.hitDirection);
    h.add(hit.hitPosition);
    h.add(hit.hitKnockSpeed);
    h.add(hit.damage);
    h.add(hit.limitDamage);
    h.add(hit.throwDamage);
    h.add(hit.throwLimitDamage);
    h.add(hit.guardFreezeFrames);
    h.add(hit.stunFrames);
    h.add(hit.resultKind);
    h.add(hit.hitType);
    h.add(hit.hitAttribute);
    h.add(hit.hitBoxKind);
    h.add(hit.hitStrength);
    h.add(hit.attackerOnRight);
    h.add(hit.gaugeGain);
    h.add(hit.damageGaugeGain);
    h.add(hit.comboStartScale);
    h.add(hit.hitActionId);
    h.add(hit.hitAttackSerial);
    h.add(hit.guardLayer);
    h.add(hit.hitsThisStep);
    for (const std::uint32_t handle :
         {hit.clashPartner, hit.guardedTarget, hit.guardedBy, hit.damagedTarget, hit.damagedBy,
          hit.throwTarget, hit.thrownBy, hit.pushPartner})
        h.add(handle);
    for (const std::uint32_t word : hit.hitMask.words)
        h.add(word);
    h.add(hit.notHittable);
    h.add(hit.team);
    h.add(hit.spawnTeam);
    h.add(hit.takesHitStop);
    h.add(hit.pendingHitStop);
    h.add(hit.hp);
    h.add(hit.hitFlags);
    h.add(hit.pushBackVelocity);
    h.add(hit.opponentHandle);
}

void hashCharacterFields(StateHasher& h, const LCharacter& fighter) {
    h.add(fighter.fighterKind);
    h.add(fighter.characterId);
    h.add(fighter.actionId);
    h.add(fighter.facingFlags);
    h.add(fighter.side);
    h.add(fighter.fighterFlags);
    h.add(fighter.flashTimer);
    h.add(fighter.throwHoldFlags);
    h.add(fighter.attackOriginAction);
    h.add(fighter.guardFlags);
    h.add(fighter.trainingMarks);
    h.add(fighter.battleKind);
    h.add(fighter.cpuFactor);
    h.add(fighter.followerHandle);
    for (const std::uint16_t value : fighter.hudValues)
        h.add(value);
    for (const bool bit : fighter.hudStateBits)
        h.add(bit);
    h.add(fighter.heldButtons);
    h.add(fighter.heldDirections);
    h.add(fighter.inputLogMode);
    h.add(fighter.actionUpdatesThisStep);
}

void hashShotFields(StateHasher& h, const LShot& shot) {
    h.addPresence(shot.attachedScene.get() != nullptr);
    h.addPresence(shot.onRegisterBoxes != nullptr);
    h.add(shot.cpuIgnores);
}

void hashEffectFields(StateHasher& h, const LEffect& effect) {
    h.addPresence(effect.attachedScene.get() != nullptr);
    h.add(effect.soundId);
}

// Each class adds its own fields after those of its bases, in the order of the family.
void hashLiveObject(StateHasher& h, const LObject& object) {
    hashObjectFields(h, object);
    if (const LMove* move = LObject::asMove(&object))
        h.add(move->position);
    if (const LDisplay* display = LObject::asDisplay(&object))
        hashDisplayFields(h, *display);
    if (const LHit* hit = LObject::asHit(&object))
        hashHitFields(h, *hit);
    if (const LCharacter* fighter = LObject::asCharacter(&object))
        hashCharacterFields(h, *fighter);
    if (const LShot* shot = LObject::asShot(&object))
        hashShotFields(h, *shot);
    if (const LEffect* effect = LObject::asEffect(&object))
        hashEffectFields(h, *effect);
}

void hashGeneratorWords(StateHasher& h, const RRandomXor32& generator) {
    std::uint32_t words[4] = {};
    generator.getState(words[0], words[1], words[2], words[3]);
    for (const std::uint32_t word : words)
        h.add(word);
}

} // namespace

void StateHasher::add(float value) {
    add(std::bit_cast<std::uint32_t>(value));
}

void StateHasher::add(const Vec3& value) {
    add(value.x);
    add(value.y);
    add(value.z);
}

void StateHasher::addBytes(const void* bytes, std::size_t count) {
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < count; ++i)
        addByte(data[i]);
}

std::uint64_t hashBattleState(StateHasher& hasher, const ObjectManager* manager) {
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot) {
        hasher.addPresence(objectInSlot(slot) != nullptr);
        hasher.add(objectSlotSerial(slot));
    }
    if (manager)
        manager->hashInto(hasher);
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot) {
        if (const LObject* object = objectInSlot(slot))
            hashLiveObject(hasher, *object);
    }
    hashGeneratorWords(hasher, secondGlobalRandom());
    return hasher.value();
}

BattleStateDigest battleStateDigest(const ObjectManager* manager) {
    StateHasher hasher;
    BattleStateDigest digest;
    digest.hash = hashBattleState(hasher, manager);
    std::uint32_t* words = digest.firstGeneratorWords;
    firstGlobalRandom().getState(words[0], words[1], words[2], words[3]);
    return digest;
}
