// The shot (type 5): a projectile or other independent attack that a fighter fires, a hit
// object with its own position, boxes and attack record and a small life cycle of its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/object.h"
#include "engine/scene/scene_node.h"
#include "game/battle/hit.h"
#include "game/battle/spawn_requests.h"

// A shot behaviour: its mover, frame step, box registration, contact or end.
using ShotCallback = void (*)(LShot* shot);
// Registers the shot's boxes for this step's collision pass.
using ShotBoxCallback = ShotCallback;

// The empty shot callback: the contact handler of shots that leave their contacts to their
// movers (the factory's own shots and every kind whose contact handler is none).
void noOperation(LShot* shot);

// How a registration of a shot's boxes differs from the plain one (LShot::registerBoxes): which
// attack record and boxes go in, where, and whether the record of objects already hit is
// refilled first.
struct ShotBoxRules {
    bool mirrored = false;       // the attack directions' x negated
    bool refillsHitMask = false; // the hit mask refilled: every target may be hit again
    bool attackBoxes = true;     // the attack boxes of group 0 are registered
    // The attack record the attack boxes carry; null: the shot's own.
    const AttackRecord* attack = nullptr;
    float attackLift = 0.0f; // added to the attack box centres' y
    float lift = 0.0f;       // added to every box centre's y, attack and body
    // One body box (centre relative to the shot) in place of the body boxes of group 1.
    const FrameBox* bodyBox = nullptr;
};

// Everything here is logic state, the same on both peers, apart from the scene, which is only
// shown. Made only through the object manager (the shot factory and the spawners).
class LShot : public LHit {
public:
    static constexpr std::int32_t SPAWNER_STATE_BYTES = 32;
    static constexpr std::int32_t LINK_COUNT = 4;
    // objectFlags bit set at construction (read by nothing).
    static constexpr std::uint8_t FLAG_SHOT = 0x01;
    // sceneFlags bits.
    static constexpr std::uint8_t SCENE_FRESH = 0x01;      // no pause at the next sync
    static constexpr std::uint8_t SCENE_WAS_PAUSED = 0x02; // hit-stopped at the last sync
    static constexpr std::uint8_t SCENE_MOVED = 0x04;      // the shot moved in this update
    // activeFrames wraps from ACTIVE_FRAMES_LIMIT back to ACTIVE_FRAMES_WRAP.
    static constexpr std::int16_t ACTIVE_FRAMES_LIMIT = 32763;
    static constexpr std::int16_t ACTIVE_FRAMES_WRAP = 16383;
    // How many owner links resolveOwnerAction follows before it gives up.
    static constexpr std::int32_t OWNER_CHAIN_LIMIT = 1024;
    // The half depth a box of depth 0 registers with.
    static constexpr float DEFAULT_HALF_DEPTH = 10.0f;

    // Flag 0x01, updateNode as the sync callback, onHit as the hit callback.
    LShot();
    // Releases the scene, then the display part.
    ~LShot() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;
    // Slot 4: the display's kill, then the scene released.
    void kill() override;

    // The common set-up from a request: the copy, owner, shotParam, facing, the owner's
    // action, the direction (the angle mirrored for a left-facing shot), speeds, range, the
    // attack record as it stands, boxes, hits and the three flags.
    static void init(LShot* shot, const ShotSpawnRequest& request);
    // init with a reset request of one box of these half extents and these values; no owner
    // and no position.
    static void initSimple(LShot* shot, float halfX, float halfY, float halfZ,
                           std::uint8_t facingLeft, float range, float speed, float acceleration,
                           float maxSpeed, float angle);
    // Box groups 0 (attack) and 1 (body, each half extent y doubled) get the first count
    // boxes; absent boxes or a count above 16 change nothing.
    void setBoxes(const FrameBox* boxes, std::int32_t count);
    // The action and attack serial the shot carries into its boxes: a shot passes its own on,
    // a fighter gives its attack-origin action while it is 321 or less (else its action) and
    // its attack serial, and any other object hands on to its owner. Nothing changes when the
    // chain ends at a handle that does not resolve or is longer than OWNER_CHAIN_LIMIT (an
    // object that owns itself, two that own each other).
    static void resolveOwnerAction(LShot* shot, LObject* object);
    // links[i] as a live shot; null for i outside 0..3, a stale handle or another kind.
    static LShot* childShot(LShot* shot, std::int32_t i);
    // Its live effects (linkedEffect and links) that are not already fading end in their next
    // update (endMode 250 with fades 0); then the shot's life state is 3.
    static void finish(LShot* shot);
    // Whether the shot lies beyond the visible stage by more than margin, from the battle
    // camera's logic state on the fixed 1280 x 720 logical view (never the window): true
    // unless both screen edges cross z = 0 and the shot's x lies between them by margin.
    static bool isOffScreen(const LShot* shot, float margin);

    // The phase 8 callback of every shot: the life states, the mover (not while paused after
    // a hit or hit-stopped), onFrame, and the box registration after a move.
    static void update(LObject* object);
    // The hit callback: onContact while running, then activeFrames counts a running step.
    static void onHit(LHit* object);
    // The default onContact: a contact uses one of hitsLeft; the last one ends the shot.
    static void onClash(LShot* shot);
    // The default onEnd: the end effect at the shot's position; life state 2.
    // Named apart from the field onEnd, which holds it by default.
    static void defaultOnEnd(LShot* shot);
    // The default sync callback: the scene follows the shot's position and direction.
    static void updateNode(LDisplay* display);
    // onFrame of the sprite shots: the frame-data player decodes the current frame.
    static void applyFrame(LShot* shot);
    // The sync callback of sprite shots owned by a fighter: mirror, node transform, the
    // player's advance, the frame sound, the shadow, the user word and colour.
    static void draw(LDisplay* display);
    // The same without the mirror step: the shot keeps the mirror state it was made with (the
    // summoned-double shots, which face where they were summoned whatever their owner does).
    static void drawKeepingMirror(LDisplay* display);
    // onRegisterBoxes: the attack boxes into the attack registry and the body boxes into the
    // hurt registry (nothing while hitsLeft is 0); then the step's result counters cleared.
    static void registerBoxes(LShot* shot);
    // The same while the owner is a live fighter, mirrored by that fighter's facing and with
    // no hitsLeft test; the hit mask is refilled on the attack record's new-attack frames.
    static void registerBoxesFromCharacter(LShot* shot);
    // The registration of registerBoxes under other rules, with no hitsLeft test: the
    // registrations of the shot kinds are built on it.
    static void registerBoxesWith(LShot* shot, const ShotBoxRules& rules);
    // The end effect (endEffectId, when not 0) at the shot's position with the request's scale,
    // the shot's facing and this angle; answers its handle (0 for none).
    static std::uint32_t spawnEndEffect(const LShot* shot, float angle);

    // spawnerState read and written as 16-bit values (index 0..15, two per word), and as
    // floats and 32-bit values (word 0..7, holding halves 2n and 2n + 1). An index out of range
    // reads 0 and writes nothing.
    std::int16_t spawnerValue16(std::int32_t index) const;
    void setSpawnerValue16(std::int32_t index, std::int16_t value);
    float spawnerFloat(std::int32_t index) const;
    void setSpawnerFloat(std::int32_t index, float value);
    std::int32_t spawnerValue32(std::int32_t word) const;
    void setSpawnerValue32(std::int32_t word, std::int32_t value);

    RRef<RSceneNode> attachedScene; // the shot's effect scene, or null
    // Moves the shot; run by update while it runs and is not paused. Every shot has one before
    // its first update.
    ShotCallback onMove = nullptr;
    ShotCallback onFrame = nullptr;            // end of every update (spawners: applyFrame)
    ShotBoxCallback onRegisterBoxes = nullptr; // after an update that moved; null: no boxes
    ShotCallback onContact = &LShot::onClash;  // from the hit phase while running
    ShotCallback onEnd = &LShot::defaultOnEnd; // when the last contact is used
    std::uint8_t moverState = 0;               // the movers' and callbacks' state byte
    std::int16_t activeFrames = 0;             // unpaused running steps, wrapping as above
    std::int32_t shotId = 0;
    // The effect id of its scene; also its kind for the collision pass and the computer
    // opponent.
    std::int32_t sceneEffectId = 0;
    std::int32_t endEffectId = 0;    // spawned by onEnd
    std::int32_t trailEffectId = 0;  // for the movers
    std::int32_t launchEffectId = 0; // for the spawners
    std::int16_t lifeFrames = -1;    // the movers' frame limit; the core does not read it
    std::int32_t shotParam = 0;
    std::uint8_t facingLeft = 0;
    std::uint8_t sceneFlags = SCENE_FRESH; // SCENE_* bits
    float speed = 0.1f;
    float maxSpeed = 0.1f;
    float acceleration = 0.0f;
    float range = 12.0f;
    std::int32_t hitsLeft = 1; // remaining contacts
    std::uint8_t reflectable = 0;
    std::uint8_t breaksOnClash = 0;
    std::uint8_t cpuIgnores = 0;     // the computer opponent's incoming-shot test skips the shot
    std::uint16_t ownerActionId = 0; // carried into the attack boxes
    std::uint16_t ownerAttackSerial = 0; // carried into the attack boxes
    // Working bytes of the spawners and movers (the factory's own shots: three 16-bit values,
    // the facing, a variant, a parameter).
    std::uint8_t spawnerState[SPAWNER_STATE_BYTES] = {};
    ShotSpawnRequest request;       // the request the shot was initialised from
    std::uint32_t linkedEffect = 0; // an effect that belongs to the shot (its launch effect)
    // Further objects that belong to it: the child shots a spawner or callback made, by slot.
    std::uint32_t links[LINK_COUNT] = {};
    // A child shot's parent, by handle (resolved on every use, so a parent removed first is
    // simply gone): where the child relays its contacts. The core does not read it.
    std::uint32_t spawnerLink = 0;
    // The request's owner, kept by the factory when the request's keepOwner is set; 0 else.
    std::uint32_t keptOwnerHandle = 0;
};

static_assert(fitsBattleObjectBlock<LShot>);
