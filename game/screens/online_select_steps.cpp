// The online character select: its start with and without a room status, the screen's steps,
// the waits for the connection and what both machines store.
#include <cstdio>

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/app/save_data.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_select_mode.h"
#include "game/screens/online_select_records.h"
#include "game/screens/select_timer.h"
#include "game/screens/sub_mode_pause_menu_select_chara.h"

namespace {

// Takes the select from its set-up to the next mode, with online() deciding at each fork between
// the networked path and the consumer one. start() fills the choices and attaches the member
// callback, and update() looks for a broken session before runOnlineStep() handles the current
// step. Handlers move on by setting requestedStep. The peer's picks enter at three points: as
// defaults at the start, as shown values on member events, and as final values just before
// storing. Waits on the connection share one counter, which is zeroed before a new wait begins.
GameStatManager& onlineState() {
    return *GameApp::instance()->gameStatManagerInPlace();
}

constexpr char16_t CONNECTION_ERROR[] = u"Conection Error.";

} // namespace

LGameMode_CS_onlineMode_selectChara::~LGameMode_CS_onlineMode_selectChara() {
    // The callback holds a plain pointer to this object and writes into sides, so it has to go
    // before they do. finish() detaches it too, which makes this a repeat after a normal exit.
    detachMemberEventCallback(memberEvents);
    for (SelectSide& side : sides)
        releaseSelectPanelSide(side.panel);
}

void LGameMode_CS_onlineMode_selectChara::finish() {
    detachMemberEventCallback(memberEvents);
}

UserData* LGameMode_CS_onlineMode_selectChara::panelProfile(int side) {
    return &onlineState().profileOfSide(side).userData();
}

// Gives 0 without a session or its data, which waitForState() treats as a state not yet reached.
std::int32_t LGameMode_CS_onlineMode_selectChara::connectionState() const {
    NetPlaySession* session = NetPlaySession::instance();
    const RRef<NetComData2> comData = session ? session->netComData() : nullptr;
    return comData ? comData->getState() : 0;
}

void LGameMode_CS_onlineMode_selectChara::start() {
    GameApp& app = *GameApp::instance();
    NetPlaySession* session = NetPlaySession::instance();
    // Taken once here; online() depends on it for the rest of the screen's life.
    status = session ? session->netPlayStatus() : nullptr;
    panelOnOpenMain = false;
    if (online())
        startOnline();
    else
        startChoosing();
    // Online this is only a placeholder: step 0 sets the timer again when the fade-in starts.
    countdown = OFFLINE_COUNTDOWN;
    // Must follow the filling of the choices. Shown values equal to the chosen ones keep the
    // peer's cursor still until its first event.
    for (SelectSide& s : sides)
        for (SelectChoice& choice : s.choices) {
            choice.shownId = choice.characterId;
            choice.shownColour = choice.colour;
        }
    // On failure neither the panels nor the member callback are set up.
    if (!buildLayers(LAYER_COUNT)) {
        failOnMissingData();
        return;
    }
    startFixedLayers();
    for (SelectSide& s : sides)
        createSelectPanelSide(s.panel);
    app.fadeOut(1, 0.0f, 0.0f, 0.0f, 1.0f, 1, 0);
    for (int effect = 0; effect < 4; ++effect)
        app.captureUtil().stopEffect(effect);
    // Attached last, when the choices an event writes to have their starting values.
    if (online())
        attachMemberEventCallback(memberEvents, status, &memberEventCallback, this);
}

void LGameMode_CS_onlineMode_selectChara::failOnMissingData() {
    GameApp& app = *GameApp::instance();
    app.fadeOut(1, 0.0f, 0.0f, 0.0f, 1.0f, 1, 0);
    // Online the session must be left first, through the 9000 steps; offline the main menu can be
    // requested at once.
    if (online()) {
        // The match cannot be chosen for: leave the session the way a broken one is left.
        reset(STEP_LEAVE_SESSION);
        return;
    }
    reset(PARKED_STEP);
    app.requestMode(MAIN_MENU_MODE);
}

void LGameMode_CS_onlineMode_selectChara::startOnline() {
    GameStatManager& state = onlineState();
    netSyncGlueState().waitCounter = 0;
    {
        const kq::platform::RecursiveLock hold(status->lock());
        ownSlot = status->ownSlot();
    }
    // Slot 0 faces side 1 and slot 1 faces side 0. For another slot the 2 means no peer side, and
    // peer work is skipped wherever it is tested.
    peerSide = ownSlot == 0 ? 1 : ownSlot == 1 ? 0 : 2;
    // Read before setLocalSide() changes the local side, so the player keeps the same pad when the
    // slot puts them on the other side.
    const std::int16_t device = state.inputDeviceOfSide(state.localSide());
    const std::int32_t own = ownSlot == 1 ? 1 : 0;
    state.setLocalSide(own);
    state.setInputDevice(own, device);
    applyDeviceButtonConfig(state, own);
    if (peerSide < 2) {
        // No pad of this machine belongs to the peer's side.
        state.setInputDevice(peerSide, NO_DEVICE);
        UserData& peer = state.profileOfSide(peerSide).userData();
        NetPlaySession* session = NetPlaySession::instance();
        session->applyPeerProfile(state.playType() == PLAY_TYPE_CASUAL, peerSide, peer);
        // The name is copied under the lock and set after its release. It stays empty when the
        // peer has no record.
        std::u16string name;
        {
            const kq::platform::RecursiveLock hold(status->lock());
            if (const NetMemberRecord* record = status->peerRecord())
                name = status->getMemberName(record->memberId);
        }
        peer.setName(name);
        peer.setPlayerNameChanged(true);
    }
    startChoosing();
    localInputDevice = device;
    const std::int32_t type = state.playType();
    // Other play types keep what startChoosing() prepared.
    if (type != PLAY_TYPE_RANKED && type != PLAY_TYPE_CASUAL)
        return;
    onePlayerPicksBoth = 0;
    for (int side = 0; side < 2; ++side)
        sides[side].active = 1;
    // Laid over the defaults from startChoosing(), so it has to come after that call.
    if (peerSide < 2)
        peerDefaults(peerSide);
    // The bytes are main id, partner id, main colour, partner colour. Both ids must be non-zero,
    // otherwise neither saved pick is used.
    const std::uint8_t* record = playData().onlineSelections[0];
    if (record[0] != 0 && record[1] != 0) {
        for (int which = 0; which < 2; ++which) {
            // The byte is unsigned, so only the top needs a limit: a stored 7 becomes 3.
            const std::int32_t colour = record[2 + which] > 3 ? 3 : record[2 + which];
            const CellSearch found = findCell(record[which]);
            if (found.found)
                sides[own].choices[which] =
                    SelectChoice{found.row, found.column, record[which], colour};
        }
    }
}

void LGameMode_CS_onlineMode_selectChara::peerDefaults(int side) {
    // Works on copies because an id may only enter the choices together with its row and column.
    // Refused values keep the copy's old pick, and a zero for either character leaves both choices
    // alone. updatePeerSide() calls this again after defaults(), which would otherwise have the
    // last word.
    SelectChoice taken[2] = {sides[side].choices[0], sides[side].choices[1]};
    if (!takePeerChoices(*status, taken, true))
        return;
    for (int which = 0; which < 2; ++which) {
        const CellSearch found = findCell(taken[which].characterId);
        if (found.found && taken[which].characterId != 0)
            sides[side].choices[which] = SelectChoice{
                found.row, found.column, taken[which].characterId, taken[which].colour};
    }
}

// Replaces ids and colours but not the cursor cells, which is enough for storing. Unlike
// peerDefaults(), a valid main is taken even if the partner is not.
void LGameMode_CS_onlineMode_selectChara::takePeerRecord(int side) {
    takePeerChoices(*status, sides[side].choices, false);
}

void LGameMode_CS_onlineMode_selectChara::memberEventCallback(void* context,
                                                              const RRef<NetPlayStatus2>& status,
                                                              std::int64_t /*memberId*/,
                                                              std::int32_t /*message*/) {
    // The context is the this pointer given when the callback was attached.
    if (context)
        static_cast<LGameMode_CS_onlineMode_selectChara*>(context)->onMemberEvent(status);
}

void LGameMode_CS_onlineMode_selectChara::onMemberEvent(const RRef<NetPlayStatus2>& room) {
    if (!room || peerSide > 1)
        return;
    // Only the shown values change here; updatePeerSide() carries them into the cursor and the
    // choices on later updates. The peer's settings are applied only if its record was among the
    // members.
    if (!takeShownSelections(*room, peerSide, sides[peerSide].choices))
        return;
    if (NetPlaySession* session = NetPlaySession::instance())
        session->applyPeerCharacterSettings(peerSide,
                                            onlineState().profileOfSide(peerSide).userData());
}

bool LGameMode_CS_onlineMode_selectChara::update() {
    bool finished = false;
    // updateHead() can end the update by itself, and then its own answer is returned.
    if (!updateHead(finished))
        return finished;
    // Steps 9000 to 9002 are left out because they already leave a session; testing them too would
    // start the leaving over and open the dialog again.
    if (online() && (step < STEP_LEAVE_SESSION || step > STEP_TO_ONLINE_TOP) &&
        isOnlineSessionBroken()) {
        // Member events must not change the choices any more while the session is being left.
        detachMemberEventCallback(memberEvents);
        openMessageDialog(0, CONNECTION_ERROR, ERROR_MESSAGE_STEPS);
        requestedStep = STEP_LEAVE_SESSION;
        return false;
    }
    return runOnlineStep();
}

// True once the state is beyond passed: with 18, state 18 still waits and 19 goes through. While
// waiting, the local step is sent again on each update, as decided or as still selecting.
bool LGameMode_CS_onlineMode_selectChara::waitForState(std::int32_t passed, bool sendDecided) {
    if (tickNetWaitTimeout())
        return false; // the session is now failed: the next update takes the error path
    const std::int32_t state = connectionState();
    if (state <= passed) {
        NetPlaySession* session = NetPlaySession::instance();
        if (session && sendDecided)
            session->setLocalStepCharaDecided();
        else if (session)
            session->setLocalStepCharaSelect();
        return false;
    }
    return true;
}

bool LGameMode_CS_onlineMode_selectChara::runOnlineStep() {
    GameApp& app = *GameApp::instance();
    switch (step) {
    case 0:
        if (app.isFading(0, 0))
            break;
        // The wait for the connection begins in step 1 and should count from zero.
        netSyncGlueState().waitCounter = 0;
        if (online() && connectionState() <= STATE_ENTERED)
            NetPlaySession::instance()->setLocalStepCharaSelect();
        app.fadeIn(0, 30, 0);
        playBgm(SELECT_BGM);
        countdown = online() ? SELECT_TIMER_FRAMES : OFFLINE_COUNTDOWN;
        if (online()) {
            drawSelectTimer(sprites, countdown);
            sprites.startEffect(SELECT_TIMER_ONES_SLOT, SelectSpriteSlots::EFFECT_SLOW_FADE_IN);
            sprites.startEffect(SELECT_TIMER_TENS_SLOT, SelectSpriteSlots::EFFECT_SLOW_FADE_IN);
        }
        frameCounter = 0;
        requestedStep = 1;
        break;
    case 1:
        // The countdown does not run during this wait, so a slow connection costs the player no
        // choosing time.
        if (online() && !waitForState(STATE_ENTERED, false)) {
            sprites.update();
            break;
        }
        if (online())
            drawSelectTimer(sprites, countdown);
        return runStep(); // the consumer's step 1: the sprite slots, the fade, the opening
    case STEP_CHOOSE:
        stepChooseOnline();
        break;
    case STEP_OUTRO:
        ++frameCounter;
        sprites.update();
        // The counter is zeroed when both sides are decided, so the outro lasts 41 updates.
        if (frameCounter > 40) {
            netSyncGlueState().waitCounter = 0;
            requestedStep = STEP_STORE;
        }
        break;
    case STEP_STORE:
        // Two gates: the state must be past 19 and then at least 21, so at 20 this machine still
        // waits although its own decision has gone through.
        if (online()) {
            if (!waitForState(STATE_DECIDED, true))
                break;
            if (connectionState() < STATE_BOTH_DECIDED)
                break;
            // Read after both gates, so what is stored is the peer's decided record and not the
            // last picks mirrored on screen.
            if (peerSide < 2)
                takePeerRecord(peerSide);
        }
        storeOnlineChoices();
        requestedStep = STEP_DIFFICULTY;
        break;
    case STEP_DIFFICULTY:
        // An online match passes over the difficulty choice even if it is pending.
        if (difficultySelectPending && !online()) {
            return runStep();
        }
        requestedStep = STEP_STAGE;
        break;
    case STEP_STAGE_RESULT:
        // Online goes straight to the cover step, without the consumer's handling of the stage
        // result.
        if (online()) {
            requestedStep = STEP_COVER;
            break;
        }
        return runStep();
    case STEP_LEAVE: {
        if (app.isFading(0, 0))
            break;
        const std::int32_t type = playType();
        app.requestMode(type == PLAY_TYPE_STORY || type == PLAY_TYPE_SPECIAL
                            ? GAMEMODE_ARCADE_STGCTRL
                            : GAMEMODE_CS_ONLINE_HARIAI);
        return true;
    }
    // Leaving is asked for on every update until the session counts as closed.
    case STEP_LEAVE_SESSION:
        leaveNetSession();
        if (isNetSessionClosed())
            requestedStep = STEP_WAIT_CLOSED;
        break;
    case STEP_WAIT_CLOSED: {
        const std::int32_t closed = waitNetSessionClosed();
        // Other results keep the step, so the fade starts only after the wait has ended.
        if (closed == 1 || closed == 3) {
            app.fadeOutBlack(1, 30);
            requestedStep = STEP_TO_ONLINE_TOP;
        }
        break;
    }
    case STEP_TO_ONLINE_TOP:
        if (app.isFading(0, 0))
            break;
        app.requestMode(GAMEMODE_CS_ONLINE_TOP);
        return true;
    default:
        return runStep();
    }
    return false;
}

void LGameMode_CS_onlineMode_selectChara::stepChooseOnline() {
    // Counted before the sides are updated, so the update that reaches 0 already forces their
    // choices. It stops at 0.
    if (online() && countdown > 0) {
        --countdown;
        drawSelectTimer(sprites, countdown);
    }
    const std::int32_t local = localSide();
    // Side 1 goes first when the local side is 1 or 2, otherwise side 0. With a local side of 0 or
    // 1 the player's own side is thus handled before the other.
    const int first = local == 1 || local == 2 ? 1 : 0;
    updateSide(first);
    updateSide(1 - first);
    const std::int32_t type = playType();
    if (type == PLAY_TYPE_RANKED || type == PLAY_TYPE_CASUAL) {
        // Both sides must be decided; one finished player waits here while the other keeps
        // choosing.
        if (sides[0].decided && sides[1].decided) {
            frameCounter = 0;
            requestedStep = STEP_OUTRO;
        }
    } else {
        applyPlayTypeRule();
    }
    sprites.update();
    // There is no pause online, where the peer's machine would go on regardless.
    if (!online())
        pauseCheckOnline();
}

void LGameMode_CS_onlineMode_selectChara::pauseCheckOnline() {
    GameStatManager& state = onlineState();
    for (int side = 0; side < 2; ++side) {
        const SelectSide& s = sides[side];
        if (!s.active || s.decided || !pressed(side, START))
            continue;
        // Options of every side in play are written to the entries before the menu opens, not only
        // those of the side that pressed.
        for (int other = 0; other < 2; ++other)
            if (sides[other].active)
                state.entry(other).setOptionValue(sides[other].option);
        const std::int32_t character =
            state.inputDeviceOfSide(side) == NO_DEVICE ? 0 : s.choices[0].characterId;
        GameApp::instance()->pushSubMode(
            new LSubMode_pauseMenu_selectChara(s.inputDevice, character));
        requestedStep = STEP_PAUSED;
        // One menu at a time: if both press together, side 0 gets it.
        return;
    }
}

void LGameMode_CS_onlineMode_selectChara::storeOnlineChoices() {
    GameStatManager& state = onlineState();
    const std::int32_t type = state.playType();
    if (type == PLAY_TYPE_TRAINING || type == PLAY_TYPE_VERSUS) {
        for (int side = 0; side < 2; ++side) {
            const auto values = storeEntry(side, sides[side].option != 0 ? 1 : 0);
            // A side without a pad was not chosen by a player here, so its picks are not
            // remembered.
            if (state.inputDeviceOfSide(side) != NO_DEVICE)
                rememberChoice(0, values);
        }
        stageSelectPending = 1;
        // The difficulty is asked only in versus play with one player picking both sides.
        difficultySelectPending = type == PLAY_TYPE_VERSUS && onePlayerPicksBoth ? 1 : 0;
        return;
    }
    if (type != PLAY_TYPE_RANKED && type != PLAY_TYPE_CASUAL) {
        storeChoices();
        return;
    }
    // Empty picks get fixed characters, 4 as main and 3 as partner. This precedes the clash rule
    // so that filled-in characters are compared as well; two empty mains in colour 0 end as
    // character 4 in colours 0 and 1.
    for (SelectSide& s : sides) {
        if (s.choices[0].characterId == 0)
            s.choices[0].characterId = 4;
        if (s.choices[1].characterId == 0)
            s.choices[1].characterId = 3;
    }
    // Both machines settle a clash alike: side 1 gives way to side 0, whichever machine this is.
    settleOnlineColourClash(sides[0].choices, sides[1].choices);
    const int own = state.localSide() == 1 ? 1 : 0;
    for (int side = 0; side < 2; ++side) {
        const auto values = storeEntry(side, sides[side].option != 0 ? 1 : 0);
        // Only this player's picks are remembered; the peer's are stored for the match alone.
        if (side == own)
            rememberChoice(0, values);
    }
    stageSelectPending = 1;
    difficultySelectPending = 0;
}
