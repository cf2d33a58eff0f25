// Oswen called in as her side's partner: where she enters in the arrival modes 1 to 3, and her
// four partner attacks (the slide, the burst, the support that feeds the caller's gauge and the
// spiral shot), each of which leaves by itself when it is over.
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/oswen/oswen.h"
#include "game/characters/oswen/oswen_moves.h"
#include "game/characters/oswen/oswen_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// The attack's end: the exit jump once its motion has ended. True when she left.
bool oswenLeaveAtMotionEnd(LCharacter& partner) {
    if (!motionEnded(partner))
        return false;
    partner.enterPartnerLeave();
    return true;
}

// The support's own effect, following her, kept in owned effect slot 0.
void oswenSpawnSupportEffect(LCharacter& partner) {
    partner.ownedEffectList[0] =
        spawnEffectAt(OSWEN_EFFECT_SUPPORT, partner.handle, partner.handle, partner.position,
                      facesLeft(partner) ? 1 : 0, 0, 0.0f);
}

} // namespace

// Modes 1 to 3: from 3.4 behind a point near the caller and 2.0 up, a sixteenth of the way to
// the point and down to the floor each frame; anything else enters the common way.
void oswenPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    const LCharacter* caller = liveFighterOf(partner->mainFighter);
    const std::uint8_t mode = partner->partnerMode;
    if (!caller || mode < 1 || mode > 3) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    const bool left = facesLeft(*caller);
    partner->motionId = OSWEN_MOTION_PARTNER_ENTER;
    const float offset = left ? -OSWEN_ENTER_OFFSETS[mode] : OSWEN_ENTER_OFFSETS[mode];
    const float target = caller->position.x + offset;
    partner->position = Vec3{left ? target + OSWEN_ENTER_BEHIND : target - OSWEN_ENTER_BEHIND,
                             OSWEN_ENTER_HEIGHT, 0.0f};
    partner->velocity = Vec3{(target - partner->position.x) * OSWEN_ENTER_SPEED_SHARE,
                             -OSWEN_ENTER_HEIGHT * OSWEN_ENTER_SPEED_SHARE, 0.0f};
    partner->velocity.z = 0.0f;
    partner->setFacingAll(left);
}

bool oswenPartnerAttack1Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = OSWEN_MOTION_PARTNER_1;
    partner->velocity = Vec3{};
    partner->velocity.x = towardFacing(*partner, OSWEN_SLIDE_SPEED);
    setUnitScratchFloat(*partner, 0, partner->velocity.x / OSWEN_SLIDE_SLOWING_PARTS);
    return true;
}

bool oswenPartnerAttack1Update(LCharacter* partner) {
    if (!partner)
        return false;
    oswenSlideFrame(*partner);
    return oswenLeaveAtMotionEnd(*partner);
}

bool oswenPartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    oswenClearMeleeThreat(*partner);
    partner->motionId = OSWEN_MOTION_PARTNER_2;
    partner->strengthVariant = UNIT_EX_VARIANT;
    return true;
}

// The burst of the EX kind on frame 17, without a hold count.
bool oswenPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    if (unitOnMotionFrame(p, OSWEN_BURST_FRAME)) {
        ShotParamRecord record = OSWEN_E0;
        record.boxCount = 1;
        record.range = OSWEN_PARTNER_BURST_RANGE;
        record.reflectable = 1;
        oswenFireBurst(p, record, OSWEN_PARTNER_BURST_VARIANT, 0);
    }
    return oswenLeaveAtMotionEnd(p);
}

bool oswenPartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->motionId = OSWEN_MOTION_PARTNER_3;
    return true;
}

// The support: after the first motion, 120 frames in which the caller gains 3 of gauge 1 each
// frame, with an effect on each of them (her own one respawned whenever it is gone); the
// rescue's version (action 310) shows only her own effect and gives nothing.
bool oswenPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    const bool rescue = p.actionId == OSWEN_ACTION_PARTNER_RESCUE;
    switch (p.actionStep) {
    case 0:
        if (!motionEnded(p))
            return false;
        oswenClearMeleeThreat(p);
        p.unitScratch(0) = OSWEN_SUPPORT_FRAMES;
        p.motionId = OSWEN_MOTION_PARTNER_3_SUPPORT;
        p.unitScratch(1) = OSWEN_SUPPORT_GAIN;
        oswenSpawnSupportEffect(p);
        if (!rescue) {
            if (const LCharacter* caller = liveFighterOf(p.mainFighter)) {
                EffectSpawnRequest support;
                support.effectId = OSWEN_EFFECT_CALLER_SUPPORT;
                support.ownerHandle = p.handle;
                support.attachHandle = caller->handle;
                support.position = caller->position;
                support.facingLeft = facesLeft(*caller) ? 1 : 0;
                support.lifetime = p.unitScratch(0);
                p.ownedEffectList[1] = spawnEffect(support);
            }
            playSe(OSWEN_SOUND_SUPPORT, false);
        } else {
            p.unitScratch(0) = 0;
        }
        p.actionStep = OSWEN_SUPPORT_STEP_RUNNING;
        return false;
    case OSWEN_SUPPORT_STEP_RUNNING:
        if (!p.ownedEffect(0))
            oswenSpawnSupportEffect(p);
        if (p.unitScratch(0) > 0) {
            if (!rescue)
                if (LCharacter* caller = liveFighterOf(p.mainFighter))
                    LCharacter::addGauge1(*caller, p.unitScratch(1) & 0xffff);
            p.unitScratch(0) -= 1;
        }
        if (p.unitScratch(0) == 0 && motionEnded(p)) {
            p.actionStep = OSWEN_SUPPORT_STEP_ENDING;
            p.motionId = OSWEN_MOTION_PARTNER_3_END;
        }
        return false;
    default:
        return oswenLeaveAtMotionEnd(p);
    }
}

bool oswenPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    partner->throwHoldFlags |= LCharacter::PUSHABLE;
    oswenClearMeleeThreat(*partner);
    partner->motionId = OSWEN_MOTION_197;
    partner->velocity = Vec3{};
    spawnUnitSuperEffects(*partner);
    return true;
}

// The spiral shot as a partner attack: the super's trail, its charge and its shot, without the
// call window.
bool oswenPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    unitTrailOn(p, OSWEN_SUPER_TRAIL);
    if (unitOnMotionFrame(p, OSWEN_SPIRAL_CHARGE_FRAME))
        oswenSpawnSpiralCharge(p);
    if (unitOnMotionFrame(p, OSWEN_SPIRAL_SHOT_FRAME))
        oswenFireSpiral(p);
    return oswenLeaveAtMotionEnd(p);
}
