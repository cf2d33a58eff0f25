// The partner-entry tests' table over bare fighters: each case names the call's variant, the
// caller's facing and whether the caller and the opponent exist, and where the partner must
// then stand and how it must move. The caller stands at x 1.0, the opponent at (3.0, 0, 0.5);
// the partner starts at (7, 0, 0) with the velocity (0.3, 0.3, 0.3) in motion 110, which a case
// that moves nothing expects back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/vec3.h"
#include "game/battle/character.h"

namespace partner_entry_cases {

inline constexpr Vec3 KEPT_VELOCITY{0.3f, 0.3f, 0.3f};
inline constexpr std::uint16_t KEPT_MOTION = 110;

struct EnterCase {
    std::uint8_t variant;
    bool callerLeft;
    bool withCaller;
    bool withOpponent;
    Vec3 position;
    Vec3 velocity;
    std::uint16_t motion;
};

// Every case over fresh fighters made by makeFighter(side, facingLeft), cleared by clear()
// after each. A partner that took the entry motion 740 faces as its caller does (all five
// facing bits), or right without a caller.
template <class MakeFighter, class Clear>
void expectEntries(std::span<const EnterCase> cases, void (*enter)(LCharacter*),
                   MakeFighter makeFighter, Clear clear) {
    for (const EnterCase& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) +
                     (c.callerLeft ? ", left" : ", right") + (c.withCaller ? "" : ", no caller") +
                     (c.withOpponent ? "" : ", no opponent"));
        LCharacter* caller = makeFighter(0, c.callerLeft);
        LCharacter* opponent = makeFighter(1, !c.callerLeft);
        LCharacter* partner = makeFighter(0, !c.callerLeft);
        ASSERT_TRUE(caller && opponent && partner);
        caller->position = Vec3{1.0f, 0.0f, 0.0f};
        opponent->position = Vec3{3.0f, 0.0f, 0.5f};
        partner->position = Vec3{7.0f, 0.0f, 0.0f};
        partner->velocity = KEPT_VELOCITY;
        partner->motionId = KEPT_MOTION;
        partner->mainFighter = c.withCaller ? caller->handle : 0;
        partner->partnerTarget = c.withOpponent ? opponent->handle : 0;
        partner->partnerVariant = c.variant;
        enter(partner);
        EXPECT_NEAR(partner->position.x, c.position.x, 1e-5f);
        EXPECT_NEAR(partner->position.y, c.position.y, 1e-5f);
        EXPECT_NEAR(partner->position.z, c.position.z, 1e-5f);
        EXPECT_NEAR(partner->velocity.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(partner->velocity.y, c.velocity.y, 1e-5f);
        EXPECT_NEAR(partner->velocity.z, c.velocity.z, 1e-5f);
        EXPECT_EQ(partner->motionId, c.motion);
        if (c.motion == 740) {
            const bool left = c.withCaller && c.callerLeft;
            EXPECT_EQ(partner->facingFlags & 0x1f, left ? 0x1f : 0x00);
        }
        clear();
    }
}

// Variant 0 enters exactly as LCharacter::defaultPartnerEnter does, for both caller facings.
template <class MakeFighter, class Clear>
void expectVariantZeroIsTheDefault(void (*enter)(LCharacter*), MakeFighter makeFighter,
                                   Clear clear) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "caller facing left" : "caller facing right");
        LCharacter* caller = makeFighter(0, left);
        LCharacter* mine = makeFighter(0, !left);
        LCharacter* theirs = makeFighter(0, !left);
        ASSERT_TRUE(caller && mine && theirs);
        for (LCharacter* p : {mine, theirs}) {
            p->mainFighter = caller->handle;
            p->partnerVariant = 0;
        }
        enter(mine);
        LCharacter::defaultPartnerEnter(theirs);
        EXPECT_FLOAT_EQ(mine->position.x, theirs->position.x);
        EXPECT_FLOAT_EQ(mine->position.y, theirs->position.y);
        EXPECT_FLOAT_EQ(mine->velocity.x, theirs->velocity.x);
        EXPECT_EQ(mine->motionId, theirs->motionId);
        EXPECT_EQ(mine->facingFlags, theirs->facingFlags);
        clear();
    }
}

} // namespace partner_entry_cases
