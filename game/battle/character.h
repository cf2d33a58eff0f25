// The fighter (battle-object type 4) as the battle layer declares it: every field of the
// fighter lives here, because the object manager creates it and collision reads and writes it;
// its behaviour lives in game/fighter, and battle code reaches that only through the fighter
// operation table.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/hit.h"

struct CharacterAssetRecord;

// Its constructor and destructor set and release only fields; the constructor then runs the
// fighter operation table's construction entry, which adds the defaults that name fighter
// behaviour.
class LCharacter : public LHit {
public:
    static constexpr int HUD_VALUE_COUNT = 10;
    static constexpr int HUD_STATE_BIT_COUNT = 9;

    // fighterKind values.
    static constexpr std::uint8_t KIND_NONE = 0; // before spawning
    static constexpr std::uint8_t KIND_MAIN = 1;
    static constexpr std::uint8_t KIND_PARTNER = 2;
    static constexpr std::uint8_t KIND_OTHER = 3; // a follower object such as character 22
    // fighterFlags bits.
    static constexpr std::uint8_t FIGHTER_SPAWNED = 0x02;
    static constexpr std::uint8_t FIGHTER_REGISTERED_PLAYER = 0x04;
    static constexpr std::uint8_t FIGHTER_REGISTERED_PARTNER = 0x08;
    static constexpr std::uint8_t FIGHTER_REMOVE = 0x10;
    static constexpr std::uint8_t FIGHTER_FINISHED_BY_HIT = 0x20;
    static constexpr std::uint8_t FIGHTER_MOTION_REBOUND = 0x40;
    // facingFlags bit 0: facing left, so the pictures are drawn mirrored (side 1 at the start).
    static constexpr std::uint8_t FACING_LEFT = 0x01;
    // throwHoldFlags bit 1: the fighter's current action is a melee threat.
    static constexpr std::uint8_t MELEE_THREAT = 0x02;
    // trainingMarks bit 0x02: set on a new main fighter in training play when its side's first
    // training option is on.
    static constexpr std::uint8_t TRAINING_MARK = 0x02;
    // guardFlags bits 4-5: the training dummy's guard mode (0 off, 1 always, 2 after a hit,
    // 3 random).
    static constexpr std::uint8_t DUMMY_GUARD_ALWAYS = 0x10;
    static constexpr std::uint8_t DUMMY_GUARD_AFTER_HIT = 0x20;
    // attackOriginAction when no attack chain is open.
    static constexpr std::uint16_t NO_ATTACK_ORIGIN = 322;
    // userWord of the display while the knock-down colour shows.
    static constexpr std::int32_t KNOCKDOWN_USER_WORD = 2;

    LCharacter();
    ~LCharacter() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;

    // The action that opened the current attack chain while one is open (attackOriginAction
    // below 322), else the current action.
    std::uint16_t effectiveActionId() const;
    // Starts the knock-down colour: flashTimer = count, the display colour white and its user
    // word 2 (the fighter's phase 9 counts the flash down and returns the word to 0).
    void setKnockdownColor(std::int16_t count);
    // The centre of the first box of the current frame's locator group A (box group 5) or B
    // (group 6), relative to the fighter as the frame data gives it; (0, 0, 0) when the group
    // has no box.
    Vec3 locatorPoint5() const;
    Vec3 locatorPoint6() const;
    // True in the down states: actions 272, 273, 275 and 277 to 300.
    bool isInDownState() const;
    // This step's boxes into the collision world: attack boxes (numbering a new attack), guard
    // boxes and, unless hitFlags 0x04, hurt, throw-hurt and push boxes; then the step's result
    // counters cleared. Run by the fighter's frame-data step.
    static void registerBoxes(LCharacter* fighter);

    // Sets the hit points and their maximum from the asset record and clamps the three
    // gauges; run after placement. Defined by game/fighter, whose first form only records the
    // call.
    void initVitals();
    // Appends this step's held buttons and directions to the side's training input log, as
    // inputLogMode says; nothing when nothing is held. Defined by game/fighter.
    void appendInputLog();

    // The character id (1 to 16, 22 for the follower) is kept in the display's voiceSet, the
    // row of the voice table; -1 before spawning.
    std::int32_t characterId() const { return voiceSet; }
    void setCharacterId(std::int32_t id) { voiceSet = static_cast<std::int16_t>(id); }

    std::uint8_t fighterKind = KIND_NONE;
    std::uint16_t actionId = 0;
    std::uint8_t facingFlags = 0;
    std::uint8_t side = 2; // 0 or 1; 2 before spawning
    std::uint8_t fighterFlags = 0;
    std::int16_t flashTimer = -1; // colour-flash count; -1 idle
    // 0x01 and 0x02 are set at construction; 0x02 is the melee-threat bit.
    std::uint8_t throwHoldFlags = 0x01 | MELEE_THREAT;
    std::uint16_t attackOriginAction = NO_ATTACK_ORIGIN;
    std::uint8_t guardFlags = 0;
    std::uint8_t trainingMarks = 0;
    // 0, or 1 to 3: the special level of special one-round play.
    std::int32_t battleKind = 0;
    // The computer opponent's strength factor, 0 to 1.
    float cpuFactor = 0.0f;
    // The follower of kind 3 (character 22 for character 9).
    std::uint32_t followerHandle = 0;

    // Hit points and the three gauges with their maxima, in the HUD's order.
    std::uint16_t hudValues[HUD_VALUE_COUNT] = {};
    // The state bits the HUD shows: eight, then one more.
    bool hudStateBits[HUD_STATE_BIT_COUNT] = {};

    // The command input's held inputs of the current step as the training input display reads
    // them: the low byte of the held game word, and its directions up, down, left and right
    // (0x2000, 0x4000, 0x8000, 0x10000) as bits 0 to 3.
    std::uint8_t heldButtons = 0;
    std::uint8_t heldDirections = 0;
    // 0 logs the held inputs, 1 logs them padded to 5 characters, other values log nothing.
    std::uint8_t inputLogMode = 0;
    // Action updates run in this step (phases 6 and 10); phase 13 resets it. While it is not 0
    // a stopped fighter's anime holds instead of counting as stopped.
    std::uint8_t actionUpdatesThisStep = 0;
    // The fighter's row of the character asset table (body size, speeds); null before spawning.
    // Effects that follow the fighter read its body height here.
    const CharacterAssetRecord* assetRecord = nullptr;

    // The stage collision (stage_collision.cpp, character_stage_collision.cpp). A hook takes
    // the fighter, its body height and width, the stage focus x, the foot offset and the
    // collision kind, rewrites contactFlags and answers false; the width is not used.
    using StageCollisionHook = bool (*)(LCharacter* fighter, float height, float width,
                                        const float* focusX, float footOffset,
                                        std::uint8_t collisionKind);
    // Main fighters: ground, ceiling, the visible stage's and the walls' side limits, depth.
    static bool collideWithStage(LCharacter* fighter, float height, float width,
                                 const float* focusX, float footOffset, std::uint8_t collisionKind);
    // Partners and followers: the ground only, whatever the kind.
    static bool collideWithStageAsPartner(LCharacter* fighter, float height, float width,
                                          const float* focusX, float footOffset,
                                          std::uint8_t collisionKind);
    // For a fighter: onStageCollision with the asset record's height and width (0 without a
    // record), the stage manager's focus x, foot offset 0 and collisionKind; then the grounded
    // bit is cleared while airborneOverride is set. Nothing for any other object.
    static void applyStageCollision(LObject* object);

    // The stage-collision hook; spawning puts the partner hook here for kinds 2 and 3.
    StageCollisionHook onStageCollision = &LCharacter::collideWithStage;
    // 0 normal, 1 walls at the stage edge (wider margins), 2 no stage collision; set by moves,
    // reset before every run of the action hook.
    std::uint8_t collisionKind = 0;
    // Set by moves and knock-backs that must stay in the air: the stage collision then leaves
    // the fighter ungrounded; cleared before every run of the action hook.
    std::uint8_t airborneOverride = 0;
    // The serial of the fighter's current attack, carried into its attack boxes and into the
    // shots it fires (so one attack never hits twice through its shots and its own boxes).
    std::uint16_t attackSerial = 0;

    // The collision pass's share of the fighter. Flag bits are named where the pass uses them.
    // hitStateFlags bits.
    static constexpr std::uint8_t HIT_STATE_SPECIAL_LANDED = 0x04;
    static constexpr std::uint8_t HIT_STATE_TOOK_FINISHER = 0x08; // took a hitType 2 hit
    static constexpr std::uint8_t HIT_STATE_TAKES_DAMAGE = 0x10;
    static constexpr std::uint8_t HIT_STATE_HITTABLE = 0x20;
    static constexpr std::uint8_t HIT_STATE_THROWABLE = 0x40;
    static constexpr std::uint8_t HIT_STATE_SHOT_HITTABLE = 0x80;
    // counterFlags bits.
    static constexpr std::uint8_t COUNTER_KIND_1 = 0x01;
    static constexpr std::uint8_t COUNTER_KIND_2 = 0x02; // also the "move flag" of a target
    static constexpr std::uint8_t COUNTER_KIND_3 = 0x04;
    static constexpr std::uint8_t COUNTER_THROW_PROTECTED = 0x08;
    static constexpr std::uint8_t COUNTER_PARTNER_IMMUNE = 0x10;
    static constexpr std::uint8_t COUNTER_NUMBERS_ATTACKS = 0x20;
    static constexpr std::uint8_t COUNTER_PARRIED = 0x80; // parried this step
    // eventFlags bit: reflected a shot.
    static constexpr std::uint8_t EVENT_REFLECTED_SHOT = 0x10;
    // throwHoldFlags bits beside MELEE_THREAT.
    static constexpr std::uint8_t PUSHABLE = 0x01;
    static constexpr std::uint8_t HOLD_STATE_A = 0x10; // cleared when thrown
    static constexpr std::uint8_t HOLD_STATE_B = 0x20;
    // guardFlags bit 0x08: a guard was handled this step; the guard boxes then also carry
    // layer 0x08 (the guard reports the attack's layers).
    static constexpr std::uint8_t GUARD_HANDLED = 0x08;
    static constexpr int COLLECTED_SHOT_COUNT = 16;
    static constexpr int COMBO_USED_MOVE_WORDS = 11; // 328 bits, one per action id

    // One shot collected by character 15's attacks in the hit step.
    struct CollectedShot {
        std::uint8_t kind = 0; // 0 empty, 1 fire, 2 dark
        std::uint16_t actionId = 0;
        Vec3 position;
        std::int16_t value = 0; // the shot's third 16-bit spawner value (its launch slot)
    };

    // The action id with which the boxes were last registered.
    std::uint16_t registeredActionId = 0;
    std::uint32_t mainFighter = 0; // a partner's main fighter
    // The four high bits are set at construction.
    std::uint8_t hitStateFlags =
        HIT_STATE_TAKES_DAMAGE | HIT_STATE_HITTABLE | HIT_STATE_THROWABLE | HIT_STATE_SHOT_HITTABLE;
    std::uint8_t counterFlags = 0;
    std::uint8_t eventFlags = 0;
    std::int16_t chargeLevel = 0;    // the charge of the charge actions 34 and 59
    Vec3 reflectPosition;            // the position of the last shot reflected
    Vec3 parryPosition;              // the hit position of the last parry
    std::uint8_t counterHitFlag = 0; // set on an attacker that landed a counter hit
    std::uint8_t criticalFlag = 0;   // set on an attacker that landed a critical hit
    std::int16_t comboCounter = 0;   // hits of the combo the fighter is taking
    // The combo-scaling state of the defender: the last action and serial that scaled (0 when
    // none), the scale percentages, the moves used in the combo and the partner-attack marks of
    // actions 307, 308 and 309.
    std::uint16_t comboLastAction = 0;
    std::uint16_t comboLastSerial = 0;
    std::int16_t comboNextScale = 100;
    std::int16_t comboScale = 100;
    std::uint32_t comboUsedMoves[COMBO_USED_MOVE_WORDS] = {};
    std::uint8_t partnerAttackMarks[3] = {};
    std::int16_t lastHitDamage = 0;   // 0 to 32767
    std::int16_t comboDamage = 0;     // 0 to 32767
    std::uint32_t grabTarget = 0;     // the fighter that some grab attacks caught
    std::uint16_t speedBuffFlags = 0; // one bit per running owned-effect slot
    CollectedShot collectedShots[COLLECTED_SHOT_COUNT];
    // Character timers the pass writes: character 7's level countdown (180 when it lands a hit
    // or a guarded hit or reflects a shot), character 12's pending strike (cleared when it is
    // hit or thrown) and character 15's byte (cleared when it guards, is hit or is thrown).
    std::uint8_t levelCountdown = 0;
    std::uint8_t strikeArmed = 0;
    std::uint8_t mavikTimer = 0;
};

static_assert(fitsBattleObjectBlock<LCharacter>);

// Resolves an object handle to the fighter it names; null for a stale handle or an object
// that is no fighter. The object table provides it; without one every handle gives null.
using FighterLookup = const LCharacter* (*)(std::uint32_t handle);
