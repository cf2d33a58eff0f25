// The battle object with a place in the stage's world (type 1): the base of everything that
// moves or is drawn.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/object.h"

class LMove : public LObject {
public:
    // contactFlags bits, written by the stage collision.
    static constexpr std::uint8_t CONTACT_GROUNDED = 0x01;
    static constexpr std::uint8_t CONTACT_CEILING = 0x02;
    static constexpr std::uint8_t CONTACT_LEFT_WALL = 0x04;  // pushed back by the left limit
    static constexpr std::uint8_t CONTACT_RIGHT_WALL = 0x08; // pushed back by the right limit
    static constexpr std::uint8_t CONTACT_BACK_WALL = 0x10;
    static constexpr std::uint8_t CONTACT_FRONT_WALL = 0x20;
    static constexpr std::uint8_t CONTACT_NEAR_LEFT = 0x40;  // within 0.05 of the left limit
    static constexpr std::uint8_t CONTACT_NEAR_RIGHT = 0x80; // within 0.05 of the right limit
    // The main node's draw layer of every new display object.
    static constexpr std::int32_t DEFAULT_DRAW_LAYER = 7;

    LMove() = default;
    ~LMove() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;

    Vec3 position;         // world position: x right, y up, z toward the camera
    Vec3 previousPosition; // the position at the end of the previous step (the sync phase)
    Vec3 velocity;         // added to the position by the movers and action handlers
    Vec3 slideVelocity;    // a fighter's slide
    Vec3 carryVelocity;    // a fighter's velocity carried over an action change
    // A unit direction: a fighter's knock-back or push direction, a shot's flight direction.
    Vec3 knockDirection;
    Vec3 centreOffset; // a fighter's spawn sets y to half its body height
    std::uint8_t contactFlags = CONTACT_GROUNDED; // CONTACT_* bits
    std::int32_t drawLayer = DEFAULT_DRAW_LAYER;  // draw layer of the main node
};

static_assert(fitsBattleObjectBlock<LMove>);
