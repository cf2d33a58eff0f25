// The checks that run before the battle mode's step body in every logic step: a lost
// connection, the interruptible points, the attract demo's refill, the post-knock-out lock and
// the round-end detection.
#include "game/screens/battle_mode.h"

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/app/stage_command.h"
#include "game/battle/character.h"
#include "game/battle/character_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/netplay/net_play_session.h"

namespace {

// While steps 4 to 7 are requested, the mode can be left only once the loader has settled; steps 8
// to 24 can be left at once.
constexpr std::int32_t FIRST_LOADER_STEP = 4;
constexpr std::int32_t LAST_LOADER_STEP = 7;
constexpr std::int32_t LAST_INTERRUPTIBLE_STEP = 24;
constexpr std::int32_t LEAVE_FADE_STEP = 25;
constexpr std::int32_t LEAVE_SESSION_STEP = 29;
constexpr std::int32_t FIGHT_STEP = 13;
constexpr std::int32_t TIME_UP_MESSAGE = 23;
constexpr std::int32_t KNOCK_OUT_MESSAGE = 25;
constexpr std::int32_t KNOCK_OUT_WAIT = 90;
// detectRoundEnd sets this after the countdown check of the same update, so the delay runs 3, 2,
// 1, 0 and the lock is queued three updates after the knock-out.
constexpr std::int16_t LOCK_DELAY_STEPS = 3;
constexpr std::int32_t LOCK_ROUND_OVER = 2;
// The camera's look at a single fallen fighter.
constexpr float FALLEN_OFFSET_Y = -0.3f;
constexpr float FALLEN_ZOOM = 1.3f;
constexpr std::uint16_t FALLEN_EVENT_FRAMES = 120;
constexpr std::uint16_t FALLEN_ZOOM_STEPS = 10;

} // namespace

// update() calls this before it looks at waitFrames, so these checks and the lock countdown go on
// while the step body is held back. Their order matters: the demo's refill must come before the
// round-end detection, which reads the refilled values.
void LGameMode_stage::runGuardChecks() {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    // 1. A session that can no longer be used: one message box, then the leave at the next
    // interruptible point.
    if (isOnlineSessionBroken() && requestedStep < LEAVE_FADE_STEP && !connectionErrorShown) {
        // This both keeps the box from opening again and makes the check below choose step 29
        // instead of 25.
        connectionErrorShown = true;
        if (NetPlaySession* session = NetPlaySession::instance())
            session->clearNetStatusCallbackB();
        openMessageDialog(0, u"Conection Error.", CONNECTION_ERROR_FRAMES);
    }
    // 2. While the loader works the mode cannot be left; from the set-up of a round on it can.
    const RRef<CharacterLoader> loader = app->characterLoader();
    // A missing loader counts as settled, and so does a failed one even if it still reports busy;
    // otherwise a failed load could not be left.
    const bool loaderSettled = !loader || !loader->busy() || loader->failed();
    const bool interruptible =
        (requestedStep >= FIRST_LOADER_STEP && requestedStep <= LAST_LOADER_STEP &&
         loaderSettled) ||
        (requestedStep > LAST_LOADER_STEP && requestedStep <= LAST_INTERRUPTIBLE_STEP);
    if (requestedStep < LEAVE_FADE_STEP && interruptible) {
        // The connection error is tested first, so it decides the way out even when the mode is
        // finishing as well.
        if (connectionErrorShown)
            forceStep(LEAVE_SESSION_STEP);
        else if (finishing())
            forceStep(LEAVE_FADE_STEP);
    }
    // 3, 4. The attract demo's fighters never fall and its clock never runs.
    GameStatManager* s = state();
    const RRef<ObjectManager> objects = app->objectManager();
    if (s && s->playType() == PLAY_TYPE_DEMO && objects) {
        for (const std::uint32_t handle : objects->playerHandles()) {
            if (LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle))) {
                fighter->hp = fighter->hpMax;
                // The knock-out test reads hpRecoverLimit, not hp, so refilling hp alone would not
                // keep the fighter standing.
                fighter->hpRecoverLimit = fighter->hpMax;
            }
        }
        clockRunning = false;
    }
    // 5. The lock a few steps after a knock-out.
    if (lockDelay > 0 && !finishing()) {
        if (--lockDelay == 0) {
            queueChangeLockCommand(LOCK_ROUND_OVER);
            if (objects)
                objects->freezeAll();
        }
    }
    // 6.
    if (!roundOver && !finishing())
        detectRoundEnd();
}

void LGameMode_stage::detectRoundEnd() {
    GameApp* app = GameApp::instance();
    const RRef<ObjectManager> objects = app ? app->objectManager() : nullptr;
    // Once roundOver is set this method is no longer called, so the deciding result stays in
    // frameResult, where requestPause reads it to refuse a pause.
    frameResult = FRAME_NONE;
    LCharacter* fallen = nullptr;
    int fallenCount = 0;
    bool finishingBlow = false;
    if (requestedStep == FIGHT_STEP && roundState == ROUND_FIGHTING && objects) {
        // Time up is set before the fighters are looked at, so a knock-out in the same step
        // replaces it.
        if (roundTimer <= 0)
            frameResult = FRAME_TIME_UP;
        for (const std::uint32_t handle : objects->playerHandles()) {
            LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
            if (!fighter)
                continue;
            if (fighter->side < 2) {
                BattleSideRecord& record = sideRecords[fighter->side];
                // The gauges are copied in each fighting step, including the deciding one, so the
                // record ends with their values at the decision.
                record.gauges[0] = fighter->gauge1;
                record.gauges[1] = fighter->gauge2;
                record.gauges[2] = fighter->gauge3;
            }
            if (fighter->hpRecoverLimit <= 0) {
                frameResult = FRAME_KNOCK_OUT;
                // With two fallen this keeps only the last one, so it is used only when
                // fallenCount is 1.
                fallen = fighter;
                ++fallenCount;
                finishingBlow =
                    finishingBlow || (fighter->fighterFlags & LCharacter::FIGHTER_FINISHED_BY_HIT);
            }
        }
    }
    if (frameResult == FRAME_NONE)
        return;
    // A result is set only inside the block that tested objects, so both app and objects are
    // non-null from here on.
    for (const std::uint32_t handle : objects->playerHandles())
        if (LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle)))
            fighter->eventFlags |= LCharacter::EVENT_NO_DAMAGE;
    stopRecording();
    hideRecordingIndicator();
    // A double knock-out has no single fighter to look at, so the camera event is left out.
    if (frameResult == FRAME_KNOCK_OUT && fallenCount == 1) {
        if (const RRef<EventCamera> camera = app->eventCamera())
            camera->startEvent(fallen->handle, Vec3{0.0f, FALLEN_OFFSET_Y, 0.0f}, FALLEN_ZOOM_STEPS,
                               FALLEN_EVENT_FRAMES, FALLEN_ZOOM);
    }
    if (frameResult == FRAME_TIME_UP) {
        roundOver = true;
        // Time up queues the lock at once and returns, without the knock-out's wait, delay or
        // finish effect.
        queueChangeLockCommand(LOCK_ROUND_OVER);
        queueShowQuestMessageCommand(TIME_UP_MESSAGE);
        return;
    }
    clockRunning = false;
    waitAtLeast(KNOCK_OUT_WAIT);
    lockDelay = LOCK_DELAY_STEPS;
    roundOver = true;
    queueShowQuestMessageCommand(KNOCK_OUT_MESSAGE);
    if (finishingBlow)
        showFinishEffect();
}
