// Mireth called in as her side's partner: where she lands by the call's variant, the dash of her
// second partner attack, the leap of her third and the blade of her fourth (attack 1 is the
// shared still start of motion 7110 with the leave at its end).
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/characters/mireth/mireth.h"
#include "game/characters/mireth/mireth_moves.h"
#include "game/characters/mireth/mireth_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

// Places the partner beside her caller or the target and gives her the fall towards her landing
// point, then starts and steps three of her attacks. Each start sets the motion and speed, and the
// two that move also fill the unit words that the shared dash and leap routines read, so it must
// run before its update. An update answers false while the attack lasts, and true on the frame it
// hands her to the leave.
void mirethPartnerEnter(LCharacter* partner) {
    if (!partner)
        return;
    LCharacter& p = *partner;
    const LCharacter* caller = liveFighterOf(p.mainFighter);
    if (!caller)
        return;
    // Variants count from 1, so this check also keeps the row index below within 0 to 2.
    if (p.partnerVariant == 0 || p.partnerVariant > 3) {
        LCharacter::defaultPartnerEnter(partner);
        return;
    }
    const LCharacter* target = liveFighterOf(p.partnerTarget);
    const MirethEnterRow& row = MIRETH_ENTER_ROWS[p.partnerVariant - 1];
    const bool atTarget = row.atTarget && target;
    const float anchor = atTarget ? target->position.x : caller->position.x;
    // A row meant for the target falls back to the caller's own x when there is no live target.
    const float offset = row.atTarget && !target ? 0.0f : row.offset;
    const bool left = facesLeft(*caller);
    const float landing = anchor + (left ? -offset : offset);
    p.motionId = MIRETH_MOTION_PARTNER_ENTER;
    p.position =
        Vec3{landing + (left ? MIRETH_ENTER_SIDE : -MIRETH_ENTER_SIDE), MIRETH_ENTER_HEIGHT, 0.0f};
    // A glide of 0.0625 covers the way in 16 frames: 3.4 across at 0.2125 and 2.0 down at 0.125 a
    // frame.
    p.velocity = Vec3{(landing - p.position.x) * MIRETH_ENTER_GLIDE,
                      (0.0f - MIRETH_ENTER_HEIGHT) * MIRETH_ENTER_GLIDE, 0.0f};
    p.setFacingAll(left);
}

bool mirethPartnerAttack2Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    setBodyPushes(p, true);
    p.motionId = MIRETH_MOTION_PARTNER_DASH;
    const MirethSpecialStart& row = MIRETH_DASH_STARTS[1];
    p.velocity = Vec3{towardFacing(p, row.speedX), 0.0f, 0.0f};
    setUnitWordFloat(p, MIRETH_CHANGE_WORD, towardFacing(p, row.change));
    // A mark left set here would keep the contact slow-down from applying to this dash.
    p.unitScratch(MIRETH_SLOWED_WORD) = 0;
    return true;
}

bool mirethPartnerAttack2Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    // The 0.25 start speed, losing 0.025 a frame, is spent in about ten frames, within the window
    // of frames 6 to 17.
    mirethDashFrame(p, MIRETH_DASH_WINDOWS[1]);
    if (!motionEnded(p))
        return false;
    p.velocity.x = 0.0f;
    setUnitWordFloat(p, MIRETH_CHANGE_WORD, 0.0f);
    p.enterPartnerLeave();
    return true;
}

bool mirethPartnerAttack3Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    const MirethSpecialStart& row = MIRETH_LEAP_STARTS[2];
    setBodyPushes(p, true);
    p.motionId = MIRETH_MOTION_PARTNER_LEAP;
    p.velocity = Vec3{towardFacing(p, row.speedX), row.speedY, 0.0f};
    p.position.x += towardFacing(p, MIRETH_EX_LEAP_STEP);
    setUnitWordFloat(p, MIRETH_TIMER_WORD, MIRETH_LEAP_RISE_CHANGE);
    // Here the row's change is a divisor, not a step as in the dash: facing right, -0.08 / 22
    // takes about 0.0036 off the speed each frame.
    setUnitWordFloat(p, MIRETH_CHANGE_WORD, -p.velocity.x / row.change);
    return true;
}

bool mirethPartnerAttack3Update(LCharacter* partner) {
    if (!partner)
        return false;
    if (!mirethLeapFrame(*partner, MIRETH_PARTNER_LEAP_FRAMES))
        return false;
    partner->enterPartnerLeave();
    return true;
}

// The blade super without its pause, camera events, holds or call window.
bool mirethPartnerAttack4Start(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    p.applyFacing();
    p.motionId = MIRETH_BLADE_SUPER.motion;
    p.velocity = Vec3{};
    spawnUnitSuperEffects(p);
    return true;
}

bool mirethPartnerAttack4Update(LCharacter* partner) {
    if (!partner)
        return false;
    LCharacter& p = *partner;
    mirethSuperGlow(p);
    const std::int16_t frame = p.actionFrame;
    if (p.actionStep == MIRETH_SUPER_STEP_OPEN) {
        if (frame == MIRETH_OPENING_SPARK_FRAME)
            mirethSpawnSpark(p);
        if (frame == MIRETH_PARTNER_CHANGE_FRAME)
            mirethSpawnChange(p);
        if (motionEnded(p)) {
            playSe(MIRETH_SE_BLADE_STAGE, false);
            p.actionStep = MIRETH_SUPER_STEP_SECOND;
            p.motionId = MIRETH_MOTION_BLADE_SECOND;
            // The second stage counts its frames from its own start; without the reset the count
            // would run on from the opening, past the blade's frame 72.
            p.actionFrame = 0;
        }
        return false;
    }
    if (frame == MIRETH_BLADE_FRAME) {
        mirethShake(MIRETH_BLADE_SHAKE);
        mirethThrowBlade(p);
    }
    if (frame == MIRETH_BLADE_FLASH_FRAME)
        p.setKnockdownColor(MIRETH_BLADE_FLASH);
    if (!motionEnded(p))
        return false;
    p.enterPartnerLeave();
    return true;
}
