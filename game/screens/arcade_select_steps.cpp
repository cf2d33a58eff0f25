// The arcade character select: its start, the screen's steps, the join request and what it
// stores.
#include <cstdio>

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/arcade_select_mode.h"
#include "game/screens/select_timer.h"

namespace {

// Dereferences the application and its state manager unchecked, so both must exist before any
// caller here runs.
GameStatManager& arcadeState() {
    return *GameApp::instance()->gameStatManagerInPlace();
}

constexpr std::int32_t ARCADE_OVERLAY_SHEET = 0;
constexpr std::int32_t ARCADE_OVERLAY_PRIORITY = 198;
constexpr float ARCADE_OVERLAY_FRAME = 13.0f;
constexpr float ARCADE_OVERLAY_SCALE_X = 20.5f;
constexpr float ARCADE_OVERLAY_SCALE_Y = 11.0f;
constexpr int ARCADE_OVERLAY_BLEND_MODE = 2;

} // namespace

// Also runs after a start that returned early, before createSelectPanelSide was reached, so the
// release has to cope with panels still at their initial values.
LGameMode_selectChara::~LGameMode_selectChara() {
    overlay.reset();
    for (SelectSide& side : sides)
        releaseSelectPanelSide(side.panel);
}

UserData* LGameMode_selectChara::panelProfile(int side) {
    return &arcadeState().profileOfSide(side).userData();
}

void LGameMode_selectChara::start() {
    GameApp& app = *GameApp::instance();
    GameStatManager& state = arcadeState();
    for (int r = 0; r < SELECT_GRID_ROWS; ++r)
        for (int c = 0; c < SELECT_GRID_COLUMNS; ++c)
            grid[r][c] = SELECT_GRID_TEMPLATE[r][c];
    // Has to follow the copy, which would otherwise put the template's value back. Only this
    // screen's own grid changes.
    grid[2][6].selectable = 1;
    reset(0);
    // Must come before the play-type switch: it gives both sides fresh values and would wipe the
    // active and decided marks set below.
    for (int side = 0; side < 2; ++side)
        sides[side] = SelectSide::startValues(side, side);
    // Any local side other than 1 counts as 0, so the value is a valid index for the two entries.
    // The input device is folded to 0 or 1 in the same way.
    const std::int32_t local = state.localSide() == 1 ? 1 : 0;
    localInputSlot = state.entry(local).inputDevice == 1 ? 1 : 0;
    // Indexed by input slot, not by local side: with local side 1 on input device 0, side 0
    // becomes active.
    sides[localInputSlot].active = 1;
    // Drops a request left from before the screen, which stepChooseArcade would otherwise take as
    // a join in its first step.
    state.setJoinRequest(false);

    switch (state.playType()) {
    case PLAY_TYPE_VERSUS:
        nextMode = GAMEMODE_SELECT_STAGE;
        for (int side = 0; side < 2; ++side) {
            SelectSide& s = sides[side];
            s.active = 1;
            const PlayerEntry& entry = state.entry(side);
            // Both characters must be set for a side to count as already chosen. An entry holding
            // 5 and 0 leaves the side active, and it chooses from the beginning.
            if (entry.characterIds[0] == 0 || entry.characterIds[1] == 0)
                continue;
            for (int which = 0; which < 2; ++which) {
                s.choices[which].characterId = entry.characterIds[which];
                s.choices[which].colour = entry.colourIds[which];
            }
            // Shown as already chosen: the side does not choose again.
            s.active = 0;
            s.decided = s.mainDecided = s.partnerDecided = 1;
        }
        break;
    case PLAY_TYPE_TRAINING:
        nextMode = GAMEMODE_SELECT_STAGE;
        // Training begins on slot 0 and side 0 whatever the device, undoing the activation made
        // before the switch. Side 1 stays out until applyArcadeRule joins it.
        localInputSlot = 0;
        sides[0].active = 1;
        sides[1].active = 0;
        break;
    default:
        nextMode = GAMEMODE_ARCADE_STGCTRL;
        break;
    }

    if (!buildLayers(ARCADE_LAYER_COUNT)) {
        // Without its pictures the screen cannot be played: it covers itself and goes back to
        // the main menu rather than resting in its parked step.
        reset(PARKED_STEP);
        app.fadeOut(1, 0.0f, 0.0f, 0.0f, 1.0f, 1, 0);
        app.requestMode(MAIN_MENU_MODE);
        return;
    }
    startOpeningLayers(11);
    overlay = RRef<LAnimeSprite>(
        new LAnimeSprite(app.uiAnimeData(ARCADE_OVERLAY_SHEET), 0, ARCADE_OVERLAY_PRIORITY));
    if (overlay) {
        overlay->setRow(0);
        overlay->setTime(ARCADE_OVERLAY_FRAME);
        overlay->applyFrame();
        overlay->setPosition(0.0f, 0.0f);
        overlay->setScale(ARCADE_OVERLAY_SCALE_X, ARCADE_OVERLAY_SCALE_Y);
        overlay->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        overlay->setBlendMode(ARCADE_OVERLAY_BLEND_MODE);
        overlay->setVisible(true);
    }
    for (SelectSide& s : sides)
        createSelectPanelSide(s.panel);
    app.fadeOut(1, 0.0f, 0.0f, 0.0f, 1.0f, 1, 0);
    for (int effect = 0; effect < 4; ++effect)
        app.captureUtil().stopEffect(effect);
}

// Runs one step body per call, unless updateHead answers false, in which case its own finished
// value is returned. Bodies write requestedStep and leave step alone. The path is 0, 1, choose,
// outro, store and cover; only the cover step answers true itself, after requesting the next mode.
bool LGameMode_selectChara::update() {
    bool finished = false;
    if (!updateHead(finished))
        return finished;
    GameApp& app = *GameApp::instance();
    switch (step) {
    case 0:
        if (app.isFading(0, 0))
            break;
        app.fadeIn(0, 30, 0);
        playBgm(SELECT_BGM);
        // Set and drawn here but lowered only in the choosing step, so the opening costs the
        // player no time.
        countdown = SELECT_TIMER_FRAMES;
        drawSelectTimer(sprites, countdown);
        sprites.startEffect(SELECT_TIMER_ONES_SLOT, SelectSpriteSlots::EFFECT_SLOW_FADE_IN);
        sprites.startEffect(SELECT_TIMER_TENS_SLOT, SelectSpriteSlots::EFFECT_SLOW_FADE_IN);
        frameCounter = 0;
        requestedStep = 1;
        break;
    case 1: {
        sprites.update();
        if (app.isFading(0, 0))
            break;
        LSsLayer* opening = layer(6);
        // An opening shorter than its cue frame would otherwise hold the screen for good.
        if (!opening || opening->currentFrame() >= 55.0f ||
            opening->playState() != LSsLayer::STATE_PLAYING) {
            playSe(SE_OPENING, false);
            pulsePhase = 0.0f;
            requestedStep = STEP_CHOOSE;
        }
        break;
    }
    case STEP_CHOOSE:
        // Runs before stepChooseArcade, so a join in this step puts the full time back after the
        // decrement. At zero the timer is neither lowered nor redrawn.
        if (countdown > 0) {
            --countdown;
            drawSelectTimer(sprites, countdown);
        }
        pulseOverlay();
        stepChooseArcade();
        // Comes after the sides' updates, so a side that becomes decided and idle in this step can
        // end the choosing in the same step.
        applyArcadeRule();
        sprites.update();
        break;
    case STEP_OUTRO:
        ++frameCounter;
        sprites.update();
        // applyArcadeRule zeroed the counter when it asked for this step, so the 41st pass is the
        // one that moves on.
        if (frameCounter > 40)
            requestedStep = STEP_STORE;
        break;
    case STEP_STORE:
        // Stored before the next mode is requested, so the entries already hold the choices when
        // that mode takes over.
        storeArcadeChoices();
        app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 30, 0);
        requestedStep = STEP_COVER_ARCADE;
        break;
    case STEP_COVER_ARCADE:
        sprites.update();
        if (app.isFading(0, 0))
            break;
        app.requestMode(nextMode);
        return true;
    default:
        break;
    }
    return false;
}

// The alpha follows a triangle: phase 0.3 gives 0.075, 0.5 the peak of 0.125, and 0.8 gives 0.05.
// Past 1 the phase restarts at exactly 0 and drops the excess. It advances even without an
// overlay.
void LGameMode_selectChara::pulseOverlay() {
    const float p = pulsePhase;
    if (overlay)
        overlay->setColor(1.0f, 1.0f, 1.0f, 0.25f * (p < 0.5f ? p : 1.0f - p));
    pulsePhase += PULSE_STEP;
    if (pulsePhase > 1.0f)
        pulsePhase = 0.0f;
}

// Side and input slot are separate because in training one player's slot can drive the other side
// as well. Setting active also keeps the training loop in applyArcadeRule from joining the side
// again while it stays active.
void LGameMode_selectChara::arcadeJoin(int side, std::int32_t slot) {
    SelectSide& s = sides[side];
    s.inputDevice = slot;
    s.active = 1;
    s.step = SelectSide::STATE_BEGIN;
}

void LGameMode_selectChara::stepChooseArcade() {
    GameStatManager& state = arcadeState();
    // The request is cleared as it is taken, so it joins one side once. The free side is 1 if side
    // 0 is active, otherwise 0, and it uses the slot of its own number. The destination becomes
    // stage select, the time restarts, and neither side is updated until the next step.
    if (state.joinRequest()) {
        nextMode = GAMEMODE_SELECT_STAGE;
        state.setJoinRequest(false);
        if (sides[0].active)
            arcadeJoin(1, 1);
        else
            arcadeJoin(0, 0);
        countdown = SELECT_TIMER_FRAMES;
        return;
    }
    const int first = state.localSide() != 0 ? 1 : 0;
    updateSide(first);
    updateSide(1 - first);
}

void LGameMode_selectChara::applyArcadeRule() {
    // A side shown as already chosen is decided from the start; it first reaches its idle state
    // (its cursors, portraits and panel shown), so that the screen does not leave before it
    // showed them.
    auto done = [&](int side) {
        return sides[side].decided && sides[side].step == SelectSide::STATE_IDLE;
    };
    const bool both = done(0) && done(1);
    switch (playType()) {
    case PLAY_TYPE_VERSUS:
        if (both) {
            frameCounter = 0;
            requestedStep = STEP_OUTRO;
        }
        break;
    case PLAY_TYPE_TRAINING:
        if (both) {
            frameCounter = 0;
            requestedStep = STEP_OUTRO;
        }
        // An inactive side joins in one of two ways. Once the other side is decided, the local
        // player's slot takes it over, so one player can pick both; before that, START on the
        // side's own input lets a second player in. With side 0 still choosing, START on input 1
        // joins side 1 with slot 1.
        for (int side = 1; side >= 0; --side) {
            if (sides[side].active)
                continue;
            if (sides[1 - side].decided)
                arcadeJoin(side, localInputSlot);
            else if (isInputPressed(side, START))
                arcadeJoin(side, side);
        }
        break;
    default:
        // One finished side is enough here, whereas versus and training wait for both.
        if (done(0) || done(1)) {
            frameCounter = 0;
            requestedStep = STEP_OUTRO;
        }
        break;
    }
}

// Story writes only the local side's entry, versus and training write both, and for other play
// types nothing is stored here.
void LGameMode_selectChara::storeArcadeChoices() {
    GameStatManager& state = arcadeState();
    const std::int32_t type = state.playType();
    if (type == PLAY_TYPE_STORY) {
        const int local = state.localSide() == 1 ? 1 : 0;
        storeEntry(local, state.entry(local).optionValue());
    } else if (type == PLAY_TYPE_VERSUS || type == PLAY_TYPE_TRAINING) {
        for (int side = 0; side < 2; ++side)
            storeEntry(side, state.entry(side).optionValue());
    }
}
