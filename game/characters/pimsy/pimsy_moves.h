// Pimsy's start functions and move routines, shared by her hooks, her specials' file and her
// partner file.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;

// The normals' starts.
void pimsyStartAttack32(LCharacter& fighter);
void pimsyStartAttack33(LCharacter& fighter);
void pimsyStartAction38(LCharacter& fighter);
void pimsyStartAction41(LCharacter& fighter);
void pimsyStartAction46(LCharacter& fighter);
// The specials' starts by strength (3 the EX version), with the EX price or the gauge gain and
// the start effect.
void pimsyStartIcicleCorn(LCharacter& fighter, std::uint8_t strength);
void pimsyStartReflector(LCharacter& fighter, std::uint8_t strength);
void pimsyStartCapture(LCharacter& fighter, std::uint8_t strength);
// The supers' starts: ice on ice pays at once; the capture super (strength 3 its first form)
// pays when its pause begins.
void pimsyStartSuper197(LCharacter& fighter);
void pimsyStartSuper208(LCharacter& fighter, std::uint8_t strength);

// The step a move of hers starts on: its frame data still describes the previous motion (its
// frame and end flag say nothing about the new one), so her routines act from the next step,
// on the first presented frame of their motion. Only a move's first step counts (step 0, or 1
// for the capture super's second form): a later step that restarts actionFrame acts on its 0.
bool pimsyOnStartStep(const LCharacter& fighter);

// The normals' routines: 32, 33, 38 and 41, and 46.
void pimsyMoveNormals(LCharacter& fighter);
void pimsyMove46(LCharacter& fighter);

// The specials' and supers' routines.
void pimsyMoveIcicleCorn(LCharacter& fighter);
void pimsyMoveReflector(LCharacter& fighter);
void pimsyMoveCapture(LCharacter& fighter);
void pimsyMoveSuper197(LCharacter& fighter);
void pimsyMoveSuper208(LCharacter& fighter);

// What her specials, supers and partner attacks share. An effect at a point, facing as she
// does, and one that follows a fighter in x from its first locator point; their handles.
std::uint32_t pimsyEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at);
std::uint32_t pimsyFollowingEffect(const LCharacter& fighter, std::int32_t effectId,
                                   const LCharacter& followed);
// The fighter her throw caught (throwTarget) while it is a live fighter, else null; looked up
// again at every use, never kept.
LCharacter* pimsyVictim(const LCharacter& fighter);
// The point share of the victim's body height above its feet.
Vec3 pimsyVictimPoint(const LCharacter& victim, float heightShare);
// The bubble (owned effect 0), when it still lives, bursts: effect 159 where it is, and its fade
// of 0 frames.
void pimsyBurstBubble(LCharacter& fighter);
// The victim launched into action 289 by the entry: its air stun as the frames, its air knock
// speed as the factor, the direction of its second angle (x toward her facing).
void pimsyLaunchVictim(const LCharacter& fighter, LCharacter& victim, std::int32_t entry);
// A hidden shot (7) of the entry's attack and first box at the point, living 2 frames, that keeps
// her as its owner; reflectable 0 as every capture's.
std::uint32_t pimsySpawnHiddenShot(const LCharacter& fighter, std::int32_t entry, const Vec3& at);
// The reflector's answer to a taken-over shot (eventFlags 0x10, cleared here): effect 59, shot 49
// back at the speed and entry, level at angle 0 or climbing, sound 96. Nothing while the flag is
// clear.
void pimsyAnswerReflectedShot(LCharacter& fighter, float speed, std::int32_t entry, float angle);
// Ice on ice's drop 1.6 ahead: shot 59 with entry 7's attack and box; keepOwner for the super.
void pimsySpawnIceOnIce(LCharacter& fighter, bool keepOwner);
// Motion frame n: the frame counter of the bound motion.
std::int32_t pimsyFrame(const LCharacter& fighter);
bool pimsyFrameIn(const LCharacter& fighter, std::int32_t first, std::int32_t last);

// The common stand once the motion has ended.
void pimsyStandAtMotionEnd(LCharacter& fighter);
// The companion (followerHandle, when it names a live fighter) put where she is.
void pimsyBringCompanion(const LCharacter& fighter);
