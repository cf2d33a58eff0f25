// A collision pass of the tests' own for a played battle: the real pass runs, then the results a
// test scripts for chosen steps and fighters are written where the real pass writes them, so the
// routines read them in the next step as they read the real pass's. Nothing else is touched: the
// injector writes no field the collision pass does not write.
//
// Wiring: beginStep runs at the start of every step (BattleRunOptions::beforeStepFault), after the
// battle's set-up installed the real pass, and puts the injecting pass in its place. One injector
// at a time; the real pass comes back at destruction.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/vec3.h"
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/devtools/battle_runner.h"

namespace script_run {

// A fighter by its side and role.
struct FighterRole {
    std::int32_t side = 0;
    bool main = true;
};

enum class InjectedContactKind : std::uint8_t {
    DAMAGED,   // fighter.damagedTarget = other (its attack touched other's body)
    GUARDED,   // fighter.guardedTarget = other, other.guardedBy = fighter, both confirmed
    THROW,     // fighter.throwTarget = other, other.thrownBy = fighter, the throw confirmed
    GRAB,      // fighter.grabTarget = other
    PUSH,      // each one's pushPartner = the other
    CLASH,     // fighter.clashPartner = other
    REFLECTED, // fighter's EVENT_REFLECTED_SHOT with reflectPosition = position
    HIT        // fighter.damagedTarget = other, other.damagedBy = fighter with damage, confirmed
};

struct InjectedContact {
    std::int32_t step = 0; // the step whose collision pass writes it
    FighterRole fighter;
    InjectedContactKind kind = InjectedContactKind::DAMAGED;
    FighterRole other;
    Vec3 position;           // REFLECTED only
    std::int16_t damage = 0; // HIT only: the damage and limit damage the hit carries
};

class ContactInjector {
public:
    explicit ContactInjector(std::vector<InjectedContact> contacts)
        : m_contacts(std::move(contacts)) {
        current() = this;
    }
    ~ContactInjector() {
        if (collisionWorld().pass == &ContactInjector::pass)
            collisionWorld().pass = &collisionPass;
        if (current() == this)
            current() = nullptr;
    }
    ContactInjector(const ContactInjector&) = delete;
    ContactInjector& operator=(const ContactInjector&) = delete;

    void beginStep(std::int32_t step) {
        m_step = step;
        collisionWorld().pass = &ContactInjector::pass;
    }
    // What was written, one line each: "step 10: damagedTarget of side 0 main".
    const std::vector<std::string>& written() const { return m_written; }

private:
    static ContactInjector*& current() {
        static ContactInjector* injector = nullptr;
        return injector;
    }

    static void pass() {
        collisionPass();
        if (ContactInjector* injector = current())
            injector->inject();
    }

    static std::string roleText(const FighterRole& role) {
        return "side " + std::to_string(role.side) + (role.main ? " main" : " partner");
    }

    void inject() {
        for (const InjectedContact& contact : m_contacts) {
            if (contact.step != m_step)
                continue;
            LCharacter* fighter = runningBattleFighter(contact.fighter.side, contact.fighter.main);
            LCharacter* other = runningBattleFighter(contact.other.side, contact.other.main);
            if (!fighter || (contact.kind != InjectedContactKind::REFLECTED && !other))
                continue;
            m_written.push_back("step " + std::to_string(m_step) + ": " +
                                write(contact, *fighter, other) + " of " +
                                roleText(contact.fighter));
        }
    }

    static const char* write(const InjectedContact& contact, LCharacter& fighter,
                             LCharacter* other) {
        switch (contact.kind) {
        case InjectedContactKind::DAMAGED:
            fighter.damagedTarget = other->handle;
            return "damagedTarget";
        case InjectedContactKind::GUARDED:
            fighter.guardedTarget = other->handle;
            other->guardedBy = fighter.handle;
            fighter.confirmedThisStep |= LHit::CONFIRMED_GUARD;
            other->confirmedThisStep |= LHit::CONFIRMED_GUARD;
            return "guardedTarget";
        case InjectedContactKind::THROW:
            fighter.throwTarget = other->handle;
            other->thrownBy = fighter.handle;
            other->confirmedThisStep |= LHit::CONFIRMED_THROW;
            return "throwTarget";
        case InjectedContactKind::GRAB:
            fighter.grabTarget = other->handle;
            return "grabTarget";
        case InjectedContactKind::PUSH:
            fighter.pushPartner = other->handle;
            other->pushPartner = fighter.handle;
            return "pushPartner";
        case InjectedContactKind::CLASH:
            fighter.clashPartner = other->handle;
            return "clashPartner";
        case InjectedContactKind::HIT:
            fighter.damagedTarget = other->handle;
            other->damagedBy = fighter.handle;
            other->damage = contact.damage;
            other->limitDamage = contact.damage;
            other->confirmedThisStep |= LHit::CONFIRMED_DAMAGE;
            return "hit";
        case InjectedContactKind::REFLECTED:
            fighter.eventFlags |= LCharacter::EVENT_REFLECTED_SHOT;
            fighter.reflectPosition = contact.position;
            return "reflectedShot";
        }
        return "nothing";
    }

    std::vector<InjectedContact> m_contacts;
    std::int32_t m_step = -1;
    std::vector<std::string> m_written;
};

} // namespace script_run
