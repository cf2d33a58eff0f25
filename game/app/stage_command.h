// The stage commands: the slow steps of building a fight (fades, the battle lock, the round
// announcements, the stage scene, the fighters), run one after another from the application's
// queue, each over as many logic steps as it needs.
#pragma once

#include <cstddef>
#include <cstdint>

// One queued command. Commands live on the main heap (heap 0); a new-expression yields null,
// constructing nothing, when the heap is exhausted. The queue destroys a command in the run in
// which it reports done, or unrun when it is cleared.
class LCmd {
public:
    LCmd() = default;
    virtual ~LCmd() = default;
    LCmd(const LCmd&) = delete;
    LCmd& operator=(const LCmd&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    virtual bool isDone() const { return m_done; }
    // One run of the command, once per queue run while it is the oldest and not done.
    virtual void execute() {}
    // The kind's type number; 0 for the base.
    virtual std::int32_t typeId() const { return 0; }

protected:
    bool m_done = false;
};

// Starts a fade-out and completes in its first run; nothing waits for the fade.
class LCmd_FADEOUT final : public LCmd {
public:
    static constexpr std::int32_t TYPE_ID = 2;
    LCmd_FADEOUT(std::int32_t screen, float r, float g, float b, float a, std::int32_t frames,
                 std::int32_t layer);
    void execute() override;
    std::int32_t typeId() const override { return TYPE_ID; }

private:
    std::int32_t m_screen; // 1 = every screen
    float m_colour[4];
    std::int32_t m_frames;
    std::int32_t m_layer;
};

// Starts a fade-in and completes in its first run.
class LCmd_FADEIN final : public LCmd {
public:
    static constexpr std::int32_t TYPE_ID = 3;
    LCmd_FADEIN(std::int32_t screen, std::int32_t frames, std::int32_t layer);
    void execute() override;
    std::int32_t typeId() const override { return TYPE_ID; }

private:
    std::int32_t m_screen;
    std::int32_t m_frames;
    std::int32_t m_layer; // 0, 1, or -1 for both
};

// Stores its value into the game state's battle lock word and completes in its first run.
class LCmd_CHANGE_LOCK final : public LCmd {
public:
    static constexpr std::int32_t TYPE_ID = 4;
    explicit LCmd_CHANGE_LOCK(std::int32_t value) : m_value(value) {}
    void execute() override;
    std::int32_t typeId() const override { return TYPE_ID; }

private:
    std::int32_t m_value;
};

// What a round announcement shows: the animation on the battle mode's announcement layer and
// the sound effect of its first run (-1: none), how many steps it stays, and whether it then
// waits for a button.
struct QuestMessageRow {
    std::int32_t animation;
    std::int32_t soundEffect;
    std::int32_t displayFrames;
    bool waitsForButton;
};

constexpr std::int32_t QUEST_MESSAGE_TYPE_COUNT = 26;
// The row of a message type 0..25; null for any other type.
const QuestMessageRow* questMessageRow(std::int32_t type);

// A round announcement. Run 1 shows it, the following display-frames + 1 runs count it down,
// and the next run completes it, or, for a button-waiting type, waits until button bit 0x02 or
// 0x04 is pressed on input slot 0 (slot 7 while a sub-mode is open).
class LCmd_SHOW_QUEST_MESSAGE final : public LCmd {
public:
    static constexpr std::int32_t TYPE_ID = 5;
    static constexpr std::int32_t STEP_SHOW = 0;
    static constexpr std::int32_t STEP_COUNT_DOWN = 1;
    static constexpr std::int32_t STEP_FINISH = 100;
    static constexpr std::uint32_t CONFIRM_BUTTONS = 0x02 | 0x04;

    // Takes the display frames and the button wait from the type's row; a type without a row
    // shows nothing, waits for nothing and stays 0 frames.
    explicit LCmd_SHOW_QUEST_MESSAGE(std::int32_t messageType);
    void execute() override;
    std::int32_t typeId() const override { return TYPE_ID; }

    std::int32_t step() const { return m_step; }
    std::int32_t messageType() const { return m_messageType; }
    std::int32_t displayFrames() const { return m_displayFrames; }
    bool waitsForButton() const { return m_buttonWait; }

private:
    void show();
    bool confirmPressed() const;

    std::int32_t m_step = STEP_SHOW;
    std::int32_t m_countdown = 0;
    std::int32_t m_messageType;
    bool m_buttonWait = false;
    std::int32_t m_displayFrames = 0;
};

// Starts loading the stage scene of a stage-table row and completes in its second run; the
// battle mode asks the stage manager itself when the scene is ready. Without stage bounds it
// completes at once without effect.
class LCmd_CHANGE_MAP final : public LCmd {
public:
    static constexpr std::int32_t TYPE_ID = 7;
    explicit LCmd_CHANGE_MAP(std::int32_t mapId) : m_mapId(mapId) {}
    void execute() override;
    std::int32_t typeId() const override { return TYPE_ID; }

    std::int32_t step() const { return m_step; }
    std::int32_t mapId() const { return m_mapId; }

private:
    std::int32_t m_step = 0;
    std::int32_t m_mapId;
};

// Creates the fighters of both sides. Its first runs wait out the graphics system's frame
// latency, each ending its frame's logic steps; with a latency of 1 the fighters are created in
// the third run. Without stage bounds it completes without effect.
class LCmd_CREATE_STAGE_PLAYER_CHARA final : public LCmd {
public:
    static constexpr std::int32_t TYPE_ID = 8;
    static constexpr std::int32_t STEP_START = 0;
    static constexpr std::int32_t STEP_CREATE = 100;

    void execute() override;
    std::int32_t typeId() const override { return TYPE_ID; }

    std::int32_t step() const { return m_step; }
    std::int32_t waitCounter() const { return m_waitCounter; }

private:
    std::int32_t m_step = STEP_START;
    std::int32_t m_waitCounter = 0;
};

// Creates the fighters as the fighter-creation command does once its wait is over (the
// fighters of an earlier creation are released first).
void createStagePlayerCharacters();

// The creators: each allocates the command, fills it and inserts it at the front of the
// application's queue. False, and nothing queued, when there is no application or the main
// heap is exhausted.
// A fade-out of every screen to the colour over 5 steps on fade layer 1.
bool queueFadeOutCommand(float r, float g, float b, float a);
// A fade-in of every screen over 30 steps on the layer (0, 1 or -1 for both).
bool queueFadeInCommand(std::int32_t layer);
bool queueChangeLockCommand(std::int32_t value);
// Also false, and nothing queued, for a message type outside 0..25.
bool queueShowQuestMessageCommand(std::int32_t messageType);
// A map id outside the stage table is queued; its command loads nothing.
bool queueChangeMapCommand(std::int32_t mapId);
bool queueCreateStagePlayerCharaCommand();

// What plays the announcements' sound effects (playSe's form); tests install a recorder. Null
// restores playSe.
using StageCommandSoundFunc = int (*)(std::int32_t id, bool loop);
void setStageCommandSoundFunc(StageCommandSoundFunc func);
