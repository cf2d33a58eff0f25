// The versus intro's steps: the texts on their placeholders, the stage, the music and fade, the
// intro animations, each side's choice of its opening character, the way on to the battle, and
// the gallery unlocks queued on leaving.
#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/gallery_unlock_table.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"
#include "game/app/screen_transition.h"
#include "game/battle/character_loader.h"
#include "game/screens/versus_intro_mode.h"

namespace {

// A placeholder reporting this priority gives none of its own, so placeText leaves the text's
// priority as it was.
constexpr std::int32_t NO_PRIORITY = 511;
// startIntroAnimations starts this layer with animation 10, and stepReadiness lets the intro end
// once it is no longer playing.
constexpr std::int32_t CUT_IN_LAYER = 1;
// Indexed by side: the plate of side 0 plays 5, that of side 1 plays 13.
constexpr std::int32_t VERSUS_PLATE_ANIMATIONS[2] = {5, 13};

bool storyOrSpecial(std::int32_t playType) {
    return playType == PLAY_TYPE_STORY || playType == PLAY_TYPE_SPECIAL;
}

// For these play types stepReadiness sets allReady without reading a button, so the icons are
// hidden and the prompt layer is never started.
bool withoutPrompt(std::int32_t playType) {
    return storyOrSpecial(playType) || playType == PLAY_TYPE_TRAINING;
}

void hidePromptIcons(LSsLayer& panel) {
    panel.setPartVisible("icon_A", 0);
    panel.setPartVisible("icon_B", 0);
}

// The layout of either kind of text layer, so that its size is current.
float laidOutWidth(LLayer& text, float& height) {
    if (auto* font = dynamic_cast<LTextLayer*>(&text)) {
        font->rebuildGlyphs();
        height = font->measuredHeight();
        return font->measuredWidth();
    }
    if (auto* sprites = dynamic_cast<LAnimeTextLayer*>(&text)) {
        sprites->rebuildGlyphs();
        height = sprites->measuredHeight();
        return sprites->measuredWidth();
    }
    height = 0.0f;
    return 0.0f;
}

} // namespace

// Runs one step per call, except that step 0 falls through into 10. The path is 0, 10, 20, 21, 22,
// 25, 30, 31, 32; steps 22 and 25 repeat until the fade ends and until stepReadiness moves on.
// True comes back on a requested finish or once the battle mode has been requested.
bool LGameMode_hariai::update() {
    GameApp& app = *GameApp::instance();
    GameStatManager& state = introState();
    state.setBothSideFlags();
    if (finishRequested)
        return true;
    if (step == STEP_FAILED)
        return false;
    // Done on every call, not once, because the placeholders are read at the plate's current frame
    // and the texts have to follow them.
    placeTexts();
    switch (step) {
    case 0:
        app.fadeOutBlack(0, 1);
        step = 10;
        [[fallthrough]];
    case 10:
        // stepReadiness counts up from this zero, so its thresholds measure calls spent in step
        // 25, not time since the mode began.
        frameCounter = 0;
        pickStage();
        step = 20;
        break;
    case 20:
        step = 21;
        break;
    case 21:
        playBgm(INTRO_BGM);
        app.fadeIn(0, 15, 0);
        step = 22;
        break;
    case 22:
        // The animations wait for the fade to end, so their first frames are not played behind it.
        if (app.isFading(0, 0))
            break;
        step = 25;
        startIntroAnimations();
        // Cleared before step 25 is first run, since stepReadiness skips a side that already has a
        // choice and leaves early on allReady.
        ready[0] = ready[1] = NOT_READY;
        allReady = false;
        break;
    case 25:
        stepReadiness();
        break;
    // Asks the prompt to stop here as well, because the intro can leave by the cut-in's end or by
    // LEAVE_COUNT without allReady ever being set.
    case 30:
        layers[PROMPT_LAYER]->setPlayState(LSsLayer::STATE_STOP_REQUESTED);
        step = 31;
        break;
    case 31:
        startScreenTransition(TRANSITION_TYPE, TRANSITION_MS);
        setTransitionHold(true);
        step = 32;
        break;
    case 32:
        app.requestMode(GAMEMODE_STAGE);
        return true;
    default:
        break;
    }
    return false;
}

// Each branch ends with stageId equal to match.selectedStage: story and special play write the
// match's stage, the others read it. Special play also takes its CPU difficulty from the same row.
void LGameMode_hariai::pickStage() {
    GameStatManager& state = introState();
    MatchState& match = state.match();
    switch (state.playType()) {
    case PLAY_TYPE_STORY:
        stageId = state.ladderStep(state.arcadeStage()).stage;
        match.selectedStage = stageId;
        break;
    case PLAY_TYPE_SPECIAL: {
        const SpecialPlayRow& row = specialPlayRow(match.specialMatchNumber);
        match.playCpuDifficulty = row.cpuDifficulty;
        stageId = row.stage;
        if (stageId == SpecialPlayRow::RANDOM_STAGE) {
            // A stage of 1..9 but 7, never the one just fought on.
            do
                stageId = static_cast<std::int32_t>(firstGlobalRandom().nextInt() & 15);
            while (stageId < 1 || stageId > 9 || stageId == 7 || stageId == match.selectedStage);
        }
        // Written only after the loop, which needs the previous stage here to avoid repeating it.
        match.selectedStage = stageId;
        break;
    }
    default:
        stageId = match.selectedStage;
        break;
    }
}

// Called once per update in step 25. It first wakes the prompt, then from READY_COUNT on collects
// the choices, and finally decides whether to leave; a busy character loader holds back only that
// last part, so a side can still choose while loading goes on.
void LGameMode_hariai::stepReadiness() {
    GameStatManager& state = introState();
    const std::int32_t playType = state.playType();
    ++frameCounter;
    LSsLayer& prompt = *layers[PROMPT_LAYER];
    // Only a prompt that was started resumes: training never starts it, and resuming the idle
    // layer would replay whatever animation it last held over the whole screen.
    if (frameCounter == PROMPT_COUNT && !withoutPrompt(playType)) {
        // The prompt, paused on its first frame, runs on to frame 100 and loops from 40.
        prompt.setPauseFrame(-1);
        prompt.setLoopFrame(40.0f);
        prompt.setStopFrame(100.0f);
        prompt.setPlayState(LSsLayer::STATE_PLAYING);
    }
    if (frameCounter < READY_COUNT)
        return;
    switch (playType) {
    case PLAY_TYPE_VERSUS:
    case PLAY_TYPE_RANKED:
    case PLAY_TYPE_CASUAL:
        for (int side = 0; side < 2; ++side) {
            // The first choice stands: later presses are ignored, and the sound and icon change
            // below happen once per side.
            if (ready[side] != NOT_READY)
                continue;
            const std::int32_t device = state.inputDeviceOfSide(side);
            if (device == NO_DEVICE)
                ready[side] = readyWithoutDevice(side);
            else if (isInputPressed(device, KEY_Y))
                ready[side] = READY_PARTNER;
            else if (isInputPressed(device, KEY_X))
                ready[side] = READY_MAIN;
            if (ready[side] == NOT_READY)
                continue;
            playSe(SE_READY, false);
            hidePromptIcons(promptIconLayer(side));
            sideBecameReady(side);
        }
        if (ready[0] != NOT_READY && ready[1] != NOT_READY)
            allReady = true;
        break;
    case PLAY_TYPE_STORY:
    case PLAY_TYPE_TRAINING:
    case PLAY_TYPE_SPECIAL:
        allReady = true;
        break;
    // Other play types never set allReady here and leave by the cut-in or by LEAVE_COUNT.
    default:
        break;
    }
    if (allReady)
        prompt.setPlayState(LSsLayer::STATE_STOP_REQUESTED);
    // A load in progress holds the intro even past LEAVE_COUNT. With no loader there is nothing to
    // wait for.
    const RRef<CharacterLoader> loader = GameApp::instance()->characterLoader();
    if (loader && loader->busy())
        return;
    // A side that has not chosen does not hold the intro: the end of the cut-in is enough.
    // sideBecameReady is then not called for it, so its orderFlag is not written here.
    if (frameCounter >= LEAVE_COUNT) {
        frameCounter = 0;
        step = 30;
    } else if (layers[CUT_IN_LAYER]->playState() != LSsLayer::STATE_PLAYING || allReady) {
        step = 30;
    }
}

// Counts as a choice of the main character, so a match with one device waits only for the side
// that has it.
std::int32_t LGameMode_hariai::readyWithoutDevice(int /*side*/) {
    return READY_MAIN;
}

// The partner choice leaves the intro through orderFlag. READY_MAIN writes nothing, so the flag
// keeps the value it had.
void LGameMode_hariai::sideBecameReady(int side) {
    if (ready[side] == READY_PARTNER)
        sideEntries[side]->orderFlag = 1;
}

// Uses the same plateShown test as startPromptPanel, so the icons are hidden on the layer that was
// actually started.
LSsLayer& LGameMode_hariai::promptIconLayer(int side) const {
    return *layers[plateShown[side] ? PLATE_LAYERS[side] : PANEL_LAYERS[side]];
}

// The prompt panel, or in its place the side's information plate with its texts, the plate's
// own number and level parts hidden under them.
void LGameMode_hariai::startPromptPanel(int side, std::int32_t animation) {
    // The animation argument matters only for the panel; a plate takes its own from
    // VERSUS_PLATE_ANIMATIONS.
    if (!plateShown[side]) {
        layers[PANEL_LAYERS[side]]->playFromStart(animation, LSsLayer::END_HOLD);
        return;
    }
    LSsLayer& plate = *layers[PLATE_LAYERS[side]];
    plate.playFromStart(VERSUS_PLATE_ANIMATIONS[side], LSsLayer::END_HOLD);
    // Three texts per side: 0..2 for side 0, 3..5 for side 1. placeTexts hides the first two again
    // while their placeholders are absent, but does not handle the third.
    for (int t = 0; t < 3; ++t)
        if (textLayers[3 * side + t])
            textLayers[3 * side + t]->setVisible(true);
    for (int which = 0; which < 2; ++which)
        if (levelTexts[2 * side + which])
            levelTexts[2 * side + which]->setVisible(true);
    for (std::string_view part : {"0", "0_1", "0_2", "0_1_1"})
        plate.setPartVisible(part, 0);
    if (side == 1)
        for (std::string_view part : {"lv", "lv_1"})
            plate.setPartVisible(part, 0);
}

void LGameMode_hariai::startIntroAnimations() {
    GameStatManager& state = introState();
    const std::int32_t playType = state.playType();
    // In story and special play the side opposite the local one is the computer's. With localSide
    // 1, side 0 gets panel animation 6 instead of 7.
    const bool computerSide0 = storyOrSpecial(playType) && state.localSide() == 1;
    const bool computerSide1 = storyOrSpecial(playType) && state.localSide() == 0;
    struct Play {
        int layer;
        std::int32_t animation;
    };
    const Play side0[] = {{1, 10}, {2, 11}, {11, 8}, {12, 9}};
    const Play side1[] = {{3, 18}, {4, 19}, {13, 16}, {14, 17}};
    for (const Play& play : side0)
        layers[play.layer]->playFromStart(play.animation, LSsLayer::END_HOLD);
    startPromptPanel(0, computerSide0 ? 6 : 7);
    for (const Play& play : side1)
        layers[play.layer]->playFromStart(play.animation, LSsLayer::END_HOLD);
    startPromptPanel(1, computerSide1 ? 14 : 15);
    layers[16]->playFromStart(1, LSsLayer::END_HIDE);
    if (withoutPrompt(playType)) {
        for (int side = 0; side < 2; ++side)
            hidePromptIcons(promptIconLayer(side));
    } else {
        layers[PROMPT_LAYER]->playFromStart(2, LSsLayer::END_LOOP_FRAME);
        // stepReadiness lifts this pause with -1 at PROMPT_COUNT.
        layers[PROMPT_LAYER]->setPauseFrame(15);
    }
}

void LGameMode_hariai::placeTexts() {
    for (int side = 0; side < 2; ++side) {
        LSsLayer& plate = *layers[PLATE_LAYERS[side]];
        if (textLayers[3 * side])
            placeText(*textLayers[3 * side], plate, "username_pos", TextKind::NAME);
        if (textLayers[3 * side + 1])
            placeText(*textLayers[3 * side + 1], plate, "comment_pos", TextKind::NAME);
        if (winRateTexts[side])
            placeText(*winRateTexts[side], plate, "syouritsu", TextKind::WIN_RATE);
    }
    // Two texts per side: i / 2 picks the plate and i % 2 the placeholder. Index 3 is side 1's
    // "battle" here and its "subchrara_lv_0" in the loop below.
    for (int i = 0; i < 4; ++i)
        if (countTexts[i])
            placeText(*countTexts[i], *layers[PLATE_LAYERS[i / 2]],
                      i % 2 == 0 ? "battle_1" : "battle", TextKind::COUNT);
    for (int i = 0; i < 4; ++i)
        if (levelTexts[i])
            placeText(*levelTexts[i], *layers[PLATE_LAYERS[i / 2]],
                      i % 2 == 0 ? "mainchrara_lv_0" : "subchrara_lv_0", TextKind::LEVEL);
}

// Shows the placeholder where needed, reads its placement, copies that to the text, then hides the
// placeholder so that only the text is drawn there.
void LGameMode_hariai::placeText(LLayer& text, LSsLayer& plate, std::string_view placeholder,
                                 TextKind kind) {
    if (kind != TextKind::NAME)
        plate.setPartVisible(placeholder, 1);
    const std::optional<LSsLayer::PartPlacement> part =
        plate.partPlacementInCurrent(placeholder, static_cast<std::int32_t>(plate.currentFrame()));
    // Without a placement at this frame the text is hidden; it returns by itself on the first call
    // that finds one.
    if (!part) {
        if (text.isVisible())
            text.setVisible(false);
        return;
    }
    float h = 0.0f;
    const float w = laidOutWidth(text, h);
    // Centred on the placeholder: at x 400 a text 120 wide starts at 340. A COUNT then moves to
    // 327, while a WIN_RATE starts at 400 - 120 - 10 = 270, so its unscaled right edge stays 10
    // short of the placeholder at any width.
    float x = part->x - w / 2.0f;
    float y = part->y - h / 2.0f;
    switch (kind) {
    case TextKind::NAME:
        break;
    case TextKind::LEVEL:
        x += 4.0f;
        y += 4.0f;
        break;
    case TextKind::COUNT:
        x -= 13.0f;
        y -= 1.0f;
        break;
    case TextKind::WIN_RATE:
        x = part->x - w - 10.0f;
        break;
    }
    text.setPosition(x, y);
    // Names and levels keep the scale they were given elsewhere.
    if (kind == TextKind::COUNT || kind == TextKind::WIN_RATE)
        text.setScale(part->scaleX, part->scaleY);
    text.setColor(part->colour[0], part->colour[1], part->colour[2], part->colour[3]);
    if (kind != TextKind::NAME && part->priority != NO_PRIORITY)
        text.setPriority(part->priority);
    if (!text.isVisible())
        text.setVisible(true);
    plate.setPartVisible(placeholder, 0);
}

// Queues the unlocks earned by merely playing a character, walking the table in row order and,
// within a row, the local side first. A local side other than 1 is taken as 0.
void LGameMode_hariai::finish() {
    GameStatManager& state = introState();
    const std::int32_t local = state.localSide() == 1 ? 1 : 0;
    const std::int32_t order[2] = {local, 1 - local};
    const PlayData& data = playData();
    const auto table = galleryUnlockTable();
    for (std::int32_t r = 0; r < GALLERY_UNLOCK_COUNT; ++r) {
        const GalleryUnlockRow& row = table[std::size_t(r)];
        if (row.kind != GALLERY_KIND_PLAYED_MAIN && row.kind != GALLERY_KIND_PLAYED_PARTNER)
            continue;
        for (const std::int32_t side : order) {
            // A side without an input device earns nothing.
            if (state.inputDeviceOfSide(side) == NO_DEVICE)
                continue;
            const PlayerEntry& entry = state.entry(side);
            const std::int32_t character =
                entry.characterIds[row.kind == GALLERY_KIND_PLAYED_MAIN ? 0 : 1];
            // The row index is also the unlock's bit, so rows already unlocked are left out.
            if (row.value == character && !data.unlockBit(r))
                state.queueUnlock(r);
        }
    }
}
