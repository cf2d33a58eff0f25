// The fighter (battle-object type 4) as the battle layer declares it: every field of the
// fighter lives here, because the object manager creates it and collision reads and writes it;
// its behaviour lives in game/fighter, and battle code reaches that only through the fighter
// operation table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "game/battle/command_input_record.h"
#include "game/battle/control_summary.h"
#include "game/battle/cpu_ai_state.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/hit.h"
#include "game/battle/motion_match_state.h"

struct CharacterAssetRecord;
class ConfigKeyData;
class LEffect;
class LShot;
class LSsLayer;
class RTexture;
class StateHasher;

// Its constructor and destructor set and release only fields; the constructor then runs the
// fighter operation table's construction entry, which adds the defaults that name fighter
// behaviour. Every byte of a new fighter is zeroed before the constructor sets its defaults, so
// that no field (and no padding) keeps what the memory held before.
class LCharacter : public LHit {
public:
    // Match states: 11 common ones, then 93 per-character ones (the last the super input).
    static constexpr int COMMON_MATCH_STATE_COUNT = 11;
    static constexpr int CHARACTER_MATCH_STATE_COUNT = 93;
    static constexpr int MATCH_STATE_COUNT = COMMON_MATCH_STATE_COUNT + CHARACTER_MATCH_STATE_COUNT;
    static constexpr int MOTION_SUPER = 92; // the per-character state of the super input
    static constexpr int ACTION_WORD_COUNT = 9;
    static constexpr int UNIT_BYTE_COUNT = 8;
    static constexpr int OWNED_EFFECT_COUNT = 12;
    static constexpr int OWNED_SHOT_COUNT = 16;
    static constexpr int OWNED_EFFECT_LIST_COUNT = 8;
    static constexpr int NOTICE_BYTE_COUNT = 8;
    // Character 7's aura effects, one slot per power level 1 to 4.
    static constexpr int AURA_EFFECT_COUNT = 4;
    // assetSlot of a fighter of kind 3 and before spawning.
    static constexpr std::uint8_t ASSET_SLOT_OTHER = 4;
    // inputSlot: no input at all.
    static constexpr std::uint8_t INPUT_SLOT_NONE = 4;
    // The control modes: the device (or network or replay), none; others the computer.
    static constexpr std::uint32_t CONTROL_DEVICE = 0;
    static constexpr std::uint32_t CONTROL_COMPUTER = 1; // the computer opponent
    static constexpr std::uint32_t CONTROL_NONE = 2;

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
    // facingFlags bit 0x04: the opponent stands to the fighter's left.
    static constexpr std::uint8_t FACING_OPPONENT_LEFT = 0x04;
    // facingFlags bit 0x08: the side directions are read in; 0x10: the side the command check
    // last saw; 0x20: airborne, so a turn keeps the charge states where they are.
    static constexpr std::uint8_t FACING_INPUT_LEFT = 0x08;
    static constexpr std::uint8_t FACING_CHECKED_LEFT = 0x10;
    static constexpr std::uint8_t FACING_AIRBORNE = 0x20;
    // throwHoldFlags bit 1: the fighter's current action is a melee threat.
    static constexpr std::uint8_t MELEE_THREAT = 0x02;
    // trainingMarks bit 0x02: set on a new main fighter in training play when its side's first
    // training option is on.
    static constexpr std::uint8_t TRAINING_MARK = 0x02;
    // guardFlags bits 4-5: the training dummy's guard mode (0 off, 1 always, 2 after a hit,
    // 3 random).
    static constexpr std::uint8_t DUMMY_GUARD_ALWAYS = 0x10;
    static constexpr std::uint8_t DUMMY_GUARD_AFTER_HIT = 0x20;
    static constexpr std::uint8_t DUMMY_GUARD_MODE_MASK = 0x30;
    static constexpr int DUMMY_GUARD_MODE_SHIFT = 4;
    // guardFlags bit 0x01: the guard checks read the previous step's attack buffer; 0x02: a
    // guard was decided this step.
    static constexpr std::uint8_t GUARD_READS_PREVIOUS = 0x01;
    static constexpr std::uint8_t GUARD_DECIDED = 0x02;
    // attackOriginAction when no attack chain is open.
    static constexpr std::uint16_t NO_ATTACK_ORIGIN = 322;
    // userWord of the display while the knock-down colour shows.
    static constexpr std::int32_t KNOCKDOWN_USER_WORD = 2;

    LCharacter();
    // Releases cutInLayer and cutInTexture, then the LHit part.
    ~LCharacter() override;

    // The block of a new fighter is zeroed before construction (see the class comment).
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept { LObject::operator delete(block); }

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
    // The start effect of the character units' specials (game/fighter): effect 58 at the first
    // locator-A box centre added to the position, or 1.0 above the position when the group is
    // empty; scale 1, no owner, facing as the fighter, the table's lifetime.
    void spawnSpecialStartEffect() const;
    // For moves that must not be pushed away from a cornered opponent (game/fighter): the
    // fighter's received push-back and its live opponent's pending wall push-back set to 0.
    // Nothing for null.
    static void cancelWallPushBack(LCharacter* fighter);
    // True in the down states: actions 272, 273, 275 and 277 to 300.
    bool isInDownState() const;
    // This step's boxes into the collision world: attack boxes (numbering a new attack), guard
    // boxes and, unless hitFlags 0x04, hurt, throw-hurt and push boxes; then the step's result
    // counters cleared. Run by the fighter's frame-data step.
    static void registerBoxes(LCharacter* fighter);

    // The start vitals: hit points from the asset record, gauges 0, 2000 and 100 of 3000,
    // 4000 and 100; in training the side's gauge presets. Defined by game/fighter.
    void initVitals();
    // Appends this step's held buttons and directions to the side's training input log, as
    // inputLogMode says; nothing when nothing is held. Defined by game/fighter.
    void appendInputLog();

    // Spawning's share, defined by game/fighter. Stores the character id (in the display) and
    // the record, and clears common match states 0 to 4 and the 93 per-character states.
    void applyAssetRecord(std::int32_t id, const CharacterAssetRecord* record);
    // Without a shadow node yet: shadow value 4.0 and width the record's width, a new shadow
    // node under the battle scene, hidden as the main node is.
    void setUpMaterials();
    // With a main node and an effect layer that can be made: the layer sorts one above the
    // main node, with the display's layer blend preset (value 255), colour (1, 1, 1, 0.5) and
    // the main node's hidden state.
    void setUpBladeMaterial();
    // Trail 1 on with the flash colour of the mode (2, else the other); tintKind 2 for mode 2,
    // 3 for mode 3, else 1.
    void setHitFlashMode(std::int32_t mode);
    // The facing of the bound motion: baseFacing, inverted while the mirror bit is set.
    bool motionFacing() const;
    // Sets facing bits 0x01 to 0x10 to the one side and clears 0x20 and 0x40.
    void setFacingAll(bool left);
    // Brings the command check's side up to the input side; on a turn on the ground the back
    // and forward charge states swap, so a charge held toward the back keeps its progress.
    void updateFacingFlags();

    // Owned effects (slot k is bit k of a mask; slots pair as 0-1, 2-3, ...). Starting a slot
    // adds it to speedBuffFlags, fades its running effect over 10 steps, ends its paired slot
    // and spawns the slot's status mark (254 to 265) with count as the lifetime. Ending, the
    // count running out and clearing fade over 20 steps; an effect already gone, finishing or
    // fading is left alone.
    void startOwnedEffects(std::uint16_t mask, std::int32_t count);
    void endOwnedEffects(std::uint16_t mask);
    void tickOwnedEffects();
    void clearOwnedEffects();
    // The live shot of ownedShots[index], else null (also for an index out of range); whether
    // that slot is free for a new shot: no live shot, or one off screen by margin 1.0; the
    // live effect of ownedEffectList[index], else null.
    LShot* ownedShot(std::int32_t index) const;
    bool ownedShotDistance(std::int32_t index) const;
    LEffect* ownedEffect(std::int32_t index) const;

    // The vitals of any hit object. Every operation computes in 32 bits and saturates to the
    // 16-bit range before its own limits. setHp: hp and the limit = min(v, hpMax). addHp: at
    // most the limit; addRecoverableHp: the limit at most hpMax and at least hp; in training a
    // protected object keeps at least 1. The gauge setters and adders cut at the maximum and
    // set no lower bound (spenders test first); adding d <= 0 to gauge 1 or 2 of a fighter
    // restarts its refillDelay at 150. A fighter with EVENT_NO_DAMAGE ignores every adder,
    // never the setters.
    static void setHp(LHit& object, std::int32_t value);
    static void addHp(LHit& object, std::int32_t delta);
    static void addRecoverableHp(LHit& object, std::int32_t delta);
    // hp / hpMax in percent with two decimals, at least 0.01 while hp is positive; 0 when
    // hpMax is 0 or less.
    static float hpPercent(const LHit& object);
    static void setGauge1(LHit& object, std::int32_t value);
    static void setGauge2(LHit& object, std::int32_t value);
    static void setGauge3(LHit& object, std::int32_t value);
    static void addGauge1(LHit& object, std::int32_t delta);
    static void addGauge2(LHit& object, std::int32_t delta);
    static void addGauge3(LHit& object, std::int32_t delta);
    // Zeroes the hit-confirmation block (the eight contact handles).
    static void clearHitHistory(LHit& object);

    // Fighter behaviour that game/fighter defines; battle code never calls it directly.
    // The draw and hit callbacks the construction entry installs: the fighter's sync-phase
    // drawing and its hit phase (onApplyHit, then what follows a received hit).
    static void defaultDraw(LDisplay* object);
    static void defaultHitCallback(LHit* object);
    // The hook defaults (see FighterHookBlock for the slots).
    static void applyReceivedHit(LCharacter* fighter);
    static void updateCommonAction(LCharacter* fighter);
    static void matchCommonCommands(LCharacter* fighter);
    static bool controlMovement(LCharacter* fighter);
    static bool tryAttack1(LCharacter* fighter);
    static bool tryAttack2(LCharacter* fighter);
    static bool tryAttack3(LCharacter* fighter);
    static bool tryGrab(LCharacter* fighter);
    static bool trySuper(LCharacter* fighter);
    static bool tryGaugeAction(LCharacter* fighter);
    static bool tryPartnerCall(LCharacter* fighter);
    static void defaultPartnerEnter(LCharacter* partner);
    static bool defaultPartnerArrive(LCharacter* partner);
    static void defaultPartnerFallbackStart(LCharacter* partner);
    static bool defaultPartnerLeave(LCharacter* partner);
    static bool defaultPartnerAttack(LCharacter* partner);
    // The stand action (1) with motion 110, or 720 for a partner: every spawned fighter's first
    // action.
    void enterStand();
    void enterStandAsPartner();
    // The called partner's actions. The arrival (305) of a call with its attack variant (0 to
    // 3) and arrival mode, or the rescue's arrival (306, untouchable, variant and mode 2): the
    // partner cannot be knocked out, pushed or thrown, learns its caller and the caller's
    // opponent, and its entry hook places it. startPartnerAttack begins the variant's attack
    // (307 to 311) through its start hook; enterPartnerLeave begins the exit jump (314).
    void enterPartnerArrive(const LCharacter& caller, std::uint8_t variant, std::uint8_t mode);
    void enterPartnerArriveAssist(const LCharacter& caller);
    void startPartnerAttack();
    void enterPartnerLeave();

    // The common actions (game/fighter). beginAction is the first step of every action change
    // and runs before the caller writes the new id, so actionId still names the old action:
    // restartMotion plays the new motion from its first frame, newAttack numbers a new attack
    // (false continues the current attack chain).
    void beginAction(bool restartMotion, bool newAttack);
    // The movement actions' enter operations. Directions are screen directions (-1 left, +1
    // right, 0 none); frames is a landing recovery.
    void enterNeutral();
    void enterCrouch();
    void enterCrouching();
    void enterStandUp();
    void enterWalkForward();
    void enterWalkBack();
    void enterForwardDash();
    void enterBackDash(std::int8_t direction);
    void enterAction10();
    void enterJumpStart(std::int8_t direction);
    void enterJumpStartFromDash(std::int8_t direction);
    void enterHighJumpStart(std::int8_t direction);
    void enterAction15(std::int8_t direction);
    void enterAction16();
    void enterAction17();
    void enterFall();
    void enterFallWithRecovery(std::int16_t frames);
    void enterAction15Falling();
    void enterJumpTakeOff();
    void enterLanding();
    void enterLandingWithRecovery(std::int16_t frames);
    // The normal attacks: standing 31 to 33 (motions 1010 to 1030), crouching 44 and 45 (1110,
    // 1120) and 46 with the given motion, and any attack action with its motion.
    void enterAttackAction31();
    void enterAttackAction32();
    void enterAttackAction33();
    void enterAttackAction44();
    void enterAttackAction45();
    void enterAttackAction46(std::uint16_t motion);
    void enterAttackAction(std::uint16_t action, std::uint16_t motion);
    // The gauge actions the move starts reach: the grab (254 facing the opponent, with a hold
    // window of 7; backThrow sets throwHoldFlags 0x04), the common gauge attack (252), the burst
    // (69), the escape hop (19), the charge (271) and the parry stance (265).
    void enterGrab(bool backThrow);
    void enterGaugeAttack();
    void enterGaugeBurst();
    void enterEscapeHop();
    void enterCharge();
    void enterParryStance();
    // The second part of the parry stance (266) and the parry end (270), which keep the
    // hittable bit (hitStateFlags 0x20) as it was before the change.
    void enterParryStance2();
    void enterParryEnd();
    // The charged attack (34) with the given motion, its spark by actionCounter (0 to 2: the
    // charge's length), ending the charge aura.
    void enterChargeAttack(std::uint16_t motion);
    // The guard and hit-reaction actions (game/fighter). Stun and knock-back frames, the
    // direction the hit pushes (unit length once stored) and the speed factor that the
    // fighter's knockScale scales come from the received hit.
    void enterStandGuard();
    void enterStandGuardHold();
    void enterCrouchGuard();
    void enterCrouchGuardHold();
    void enterAirGuard();
    void enterGuardStun(std::int16_t frames, float pushFactor, float directionX,
                        std::int16_t delay);
    void enterAction273(std::int16_t frames, float directionX, float speedFactor);
    void enterAction274();
    void enterAction275(std::int16_t frames, float directionX, float speedFactor);
    void enterAction276();
    void enterAction278(std::int16_t frames);
    void enterAction279(std::int16_t frames);
    void enterAction282(std::int16_t frames);
    void enterAction283();
    void enterAction284();
    void enterAction287();
    void enterAction288();
    void enterAction289(std::int16_t frames, float directionX, float directionY, float speedFactor);
    void enterAction290(std::int16_t frames, float directionX, float directionY, float speedFactor,
                        std::int16_t downDelay);
    void enterAction291(std::int16_t frames, float directionX, float directionY, float speedFactor);
    void enterAction292(std::int16_t frames, float directionX, float directionY, float speedFactor,
                        std::uint8_t bounceKind);
    void enterBounce();
    void enterDown();
    void enterDownQuick();
    void enterDownWithDelay(std::int16_t delay);
    void enterGetUp();
    void enterGetUpQuick();
    // Held by a thrower (299) or held with an escape (300), playing the thrower's hold motion.
    void enterHeld(std::uint16_t motion);
    void enterHeldEscapable(std::uint16_t motion);
    // Whether the fighter may guard in its current action.
    bool canGuard() const;
    // The received hit (game/fighter): the reactions the default hit hook runs in order, the
    // gauges a hit or guard awards, the draw order after a hit and the colour flash. A reaction
    // runs on every step while its confirmation handle is set, but takes the damage, awards the
    // gauges and pushes back only on the step whose pass wrote it (confirmedThisStep).
    static void guardReaction(LCharacter* fighter);
    static void throwReaction(LCharacter* fighter);
    static void damageReaction(LCharacter* fighter);
    static void awardHitGauges(LCharacter* fighter);
    static void applyHitSortBias(LCharacter* fighter);
    static void setHitTint(LCharacter* fighter, std::int16_t frames, std::int32_t type);
    // The round's end for a fighter that still has hit points, the end state of a fighter
    // that leaves play (304), and letting go of a held opponent (only one in action 299 or 300
    // whose hold state is still 0: it becomes 2, dropped).
    void enterRoundEndState();
    void enterEndState();
    // The poses: talking (315, the pre-fight dialogue), the battle intro (317), the dialogue
    // pose (318), a dialogue motion (319), a scripted motion that stands at its end (320), and
    // the preview (321), which plays a motion at a speed until its caller enters another
    // action.
    void enterTalkMotion();
    void enterAction317();
    void enterAction318();
    void playMotionAction319(std::uint16_t motion);
    void playScriptedMotion(std::uint16_t motion);
    void playPreviewMotion(std::uint16_t motion, float speed);
    void dropHeldOpponent();
    // The hold between a holder and the fighter it holds (game/fighter). A held fighter is one
    // in action 299 or 300; its hold state is throwHoldFlags HOLD_STATE_A (1: released or
    // escaped) and HOLD_STATE_B (2: dropped), neither meaning still held.
    // holdOpponent: the opponent, when held, is held by this fighter again (unless already
    // released), which makes this fighter untouchable; then moveHeldOpponent. moveHeldOpponent:
    // the throwTarget fighter, when held, follows this fighter's hold point. followHolder: this
    // fighter placed at the holder's hold point (nothing while the holder's frame has none); the
    // stage collision's correction moves the holder instead, so a holder at a wall is pushed
    // back. releaseOpponent: the held opponent released (hold state 1).
    void holdOpponent();
    void moveHeldOpponent();
    void followHolder(LCharacter& holder);
    void releaseOpponent();
    // With turn, the fighter turns round with its throwTarget fighter mirrored about its x and
    // the hold point's x negated; in every case the thrown fighter faces the other way.
    void turnWithThrownOpponent(bool turn);
    // A held fighter escapes by closing its holder's open window: a holdWindow of 1 or more
    // becomes -1; 0 and below stay.
    static void clearEscapeWindow(LCharacter& holder);
    // True in actions 294 and 295; in 283, 284, 285, 287, 288, 291, 294, 295 and, unless
    // excludeGetUp, 297 and 298.
    bool isAction294or295() const;
    bool isRecoveringAction(bool excludeGetUp) const;
    // The facing operations; each does nothing and answers false while opponentHandle does not
    // lead to a live fighter. faceOpponent: the opponent's side (0x04, true when it changed)
    // and the wanted facing (0x02, with 0.18 of hysteresis); applyFacing: the facing (0x01)
    // becomes the wanted one, true when it changed; updateFacing: the per-step facing and
    // input-side update, true when the input side (0x08) changed.
    bool faceOpponent();
    bool applyFacing();
    bool updateFacing();

    // The per-step work (game/fighter). runActionUpdate: the action update with the motion
    // re-bound when it or its facing changed; applyFrameAndRegisterBoxes: the current frame
    // applied (unless the motion was bound this step) and the boxes registered; checkDefeat:
    // the round-end state once hit points are gone outside actions 273 to 304.
    bool runActionUpdate();
    void applyFrameAndRegisterBoxes();
    void checkDefeat();
    // Runs the action clock once: when it reaches a whole unit, one action update (marked as a
    // change first when markChanged, so that the action hook runs on every ticking step).
    void runActionClock(bool markChanged);
    // The move starts: the eleven hook slots in priority order; true when one started a move.
    bool tryStartMoves();
    static void controlSummary(const LCharacter* fighter, ControlSummary& summary);
    static bool isDummyGuarding(LCharacter* fighter);
    // The charge (forward with buttons 2 and 3) or the parry stance (its command with gauge 3
    // at 50 or more): a check the character units call from their own hooks.
    static bool tryUniversalTechnique(LCharacter* fighter);
    // The guard checks of the guard phase, also run by the guard actions' handlers. Each
    // answers whether it acted: the guard stun re-entered in the other stance, a threat guarded
    // (a guard entered or kept), a threat seen (GUARD_HANDLED then set).
    bool switchGuardStunStance(bool addFrame);
    bool proximityGuardCheck(bool checkCanGuard, bool forced);
    bool autoGuardCheck(bool keepStance);
    // The computer opponent's think step, run in the input phase of a computer-driven fighter.
    void cpuThink();
    // The cut-in picture and layer of the fighter's super moves.
    void loadCutInAssets();
    // The start of a super move as seen: its effect, the super counters and state, and (for
    // a frame count of 0 or more) the special background, the slow motion and the cut-in.
    // Nothing outside a running battle mode.
    void startSuperMoveEffect(std::int32_t frames);
    // Stops every other fighter, shot and effect for frames steps while this fighter moves
    // on: the freeze counts down only in this fighter's own hit-stop step. The alternative
    // form adds frames to each stop instead of setting it.
    void startSuperFreeze(std::int32_t frames);
    void startSuperFreezeAlt(std::int32_t frames);

    // The character id (1 to 16, 22 for the follower) is kept in the display's voiceSet, the
    // row of the voice table; -1 before spawning.
    std::int32_t characterId() const { return voiceSet; }
    // Registered as its side's main fighter, or as its side's partner.
    bool isRegisteredMain() const { return (fighterFlags & FIGHTER_REGISTERED_PLAYER) != 0; }
    bool isRegisteredPartner() const { return (fighterFlags & FIGHTER_REGISTERED_PARTNER) != 0; }
    void setCharacterId(std::int32_t id) { voiceSet = static_cast<std::int16_t>(id); }

    // The action parameters: words 0 to 5 of actionWords, each read as i32, i16, i8 or f32 by
    // the move using it; a character unit's scratch word k is word 3 + k.
    std::int32_t& actionCounter() { return actionWords[0]; }
    std::int32_t& actionArg() { return actionWords[1]; }
    std::int32_t& actionSpeed() { return actionWords[2]; }
    std::int32_t& actionDelay() { return actionWords[3]; }
    std::int32_t& actionAccel() { return actionWords[4]; }
    std::int32_t& actionMark() { return actionWords[5]; }
    std::int32_t actionCounter() const { return actionWords[0]; }
    std::int32_t actionArg() const { return actionWords[1]; }
    std::int32_t actionSpeed() const { return actionWords[2]; }
    std::int32_t actionDelay() const { return actionWords[3]; }
    std::int32_t actionAccel() const { return actionWords[4]; }
    std::int32_t actionMark() const { return actionWords[5]; }
    std::int32_t& unitScratch(int k) { return actionWords[3 + k]; }
    std::int32_t unitScratch(int k) const { return actionWords[3 + k]; }
    // Character 7's two chain-step bytes, unit bytes 0 and 1: the chain count and the
    // crouch-chain mark below. Its unit keeps them; the computer opponent reads them here, so
    // both agree on their place. beginAction clears them.
    std::uint8_t& chainStepByte(int k) { return unitBytes[k]; }
    std::uint8_t chainStepByte(int k) const { return unitBytes[k]; }
    // Character 7's per-character state, kept in the unit bytes so that every reader (his unit,
    // the damage code, the movement, the computer opponent) sees one copy. beginAction clears
    // bytes 0 to 3 (the chain pair, then the raised mark with the buffered air super) and keeps
    // the power level (byte 4); levelCountdown and auraEffects are fields of their own.
    // chainCount: the place of the current normal in a chain (0 to 3; in the air the air
    // specials used); crouchChainTaken: a crouching attack was chained from a crouching attack;
    // levelRaised: the level was raised in the current action; airSuperBuffered: buttons 1, 2
    // and 3 were pressed in action 90; powerLevel: 0 to 4.
    std::uint8_t& chainCount() { return unitBytes[0]; }
    std::uint8_t chainCount() const { return unitBytes[0]; }
    std::uint8_t& crouchChainTaken() { return unitBytes[1]; }
    std::uint8_t crouchChainTaken() const { return unitBytes[1]; }
    std::uint8_t& levelRaised() { return unitBytes[2]; }
    std::uint8_t levelRaised() const { return unitBytes[2]; }
    std::uint8_t& airSuperBuffered() { return unitBytes[3]; }
    std::uint8_t airSuperBuffered() const { return unitBytes[3]; }
    std::uint8_t& powerLevel() { return unitBytes[4]; }
    std::uint8_t powerLevel() const { return unitBytes[4]; }
    // What a round start clears of the per-character state: character 7's chain count, power
    // level, level countdown and buffered air super, and the kinds of character 15's queued set
    // shots. Fields only: no effect or shot is touched.
    void resetRoundUnitState();

    // A common match state (0 to 10) and a per-character one (0 to 92; a higher index
    // addresses state 92, the super input).
    MotionMatchState& commonMatchState(int index) { return matchStates[index]; }
    MotionMatchState& characterMatchState(std::uint8_t index) {
        return matchStates[COMMON_MATCH_STATE_COUNT +
                           (index > MOTION_SUPER ? MOTION_SUPER : index)];
    }

    // The hook block (slot order; see fighter_hook_block.h).
    FighterHookBlock hooks;
    std::uint8_t assetSlot = ASSET_SLOT_OTHER; // slot of the character animation data
    // The cut-in picture and layer, made when the fighter loads its cut-in assets.
    RRef<RTexture> cutInTexture;
    RRef<LSsLayer> cutInLayer;
    std::uint8_t colorIndex = 0; // the colour variant (6 also unlocks the super input)
    // Derived from the asset record on the first step.
    float gravity = 0.0f;
    float knockScale = 0.0f;          // factor of knock-back speeds
    std::int16_t damageScale = 100;   // the hit callback raises it back toward 100
    std::uint8_t strengthVariant = 0; // 0 to 2 a special move's strength, 3 its EX version
    // Action state.
    std::uint8_t actionStep = 0;    // sub-step of the current handler
    std::uint8_t actionSubStep = 0; // the byte after it, cleared with it
    std::uint16_t prevActionId = 0; // the action current when the last change began
    float updateRate = 1.0f;        // the share of a step each step adds to the action clock
    float updateClock = 0.0f;       // the carried value of the action clock
    float updateClockNext = 0.0f;   // its current value
    Vec3 pendingOffset;             // x is added to position.x at the next action change
    // Step flags.
    std::uint8_t startedInHitState = 0; // the step began in a hit, guard or down action
    std::uint8_t actionChanged = 0;     // set by every action change, read by the action phase
    std::uint8_t inputSlot = INPUT_SLOT_NONE; // 0 to 3 an input slot, 4 none, above the computer
    std::uint32_t controlMode = CONTROL_DEVICE;
    std::uint32_t inputStyle = 0; // 1 selects the simplified special-move inputs
    // The side's input style in its player entry, read every step, and its button
    // configuration; either may be null; both stay their owner's.
    const std::int32_t* inputStyleSource = nullptr;
    const ConfigKeyData* buttonConfig = nullptr;
    CommandInput commandInput;
    // The 104 match states, and the copy phase 6 takes and phase 7 restores.
    MotionMatchState matchStates[MATCH_STATE_COUNT] = {};
    MotionMatchState savedMatchStates[MATCH_STATE_COUNT] = {};
    // Working fields of the action handlers and the character units.
    std::int16_t actionFrame = 0;      // frames since the action began
    std::int16_t actionFrameExtra = 0; // the word after it, counted and cleared with it
    std::int16_t actionFrameSpare = 0; // the next word, a unit's per-action count; cleared
    std::int32_t actionWords[ACTION_WORD_COUNT] = {};
    std::uint8_t unitBytes[UNIT_BYTE_COUNT] = {}; // per-action bytes of the character units
    std::int16_t landingRecovery = 0;
    std::int16_t moveTimer = 0;
    std::uint8_t jumpKind = 0;       // 0 normal, 1 out of a dash, 2 high, 3 second jump
    std::int8_t jumpDirection = 0;   // the jump's direction relative to the facing
    std::uint8_t airActionUsed = 0;  // 1 after a second jump or an air dash
    std::int16_t battleFrames = 0;   // steps since the fighter was made; 1000 after 32766
    std::int16_t recoveryGrace = -1; // after a hit reaction: cannot be thrown; -1 idle
    std::int16_t superFrames = -1;   // the super freeze; counts down while 0 or more
    std::int16_t superPauseFrames = -1;
    // The guard stance of the guard actions (1 standing, 2 crouching, 3 air; 0 none), cleared
    // while a hit-stop is pending.
    std::uint8_t guardStance = 0;
    // Cleared at the start of every step.
    std::uint8_t hitSparkMark = 0;
    // Set by the airborne knock-backs; cleared at every action change.
    std::uint8_t downHitMark = 0;
    // The partner call's cooldown pair: while the first is not negative both count down.
    std::int16_t partnerCallCooldown[2] = {-1, -1};
    // Gauge regeneration: the two-step phase of gauge 1 and the countdown of gauge 3.
    std::uint8_t gauge1RegenPhase = 0;
    std::int16_t gauge3RegenCountdown = 0;
    // The frame sound last played by the draw callback (0 none), so one frame plays it once.
    std::uint16_t lastFrameSound = 0;
    // The motion the action update last bound to the frame-data player (65535 none).
    std::uint16_t boundMotionId = 65535;
    // Display state beside flashTimer.
    std::uint8_t tintKind = 0;         // 1 to 3: the colour set of the trail and the flash
    std::int16_t colorResetCount = -1; // status-colour count; white again when it runs out
    std::int16_t statusColorStart = 0; // the status colour's start count
    std::uint8_t statusKind = 0;
    // The notices the HUD reads as its technique bits, cleared at the start of every step:
    // reversalMark is bit 0, noticeBytes 0 to 6 bits 1 to 7 and noticeBytes 7 the ninth bit.
    std::uint8_t reversalMark = 0;
    // What the escape hop (19) started from: 1 an attack (30 to 255), 2 the guard stun, 3 a
    // hold (299, 300), 0 anything else; it decides how the hop ends.
    std::uint8_t escapeOrigin = 0;
    std::uint8_t noticeBytes[NOTICE_BYTE_COUNT] = {};
    // Spending gauge 1 or 2 restarts it at 150; the training gauges refill when it runs out.
    std::int16_t refillDelay = 0;
    std::int16_t holdWindow = 0; // the hold or escape window of grabs and held actions
    std::uint8_t throwEscapeButton = 0;
    std::uint32_t escapeEffect = 0; // the button-prompt effect of an escapable hold
    std::uint32_t heldBy = 0;       // the fighter holding this one, written by the holder
    std::uint32_t moveEffect = 0;   // an effect the current move owns
    // Partner call.
    std::uint32_t partnerTarget = 0; // the caller's opponent at the call
    std::uint8_t partnerVariant = 0; // partner attack 0 to 3
    std::uint8_t partnerMode = 0;    // the arrival mode
    std::uint8_t rescueCallFlag = 0;
    // Received hits.
    std::uint8_t firstHitBonusFlag = 0;
    std::uint8_t firstComboBonusFlag = 0;
    std::uint8_t repeatLimitFlag = 0;
    std::uint8_t hitLandedFlags[2] = {};
    std::uint32_t wallPushTarget = 0;
    std::uint8_t wallPushPending = 0;
    float wallPushSpeed = 0.0f;
    std::int16_t guardAfterHitCount = -1; // set to 30 by hit-stun actions; -1 idle
    // The airborne knock-back: its remaining and total frames and remaining speed, and the mark
    // of a flight step that the stage collision reads.
    std::int16_t knockFrames = 0;
    std::int16_t knockFramesTotal = 0;
    float knockSpeed = 0.0f;
    std::uint8_t knockFlight = 0;
    // Lying down: the time left (-1 a quick rise was asked for), an extra delay before it
    // counts, and the mark of a quick rise carried out. The count after landing or getting up
    // is cpuState.hitTimer, which the guard phase and the computer opponent read.
    std::int16_t downTimer = 0;
    std::int16_t downDelay = 0;
    std::uint8_t quickRiseFlag = 0;
    // Owned effects: the status marks by slot with their counts (running slots in
    // speedBuffFlags), the shots and effects the character units spawned, the follower
    // (followerHandle) and the aura.
    std::uint32_t ownedEffects[OWNED_EFFECT_COUNT] = {};
    std::int32_t ownedEffectTimers[OWNED_EFFECT_COUNT] = {};
    std::uint32_t ownedShots[OWNED_SHOT_COUNT] = {};
    std::uint32_t ownedEffectList[OWNED_EFFECT_LIST_COUNT] = {};
    std::uint32_t auraHandle = 0;
    // Character 7's aura effects by power level 1 to 4 (slot 0 level 1). No common code fades
    // them, unlike ownedEffectList's, whose effects the hit reactions fade; 0 or a handle that no
    // longer resolves to a live effect means none.
    std::uint32_t auraEffects[AURA_EFFECT_COUNT] = {};
    // The sound channel a move's looped sound plays on (what playSe answered, -1 none). It is
    // the sound side's, not the battle's: which channel a sound gets depends on what still plays
    // on the audio thread, so it stays out of the state hash and no battle logic reads it; only
    // the move's own stop does, and only to stop that channel.
    std::int32_t loopSoundChannel = -1;
    // The computer opponent's state.
    CpuAiState cpuState;
    // The fighter's own tint, apart from the display colour that the phases rewrite every
    // step: the black tint (0, 0, 0, 6/255) marks a special fighter for the computer opponent.
    float fighterTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};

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
    // The training dummy's guard mode in guardFlags bits 4-5: 0 off, 1 always, 2 after a hit,
    // 3 random.
    std::uint8_t dummyGuardMode() const {
        return static_cast<std::uint8_t>((guardFlags & DUMMY_GUARD_MODE_MASK) >>
                                         DUMMY_GUARD_MODE_SHIFT);
    }
    void setDummyGuardMode(std::uint8_t mode) {
        guardFlags =
            static_cast<std::uint8_t>((guardFlags & ~DUMMY_GUARD_MODE_MASK) |
                                      ((mode << DUMMY_GUARD_MODE_SHIFT) & DUMMY_GUARD_MODE_MASK));
    }
    std::uint8_t trainingMarks = 0;
    // 0, or 1 to 3: the special level of special one-round play.
    std::int32_t battleKind = 0;
    // The computer opponent's strength factor, 0 to 1.
    float cpuFactor = 0.0f;
    // The computer opponent's level, 0 to 12, from the match's set-up (the arcade stage in
    // story play), so that both peers of a net match play the computer alike.
    std::uint8_t cpuLevel = 0;
    // The follower of kind 3 (character 22 for character 9).
    std::uint32_t followerHandle = 0;
    // The pre-fight dialogue's progress, kept in side 0's fighter only: the step of the running
    // script (0 not begun, 100 and above finished) and the calls counted in that step. Nothing
    // of the fighter itself reads or writes them; the battle mode's per-round reset zeroes them.
    std::uint8_t introStep = 0;
    std::int16_t introFrame = 0;

    // 0 logs the held inputs, 1 logs them padded to 5 characters, other values log nothing.
    std::uint8_t inputLogMode = 0;
    // Action updates run in this step (phases 6 and 10); phase 13 resets it. Counted once an
    // update has run, so an action hook reads 0 in the step's first update. While it is not 0
    // a stopped fighter's anime holds instead of counting as stopped.
    std::uint8_t actionUpdatesThisStep = 0;
    // The fighter's row of the character asset table (body size, speeds); null before spawning.
    // Effects that follow the fighter read its body height here.
    const CharacterAssetRecord* assetRecord = nullptr;

    // The stage collision (stage_collision.cpp, character_stage_collision.cpp), run through
    // hooks.onStageCollision.
    using StageCollisionHook = ::StageCollisionHook;
    // Main fighters: ground, ceiling, the visible stage's and the walls' side limits, depth.
    static bool collideWithStage(LCharacter* fighter, float height, float width,
                                 const float* focusX, float footOffset, std::uint8_t collisionKind);
    // Partners and followers: the ground only, whatever the kind.
    static bool collideWithStageAsPartner(LCharacter* fighter, float height, float width,
                                          const float* focusX, float footOffset,
                                          std::uint8_t collisionKind);
    // For a fighter: hooks.onStageCollision with the asset record's height and width (0
    // without a record), the stage manager's focus x, foot offset 0 and collisionKind; then
    // the grounded bit is cleared while airborneOverride is set. Nothing for any other object.
    static void applyStageCollision(LObject* object);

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
    // hitStateFlags bits: the hit-cancel bit (0x01, which ControlSummary::contact reports: the
    // hit-cancel bits of the step's cancel mask may start moves), the burst's hit (0x02).
    static constexpr std::uint8_t HIT_STATE_CONTACT = 0x01;
    static constexpr std::uint8_t HIT_STATE_BURST_HIT = 0x02;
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
    // eventFlags bits: technique colour, no damage (the vitals' adders change nothing),
    // reflected a shot.
    static constexpr std::uint8_t EVENT_TECHNIQUE_COLOR = 0x01;
    static constexpr std::uint8_t EVENT_NO_DAMAGE = 0x02;
    static constexpr std::uint8_t EVENT_REFLECTED_SHOT = 0x10;
    // hitFlags bits (an LHit field) the fighter code names.
    static constexpr std::uint8_t HIT_FLAG_SLOW_STOP = 0x01;
    static constexpr std::uint8_t HIT_FLAG_PROTECTED = 0x02; // in training hp keeps at least 1
    static constexpr std::uint8_t HIT_FLAG_NO_BOXES = 0x04;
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
    std::uint32_t chargeEffect = 0;  // the aura effect of the charge (271)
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
    // Character 15's launch queue gate: 1 when its action hook may empty collectedShots (it sets
    // it to 1 after every call; its supers' openings hold it at 0). Not mavikTimer.
    std::uint8_t launchQueueReady = 1;
    // The rest of character 12's pending strike: frames until it lands (counted down every
    // step, wrapping at 0), its variant (0 to 2 by button, 3 for the EX version, 4 once it
    // landed), and the facing (1 left) and x the fighter had when it was set.
    std::uint8_t strikeTimer = 0;
    std::uint8_t strikeVariant = 0;
    std::uint8_t strikeFacingLeft = 0;
    float strikeX = 0.0f;
};

static_assert(fitsBattleObjectBlock<LCharacter>);

// Feeds every simulation field of the fighter's own part of the record into the hasher, with
// the vitals and gauges of its LHit part (the rest of LHit is the caller's), in groups by
// concern ("action state", "vitals", "CpuAiState", ...): handles and values as they are,
// references as what they stand for (a presence mark; the asset record by the character id),
// never as addresses; nodes, textures and colours are presentation and stay out.
// hashBattleState calls it for every fighter; state that a later change adds to the fighter is
// added here, to the group it belongs to.
void hashFighterState(const LCharacter& fighter, StateHasher& hasher);

// Resolves an object handle to the fighter it names; null for a stale handle or an object
// that is no fighter. The object table provides it; without one every handle gives null.
using FighterLookup = const LCharacter* (*)(std::uint32_t handle);
