// The running game's state for the two sides of a match: the play type, the local side, the
// per-side entries, the two player profiles, the input device of each side, the arcade ladder,
// the queue of content unlocked during play, per-round values and training options. One
// instance, created and initialised by the application; everything runs on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "game/app/arcade_ladder.h"
#include "game/app/player_entry.h"
#include "game/battle/character.h"
#include "game/profile/player_profile.h"
#include "game/profile/profile_context.h"

class SaveBlockAccess;

// Play types.
constexpr std::int32_t PLAY_TYPE_NONE = 0;
constexpr std::int32_t PLAY_TYPE_DEMO = 1;
constexpr std::int32_t PLAY_TYPE_STORY = 2;
constexpr std::int32_t PLAY_TYPE_VERSUS = 3;
constexpr std::int32_t PLAY_TYPE_TRAINING = 4;
constexpr std::int32_t PLAY_TYPE_SPECIAL = 5;
constexpr std::int32_t PLAY_TYPE_RANKED = 6;
constexpr std::int32_t PLAY_TYPE_CASUAL = 7;

// Side codes 0 and 1; this one for none (and for a draw as a result code).
constexpr std::int32_t SIDE_NONE = 2;
// Input device codes 0..3 name the input manager's device slots; this one none.
constexpr std::int16_t INPUT_DEVICE_NONE = 7;

constexpr int UNLOCK_QUEUE_CAPACITY = 220;
constexpr int ROUND_VALUE_COUNT = 9;

// One side's training settings; their meanings belong to the training menu. A non-zero first
// value gives a new main fighter of the side the training mark.
struct TrainingSideOptions {
    std::uint8_t value1 = 1;
    std::int32_t value2 = 0;
    std::uint8_t value3 = 1;
    std::int32_t value4 = 0;
    std::uint8_t value5 = 1;
    std::uint8_t value6 = 100;
    std::uint8_t value7 = 1;
};

// The training state shared by the training screens and the fighter creation.
struct TrainingState {
    TrainingSideOptions sides[2];
    std::uint8_t sideCounters[2][4] = {};
    std::uint8_t flags[4] = {0, 0, 1, 1};
    std::uint8_t sharedFlag = 0; // while set, new fighters get no training options
    std::int32_t mode = 2;
    std::int32_t word = 0;
    std::int32_t guardWord = 0;     // the guard setting of new fighters in training play
    std::uint16_t shortValue = 0;   // the dummy's throw-escape setting
    std::uint8_t byteValue = 0;     // the dummy's wake-up setting (0 off, 1 always, 2 at random)
    std::uint8_t cpuDifficulty = 2; // the computer's difficulty in training play
    std::int32_t word2 = 7;
    std::int32_t words[2] = {};
    std::uint8_t switchValue = 1;
    std::uint16_t short2 = 0;
    // 0 random, 1 every eligible hit critical, 2 none critical.
    std::uint8_t criticalHitSetting = 0;
    // 0 the armed counter kinds, 1 always kind 1, 2 never, 3 kind 1 at random.
    std::uint8_t counterHitSetting = 0;
    // Set by the training menu to restart the round; the fighters take it at the end of a step.
    std::uint8_t restartRequest = 0;
    // The option training starts with; the main menu clears it when it sets training up.
    std::uint8_t startOption = 0;
    // What the battle mode reads in training play. Non-zero shows the damage panel / the two
    // input logs; the recording controls run only while dummySetting is 0.
    std::uint8_t damageDisplay = 0;
    std::uint8_t inputDisplay = 0;
    std::uint8_t dummySetting = 0;
    // 0..5: where a restarted round puts the fighters (0 the first round's places).
    std::uint8_t startPosition = 0;
    // Per side: gauge 1 preset 0..6 (500 a step), gauge 2 preset 0..4 (1000 a step) and the
    // gauge-3 value (capped at the fighter's maximum).
    std::int32_t gauge1Preset[2] = {};
    std::int32_t gauge2Preset[2] = {};
    std::uint8_t gauge3Value[2] = {};
    // The menu's recorder command, consumed by the next fighting step: 1 erase and record,
    // 3 stop recording, 4 play back.
    std::int32_t recordingCommand = 0;
    // Non-zero empties the recording at the next fighting step.
    std::uint8_t eraseRequest = 0;
    // Copied into the recorder's loop flag every fighting step.
    std::uint8_t playbackLoop = 0;
    // The recorder's state as the menus and the indicator see it.
    std::int32_t recordingMirror = 0;
};

// The words of a match that the screens, the fighter creation and the online glue exchange.
struct MatchState {
    // Special play (play type 5): set once its first fight has been set up, cleared when the
    // play ends.
    std::uint8_t matchFlag = 0;
    std::int32_t specialMatchNumber = 0; // its row (play type 5 and the online versus screen)
    std::int32_t playCpuDifficulty = 2;  // the CPU difficulty of play type 5
    // The computer opponent's level in this match, 0 to 12: the arcade stage in story play, set
    // by the screen that starts the stage, else 0. Set with the other match words before the
    // battle so that both peers of a net match hold the same; the fighter creation hands it to
    // every fighter, and the battle never reads the arcade stage counter itself.
    std::int32_t cpuLevel = 0;
    // Special play's running count of steps fought over all its fights (the status panel shows
    // it as a time); the versus intro zeroes it when the play begins.
    std::int32_t specialCounter = 0;
    std::int32_t word3 = 0;
    std::int32_t lockWord = 0; // stored by the lock stage command
    std::int32_t netMatch = 0; // non-zero while an online match runs
    std::int32_t netWord = 0;
    // The stage the select screens chose for the next battle (a stage-table row).
    std::int32_t selectedStage = 0;
    std::int32_t roundWords1[ROUND_VALUE_COUNT] = {};
    std::int32_t roundWords2[ROUND_VALUE_COUNT] = {};
    // What the battle mode records for the result screens: each round's HP percentage of
    // side 0 and side 1 (rounds 0..8; the clock ratio is the round value), the rounds played
    // and, in special play, the steps fought.
    float roundHpPercent[2][ROUND_VALUE_COUNT] = {};
    std::int32_t roundsPlayed = 0;
    std::int32_t specialFightSteps = 0;
};

// The stash of the play settings around online matches.
struct PlayStash {
    std::uint8_t valid = 0;
    std::int32_t localSide = SIDE_NONE;
    std::int32_t playType = PLAY_TYPE_NONE;
    PlayerEntry entries[2];
};

// Whether a side occupies a play slot; nothing in this program activates one, so the slot
// operations answer false in normal play.
struct PlayerSlotFlags {
    bool active[2] = {};
    bool pending[2] = {};
};

// What the battle HUD shows of a side.
struct HudSnapshot {
    std::uint8_t mainCharaId = 0;
    std::uint8_t partnerCharaId = 0;
    std::uint8_t mainColourId = 0;
    std::uint8_t partnerColourId = 0;
    static constexpr int VALUE_COUNT = 10;
    // The main fighter's HP, recoverable-HP limit, HP maximum, gauges 1 to 3 each with its
    // maximum, and its hit counter (the hits of the combo it is taking).
    std::int16_t values[VALUE_COUNT] = {};
    std::uint8_t roundWins = 0;
    std::uint8_t stateBits[8] = {};
    std::uint8_t lastStateBit = 0; // bit 0
    std::uint8_t spare[3] = {};
};

class GameStatManager : public RObject {
public:
    GameStatManager();
    GameStatManager(const GameStatManager&) = delete;
    GameStatManager& operator=(const GameStatManager&) = delete;

    // Puts every field to its initial value and loads the default profile document; ready
    // once it has run.
    virtual void initialize();
    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

    // Where the state reads the save blocks (null: the standard access), the local time, and
    // the fighters behind object handles (null: none resolve).
    void setSaveBlocks(SaveBlockAccess* blocks);
    SaveBlockAccess& saveBlocks() const;
    void setClock(ProfileClock clock) { m_profileContext.clock = clock; }
    void setFighterLookup(FighterLookup lookup) { m_fighterLookup = lookup; }

    // What kind of play runs: 0 none, 1 attract demo, 2 story, 3 versus, 4 training, 5 special
    // one-round play, 6 ranked and 7 casual online match.
    std::int32_t playType() const { return m_playType; }
    void setPlayType(std::int32_t type) { m_playType = type; }
    std::int32_t localSide() const { return m_localSide; }
    void setLocalSide(std::int32_t side) { m_localSide = side; }

    // Sides are 0 or 1 (another side is a caller error; it is treated as side 0).
    // A side joins: its entry and its profile are reset, then its button map is applied.
    void joinSide(std::int32_t side);
    bool isSideJoined(std::int32_t side) const;
    // Set when a second player asks to join a running arcade select; the screen clears it.
    bool joinRequest() const { return m_joinRequest != 0; }
    void setJoinRequest(bool requested) { m_joinRequest = requested ? 1 : 0; }
    void setSideJoined(std::int32_t side, bool joined);
    // Resets the side's live entry (side 1 also its profile) and marks it in use.
    void resetSide(std::int32_t side);
    void releaseSide(std::int32_t side);
    bool isSideInUse(std::int32_t side) const;
    // The live entry when it is active, else null.
    PlayerEntry* activeEntry(std::int32_t side);
    // The live entry whatever its state.
    PlayerEntry& entry(std::int32_t side);
    // In online play the side of this peer's room slot gets the first profile and the other
    // the second; offline side n gets profile n.
    PlayerProfile& profileOfSide(std::int32_t side);
    PlayerProfile& profile(int index);

    // When both sides hold the same device, only the local side reports it and the other side
    // reports 0; a shared "no device" stays no device for both. Side index 2 (SIDE_NONE) is the
    // device that started the game at the title.
    std::int16_t inputDeviceOfSide(std::int32_t side) const;
    std::int16_t inputDevice(std::int32_t side) const;
    void setInputDevice(std::int32_t side, std::int16_t device);

    // The profiles' play timestamps: a start while in play first ends that play with 2.
    void markPlayStart();
    void markPlayEnd(std::int32_t resultCode);
    bool inPlay() const { return m_inPlay != 0; }
    std::int32_t resultCode() const { return m_resultCode; }
    // 0 the side won, 1 it lost, 2 a draw (or no result).
    std::int32_t matchOutcomeFor(std::int32_t side) const;
    // Play type 5: the play's own difficulty; otherwise the system settings' option.
    std::int32_t cpuDifficulty() const;

    void setBothSideFlags();
    void clearBothSideFlags();
    void setSideFlag(std::int32_t side);
    void clearSideFlag(std::int32_t side);
    bool sideFlag(std::int32_t side) const;
    bool thirdFlag() const { return m_thirdFlag != 0; }

    std::uint32_t partnerFighterOfSide(std::int32_t side) const;
    // Fills the record from the side's entry and its main fighter; false for a side other than
    // 0 and 1, or when the main fighter's handle resolves to no fighter.
    bool hudSnapshotOfSide(HudSnapshot& record, std::int32_t side) const;

    void resetMatchState();
    MatchState& match() { return m_match; }
    const MatchState& match() const { return m_match; }

    // Step 0, last-result play type 0, the rows cleared and not built.
    void resetArcadeLadder();
    // The play type of the last settled match, which the ladder controller reads to decide
    // whether the ladder moves on; the result screens store it, a ladder reset clears it.
    std::int32_t lastResultPlayType() const { return m_lastResultPlayType; }
    void setLastResultPlayType(std::int32_t type) { m_lastResultPlayType = type; }
    // Builds the ladder of character id k from the first global generator.
    void buildArcadeLadder(std::int32_t characterId);
    bool ladderBuilt() const { return m_ladderBuilt != 0; }
    const ArcadeLadderStep& ladderStep(int index) const;
    std::int32_t arcadeStage() const { return m_arcadeStage; }
    void setArcadeStage(std::int32_t stage) { m_arcadeStage = stage; }
    // One step on, at most to step 12.
    void advanceArcadeStage();
    std::uint8_t ladderOption() const { return m_ladderOption; }

    // The side's round wins + 1, at most 255; answers the new count.
    std::int32_t addRoundWin(std::int32_t side);
    void resetBattleTallies();
    void setRoundValue(int round, float value);
    float roundValue(int round) const;
    // The mean of round values 0..n; 0 for n outside 0..8.
    float averageRoundValue(std::int32_t n) const;
    // The same, but with mode 2 or more an n of 9 or more averages all nine stored values.
    float averageRoundValueAll(std::int32_t n, std::int32_t mode) const;

    // Queues an unlock id unless its unlock bit is set already. Answers the id's place in the
    // queue, the count when it was already unlocked (nothing queued), or 220 when full.
    std::int32_t queueUnlock(std::int32_t id);
    std::int32_t unlockCount() const { return m_unlockCount; }
    std::int32_t unlockId(int index) const;
    // Takes the newest queued id; false when the queue is empty.
    bool takeNewestUnlock(std::int32_t& id);

    void resetTrainingPlayerSettings();
    // The shared training settings back to their defaults, and the non-local side's device to
    // none.
    void resetTrainingSettings();
    TrainingState& training() { return m_training; }
    const TrainingState& training() const { return m_training; }

    RVariant defaultProfileDocument() const { return m_profileContext.defaultDocument; }
    // After an online match that must count as a disconnect: the pending flag is disarmed and
    // the recorded disconnect stays.
    void keepPrechargedDisconnect();
    ProfileContext& profileContext() { return m_profileContext; }

    // True while an online match runs (the match state's net-match word is non-zero).
    bool isNetMatch() const { return m_match.netMatch != 0; }

    // The local play settings set aside around an online match started from a standby menu:
    // the play type, the local side and both live entries.
    void stashPlaySettings();
    void clearStashedPlaySettings();
    // Nothing without a valid stash. Puts the stashed local side back (each side keeps the
    // input device it had), rereads the first profile in normal mode, so that the daily play
    // bonus runs again, and restores the entries and the play type; the arcade ladder is reset.
    void restoreStashedPlaySettings();
    PlayStash& stash() { return m_stash; }
    PlayerSlotFlags& playerSlots() { return m_playerSlots; }

protected:
    // The default profile document (DEFAULT_PROFILE_DOCUMENT_PATH under the data root); null
    // when it is missing.
    virtual RVariant loadDefaultProfileDocument();

private:
    std::int32_t validSide(std::int32_t side) const { return side == 1 ? 1 : 0; }
    void resetProfile(PlayerProfile& profile);

    bool m_ready = false;
    std::uint8_t m_joined[2] = {};
    std::uint8_t m_joinRequest = 0;
    std::uint8_t m_inUse[2] = {};
    std::uint8_t m_inPlay = 0;
    std::int32_t m_resultCode = SIDE_NONE;
    PlayStash m_stash;
    std::int32_t m_playType = PLAY_TYPE_NONE;
    std::int32_t m_localSide = SIDE_NONE;
    PlayerEntry m_entries[2];
    ProfileContext m_profileContext;
    PlayerProfile m_profiles[2];
    std::int16_t m_inputDevices[2] = {INPUT_DEVICE_NONE, INPUT_DEVICE_NONE};
    std::int16_t m_spareDevices[2] = {0, INPUT_DEVICE_NONE};
    std::int16_t m_startingDevice = 0;
    std::uint16_t m_unlockCount = 0;
    std::int32_t m_unlockIds[UNLOCK_QUEUE_CAPACITY] = {};
    std::uint8_t m_sideFlags[2] = {1, 1};
    std::uint8_t m_thirdFlag = 0;
    MatchState m_match;
    std::uint8_t m_ladderBuilt = 0;
    ArcadeLadderStep m_ladder[ARCADE_LADDER_STEP_COUNT];
    std::int32_t m_arcadeStage = 0;
    std::int32_t m_lastResultPlayType = PLAY_TYPE_NONE;
    std::uint8_t m_ladderOption = 1;
    std::int32_t m_roundTallyHead = 0;
    float m_roundValues[ROUND_VALUE_COUNT] = {};
    TrainingState m_training;
    PlayerSlotFlags m_playerSlots;
    SaveBlockAccess* m_saveBlocks = nullptr;
    FighterLookup m_fighterLookup = nullptr;
};

std::int32_t otherSideCode(std::int32_t side);
// The first of the input manager's device slots 0..3 that holds an active input, else 0.
std::int32_t firstActiveInputDevice();
// Copies the device masks of action slots 0..13 from the side's device row of the game save
// into its entry's button map (slot 14 keeps its default); nothing for a side without a device
// or without an active entry.
void applyDeviceButtonConfig(GameStatManager& state, std::int32_t side);
// The record kind of a play type: 7 casual, 6 ranked, others offline; 9 stands for the play
// type of the game state.
std::int32_t matchRecordKind(const GameStatManager& state, std::int32_t playType);

// The play options by play type.
std::int32_t roundsOption(const GameStatManager& state);
// Rounds option 1 -> 2, 2 -> 3, 3 -> 4, 4 -> 5, anything else -> 1.
std::int32_t roundsToWinForOption(std::int32_t option);
std::int32_t roundsToWin(const GameStatManager& state);
std::int32_t roundTimeOption(const GameStatManager& state);
std::uint8_t streakThresholdOption(const GameStatManager& state);
std::uint8_t resultFlagOption(const GameStatManager& state);
// Ladder steps 2..9 are "STAGE 1".."STAGE 8"; other steps have no label.
std::u16string arcadeStageLabel(const GameStatManager& state);

// The play-slot counting on the bookkeeping block; false while the side holds no slot.
bool enterPlayerSlot(GameStatManager& state, std::int32_t side);
bool leavePlayerSlot(GameStatManager& state, std::int32_t side, bool quiet);
void resetPlayerSlots(GameStatManager& state);

// The value limited to the range between the bounds; when low is above high the two swap roles.
std::uint32_t clampValue(std::uint32_t value, std::uint32_t low, std::uint32_t high);
