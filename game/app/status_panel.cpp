// The six status captions: created at initialisation, given their texts and places once per
// logic step, released at shutdown.
#include "game/app/status_panel.h"

#include <array>

#include "engine/core/call_log.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"

namespace {

// The first five fields go to the LTextLayer constructor in this order; the two scales are applied
// afterwards through setScale.
struct StatusCaptionStyle {
    std::uint16_t renderGroup;
    std::int32_t priority;
    std::uint16_t fontId;
    std::int16_t characterSpacing;
    std::int16_t lineSpacing;
    float scaleX;
    float scaleY;
};

// 0 and 1 label the sides, 2 is the bottom-centre line placed by 3's width, 4 and 5 are small
// captions that carry no text here.
constexpr std::array<StatusCaptionStyle, STATUS_CAPTION_COUNT> STATUS_CAPTION_STYLES = {{
    {1, 2, 3, -2, 0, 0.81f, 0.9f},
    {1, 2, 3, -2, 0, 0.81f, 0.9f},
    {2, 2, 3, -2, 0, 1.0f, 1.0f},
    {2, 2, 3, -2, 0, 1.0f, 1.0f},
    {1, 110, 1, 0, 0, 0.4f, 0.4f},
    {1, 110, 1, 0, 0, 0.4f, 0.4f},
}};

// These are indices into the six captions. Caption 5 has no name here because the per-step update
// touches it only in the test menu, where every caption is hidden.
constexpr int CLEARED_CAPTION = 4;
constexpr int BOTTOM_CAPTION = 2;
constexpr int WIDTH_CAPTION = 3;
// The two centres lie 190 to either side of the screen centre: 640 - 190 = 450 and 640 + 190 =
// 830.
constexpr float SIDE_CAPTION_CENTRES[2] = {450.0f, 830.0f};
constexpr float SIDE_CAPTION_Y = 30.0f;
constexpr float SCREEN_CENTRE_X = 640.0f;
constexpr float BOTTOM_CAPTION_Y = 674.0f;
constexpr std::int32_t UNKNOWN_PLAY_TYPE_ERROR = 2002;
// Steps per minute and per second, and hundredths of a second per step (truncated).
constexpr std::int32_t STEPS_PER_MINUTE = 3600;
constexpr std::int32_t STEPS_PER_SECOND = 60;
// The product stays within two digits: the largest remainder, 59 steps, gives 98.29 and prints as
// 98.
constexpr float HUNDREDTHS_PER_STEP = 1.666f;

// Names exist for 0..4; any other value gives an empty text, so the caption goes blank instead of
// reading past the array.
const char16_t* cpuDifficultyName(std::int32_t difficulty) {
    static constexpr const char16_t* NAMES[] = {u"very easy", u"easy", u"normal", u"hard",
                                                u"very hard"};
    return difficulty >= 0 && difficulty < 5 ? NAMES[difficulty] : u"";
}

// The caption of a side in the battle mode. Sides and play types without a label get an
// empty text, so a caption never carries over the label of an earlier battle.
void setBattleCaption(LTextLayer& caption, GameStatManager& state, std::int32_t side) {
    // In story and special play the two sides carry different facts: the local side names the
    // stage, the other side shows the CPU difficulty or the running time.
    const bool local = side == state.localSide();
    const MatchState& match = state.match();
    switch (state.playType()) {
    case PLAY_TYPE_STORY:
        if (local)
            caption.setText(arcadeStageLabel(state));
        else
            caption.setText(cpuDifficultyName(state.cpuDifficulty()));
        break;
    case PLAY_TYPE_VERSUS:
        caption.clearText();
        break;
    case PLAY_TYPE_TRAINING:
        caption.setText(u"TRAINING MODE");
        break;
    case PLAY_TYPE_SPECIAL:
        if (local) {
            caption.setTextFormat(u"ARENA STAGE %d", static_cast<int>(match.specialMatchNumber));
        } else {
            // The counter is in logic steps. For example 7530 gives 7530 / 3600 = 2 minutes, 125 %
            // 60 = 5 seconds and 30 * 1.666 = 49 hundredths, shown as "TIME 02:05:49". Minutes
            // wrap at 60, so 216000 steps read as zero again.
            const std::int32_t t = match.specialCounter;
            caption.setTextFormat(
                u"TIME %02d:%02d:%02d", static_cast<int>(t / STEPS_PER_MINUTE % 60),
                static_cast<int>(t / STEPS_PER_SECOND % 60),
                static_cast<int>(static_cast<float>(t % STEPS_PER_SECOND) * HUNDREDTHS_PER_STEP));
        }
        break;
    case PLAY_TYPE_RANKED:
        caption.setText(local ? u"RANKING MATCH" : u"");
        break;
    case PLAY_TYPE_CASUAL:
        caption.setText(local ? u"CASUAL MATCH" : u"");
        break;
    default:
        caption.setTextFormat(u"<ERROR %d>", static_cast<int>(UNKNOWN_PLAY_TYPE_ERROR));
        break;
    }
}

// Profile entry states 2 and 3 belong to the result screens: such a side gets no label.
bool sideSuppressed(GameStatManager* state, std::int32_t side) {
    // Without a game state there is no profile to ask, so neither side is held back.
    if (!state)
        return false;
    const std::int32_t entryState = state->profileOfSide(side).entryState();
    return entryState == 2 || entryState == 3;
}

} // namespace

bool isStatusPanelOffMode(std::int32_t modeId) {
    const bool panelMode = (modeId >= GAMEMODE_TESK_ACCESSCODE && modeId <= GAMEMODE_CS_RESULT) ||
                           modeId == GAMEMODE_NONE;
    return !panelMode;
}

bool isStatusPanelOffMode() {
    const GameApp* app = GameApp::instance();
    return isStatusPanelOffMode(app ? app->currentModeId() : GAMEMODE_NONE);
}

void updateStatusCaptions(std::span<const RRef<LTextLayer>, STATUS_CAPTION_COUNT> captions,
                          std::int32_t modeId, GameStatManager* state) {
    // Returning here skips the placing code below, so texts and positions stay as they were. The
    // next step in another mode makes captions 0..2 visible again; 3 stays hidden.
    if (modeId == GAMEMODE_KVD_TESTMENU) {
        for (const RRef<LTextLayer>& caption : captions) {
            if (caption)
                caption->setVisible(false);
        }
        return;
    }
    LTextLayer* cleared = captions[CLEARED_CAPTION].get();
    const bool offMode = isStatusPanelOffMode(modeId);
    for (std::int32_t side = 0; side < 2; ++side) {
        const bool suppressed = sideSuppressed(state, side);
        LTextLayer* caption = captions[side].get();
        // This stands ahead of the mode tests and their continue, so caption 4 is emptied and
        // hidden whatever the mode. The second pass of the loop merely repeats it.
        if (cleared) {
            cleared->clearText();
            cleared->setVisible(false);
        }
        if (offMode) {
            if (caption)
                caption->clearText();
            // Adding 2 maps sides 0 and 1 to captions 2 and 3, so switching the panel off also
            // empties the bottom line and the caption that supplies its width.
            if (LTextLayer* lower = captions[side + 2].get())
                lower->clearText();
            continue;
        }
        // Skipping a side leaves its present text in place; it does not empty it. The same holds
        // below for modes other than stage and result, and for the stage mode without a state.
        if (!caption || modeId == GAMEMODE_GAMEOVER || suppressed ||
            (state && state->match().matchFlag != 0))
            continue;
        if (modeId == GAMEMODE_STAGE && state)
            setBattleCaption(*caption, *state, side);
        else if (modeId == GAMEMODE_RESULT)
            caption->clearText();
    }

    // This pass runs in off modes too, where it places captions that have just been emptied. The
    // glyphs are rebuilt before the width is read, so that the centring follows the text set
    // above: a width of 200 on side 0 puts the left edge at 450 - 100 = 350.
    for (std::int32_t side = 0; side < 2; ++side) {
        if (LTextLayer* caption = captions[side].get()) {
            caption->rebuildGlyphs();
            caption->setPosition(SIDE_CAPTION_CENTRES[side] - caption->measuredWidth() / 2.0f,
                                 SIDE_CAPTION_Y);
            caption->setVisible(true);
        }
    }
    LTextLayer* bottom = captions[BOTTOM_CAPTION].get();
    LTextLayer* widthSource = captions[WIDTH_CAPTION].get();
    if (bottom)
        bottom->setVisible(false);
    // The bottom line is centred by the width of caption 3, not by its own; caption 3 is hidden
    // and serves only for measuring. A width of 300 gives x = 640 - 150 = 490, and without caption
    // 3 the width stays 0, so the line starts at the centre itself.
    float width = 0.0f;
    if (widthSource) {
        widthSource->setVisible(false);
        widthSource->rebuildGlyphs();
        width = widthSource->measuredWidth();
    }
    if (bottom) {
        bottom->setPosition(SCREEN_CENTRE_X - width / 2.0f, BOTTOM_CAPTION_Y);
        bottom->setVisible(true);
    }
    // Full opacity is set again on every step that gets this far, so an alpha given to a side
    // caption elsewhere lasts only until then.
    for (std::int32_t side = 0; side < 2; ++side) {
        if (captions[side])
            captions[side]->setAlpha(1.0f);
    }
}

// Style row i builds caption i, so the rows must keep the order that the caption indices above
// rely on. No text is set here; that is left to the update.
void GameApp::createStatusTexts() {
    recordCall("GameApp::createStatusTexts");
    for (int i = 0; i < STATUS_CAPTION_COUNT; ++i) {
        const StatusCaptionStyle& style = STATUS_CAPTION_STYLES[i];
        RRef<LTextLayer> caption(new LTextLayer(style.renderGroup, style.priority, style.fontId,
                                                style.characterSpacing, style.lineSpacing));
        if (caption)
            caption->setScale(style.scaleX, style.scaleY);
        m_statusTexts[i] = caption;
    }
}

void GameApp::updateStatusPanel() {
    recordCall("GameApp::updateStatusPanel");
    updateStatusCaptions(m_statusTexts, m_currentModeId, m_gameStat.get());
}

// The slots stay in the array as null references, which updateStatusCaptions tests for, so an
// update after the release passes over them.
void GameApp::releaseStatusTexts() {
    recordCall("GameApp::releaseStatusTexts");
    for (RRef<LTextLayer>& caption : m_statusTexts)
        caption.reset();
}

// An index outside 0..5 gives a null reference, as does a slot that has not been created or was
// released.
RRef<LTextLayer> GameApp::statusText(int index) const {
    return index >= 0 && index < STATUS_CAPTION_COUNT ? m_statusTexts[index] : nullptr;
}
