// Harvo's entry and move routines, as his hooks reach them: each entry starts its action, each
// move routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;

// The standing normals (buttons 2 and 3, forward + 3) and the crouching 3: each keeps the facing
// it starts in and slides forward, braking to a stop.
void harvoStartMove32(LCharacter& fighter);
void harvoStartMove33(LCharacter& fighter);
void harvoStartMove41(LCharacter& fighter);
void harvoStartMove46(LCharacter& fighter);
// The specials by variant (0 to 2 by button, 3 the EX version): the pistol (70), the dive (78,
// from the air) and the dash (87); each pays for its EX version, adds its gain and shows the
// start effect.
void harvoStartMove70(LCharacter& fighter, std::uint8_t variant);
void harvoStartMove78(LCharacter& fighter, std::uint8_t variant);
void harvoStartMove87(LCharacter& fighter, std::uint8_t variant);
// The dash's follow-ups: the second dash (91, after a punch that connected), the punch (95),
// the launcher (101) and the command grab (107).
void harvoStartMove91(LCharacter& fighter);
void harvoStartMove95(LCharacter& fighter);
void harvoStartMove101(LCharacter& fighter);
void harvoStartMove107(LCharacter& fighter);

// The running grab by variant (0 to 2 by button, 3 the EX run) and its throw chain: the
// re-catch (119) and its three follow-ups (120 to 122), which continue 119's attack.
void harvoStartMove113(LCharacter& fighter, std::uint8_t variant);
void harvoStartMove119(LCharacter& fighter);
void harvoStartMove120(LCharacter& fighter);
void harvoStartMove121(LCharacter& fighter);
void harvoStartMove122(LCharacter& fighter);
// The supers: the pistol super (197) and the three-stage grab super (208), which pays for each
// stage as it reaches it.
void harvoStartMove197(LCharacter& fighter);
void harvoStartMove208(LCharacter& fighter);

// The move routines by action: 32, 33, 38 and 41; 46; 70-73; 78-81; 87-91; 95; 101; 107; and
// his own handling of the common grab (254).
void harvoMove32(LCharacter& fighter);
void harvoMove46(LCharacter& fighter);
void harvoMove70(LCharacter& fighter);
void harvoMove78(LCharacter& fighter);
void harvoMove87(LCharacter& fighter);
void harvoMove95(LCharacter& fighter);
void harvoMove101(LCharacter& fighter);
void harvoMove107(LCharacter& fighter);
void harvoMove254(LCharacter& fighter);
// 113-116, 119, 120, 121, 122, 197 and 208.
void harvoMove113(LCharacter& fighter);
void harvoMove119(LCharacter& fighter);
void harvoMove120(LCharacter& fighter);
void harvoMove121(LCharacter& fighter);
void harvoMove122(LCharacter& fighter);
void harvoMove197(LCharacter& fighter);
void harvoMove208(LCharacter& fighter);

// What his partner attacks share with his moves: the gun twirl (effect 253), the roulette shot
// (effect 188 and shot 61), the launch's rise from frame 4 with its dust, and the fall that
// answers true on landing (x velocity and actionFrame 0).
void harvoTwirlGun(const LCharacter& fighter);
void harvoFireRoulette(const LCharacter& fighter);
void harvoRiseFromFrame4(LCharacter& fighter);
bool harvoFallLands(LCharacter& fighter);
