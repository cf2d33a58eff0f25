// The fighter-operation table's construction entry: the defaults of a new fighter that name
// fighter behaviour, written after the battle layer's field defaults.
#pragma once

class LCharacter;

// Draw callback LCharacter::defaultDraw, hit callback LCharacter::defaultHitCallback and every
// hook slot's default; onTryAttack4, onTryNeutralMove and onTrySpecial answer false and
// onStageCollision keeps the main-fighter stage collision.
void constructFighterDefaults(LCharacter& fighter);
