// The battle object manager: it creates every battle object by type id, keeps their handles in
// creation order, runs them through the per-step phases (the two players and the two partners
// first), steps hit-stop and the global freeze, removes dead objects and draws them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "game/battle/object.h"

class LCharacter;
class StateHasher;

// Up to four handles (the players, the partners, or both), the nonzero entries in entry order.
struct PriorityHandleList {
    std::uint32_t handles[4] = {};
    std::int32_t count = 0;

    const std::uint32_t* begin() const { return handles; }
    const std::uint32_t* end() const { return handles + count; }
};

// How stepHitStop finds whether any counter is left: by walking the list in every call (the
// plain form, kept as the reference for tests and benchmarks) or from a count of stopped
// objects that only the calls that move counters rebuild (the form battles run with).
enum class HitStopStepping : std::uint8_t { WALKING, COUNTED };

// One manager, owned by the application and reached through GameApp::objectManager. Main
// thread only. The battle mode calls update, the collision pass, then postUpdate once per logic
// step; the render callback calls render.
class ObjectManager : public RObject {
public:
    static constexpr std::int32_t LIST_CAPACITY = 1024;
    static constexpr std::int32_t EXTRA_HANDLE_COUNT = 11;
    // currentPhase values.
    static constexpr std::int32_t PHASE_NONE = 0;
    static constexpr std::int32_t PHASE_UPDATE = 1; // the update and the hit pass
    static constexpr std::int32_t PHASE_REQUESTS = 2;
    static constexpr std::int32_t PHASE_SYNC = 3;
    // ObjectManager::freezeAll's length of the global freeze, in steps.
    static constexpr std::int16_t GLOBAL_FREEZE_STEPS = 87;
    // fighterFlags bits of a registered player and partner.
    static constexpr std::uint8_t FIGHTER_FLAG_PLAYER = 0x04;
    static constexpr std::uint8_t FIGHTER_FLAG_PARTNER = 0x08;

    ObjectManager();
    // Zeroes the priority and extra handles; destroys no object (the battle mode empties the
    // manager with destroyAll first).
    ~ObjectManager() override;

    // The manager's own pool (one block) while it is active, else heap 0; null when neither
    // can supply a block.
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // A new object of type id 0 to 5 or 8 with its callbacks (in exactly this argument order),
    // handle, name ("" for null), first empty list entry and slot 3 (attach); its handle. 0, and
    // nothing made or kept, for any other id, a full object table, a full list or a failed
    // allocation.
    std::uint32_t create(std::int32_t typeId, const char* name, PhaseCallback onPhase8,
                         PhaseCallback onPhase9, PhaseCallback onPhase10, PhaseCallback onPhase13,
                         PhaseCallback onPhase5, PhaseCallback onPhase6, PhaseCallback onPhase7);

    // The first empty player (partner) entry takes the fighter's handle and the fighter gets
    // fighterFlags 0x04 (0x08); the entry's index, or -1 (nothing changes) when both are taken
    // or the fighter is null.
    std::int32_t registerPlayer(LCharacter* fighter);
    std::int32_t registerPartner(LCharacter* fighter);
    // Clears the entry holding the object's handle; its index, or -1 for a null object, handle
    // 0 or a handle in neither entry.
    std::int32_t unregisterPlayer(const LObject* object);
    std::int32_t unregisterPartner(const LObject* object);
    // The nonzero entries of the pair; priorityHandles gives the players, then the partners.
    PriorityHandleList playerHandles() const;
    PriorityHandleList partnerHandles() const;
    PriorityHandleList priorityHandles() const;

    // Phases 5 to 10 of one logic step: nothing while the lock word is 3; the early passes of
    // the players, then the partners (phases 5 to 9, in frameToggle order, each marked
    // phasesDone); then every listed object phase by phase, each phase over the whole list
    // before the next.
    void update();
    // After the collision pass: hit pass, request pass, sync pass with phase 13 and ageing,
    // the end-of-step hit-stop step, the player order for the next step, removal and the step
    // count.
    void postUpdate();
    // One hit-stop step as the call from phase p for handle h (0: for every object). Over the
    // listed, live, not dead objects while the lock word is not 3: a running freeze ticks only
    // when p is 0 and holds the object's hit-stop counters; otherwise each hit-stop counter
    // above 0 ticks when p is the source's phase and h is 0 or the source's object. When no
    // counter is above 0 after the call, the source is dropped. Public for the tests and
    // benchmarks that compare the two forms.
    void stepHitStop(std::int32_t phase, std::uint32_t handle);
    void setHitStopStepping(HitStopStepping stepping);
    HitStopStepping hitStopStepping() const { return m_stepping; }

    // applyHitStopToObject (value, mode) on every listed fighter, shot or effect.
    void applyHitStopToFighters(std::int32_t value, std::int32_t mode);
    void applyHitStopToShots(std::int32_t value, std::int32_t mode);
    void applyHitStopToEffects(std::int32_t value, std::int32_t mode);
    // Every listed object, dead or not, gets freezeCount 87.
    void freezeAll();

    // Every listed effect: its sound stopped (protected ids keep playing), its attached scene
    // stopped and released, then killObject.
    void killEffects();
    // Every listed shot: its attached scene stopped and released, then killObject.
    void killShots();
    // killObject on every object of the object table, listed or not, in slot order.
    void killEverything();
    // killEffects, killShots, killEverything; then the priority and extra handles, the player
    // order, the phase and the hit-stop source are cleared (the step count goes on).
    void killAll();
    // Deletes every dead object found through the players, the partners, the extra handles and
    // then the list, freeing its table slot and clearing its list entry.
    void removeDeadObjects();
    // Removes the object at once, without the knock-out question: its handle leaves the list,
    // the player, partner and extra entries and the hit-stop source, its nodes are detached and
    // released (slot 4), its handle is freed and it is deleted. For an object that must never
    // take part in a step (a fighter whose spawn failed half-way); false for null or an object
    // whose handle does not name it.
    bool removeObjectNow(LObject* object);
    // killAll and removeDeadObjects without the battle-mode link (no knock-out is asked), then
    // every list, handle, counter and flag of the manager back to zero.
    void destroyAll();
    // destroyAll when a battle is active; then the object table and the manager's lists and
    // counters are zeroed and the battle marked active. Run when a game mode sets up its scene.
    void resetForBattle();
    // Each player, then each partner, still above 0 HP enters its round-end state; every entry
    // is cleared.
    void releaseFighters();
    // Each priority fighter turns to its opponent in its stand state (partners in theirs).
    void refaceFighters();

    // Every listed entry in order: a fighter's texture filter follows the battle camera's zoom
    // (nearest within 0.02 of 1, else linear); a live, not dead object draws (slot 14).
    void render();

    // Whether something threatens the fighter: a listed shot of another team with its box
    // callback, not ignored by the computer opponent, inside the window [x - 1.4, x + 1.8]
    // (mirrored when the fighter faces left) and nearer than shotDistance, or a fighter of
    // another team in a melee-threat action (30 to 253 or 307 to 312 with throwHoldFlags
    // 0x02) nearer than fighterDistance. List order; the first answers.
    bool findIncomingShot(const LCharacter* fighter, std::int32_t team, float shotDistance,
                          float fighterDistance) const;

    // Where a hit-stop source is recorded: the phase (0 none) and the object.
    void setHitStopSource(std::int32_t phase, std::uint32_t handle);
    // The manager's share of the battle state hash: the list, the priority and extra handles,
    // the flags, the player order, the step count, the phase and the hit-stop source.
    void hashInto(StateHasher& hasher) const;

    // The fields, in order; the constructor zeroes them.
    std::uint32_t objectList[LIST_CAPACITY]; // 0 = empty entry
    std::uint32_t playerEntries[2];          // the two player fighters (playerHandles)
    std::uint32_t partnerEntries[2];         // the two partner fighters (partnerHandles)
    // Visited by the removal pass; the fighter spawn keeps input slot 0's fighter in entry 1
    // and slot 1's in entry 2.
    std::uint32_t extraHandles[EXTRA_HANDLE_COUNT];
    std::uint8_t battleActive;     // 1 after resetForBattle, 0 after destroyAll
    std::uint8_t hitStopSourceSet; // a hit-stop source is recorded
    std::int32_t frameToggle;      // 0 or 1: which player runs its phases first this step
    std::int32_t frameCounter;     // post-update passes since the last reset
    std::int32_t currentPhase;     // PHASE_*
    std::int32_t hitStopSourcePhase;
    std::uint32_t hitStopSourceHandle;

private:
    using PhaseSlot = void (LObject::*)();

    void runEarlyPass(std::uint32_t (&entries)[2]);
    void runGeneralPhase(PhaseSlot slot, bool stepsHitStop, bool skipsPhasesDone);
    void applyRequests(LObject& object);
    void stepHitStopWalking(std::int32_t phase, std::uint32_t handle);
    void clearHitStopSource();
    // Listed, live, not dead objects with a counter above 0, counted afresh.
    std::int32_t countStoppedObjects() const;
    void killAllUnrecorded();
    void destroyAllUnrecorded();
    void removeDeadEntry(std::uint32_t& entry, bool clearsListEntry);
    void clearPriorityAndSource();

    HitStopStepping m_stepping = HitStopStepping::COUNTED;
    // The counted form's stopped objects and the hit-stop write serial they were counted at.
    std::int32_t m_stoppedObjects = 0;
    std::uint32_t m_countedAtSerial = 0;
};

// The manager's own pool, named "ObjectManager" (inactive unless the application configures
// it).
RMemPool& objectManagerPool();

// Index of the first zero entry of array[0 .. count), which now holds handle; -1 when none is
// zero (or the array is null).
std::int32_t addHandleToList(std::uint32_t* array, std::int32_t count, std::uint32_t handle);

// When the battle-mode link is set and the object is a fighter, asks the running battle mode's
// checkKnockOut and stops when it answers false; otherwise slot 4 (kill). Nothing for null.
void killObject(LObject* object);

// Hit-stop of value v by mode m on the object: 1 (and 6) sets it, 2 keeps the larger, 3 adds;
// 4 and 5 are 2 and 3 for an object already stopped, and take v as -1 otherwise, so they never
// stop a free object; other modes change nothing. Sums stay within the counter's range. The
// hit-stop source is not changed. Nothing for null.
void applyHitStopToObject(LObject* object, std::int32_t value, std::int32_t mode);
// On the object of the handle (nothing when it does not resolve): the object is never
// hit-stopped again; or its main counter is cancelled (request mode cleared, hitStopCount -1;
// the second counter and the freeze stay).
void setIgnoresHitStop(std::uint32_t handle);
void cancelHitStop(std::uint32_t handle);
// An object of the type made through the battle's object manager (battleObjectManager) with
// onPhase8 as its only phase callback: the first step of every shot and effect spawner. Its
// handle; 0 when no manager is reached or none is made.
std::uint32_t createBattleObject(std::int32_t typeId, const char* name, PhaseCallback onPhase8);

// The counted hit-stop step relies on every change to a listed object's hit-stop counters or
// dead flag going through the manager and the operations above; code that writes them
// directly calls this afterwards, so the next step counts afresh.
void noteHitStopStateChanged();
// How many such changes there have been (it only grows, modulo 2^32).
std::uint32_t hitStopChangeSerial();
