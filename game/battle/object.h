// The base of every battle object (fighters, shots, effects, invisible hit objects): its handle,
// owner, seven phase callbacks, flags, hit-stop counters and debug name, and the fifteen
// virtual operations the object manager runs them through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "game/battle/battle_object_pool.h"

class LObject;
class LMove;
class LDisplay;
class LHit;
class LCharacter;
class LShot;
class LEffect;

// Type ids of the battle classes; 6 and 7 belong to none.
constexpr std::int32_t OBJTYPE_OBJECT = 0;
constexpr std::int32_t OBJTYPE_MOVE = 1;
constexpr std::int32_t OBJTYPE_DISPLAY = 2;
constexpr std::int32_t OBJTYPE_HIT = 3;
constexpr std::int32_t OBJTYPE_CHARACTER = 4;
constexpr std::int32_t OBJTYPE_SHOT = 5;
constexpr std::int32_t OBJTYPE_EFFECT = 8;

// A per-object behaviour, run by one of the phase slots with the object itself.
using PhaseCallback = void (*)(LObject* object);

// Objects are made only by the object manager, named everywhere else by handle, and deleted by
// the manager after the post-update that follows their kill. Behaviour that differs per
// character, shot or effect comes through the phase callbacks, never through further classes.
class LObject {
public:
    static constexpr std::size_t NAME_CAPACITY = 16; // 15 characters and the terminator

    // objectFlags bits.
    static constexpr std::uint8_t FLAG_DEAD = 0x04;        // killed; removed by the post-update
    static constexpr std::uint8_t FLAG_PHASES_DONE = 0x08; // early phases already run this step
    static constexpr std::uint8_t FLAG_IGNORES_HIT_STOP = 0x10; // never hit-stopped
    // Bits 5 and 6: the deferred request mode for hitStopCount.
    static constexpr std::uint8_t HIT_STOP_REQUEST_MODE_MASK = 0x60;
    static constexpr int HIT_STOP_REQUEST_MODE_SHIFT = 5;

    // Deferred request modes (hitStopRequestMode, hitStopRequestMode2).
    static constexpr std::uint8_t REQUEST_NONE = 0;
    static constexpr std::uint8_t REQUEST_SET = 1;
    static constexpr std::uint8_t REQUEST_KEEP_LARGER = 2;
    static constexpr std::uint8_t REQUEST_ADD = 3;

    // Life states; fighters also use 4.
    static constexpr std::uint8_t LIFE_NEW = 0;
    static constexpr std::uint8_t LIFE_RUNNING = 1;
    static constexpr std::uint8_t LIFE_ENDING = 2;
    static constexpr std::uint8_t LIFE_FINISHED = 3;

    LObject() = default;
    LObject(const LObject&) = delete;
    LObject& operator=(const LObject&) = delete;

    // Battle objects come from the "LObject" pool while it is active, else from heap 0; new
    // answers null when neither can supply a block. Every block goes back where it came from.
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // The fifteen virtual operations, in slot order.
    virtual std::int32_t typeId() const;              // 0
    virtual bool isKindOf(std::int32_t typeId) const; // 1: its own id and those of its bases
    virtual ~LObject();                               // 2
    virtual void attach();                            // 3: nothing here
    virtual void kill();                              // 4: sets the dead flag
    virtual void phase5();                            // 5 to 10: the phase callbacks when set
    virtual void phase6();
    virtual void phase7();
    virtual void phase8();
    virtual void phase9();
    virtual void phase10();
    virtual void hitPhase();  // 11: nothing here
    virtual void syncPhase(); // 12: nothing here
    virtual void phase13();   // 13: onPhase13 when set
    virtual void render();    // 14: nothing here

    // The object itself when it is not null and of the kind (1, 2, 3, 4, 5 or 8); else null.
    static LMove* asMove(LObject* object);
    static LDisplay* asDisplay(LObject* object);
    static LHit* asHit(LObject* object);
    static LCharacter* asCharacter(LObject* object);
    static LShot* asShot(LObject* object);
    static LEffect* asEffect(LObject* object);
    static const LMove* asMove(const LObject* object);
    static const LDisplay* asDisplay(const LObject* object);
    static const LHit* asHit(const LObject* object);
    static const LCharacter* asCharacter(const LObject* object);
    static const LShot* asShot(const LObject* object);
    static const LEffect* asEffect(const LObject* object);

    // True while ignoresHitStop is clear and freezeCount, hitStopCount or hitStopCount2 is above
    // 0.
    bool isHitStopped() const;
    // Copies at most 15 characters of text and a terminating zero into name; null gives "".
    void setName(const char* text);

    bool isDead() const { return (objectFlags & FLAG_DEAD) != 0; }
    bool hasPhasesDone() const { return (objectFlags & FLAG_PHASES_DONE) != 0; }
    bool ignoresHitStop() const { return (objectFlags & FLAG_IGNORES_HIT_STOP) != 0; }
    std::uint8_t hitStopRequestMode() const {
        return static_cast<std::uint8_t>((objectFlags & HIT_STOP_REQUEST_MODE_MASK) >>
                                         HIT_STOP_REQUEST_MODE_SHIFT);
    }
    // mode 0 to 3; higher bits are dropped.
    void setHitStopRequestMode(std::uint8_t mode);

    std::uint32_t handle = 0;      // own handle; set by the manager, cleared on removal
    std::uint32_t ownerHandle = 0; // the object this one belongs to; 0 for fighters
    PhaseCallback onPhase5 = nullptr;
    PhaseCallback onPhase6 = nullptr;
    PhaseCallback onPhase7 = nullptr;
    PhaseCallback onPhase8 = nullptr;
    PhaseCallback onPhase9 = nullptr;
    PhaseCallback onPhase10 = nullptr;
    PhaseCallback onPhase13 = nullptr;
    // Every bit starts clear, bit 7 (read by nothing) included.
    std::uint8_t objectFlags = 0;
    std::uint8_t hitStopRequestMode2 : 2 = REQUEST_NONE; // deferred request for hitStopCount2
    std::uint8_t lifeState = LIFE_NEW;
    std::int16_t age = -1;          // post-update passes; 0 after the first one
    std::int16_t hitStopCount = -1; // stopped while above 0
    std::int16_t hitStopRequest = -1;
    std::int16_t hitStopCount2 = -1;
    std::int16_t hitStopRequest2 = -1;
    std::int16_t freezeCount = -1; // the global freeze (87 steps)
    char name[NAME_CAPACITY] = {}; // debug name, always terminated
};

static_assert(fitsBattleObjectBlock<LObject>);
