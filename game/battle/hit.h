// The battle object that takes part in collision (type 3): the base of fighters and shots, with
// its attack record and frame boxes, the hit result the collision pass writes, its hit mask and
// the values collision compares.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/display.h"
#include "game/battle/frame_records.h"
#include "game/battle/object_bit_set.h"

// Run by the hit phase (slot 11) with the object, after the collision pass has written its hit
// result.
using HitCallback = void (*)(LHit* object);

// The constructor zeroes the hit result, the hit mask and the collision values, with
// takesHitStop 1; the attack record starts cleared and the frame boxes empty.
class LHit : public LDisplay {
public:
    LHit() = default;
    ~LHit() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;
    // Slot 11: the hit callback when one is set.
    void hitPhase() override;

    HitCallback hitCallback = nullptr;
    AttackRecord attack;    // this frame's attack attributes
    FrameBoxSet frameBoxes; // this frame's boxes

    // The hit result, written by the collision pass and read by the hit callbacks.
    Vec3 contactCentre; // centre of the other party's box
    Vec3 hitDirection;  // knock or push direction (z 0)
    Vec3 hitPosition;   // contact point
    float hitKnockSpeed = 0.0f;
    std::int16_t damage = 0; // damage collected this step
    std::int16_t limitDamage = 0;
    std::int16_t throwDamage = 0;
    std::int16_t throwLimitDamage = 0;
    std::int16_t guardFreezeFrames = 0;
    std::int16_t stunFrames = 0;
    std::uint8_t resultKind = 0; // hit kind; 4 guarded, 5 parried, 12 guard without stun
    std::uint8_t hitType = 0;
    std::uint8_t hitAttribute = 0;
    std::uint8_t hitBoxKind = 0;
    std::uint8_t hitStrength = 0;
    std::uint8_t attackerOnRight = 0;
    std::int16_t gaugeGain = 0;
    std::int16_t damageGaugeGain = 0;
    std::int16_t comboStartScale = 0;
    std::int16_t hitActionId = 0;
    std::int16_t hitAttackSerial = 0;
    std::uint8_t guardLayer = 0;
    std::uint8_t hitsThisStep = 0; // counts up to 255
    // Which handles of the confirmation block below this step's pass wrote (CONFIRMED_*),
    // cleared with the other per-step results at registration. The handles themselves stay
    // until the next action starts, so a reaction that changes no action sees them again on
    // later steps; what a contact gives once (damage, gauges, the push-back) it gives only on
    // the step its bit is set.
    std::uint8_t confirmedThisStep = 0;
    static constexpr std::uint8_t CONFIRMED_GUARD = 0x01;  // guardedTarget or guardedBy
    static constexpr std::uint8_t CONFIRMED_DAMAGE = 0x02; // damagedBy
    static constexpr std::uint8_t CONFIRMED_THROW = 0x04;  // thrownBy
    // The hit-confirmation block: handles of the last party of each kind of contact.
    std::uint32_t clashPartner = 0;
    std::uint32_t guardedTarget = 0;
    std::uint32_t guardedBy = 0;
    std::uint32_t damagedTarget = 0;
    std::uint32_t damagedBy = 0;
    std::uint32_t throwTarget = 0;
    std::uint32_t thrownBy = 0;
    std::uint32_t pushPartner = 0;
    ObjectBitSet hitMask; // set: the current attack may still hit that slot's object

    std::int32_t notHittable = 0;  // nonzero: no guard, hit, throw or threat
    std::int16_t team = 0;         // objects of one team never collide
    std::int16_t spawnTeam = 0;    // the team the object was spawned with; team returns to it
    std::uint8_t takesHitStop = 1; // 0: hits on this object give neither party hit-stop
    float pendingHitStop = 0.0f;   // hit-stop frames from the collision pass, counted down
    // The vitals: hit points, the recoverable limit they can return to, the three gauges and
    // their maxima. They change only through the fighter's setters and adders, which compute in
    // 32 bits and saturate to the 16-bit range before their own limits.
    std::int16_t hp = 0;
    std::int16_t hpRecoverLimit = 0; // the object is out when it is 0 or less
    std::int16_t gauge1 = 0;         // super gauge
    std::int16_t gauge2 = 0;         // partner gauge
    std::int16_t gauge3 = 0;
    std::int16_t hpMax = 0; // from the fighter's asset record
    std::int16_t gauge1Max = 3000;
    std::int16_t gauge2Max = 4000;
    std::int16_t gauge3Max = 100;
    // 0x01 a long hit-stop slows the anime instead of stopping it (guard stun, knock-back),
    // 0x02 protected, 0x04 no hurt/throw/push boxes, 0x08 fixed push.
    std::uint8_t hitFlags = 0;
    float pushBackVelocity = 0.0f;
    std::uint32_t opponentHandle = 0; // a fighter's opposing fighter
};

static_assert(fitsBattleObjectBlock<LHit>);

// Clears all 1024 bits of the object's hit mask.
void clearHitMask(LHit& object);
