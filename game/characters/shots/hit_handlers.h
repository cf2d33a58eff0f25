// The contact handlers of the shot kinds (onContact). A contact is a clash with a live shot
// (clashPartner), a hit (guardedTarget) or a body contact (damagedTarget); clearing the contact
// clears those three handles.
#pragma once

class LShot;

// On contact: the contact relayed to the live parent (relayContactToParent), cleared, one of
// hitsLeft used (never below 0); at 0 onEnd and removal.
void hitCountDownRelay(LShot* shot);
// hitCountDownRelay without the relay.
void hitCountDown(LShot* shot);
// hitCountDownRelay, but at 0 only the registration goes: the shot flies on harmless.
void hitCountDownKeep(LShot* shot);
// Hits and body contacts only (a clash is ignored): cleared, one of hitsLeft used (never below
// 0); at 0 the registration goes.
void arrowHit(LShot* shot);
// A hit or body contact ends the registration; the handles stay.
void singleHit(LShot* shot);
// A hit or body contact ends the registration and clears the hit and body handles.
void singleHitClear(LShot* shot);
// Clears the contact, nothing else.
void clearContact(LShot* shot);

// Whether the shot made a contact this step (a live shot clashed with, a hit, a body contact),
// and whether it hit or touched a body.
bool shotHasContact(const LShot& shot);
bool shotHitOrTouched(const LShot& shot);
// The three contact handles cleared.
void clearShotContact(LShot& shot);
