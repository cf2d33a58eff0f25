// The shot kinds' contact handlers: counting hits down, relaying them to a parent, and ending
// the shot or only its registration when the hits are spent.
#include "game/characters/shots/hit_handlers.h"

#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/characters/shots/spawn_frame.h"

namespace {

// Decides what a contact does to a shot. The counting handlers run through hitCount, which checks
// for a contact, relays it if asked, clears it, uses one hit, and at zero either ends the shot or
// drops its box registration. The arrow and single-hit handlers test hits and body contacts only
// and never end the shot themselves.
enum class SpentHits { END, DISARM };

// One hit used; true when none is left.
bool hitUseOne(LShot& shot) {
    // A count already at 0 stays there and still reads as spent.
    if (shot.hitsLeft > 0)
        --shot.hitsLeft;
    return shot.hitsLeft == 0;
}

void hitCount(LShot* shot, bool relays, SpentHits spent) {
    if (!shot || !shotHasContact(*shot))
        return;
    // The relay goes first because clearing sets the contact handles to 0.
    if (relays)
        relayContactToParent(shot);
    clearShotContact(*shot);
    if (!hitUseOne(*shot))
        return;
    if (spent == SpentHits::DISARM) {
        shot->onRegisterBoxes = nullptr;
        return;
    }
    if (shot->onEnd)
        shot->onEnd(shot);
    // Set after onEnd so that it replaces a LIFE_ENDING left by a callback such as shotEndQuiet.
    shot->lifeState = LObject::LIFE_FINISHED;
}

} // namespace

bool shotHitOrTouched(const LShot& shot) {
    return shot.guardedTarget != 0 || shot.damagedTarget != 0;
}

bool shotHasContact(const LShot& shot) {
    // A partner handle whose shot is gone or dead does not count.
    const LShot* partner = LObject::asShot(objectFromHandle(shot.clashPartner));
    return (partner && !partner->isDead()) || shotHitOrTouched(shot);
}

void clearShotContact(LShot& shot) {
    shot.clashPartner = 0;
    shot.guardedTarget = 0;
    shot.damagedTarget = 0;
}

void hitCountDownRelay(LShot* shot) {
    hitCount(shot, true, SpentHits::END);
}

void hitCountDown(LShot* shot) {
    hitCount(shot, false, SpentHits::END);
}

void hitCountDownKeep(LShot* shot) {
    hitCount(shot, true, SpentHits::DISARM);
}

void arrowHit(LShot* shot) {
    if (!shot || !shotHitOrTouched(*shot))
        return;
    clearShotContact(*shot);
    if (hitUseOne(*shot))
        shot->onRegisterBoxes = nullptr;
}

void singleHit(LShot* shot) {
    if (shot && shotHitOrTouched(*shot))
        shot->onRegisterBoxes = nullptr;
}

void singleHitClear(LShot* shot) {
    if (!shot || !shotHitOrTouched(*shot))
        return;
    shot->onRegisterBoxes = nullptr;
    shot->guardedTarget = 0;
    shot->damagedTarget = 0;
}

void clearContact(LShot* shot) {
    if (shot)
        clearShotContact(*shot);
}
