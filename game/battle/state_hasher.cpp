#include "game/battle/state_hasher.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/random.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/cpu_think_counter.h"
#include "game/battle/effect.h"
#include "game/battle/event_camera.h"
#include "game/battle/frame_data_hash.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/stage_bounds.h"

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
    // The sync phase runs the draw callback every step, and the sprite callbacks advance the
    // frame-data player there; which callback it is cannot be fed, whether there is one can.
    h.addPresence(display.drawCallback != nullptr && display.drawCallback != &noDrawCallback);
    h.add(display.motionId);
    h.add(display.previousMotionId);
    h.addBytes(&display.displayParams, sizeof display.displayParams);
    hashFrameDataPlayer(display.frameDataPlayer, h);
    h.add(display.scale);
    // The facing the pictures are drawn for decides the mirror bit, and so the boxes.
    h.add(display.baseFacing);
    // The bound data by the cache pair it came from. Visual and left out: the nodes, the
    // shadow, the rotation, the colours, the user word, the texture filter, the layer blend,
    // the draw offsets and node transform, the trails with their switches and accumulator, the
    // aura rim, and the voice set of a shot or an effect (a fighter's is its character id).
    h.add(display.boundAssetKind);
    h.add(display.boundAssetIndex);
}

void hashMoveFields(StateHasher& h, const LMove& move) {
    h.add(move.position);
    h.add(move.previousPosition);
    h.add(move.velocity);
    h.add(move.slideVelocity);
    h.add(move.carryVelocity);
    h.add(move.knockDirection);
    h.add(move.centreOffset);
    h.add(move.contactFlags);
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

// A shot's vitals, in its hit share; a fighter's are fed by hashFighterState.
void hashHitVitals(StateHasher& h, const LHit& hit) {
    for (const std::int16_t value : {hit.hp, hit.hpRecoverLimit, hit.gauge1, hit.gauge2, hit.gauge3,
                                     hit.hpMax, hit.gauge1Max, hit.gauge2Max, hit.gauge3Max})
        h.add(value);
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
    h.add(hit.confirmedThisStep);
    for (const std::uint32_t handle :
         {hit.clashPartner, hit.guardedTarget, hit.guardedBy, hit.damagedTarget, hit.damagedBy,
          hit.throwTarget, hit.thrownBy, hit.pushPartner})
        h.add(handle);
    h.addPacked(hit.hitMask.words);
    h.add(hit.notHittable);
    h.add(hit.team);
    h.add(hit.spawnTeam);
    h.add(hit.takesHitStop);
    h.add(hit.pendingHitStop);
    h.add(hit.hitFlags);
    h.add(hit.pushBackVelocity);
    h.add(hit.opponentHandle);
    // A fighter's vitals and gauges go into groups of their own with its fighter share.
    if (!LObject::asCharacter(&hit))
        hashHitVitals(h, hit);
}

void hashShotRequest(StateHasher& h, const ShotSpawnRequest& request) {
    h.add(request.shotId);
    h.add(request.ownerHandle);
    h.add(request.shotParam);
    h.add(request.facingLeft);
    h.add(request.position);
    h.add(request.scaleX);
    h.add(request.scaleY);
    h.add(request.angle);
    h.add(request.speed);
    h.add(request.maxSpeed);
    h.add(request.acceleration);
    h.add(request.range);
    hashAttackRecord(h, request.attack);
    h.add(request.boxCount);
    for (const FrameBox& box : request.boxes) {
        for (int axis = 0; axis < 3; ++axis) {
            h.add(box.centre[axis]);
            h.add(box.halfExtents[axis]);
        }
    }
    h.add(request.hits);
    h.add(request.sceneEffectId);
    h.add(request.endEffectId);
    h.add(request.trailEffectId);
    h.add(request.launchEffectId);
    h.add(request.actionOwnerHandle);
    h.add(request.reflectable);
    h.add(request.breaksOnClash);
    h.add(request.cpuIgnores);
    h.add(request.spawnerParam);
    h.add(request.spawnerParam2);
    h.add(request.keepOwner);
    h.add(request.altTable);
}

// The logic fields; whether the scene exists depends on which files were built here, so it
// stays out like the effects' scenes.
void hashShotFields(StateHasher& h, const LShot& shot) {
    for (const ShotCallback callback :
         {shot.onMove, shot.onFrame, shot.onRegisterBoxes, shot.onContact, shot.onEnd})
        h.addPresence(callback != nullptr);
    h.add(shot.moverState);
    h.add(shot.activeFrames);
    h.add(shot.shotId);
    h.add(shot.sceneEffectId);
    h.add(shot.endEffectId);
    h.add(shot.trailEffectId);
    h.add(shot.launchEffectId);
    h.add(shot.lifeFrames);
    h.add(shot.shotParam);
    h.add(shot.facingLeft);
    // The scene-pause bits that the sync phase keeps. An effect's change only while it has a
    // scene, which depends on the files built here, so they stay out like the scene itself.
    h.add(shot.sceneFlags);
    h.add(shot.speed);
    h.add(shot.maxSpeed);
    h.add(shot.acceleration);
    h.add(shot.range);
    h.add(shot.hitsLeft);
    h.add(shot.reflectable);
    h.add(shot.breaksOnClash);
    h.add(shot.cpuIgnores);
    h.add(shot.ownerActionId);
    h.add(shot.ownerAttackSerial);
    h.addBytes(shot.spawnerState, sizeof shot.spawnerState);
    hashShotRequest(h, shot.request);
    h.add(shot.linkedEffect);
    for (const std::uint32_t link : shot.links)
        h.add(link);
    h.add(shot.spawnerLink);
    h.add(shot.keptOwnerHandle);
}

void hashHitBoxRecord(StateHasher& h, const HitBoxRecord& record) {
    h.add(record.owner);
    h.add(record.centre);
    h.add(record.halfExtents);
    h.add(record.boxKind);
    h.add(record.strength);
    h.add(record.attribute);
    h.add(record.layers);
    h.add(record.hitStop);
    h.add(record.groundHitKind);
    h.add(record.airHitKind);
    h.add(record.groundKnockSpeed);
    h.add(record.groundStun);
    h.add(record.guardPushSpeed);
    h.add(record.guardStun);
    h.add(record.airKnockSpeed);
    h.add(record.airStun);
    h.add(record.groundDirection);
    h.add(record.airDirection);
    h.add(record.damage);
    h.add(record.partnerDamage);
    h.add(record.gaugeGain);
    h.add(record.extra);
    h.add(record.comboStartScale);
    h.add(record.hitType);
    h.add(record.ownerActionId);
    h.add(record.ownerAttackSerial);
}

void hashBodyBoxRecord(StateHasher& h, const BodyBoxRecord& record) {
    h.add(record.owner);
    h.add(record.centre);
    h.add(record.halfExtents);
    h.add(record.flags);
}

template <class Record, class HashRecord>
void hashCollisionRegistry(StateHasher& h, const Record* records, std::int32_t count,
                           HashRecord hashRecord) {
    h.add(count);
    const std::int32_t used = count < 0                             ? 0
                              : count > COLLISION_REGISTRY_CAPACITY ? COLLISION_REGISTRY_CAPACITY
                                                                    : count;
    for (std::int32_t i = 0; i < used; ++i)
        hashRecord(h, records[i]);
}

// The current buffer index and every registry up to its count, the previous step's attack
// buffer included (the guard queries read it), and whether a pass is installed (the pass a
// battle installs is always the same one); the debug drop count stays out.
void hashCollisionWorld(StateHasher& h) {
    const CollisionWorld& world = collisionWorld();
    h.addPresence(world.pass != nullptr);
    h.add(world.currentBuffer);
    for (int buffer = 0; buffer < 2; ++buffer)
        hashCollisionRegistry(h, world.attackBuffers[buffer], world.attackCounts[buffer],
                              hashHitBoxRecord);
    hashCollisionRegistry(h, world.guardRecords, world.guardCount, hashHitBoxRecord);
    hashCollisionRegistry(h, world.hurtRecords, world.hurtCount, hashBodyBoxRecord);
    hashCollisionRegistry(h, world.pushRecords, world.pushCount, hashBodyBoxRecord);
    hashCollisionRegistry(h, world.throwHurtRecords, world.throwHurtCount, hashBodyBoxRecord);
}

// The logic fields only: whether a scene or a picture layer exists depends on which files were
// built on this machine, so the scene, the layer and the colours stay out.
void hashEffectFields(StateHasher& h, const LEffect& effect) {
    h.addPresence(effect.onMove != nullptr);
    h.addPresence(effect.onEnd != nullptr);
    h.add(effect.soundId);
    h.add(effect.lifetime);
    h.add(effect.animFrame);
    h.add(effect.endMode);
    h.add(effect.effectId);
    h.add(effect.fadeCount);
    h.add(effect.fadeLength);
    h.add(effect.attachHandle);
    h.add(effect.attachOffset);
    h.add(effect.followMode);
    h.add(effect.followLocator);
    h.add(effect.followAction);
    h.add(effect.recordedAction);
    for (const std::uint32_t child : effect.children)
        h.add(child);
    for (const std::int32_t word : effect.effectScratch)
        h.add(word);
}

} // namespace

StateHashObjectKind stateHashKindOf(const LObject& object) {
    if (const LCharacter* fighter = LObject::asCharacter(&object)) {
        if (fighter->fighterKind == LCharacter::KIND_PARTNER)
            return StateHashObjectKind::PARTNER;
        if (fighter->fighterKind == LCharacter::KIND_OTHER)
            return StateHashObjectKind::FOLLOWER;
        return StateHashObjectKind::FIGHTER;
    }
    if (LObject::asShot(&object))
        return StateHashObjectKind::SHOT;
    if (LObject::asEffect(&object))
        return StateHashObjectKind::EFFECT;
    return StateHashObjectKind::OBJECT;
}

// Each class adds its own fields after those of its bases, in the order of the family.
void hashObjectState(StateHasher& h, const LObject& object) {
    const std::uint32_t id = object.handle;
    const StateHashObjectKind kind = stateHashKindOf(object);
    h.beginGroup(id, kind, "object");
    hashObjectFields(h, object);
    if (const LMove* move = LObject::asMove(&object)) {
        h.beginGroup(id, kind, "move");
        hashMoveFields(h, *move);
    }
    if (const LDisplay* display = LObject::asDisplay(&object)) {
        h.beginGroup(id, kind, "display");
        hashDisplayFields(h, *display);
    }
    if (const LHit* hit = LObject::asHit(&object)) {
        h.beginGroup(id, kind, "hit");
        hashHitFields(h, *hit);
    }
    if (const LCharacter* fighter = LObject::asCharacter(&object))
        hashFighterState(*fighter, h);
    if (const LShot* shot = LObject::asShot(&object)) {
        h.beginGroup(id, kind, "shot");
        hashShotFields(h, *shot);
    }
    if (const LEffect* effect = LObject::asEffect(&object)) {
        h.beginGroup(id, kind, "effect");
        hashEffectFields(h, *effect);
    }
}

namespace {

// The stage record, the stage focus and the battle camera's simulation fields; the stage scene
// and its nodes are presentation and stay out.
void hashStageAndCamera(StateHasher& h) {
    const StageBounds& b = stageBounds;
    for (const float value :
         {b.leftWall, b.ground, b.backLimit, b.rightWall, b.ceiling, b.frontLimit, b.cameraArea[0],
          b.cameraArea[1], b.cameraArea[2], b.cameraArea[3]})
        h.add(value);
    h.add(stageBoundsLoaded);
    const RRef<BGStageManager> stage = battleBgStageManager();
    h.addPresence(stage.get() != nullptr);
    if (stage)
        h.add(stage->focus());
    const RRef<EventCamera> camera =
        battleAppAccess().eventCamera ? battleAppAccess().eventCamera() : RRef<EventCamera>();
    h.addPresence(camera.get() != nullptr);
    if (camera)
        camera->hashInto(h);
}

void hashGeneratorWords(StateHasher& h, const RRandomXor32& generator) {
    std::uint32_t words[4] = {};
    generator.getState(words[0], words[1], words[2], words[3]);
    for (const std::uint32_t word : words)
        h.add(word);
}

// Bit i set when byte i of the 32 at data is not zero.
std::uint32_t stateHashNonzeroBytes(const std::uint8_t* data) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
    const auto zeroLow = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero)));
    const auto zeroHigh = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)));
    return ~(zeroLow | (zeroHigh << 16));
#else
    std::uint32_t mask = 0;
    for (int i = 0; i < 32; ++i)
        mask |= static_cast<std::uint32_t>(data[i] != 0) << i;
    return mask;
#endif
}

// The nonzero bytes of a block of at most 32, by the mask of their places, into a chain kept
// as value x PRIME^zeros (and the group's value with the same zeros when grouped); `size` is
// the block's length. Between two nonzero bytes the power is that of their distance, below
// 32, and before the first one that of zeros plus its place, kept below 256 by settling
// zeros first: one table load per byte.
template <bool grouped>
void stateHashWalkBlock(const std::uint8_t* data, std::uint32_t mask, std::size_t size,
                        std::uint64_t& value, std::uint64_t& groupValue, std::size_t& zeros) {
    using state_hash_detail::PRIME_POWERS;
    if (zeros > PRIME_POWERS.size() - 32) {
        const std::uint64_t power = state_hash_detail::primePower(zeros);
        value *= power;
        if constexpr (grouped)
            groupValue *= power;
        zeros = 0;
    }
    // The place the next power counts from: the last nonzero byte's, or zeros before the block.
    std::ptrdiff_t from = -static_cast<std::ptrdiff_t>(zeros);
    std::uint64_t v = value;
    std::uint64_t g = groupValue;
    do {
        const std::ptrdiff_t at = std::countr_zero(mask);
        const std::uint64_t power = PRIME_POWERS[static_cast<std::size_t>(at - from)];
        const std::uint8_t byte = data[at];
        v = (v * power) ^ byte;
        if constexpr (grouped)
            g = (g * power) ^ byte;
        from = at;
        mask &= mask - 1;
    } while (mask != 0);
    value = v;
    groupValue = g;
    zeros = size - static_cast<std::size_t>(from);
}

template <bool grouped>
void stateHashAddBytes(const std::uint8_t* data, std::size_t count, std::uint64_t& value,
                       std::uint64_t& groupValue, std::size_t& zeros) {
    for (; count >= 32; data += 32, count -= 32) {
        const std::uint32_t mask = stateHashNonzeroBytes(data);
        if (mask == 0)
            zeros += 32;
        else
            stateHashWalkBlock<grouped>(data, mask, 32, value, groupValue, zeros);
    }
    if (count == 0)
        return;
    // The rest through a zeroed block: its padding is not in the mask.
    std::uint8_t block[32] = {};
    std::memcpy(block, data, count);
    const std::uint32_t mask = stateHashNonzeroBytes(block);
    if (mask == 0)
        zeros += count;
    else
        stateHashWalkBlock<grouped>(block, mask, count, value, groupValue, zeros);
}

void stateHashWalk(const std::uint8_t* data, std::size_t count, bool grouped, std::uint64_t& value,
                   std::uint64_t& groupValue, std::size_t& zeros) {
    if (grouped)
        stateHashAddBytes<true>(data, count, value, groupValue, zeros);
    else
        stateHashAddBytes<false>(data, count, value, groupValue, zeros);
}

} // namespace

void StateHasher::addBytes(const void* bytes, std::size_t count) {
    if (count == 0)
        return;
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    if (count <= BUFFER_SIZE - m_fill) {
        std::memcpy(m_buffer + m_fill, data, count);
        m_fill += count;
        return;
    }
    flush();
    stateHashWalk(data, count, m_groups != nullptr, m_chain.value, m_chain.groupValue,
                  m_chain.zeros);
}

void StateHasher::flushBuffer() {
    stateHashWalk(m_buffer, m_fill, m_groups != nullptr, m_chain.value, m_chain.groupValue,
                  m_chain.zeros);
    m_fill = 0;
}

std::uint64_t StateHasher::value() const {
    Chain chain = m_chain;
    stateHashWalk(m_buffer, m_fill, false, chain.value, chain.groupValue, chain.zeros);
    return chain.value * state_hash_detail::primePower(chain.zeros);
}

void StateHasher::openGroup(std::uint32_t object, StateHashObjectKind kind, const char* group) {
    finishGroups();
    flush();
    settleZeros();
    m_open = StateHashGroup{object, group, 0, kind};
    m_groupOpen = true;
    m_chain.groupValue = OFFSET_BASIS;
}

void StateHasher::finishGroups() {
    if (!m_groups || !m_groupOpen)
        return;
    flush();
    settleZeros();
    m_open.hash = m_chain.groupValue;
    m_groups->push_back(m_open);
    m_groupOpen = false;
}

std::uint64_t hashBattleState(StateHasher& hasher, const ObjectManager* manager) {
    const ObjectTableSlots table = objectTableSlots();
    hasher.beginGroup(0, "object table");
    // Each slot is its presence byte and its serial. Slots are given out lowest first, so most
    // of the table is slots never used: eight such slots at once are 40 zero bytes.
    constexpr std::uint32_t CHUNK = 8;
    static_assert(OBJECT_TABLE_SIZE % CHUNK == 0);
    bool chunkHasObjects[OBJECT_TABLE_SIZE / CHUNK] = {};
    for (std::uint32_t first = 0; first < OBJECT_TABLE_SIZE; first += CHUNK) {
        bool used = false;
        std::uint32_t serials = 0;
        for (std::uint32_t slot = first; slot < first + CHUNK; ++slot) {
            used |= table.objects[slot] != nullptr;
            serials |= table.serials[slot];
        }
        chunkHasObjects[first / CHUNK] = used;
        if (!used && serials == 0) {
            hasher.addZeros(CHUNK * (1 + sizeof serials));
            continue;
        }
        for (std::uint32_t slot = first; slot < first + CHUNK; ++slot) {
            hasher.addPresence(table.objects[slot] != nullptr);
            hasher.add(table.serials[slot]);
        }
    }
    hasher.beginGroup(0, "object manager");
    if (manager)
        manager->hashInto(hasher);
    for (std::uint32_t first = 0; first < OBJECT_TABLE_SIZE; first += CHUNK) {
        if (!chunkHasObjects[first / CHUNK])
            continue;
        for (std::uint32_t slot = first; slot < first + CHUNK; ++slot) {
            if (const LObject* object = table.objects[slot])
                hashObjectState(hasher, *object);
        }
    }
    hasher.beginGroup(0, "stage and camera");
    hashStageAndCamera(hasher);
    hasher.beginGroup(0, "collision world");
    hashCollisionWorld(hasher);
    hasher.beginGroup(0, "training recorder");
    battleHashTrainingRecorder(hasher);
    hasher.beginGroup(0, "battle words");
    hasher.add(globalAttackSerial());
    hasher.add(battleLockWord());
    hasher.add(cpuThinkCounter());
    hasher.beginGroup(0, "game generator");
    hashGeneratorWords(hasher, secondGlobalRandom());
    if (const RunningBattleMode* mode = battleModeLink())
        mode->hashModeInto(hasher);
    hasher.finishGroups();
    return hasher.value();
}

std::vector<StateHashGroup> battleStateGroups(const ObjectManager* manager) {
    std::vector<StateHashGroup> groups;
    StateHasher hasher;
    hasher.setGroupSink(&groups);
    hashBattleState(hasher, manager);
    return groups;
}

std::ptrdiff_t firstDifferingGroup(const std::vector<StateHashGroup>& a,
                                   const std::vector<StateHashGroup>& b) {
    const std::size_t shared = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < shared; ++i) {
        if (a[i].object != b[i].object || a[i].kind != b[i].kind ||
            std::string_view(a[i].group) != b[i].group || a[i].hash != b[i].hash)
            return static_cast<std::ptrdiff_t>(i);
    }
    if (a.size() != b.size())
        return static_cast<std::ptrdiff_t>(shared);
    return -1;
}

std::string describeStateHashGroup(const StateHashGroup& group) {
    if (group.kind == StateHashObjectKind::BATTLE && group.object == 0)
        return std::string("battle, ") + group.group;
    const char* kind = "object";
    switch (group.kind) {
    case StateHashObjectKind::FIGHTER:
        kind = "fighter";
        break;
    case StateHashObjectKind::PARTNER:
        kind = "partner";
        break;
    case StateHashObjectKind::FOLLOWER:
        kind = "follower";
        break;
    case StateHashObjectKind::SHOT:
        kind = "shot";
        break;
    case StateHashObjectKind::EFFECT:
        kind = "effect";
        break;
    case StateHashObjectKind::BATTLE:
    case StateHashObjectKind::OBJECT:
        break;
    }
    char handle[16];
    std::snprintf(handle, sizeof handle, "0x%x", group.object);
    return std::string(kind) + " " + handle + ", " + group.group;
}

BattleStateDigest battleStateDigest(const ObjectManager* manager) {
    StateHasher hasher;
    BattleStateDigest digest;
    digest.hash = hashBattleState(hasher, manager);
    std::uint32_t* words = digest.firstGeneratorWords;
    firstGlobalRandom().getState(words[0], words[1], words[2], words[3]);
    return digest;
}
