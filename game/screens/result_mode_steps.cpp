// The result screens' steps: the fades, the winner page and the second page with their skips,
// the continue prompt and its countdown, and the way on by the result kind.
#include <algorithm>

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/result_mode.h"

namespace {

// A profile with a day count of 0 would only reach 1, which earns nothing, so grantDailyBonus
// lifts it to 2, and the smallest bonus is (2 - 1) * 5 = 5 gold.
constexpr std::int32_t DAY_COUNT_FLOOR = 2;
constexpr std::int32_t DAY_COUNT_CEILING = 255;
constexpr std::int32_t FULL_BONUS_FROM_DAY = 6;
constexpr std::int32_t FULL_DAY_BONUS = 25;
constexpr std::int32_t BONUS_PER_DAY = 5;
constexpr std::int32_t CONTINUE_GOLD = 25;
constexpr float DIGIT_X = 425.0f;
constexpr float DIGIT_Y = 280.0f;
constexpr float DIGIT_SCALE = 1.5f;

bool isSide(std::int32_t side) {
    return side == 0 || side == 1;
}

} // namespace

// Runs at most one step per call and returns true once the screen is over. Steps 5, 6 and 15 do
// nothing but let a call pass.
bool LResultModeBase::update() {
    GameApp& app = *GameApp::instance();
    // Tested before the wait, so a request ends the screen even while a wait is running; leave()
    // is then not reached from here.
    if (finishRequested)
        return true;
    if (wait > 0) {
        --wait;
        return false;
    }
    switch (step) {
    case STEP_FADE_IN:
        app.fadeIn(0, FADE_STEPS, 0);
        step = 5;
        break;
    case 5:
        step = 6;
        break;
    case 6:
        step = 7;
        break;
    case 7:
        // The play type turns to story before the pages open, so from here on skipPressed listens
        // to the first active device instead of to devices 0 and 1.
        if (arcade() && kind == RESULT_KIND_VERSUS_NEXT)
            leaveSlots();
        // Without a winner of 0 or 1 there is nobody to show: both pages and the continue prompt
        // are passed over.
        if (!isSide(winnerSide)) {
            step = STEP_WINDING_UP;
        } else {
            stepCounter = 0;
            step = STEP_WINNER_PAGE;
        }
        break;
    case STEP_WINNER_PAGE: {
        revealQuoteAfterGate();
        ++stepCounter;
        // A press before WINNER_PAGE_SKIP_FROM is ignored. The counter goes up before the test, so
        // the first call on this page already compares 1.
        if (stepCounter >= WINNER_PAGE_SKIP_FROM && skipPressed()) {
            playSe(SE_SKIP, false);
            step = STEP_SECOND_PAGE_OPEN;
        } else if (stepCounter >= PAGE_END) {
            step = STEP_SECOND_PAGE_OPEN;
        }
        break;
    }
    case STEP_SECOND_PAGE_OPEN:
        // Only the arcade screen has a second page. Elsewhere this step makes the choice that
        // STEP_AFTER_PAGES makes for the arcade screen.
        if (arcade()) {
            showPlayerPanels();
            stepCounter = 0;
            step = STEP_SECOND_PAGE;
        } else {
            step = kind == RESULT_KIND_STORY_CONTINUE ? STEP_PROMPT : STEP_WINDING_UP;
        }
        break;
    case STEP_SECOND_PAGE:
        ++stepCounter;
        animateExpGauges(stepCounter, 0);
        animateExpGauges(stepCounter, 1);
        if (stepCounter >= SECOND_PAGE_SKIP_FROM && skipPressed()) {
            playSe(SE_SKIP, false);
            step = STEP_AFTER_PAGES;
        } else if (stepCounter >= PAGE_END) {
            step = STEP_AFTER_PAGES;
        }
        break;
    case STEP_AFTER_PAGES:
        step = kind == RESULT_KIND_STORY_CONTINUE ? STEP_PROMPT : STEP_WINDING_UP;
        break;
    case STEP_PROMPT:
        openPrompt();
        step = STEP_COUNTDOWN;
        break;
    case STEP_COUNTDOWN:
        stepCountdown();
        break;
    case STEP_PROMPT_DONE:
        // The next PROMPT_WAIT calls only count the wait down; step 15 runs on the call after
        // them.
        wait = PROMPT_WAIT;
        step = 15;
        break;
    case 15:
        step = STEP_WINDING_UP;
        break;
    case STEP_WINDING_UP:
        step = STEP_FADE_OUT;
        break;
    case STEP_FADE_OUT:
        app.fadeOutBlack(0, FADE_STEPS);
        step = STEP_WAIT_FADE;
        break;
    case STEP_WAIT_FADE:
        if (!app.isFading(0, 0))
            step = STEP_LEAVE;
        break;
    case STEP_LEAVE:
        leave();
        return true;
    default:
        break;
    }
    return false;
}

bool LResultModeBase::skipPressed() const {
    switch (resultState().playType()) {
    case PLAY_TYPE_STORY:
    case PLAY_TYPE_TRAINING:
        return isInputPressed(firstActiveInputDevice(), SKIP_MASK);
    case PLAY_TYPE_RANKED:
    case PLAY_TYPE_CASUAL:
        // The arcade screen gives no skip in these play types, so there the pages run to PAGE_END.
        return !arcade() && isInputPressed(firstActiveInputDevice(), SKIP_MASK);
    case PLAY_TYPE_VERSUS:
        return isInputPressed(0, SKIP_MASK) || isInputPressed(1, SKIP_MASK);
    default:
        return false;
    }
}

void LResultModeBase::openPrompt() {
    GameStatManager& state = resultState();
    // The count, its frames and the answer are all set afresh, because stepCountdown only changes
    // them and relies on this having run one step earlier.
    continueCount = FIRST_DIGIT;
    countFrames = DIGIT_FRAMES;
    continueChosen = false;
    if (isSide(state.localSide()))
        state.profileOfSide(state.localSide()).setEntryState(ENTRY_PROMPTED);
    if (LSsLayer* prompt = sheetLayers[PROMPT_LAYER].get()) {
        prompt->playFromStart(PROMPT_ANIMATION, LSsLayer::END_HOLD);
        for (std::string_view part : {"no_0", "no_x", "yes_0", "yes_x", "select"})
            prompt->setPartVisible(part, 0);
    }
    if (LSsLayer* digit = sheetLayers[DIGIT_LAYER].get())
        digit->showFrame(DIGIT_ANIMATION, 0);
    playSe(SE_DIGIT, false);
}

void LResultModeBase::dropDigit() {
    // The floor matters when a face button takes the last digit: the next countdown call may run
    // out of frames and drop again before it sees the 0.
    continueCount = std::max(continueCount - 1, 0);
    // At 0 the frames stay as they are and no digit sound plays, since stepCountdown then ends the
    // prompt with its own sound.
    if (continueCount != 0) {
        countFrames = DIGIT_FRAMES;
        playSe(SE_DIGIT, false);
    }
}

void LResultModeBase::stepCountdown() {
    GameStatManager& state = resultState();
    const std::int32_t local = state.localSide();
    const std::int32_t device = isSide(local) ? state.inputDeviceOfSide(local) : -1;
    countFrames = std::max(countFrames - 1, 0);
    if (countFrames == 0)
        dropDigit();
    if (LSsLayer* digit = sheetLayers[DIGIT_LAYER].get()) {
        // The first digit shows frame 0 and each dropped digit moves one stride on, so three drops
        // show frame 3 * DIGIT_FRAME_STRIDE.
        digit->showFrame(DIGIT_ANIMATION, DIGIT_FRAME_STRIDE * (FIRST_DIGIT - continueCount));
        digit->setDrawOffsetF(DIGIT_X, DIGIT_Y);
        digit->applyScale(DIGIT_SCALE, DIGIT_SCALE);
    }
    // Time up is tested before the start button, so a start press on the call that reaches 0 comes
    // too late. On the arcade screen a start press also needs enterPlayerSlot to succeed,
    // otherwise the countdown goes on.
    if (continueCount == 0) {
        continueChosen = false;
        playSe(SE_TIME_UP, false);
        step = STEP_PROMPT_DONE;
    } else if (isInputPressed(device, START_MASK) && (!arcade() || enterPlayerSlot(state, local))) {
        continueChosen = true;
        playSe(SE_CONTINUE, false);
        step = STEP_PROMPT_DONE;
    } else if (isInputPressed(device, FACE_MASK) && continueCount <= HURRY_FROM_DIGIT) {
        // Hurrying works only from HURRY_FROM_DIGIT downwards. A digit dropped this way gets its
        // full DIGIT_FRAMES again, as one dropped by the timer does.
        dropDigit();
    }
}

void LResultModeBase::leaveSlots() {
    GameStatManager& state = resultState();
    for (std::int32_t side = 0; side < 2; ++side)
        if (leaveFlags[side])
            leavePlayerSlot(state, side, false);
    state.setPlayType(PLAY_TYPE_STORY);
}

void LResultModeBase::grantDailyBonus() {
    GameStatManager& state = resultState();
    if (!isSide(state.localSide()))
        return;
    UserData& user = state.profileOfSide(state.localSide()).userData();
    if (!user.registered())
        return;
    // A stored count of 3 becomes 4 and earns 15 gold, 4 becomes 5 and earns 20, and from 6 on the
    // bonus stays at 25. CONTINUE_GOLD comes on top, so a continue gives 30 to 50 gold.
    const std::int32_t days =
        std::clamp(user.dayPlayCount() + 1, DAY_COUNT_FLOOR, DAY_COUNT_CEILING);
    user.setDayPlayCount(days);
    user.setGold(user.gold() +
                 (days >= FULL_BONUS_FROM_DAY ? FULL_DAY_BONUS : (days - 1) * BONUS_PER_DAY));
    user.setGold(user.gold() + CONTINUE_GOLD);
}

void LResultModeBase::leave() {
    GameApp& app = *GameApp::instance();
    GameStatManager& state = resultState();
    // Game over is the fallback: a declined or timed-out continue ends here, as do the kinds
    // without a case of their own.
    std::int32_t next = GAMEMODE_GAMEOVER;
    switch (kind) {
    case RESULT_KIND_STORY_WON:
        next = GAMEMODE_ARCADE_STGCTRL;
        break;
    case RESULT_KIND_STORY_CONTINUE:
        if (continueChosen) {
            grantDailyBonus();
            if (isSide(state.localSide()))
                state.profileOfSide(state.localSide()).setEntryState(ENTRY_CONTINUED);
            next = GAMEMODE_HARIAI;
        }
        break;
    case RESULT_KIND_VERSUS_NEXT:
        if (arcade())
            leaveSlots();
        next = GAMEMODE_ARCADE_STGCTRL;
        break;
    case RESULT_KIND_SELECT:
        next = arcade() ? GAMEMODE_SELECT_CHARA : GAMEMODE_CS_SELECT_CHARA;
        break;
    default:
        break;
    }
    app.requestMode(next);
    // Both sides are set to game over, not just the loser; on every other way on the entry states
    // are left to the branches above.
    if (next == GAMEMODE_GAMEOVER)
        for (std::int32_t side = 0; side < 2; ++side)
            state.profileOfSide(side).setEntryState(ENTRY_GAME_OVER);
}
