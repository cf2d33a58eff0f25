// The clash step: shots reflected by attribute-5 attacks or broken on any clash, the reflect
// bookkeeping on the fighter, the clash partners, and the pairs that never clash.
#include <gtest/gtest.h>

#include "tests/battle/collision_guard_support.h"

namespace {

class CollisionClashTest : public CollisionGuardTest {};

// Each row builds one shot against one opposing fighter and checks how the clash leaves both.
// Contact alone is recorded in every row, even where the shot survives. Whether the shot ends
// depends on its own two flags and, for a reflectable one, on the fighter's attribute being 5.
TEST_F(CollisionClashTest, ReflectableAndBreakingShotsEndAgainstAnOpposingAttack) {
    struct Case {
        const char* name;
        bool reflectable;
        bool breaks;
        std::uint8_t fighterAttribute;
        std::int32_t character;
        bool shotFirst; // the shot's record comes before the fighter's
        bool ends;
        bool reflected;
    };
    const Case cases[] = {
        {"reflected", true, false, 5, 1, true, true, true},
        {"reflected, fighter first", true, false, 5, 1, false, true, true},
        {"reflected by character 7", true, false, 5, 7, true, true, true},
        {"reflectable, no reflecting attack", true, false, 1, 1, true, false, false},
        {"breaks on clash", false, true, 1, 1, true, true, false},
        {"breaks, fighter first", false, true, 5, 7, false, true, false},
        {"neither", false, false, 5, 1, true, false, false},
    };
    for (const Case& c : cases) {
        // Rows share the fixture, so the objects and boxes of the row before are dropped first;
        // otherwise they could clash with this row's shot.
        objects().destroyAll();
        resetCollisionWorld();
        LCharacter* shooter = addFighter(0, -3.0f);
        LCharacter* fighter = addFighter(1, 1.0f, c.character);
        ASSERT_TRUE(shooter && fighter);
        LShot* shot = addShot(*shooter, 0.4f);
        ASSERT_TRUE(shot);
        shot->reflectable = c.reflectable ? 1 : 0;
        shot->breaksOnClash = c.breaks ? 1 : 0;
        // The fighter's record goes in either after or before the shot's, since the outcome must
        // not depend on which owner comes first in a pair.
        if (c.shotFirst)
            addAttack(*shot, 0.4f);
        addAttack(*fighter, 0.6f).attribute = c.fighterAttribute;
        if (!c.shotFirst)
            addAttack(*shot, 0.4f);
        runClash();

        EXPECT_EQ(shot->lifeState == LObject::LIFE_FINISHED, c.ends) << c.name;
        // Both sides no longer meet and record each other.
        EXPECT_FALSE(guardMaskHas(*fighter, *shot)) << c.name;
        // The partners are stored for any clash, so this also holds in the "neither" row, where
        // nothing ends.
        EXPECT_EQ(shot->clashPartner, fighter->handle) << c.name;
        EXPECT_EQ(fighter->clashPartner, shot->handle) << c.name;
        // A shot that ends loses its whole mask (the shooter included).
        EXPECT_EQ(guardMaskHas(*shot, *shooter), !c.ends) << c.name;
        // Ending is not the same as being reflected: "breaks, fighter first" has attribute 5 but a
        // shot that is not reflectable, so the shot ends and the bit stays clear.
        EXPECT_EQ((fighter->eventFlags & 0x10) != 0, c.reflected) << c.name;
        if (c.reflected) {
            // The x is where the shot and its box were placed, 0.4, and not 0.5, the midpoint
            // between the box centres at 0.4 and 0.6.
            EXPECT_FLOAT_EQ(fighter->reflectPosition.x, 0.4f) << c.name;
            EXPECT_FLOAT_EQ(fighter->reflectPosition.y, 1.0f) << c.name;
        }
        // The countdown needs both conditions. Character 7 in the "breaks, fighter first" row gets
        // 0 because nothing was reflected, and character 1 gets 0 even when it reflects.
        EXPECT_EQ(fighter->levelCountdown, c.reflected && c.character == 7 ? 180 : 0) << c.name;
    }
}

// Both ways of ending meet in one pair: x ends because it breaks on clash, y because x's attribute
// 5 reflects it. Ending one shot must not stop the other from being handled.
TEST_F(CollisionClashTest, TwoShotsThatBreakEndEachOther) {
    LCharacter* a = addFighter(0, -3.0f);
    LCharacter* b = addFighter(1, 3.0f);
    ASSERT_TRUE(a && b);
    LShot* x = addShot(*a, 0.0f);
    LShot* y = addShot(*b, 0.5f);
    ASSERT_TRUE(x && y);
    x->breaksOnClash = 1;
    y->reflectable = 1;
    addAttack(*x, 0.0f).attribute = 5; // a reflecting shot reflects a reflectable one
    addAttack(*y, 0.5f);
    runClash();
    EXPECT_EQ(x->lifeState, LObject::LIFE_FINISHED);
    EXPECT_EQ(y->lifeState, LObject::LIFE_FINISHED);
    EXPECT_EQ(x->clashPartner, y->handle);
    EXPECT_EQ(y->clashPartner, x->handle);
    // The reflect bookkeeping goes to a fighter only.
    EXPECT_EQ(a->eventFlags, 0);
}

// The starting point is a breaking shot at 0.0 against an opposing attack at 0.5, a distance at
// which boxes do clash in the tests above. Each row changes one condition, so a missing clash can
// be put down to that condition.
TEST_F(CollisionClashTest, PairsThatMustNotClashLeaveEverythingAlone) {
    enum class Variant {
        SAME_TEAM_SHOTS,
        THROW_KIND_2,
        THROW_KIND_7,
        TWO_FIGHTERS,
        APART,
        MASK_BIT_CLEAR,
        OWNER_ZERO,
        STALE_OWNER,
        NOT_A_HIT_OBJECT,
        KILLED_OWNER,
    };
    struct Case {
        const char* name;
        Variant variant;
    };
    const Case cases[] = {
        {"two shots of one team", Variant::SAME_TEAM_SHOTS},
        {"a throw box of kind 2", Variant::THROW_KIND_2},
        {"a throw box of kind 7", Variant::THROW_KIND_7},
        {"no shot involved", Variant::TWO_FIGHTERS},
        {"boxes apart", Variant::APART},
        {"the shot may not touch the fighter", Variant::MASK_BIT_CLEAR},
        {"owner 0", Variant::OWNER_ZERO},
        {"a stale handle", Variant::STALE_OWNER},
        {"an owner that is no hit object", Variant::NOT_A_HIT_OBJECT},
        {"a killed owner", Variant::KILLED_OWNER},
    };
    for (const Case& c : cases) {
        objects().destroyAll();
        resetCollisionWorld();
        LCharacter* shooter = addFighter(0, -3.0f);
        // In the one-team row the two shots still come from different fighters, so it is the
        // shared team and not a shared shooter that keeps them from clashing.
        LCharacter* other = addFighter(c.variant == Variant::SAME_TEAM_SHOTS ? 0 : 1, 3.0f);
        ASSERT_TRUE(shooter && other);
        LShot* shot = addShot(*shooter, 0.0f);
        ASSERT_TRUE(shot);
        shot->breaksOnClash = 1;
        // Holds the object whose state is checked at the end. It stays the same even when a row
        // later points the second record at another owner.
        LHit* opposite = other;
        if (c.variant == Variant::SAME_TEAM_SHOTS) {
            LShot* second = addShot(*other, 0.5f);
            ASSERT_TRUE(second);
            second->breaksOnClash = 1;
            opposite = second;
        }
        // The conditional operator needs one common type, hence both casts to the base class. In
        // the two-fighters row the shot exists but gets no attack box here, so both boxes belong
        // to fighters.
        LHit& firstOwner = c.variant == Variant::TWO_FIGHTERS ? static_cast<LHit&>(*shooter)
                                                              : static_cast<LHit&>(*shot);
        HitBoxRecord& first = addAttack(firstOwner, 0.0f);
        // The first record is still written to after this second one is added (kind 7 below), so
        // addAttack must return references that stay valid while records are added.
        HitBoxRecord& second = addAttack(*opposite, c.variant == Variant::APART ? 1.5f : 0.5f);
        switch (c.variant) {
        case Variant::THROW_KIND_2:
            second.boxKind = 2;
            break;
        case Variant::THROW_KIND_7:
            first.boxKind = 7;
            break;
        case Variant::MASK_BIT_CLEAR:
            // Only the shot's mask loses the fighter; the fighter's mask still holds the shot, as
            // the last check of the loop confirms. One side's refusal is enough to prevent the
            // clash.
            clearObjectBit(shot->hitMask, objectSlotOfHandle(other->handle));
            break;
        case Variant::OWNER_ZERO:
            second.owner = 0;
            break;
        case Variant::STALE_OWNER:
            // Adding one to the serial part keeps the slot, so the handle names an occupied slot
            // but no longer matches the object in it.
            second.owner = other->handle + (1u << OBJECT_SERIAL_SHIFT);
            break;
        // This handle belongs to a live object, so the lookup succeeds and the pair must be turned
        // down by the object's type. The braces are needed because a case label may not jump past
        // an initialised variable.
        case Variant::NOT_A_HIT_OBJECT: {
            const std::uint32_t effect =
                objects().create(OBJTYPE_EFFECT, "effect", nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr);
            ASSERT_NE(effect, 0u);
            second.owner = effect;
            break;
        }
        case Variant::KILLED_OWNER:
            // The kill comes after the record was added, so the box is still in the list when the
            // clash step runs. The fighter is read again afterwards, so kill() must leave the
            // object in place until then.
            other->kill();
            break;
        // The remaining variants were already set up above, through the team, the first owner or
        // the box position.
        default:
            break;
        }
        runClash();
        EXPECT_NE(shot->lifeState, LObject::LIFE_FINISHED) << c.name;
        EXPECT_EQ(shot->clashPartner, 0u) << c.name;
        EXPECT_EQ(opposite->clashPartner, 0u) << c.name;
        EXPECT_TRUE(testObjectBit(opposite->hitMask, objectSlotOfHandle(shot->handle))) << c.name;
    }
}

// The fighters stand 5 apart with small boxes, so the flags are cleared because a valid record
// exists and not because anything touches.
TEST_F(CollisionClashTest, EveryValidFighterRecordClearsCounterKind1AndThrowProtection) {
    LCharacter* f = addFighter(0, 0.0f);
    LCharacter* g = addFighter(1, 5.0f);
    ASSERT_TRUE(f && g);
    f->counterFlags = 0xFF;
    g->counterFlags = 0xFF;
    addAttack(*f, 0.0f);
    addAttack(*g, 5.0f).owner = 0; // a removed record touches nobody
    runClash();
    // Bits 0x01 and 0x08 go and the others stay: 0xFF becomes 0xF6.
    EXPECT_EQ(f->counterFlags, 0xFF & ~0x09);
    EXPECT_EQ(g->counterFlags, 0xFF);
}

} // namespace
