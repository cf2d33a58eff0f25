// Character 15's move set: the installer, the hooks it writes, the handling of the set shots he
// leaves on the stage (launched by his own attacks through the collision pass's queue, thrown
// by his connected strikes, blown up by his down-down special and his second super) and his
// partner hooks. He has no preload.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;

// Writes his hooks into a new fighter; the arrive, fallback, leave, received-hit and
// stage-collision slots keep the constructor's defaults.
void mavikInstallHooks(LCharacter& fighter);

// The action hook: his routines (the common actions for every other id), then the queue the
// collision pass filled: while launchQueueReady was already 1, every entry with a kind is
// launched in index order and emptied; then launchQueueReady is 1 again.
void mavikActionUpdate(LCharacter* fighter);
// The command check: the common commands, then his rows; in the EX rush any of buttons 1 to 3
// asks for its follow-up.
void mavikCommandCheck(LCharacter* fighter);
// The move starts: back + button 3 (the back attack), forward + button 2 (the hop), the
// specials (placement, strikes, down-down) and the two supers.
bool mavikTryAttack4(LCharacter* fighter);
bool mavikTryNeutralMove(LCharacter* fighter);
bool mavikTrySpecial(LCharacter* fighter);
bool mavikTrySuper(LCharacter* fighter);

// One queued set shot launched as a flying shot (72 fire for kind 1, 75 dark for 2) at the
// speed and angle the hitting action gives, from position, into ownedShots 4 + launchSlot
// (overwriting the handle there; the earlier shot is not ended). A launch slot outside 0 to 11
// comes from a corrupted queue: the shot still flies but no handle is kept (a debug build
// asserts). Mavik stands up when his motion has ended.
void mavikLaunchSetShot(LCharacter& fighter, std::uint8_t kind, std::uint16_t hittingAction,
                        std::int16_t launchSlot, const Vec3& position);
// Every live set shot of slots 0 to 3 explodes where it is (hidden shot 7) and goes; the sound
// by the slot of the last one, none when none lived.
void mavikExplodeSetShots(LCharacter& fighter);
// The set shot a connected strike throws (action 20, variant 0 to 4).
void mavikThrowSetShot(LCharacter& fighter, std::int16_t variant);

// The partner hooks (attacks 1 and 2 are the shared still starts of motions 7110 and 7210 with
// the leave at their end, attack 3's start that of 7310).
void mavikPartnerEnter(LCharacter* partner);
bool mavikPartnerAttack3Update(LCharacter* partner);
bool mavikPartnerAttack4Start(LCharacter* partner);
bool mavikPartnerAttack4Update(LCharacter* partner);
