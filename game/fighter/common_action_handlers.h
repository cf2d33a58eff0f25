// The per-step handlers of the common actions, which the common dispatcher runs for the
// fighter's current action; the character units' own handlers may call them directly.
#pragma once

class LCharacter;

// Ground and air movement and the normal attacks.
void updateStand(LCharacter& fighter);
void updateWalkForward(LCharacter& fighter);
void updateWalkBack(LCharacter& fighter);
void updateForwardDash(LCharacter& fighter);
void updateBackDash(LCharacter& fighter);
void updateJumpStart(LCharacter& fighter);
void updateJump(LCharacter& fighter);
void updateLanding(LCharacter& fighter);
void updateLandingWithRecovery(LCharacter& fighter);
void updateAirAction15(LCharacter& fighter);
void updateAirDashForward(LCharacter& fighter);
void updateAirDashBack(LCharacter& fighter);
void updateFallWithRecovery(LCharacter& fighter);
void updateNormal32(LCharacter& fighter);
void updateNormal33(LCharacter& fighter);
void updateAirAttack(LCharacter& fighter);
void updateAirAttack59(LCharacter& fighter);

// Guard and hit reactions.
void updateStandGuard(LCharacter& fighter);
void updateStandGuardHold(LCharacter& fighter);
void updateCrouchGuard(LCharacter& fighter);
void updateCrouchGuardHold(LCharacter& fighter);
void updateAirGuard(LCharacter& fighter);
void updateGuardStun(LCharacter& fighter);
void updateAction273(LCharacter& fighter);
void updateAction274(LCharacter& fighter);
void updateAction275(LCharacter& fighter);
void updateAction276(LCharacter& fighter);
void updateAction278(LCharacter& fighter);
void updateAction279(LCharacter& fighter);
void updateAction282(LCharacter& fighter);
void updateAction283(LCharacter& fighter);
void updateAction284(LCharacter& fighter);
void updateAction285(LCharacter& fighter);
void updateAction287(LCharacter& fighter);
void updateAction288(LCharacter& fighter);
void updateAction289(LCharacter& fighter);
void updateAction290(LCharacter& fighter);
void updateAction292(LCharacter& fighter);
void updateDown(LCharacter& fighter);
void updateBounce(LCharacter& fighter);
void updateGetUp(LCharacter& fighter);
void updateAction302(LCharacter& fighter);
void updateAction303(LCharacter& fighter);

// Grab, holds, partner, gauge attack, end of a round and scripted actions.
void updateGaugeAttack(LCharacter& fighter);
void updateGrab(LCharacter& fighter);
void updateHeld(LCharacter& fighter);
void updatePartnerArrive(LCharacter& fighter);
void updatePartnerLeave(LCharacter& fighter);
void updatePartnerExit(LCharacter& fighter);
void updateIntroPose(LCharacter& fighter);
void updatePreviewMotion(LCharacter& fighter);

// Gauge techniques: charge, parry, escape hop and burst.
void updateEscapeHop(LCharacter& fighter);
void updateChargeAttack(LCharacter& fighter);
void updateGaugeBurst(LCharacter& fighter);
void updateCrouchParry(LCharacter& fighter);
void updateParryEnd(LCharacter& fighter);
void updateCharge(LCharacter& fighter);

// The dispatcher's built-in cases.
void faceThenCrouchAtEnd(LCharacter& fighter);
void faceThenStandAtEnd(LCharacter& fighter);
void standAtMotionEnd(LCharacter& fighter);
void crouchAtMotionEnd(LCharacter& fighter);
void parryStanceAfterMinimum(LCharacter& fighter);
void parrySecondAfterMinimum(LCharacter& fighter);
void partnerAttack1Update(LCharacter& fighter);
void partnerAttack2Update(LCharacter& fighter);
void partnerAttack3Update(LCharacter& fighter);
void partnerAttack4Update(LCharacter& fighter);
void endStateUpdate(LCharacter& fighter);
void keepMotionRunning(LCharacter& fighter);
