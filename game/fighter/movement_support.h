// What the movement actions and the normal attacks share: the speed buffs, the input they
// read, moving by the velocity, the asset record's values and the effects placed at the
// fighter.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;
struct CharacterAssetRecord;

// The fighter's asset record, or an all-zero record before spawning.
const CharacterAssetRecord& movementRecord(const LCharacter& fighter);
// speed × 1.5 while the fast buff (speedBuffFlags 0x10) runs, else × 0.5 while the slow one
// (0x20) runs.
float buffedSpeed(const LCharacter& fighter, float speed);
// The state value of character 7's unit that the movement reads: his power level (0 for any
// other character).
std::uint8_t characterSevenState(const LCharacter& fighter);
// Character 7's power level (0 to 4, LCharacter::powerLevel) that scales the damage of his hits;
// 0 for any other character.
std::uint8_t characterSevenPowerLevel(const LCharacter& fighter);
// Character 7 in its unit's state 5, in which several movement speeds are fixed values.
bool usesFixedMovementSpeeds(const LCharacter& fighter);
// The held word of the command input; 0 while the input is locked.
std::uint32_t movementHeldWord(const LCharacter& fighter);
bool isGrounded(const LCharacter& fighter);
void clearGrounded(LCharacter& fighter);
bool facesLeft(const LCharacter& fighter);
// A distance or speed along the fighter's facing: negated while it faces left.
float towardFacing(const LCharacter& fighter, float value);
// The motion passed its end this step.
bool motionEnded(const LCharacter& fighter);
// position += velocity: x and y, or all three axes.
void moveByVelocity(LCharacter& fighter);
void moveByVelocity3(LCharacter& fighter);
// The fighter faces its opponent by position: right while the opponent's x is at least its
// own, else left. Nothing without a live opponent.
void faceOpponentByPosition(LCharacter& fighter);
// The direction byte an action keeps in actionSpeed, and the float it keeps in actionArg.
std::int8_t actionDirection(const LCharacter& fighter);
void setActionDirection(LCharacter& fighter, std::int8_t direction);
float actionArgFloat(const LCharacter& fighter);
void setActionArgFloat(LCharacter& fighter, float value);
// The after-image trail 1 switched on with a colour.
void showTrail1(LCharacter& fighter, const float colour[4]);
// An effect owned by the fighter at a point: mirrored as given, and following the fighter
// when follow is set.
void spawnFighterEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                        bool facingLeft, bool follow);
