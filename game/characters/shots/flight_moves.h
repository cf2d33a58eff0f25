// The flight moves: the movers that carry a projectile along its direction, end it at the end
// of its range or beyond the stage, let it accelerate, leave its trail on the ground and keep
// its ground mark under it. Each member is the same flight with the differences its kinds need.
#pragma once

#include <cstdint>

class LShot;

// Where a flight ends: beyond the stage's side limits by this much, below its floor by this much.
inline constexpr float FLIGHT_SIDE_MARGIN = 2.5f;
inline constexpr float FLIGHT_FLOOR_MARGIN = 0.0625f;
// The trail: every fourth running frame while the shot is this low, at this height.
inline constexpr std::int16_t FLIGHT_TRAIL_EVERY = 4;
inline constexpr float FLIGHT_LOW_HEIGHT = 1.2f;
inline constexpr float FLIGHT_GROUND_MARK_Y = -0.1f;
// The trail's and the ground mark's scale, 1 - y / 1.2, is held within these.
inline constexpr float FLIGHT_TRAIL_MIN_SCALE = 0.4f;
inline constexpr float FLIGHT_TRAIL_MAX_SCALE = 0.8f;
inline constexpr float FLIGHT_MARK_MAX_SCALE = 1.0f;
// The finishing-move shot fades its ground mark over this many frames once it is high.
inline constexpr std::int32_t FLIGHT_MARK_FADE_FRAMES = 30;
// The EX wave's attack changes once it has travelled this far.
inline constexpr float FLIGHT_EX_DISTANCE = 2.2f;
// The frame-limited members: their registration waits this long, and they end this old.
inline constexpr std::int16_t FLIGHT_REGISTRATION_DELAY = 6;
inline constexpr std::int16_t FLIGHT_LONGEST_LIFE = 600;

// The plain flight, and registerBoxes as the registration on every frame it flies.
void namedShotMove(LShot* shot);
// The plain flight.
void kokuryuhaMove(LShot* shot);
// The plain flight counting the distance travelled (spawnerFloat 0); once it reaches
// FLIGHT_EX_DISTANCE the attack's ground reaction (byte 10) becomes 1.
void kokuryuhaExMove(LShot* shot);
// Registers (registerBoxes) only while activeFrames <= 6 with hits left; two trail effects a
// trail frame; ends once its scene is missing or finished, or lifeFrames counts down to 0.
void arrowFireMove(LShot* shot);
// arrowFireMove registering whenever it has hits left.
void spinShotMove(LShot* shot);
// The flight while its motion plays, ended once the motion has finished; a high shot fades its
// ground mark out over FLIGHT_MARK_FADE_FRAMES instead of lowering its alpha.
void kokugaZessoFinishMove(LShot* shot);
// The flight with no trail and no ground mark.
void inazumaMove(LShot* shot);
// The dark and fire shots: their registrations once activeFrames is above 6; they also end at
// FLIGHT_LONGEST_LIFE frames and at the ground line.
void mavikDarkMove(LShot* shot);
void mavikFireMove(LShot* shot);
// The set shots: the plain flight, also ending at FLIGHT_LONGEST_LIFE frames and the ground line.
void mavikSetMove(LShot* shot);

// The plain flight's steps apart, for a kind that runs a step of its own between them: the move
// along the direction with the range used (step 1); then the end test, the acceleration, the
// trail and the ground mark (steps 2 to 5), false when the shot ended.
void flightStepMove(LShot& shot);
bool flightStepFinish(LShot& shot);
