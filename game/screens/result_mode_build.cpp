// The result screens' start and finish: the settlement, the winner page on the result sheet,
// the second page's panels, the level-up scenes, and the sheet and scenes as the gauges see
// them.
#include <cmath>
#include <cstdio>

#include "engine/core/format.h"
#include "engine/media/game_sound.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/rank_tables.h"
#include "game/app/screen_placement.h"
#include "game/app/screen_text_tables.h"
#include "game/battle/character.h"
#include "game/screens/result_mode.h"
#include "game/screens/result_settlement.h"
#include "game/screens/win_quote.h"
#include "game/ui/hud_icon_sheets.h"
#include "game/ui/layer_behaviors.h"

namespace {

constexpr std::uint16_t SHEET_RENDER_GROUP = 0;
constexpr std::int16_t SHEET_CENTRE_X = 640;
constexpr std::int16_t SHEET_CENTRE_Y = 360;
// The index is the sheet layer's number: 0..6, then 7..16 for side 0, 17..26 for side 1, and 27
// and 28. The two panel rows are alike, so a change to one side's order belongs in the other row
// too.
constexpr std::int32_t SHEET_PRIORITIES[LResultModeBase::SHEET_LAYER_COUNT] = {
    150, 149, 148, 147, 146, 145, 120,               // winner page and the second page's back
    119, 110, 109, 109, 109, 105, 105, 103, 103, 67, // side 0's panel
    119, 110, 109, 109, 109, 105, 105, 103, 103, 67, // side 1's panel
    70,  68,                                         // continue prompt and digit
};
// Indexed by the winner's side. The two values mirror each other about the centre at 640: 20 from
// the left edge, and 1260 = 1280 - 20.
constexpr float WINNER_X[2] = {20.0f, 1260.0f};
constexpr std::uint32_t LEVEL_UP_UPDATE_MASK = 0x20000;
// Only a parking position for loading; playLevelUp() gives a scene its real place just before it
// restarts it.
constexpr float LEVEL_UP_LOAD_X = -640.0f;
constexpr float LEVEL_UP_LOAD_Y = 0.0f;
constexpr float HALF_TURN = 3.14159265f;
constexpr std::int32_t COLOUR_ROWS = 8;

// The name on the second page.
constexpr std::int32_t NAME_PRIORITY = 100;
constexpr std::uint16_t NAME_FONT = 1;
constexpr float NAME_CENTRE_X = 330.0f;
constexpr float NAME_SIDE_STRIDE = 640.0f;
constexpr float NAME_Y = 135.0f;
constexpr float NAME_SCALE = 0.5f;
constexpr std::int32_t NAME_FADE_STEPS = 30;

// The panel animations by side: the panel itself (winner, otherwise), then layers P + 1 ..
// P + 8 with the profile loaded, or P + 1 .. P + 3 without it.
constexpr std::int32_t PANEL_ANIMATION[2][2] = {{15, 14}, {16, 13}};
// Column k plays on layer P + 1 + k, so side 0 plays 27 and 28 on P + 5 and P + 6. The guest table
// plays the same two animations on P + 2 and P + 3, which is why showSidePanel() has to pick the
// layers for the character pictures by case.
constexpr std::int32_t LOADED_PANEL_ANIMATIONS[2][8] = {{17, 23, 21, 22, 27, 28, 31, 32},
                                                        {18, 26, 24, 25, 29, 30, 33, 34}};
constexpr std::int32_t GUEST_PANEL_ANIMATIONS[2][3] = {{19, 27, 28}, {20, 29, 30}};
constexpr float PANEL_LOOP_FRAME = 150.0f;
constexpr float PANEL_STOP_FRAME = 180.0f;
// The parts of the week-day marks (days 0..6) and of the time-of-day marks (periods 0..2).
constexpr std::string_view DAY_MARK_PARTS[7][2] = {{"check_1", "check2_1"},
                                                   {"check_1_1", "check2_1_1"},
                                                   {"check_1_1_1", "check2_1_1_1"},
                                                   {"check_1_1_1_1", "check2_1_1_1_1"},
                                                   {"check_1_1_1_1_1", "check2_1_1_1_1_1"},
                                                   {"check_1_1_1_1_1_1", "check2_1_1_1_1_1_1"},
                                                   {"check", "check2"}};
// These names also occur among the day marks: "check_1" is day 0 there and period 1 here. Only the
// layer tells them apart, P + 7 for days and P + 8 for periods, so a table must not be used on the
// other's layer.
constexpr std::string_view PERIOD_MARK_PARTS[3][2] = {
    {"check", "check2"}, {"check_1", "check2_1"}, {"check_1_1", "check2_1_1"}};

RRef<RTexture> loadResultPicture(std::u16string_view path) {
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

// A mode without a screen family of its own is treated as the consumer one, so the name lookups
// below get a family for any mode number.
ScreenFamily familyOf(std::int32_t resultMode) {
    return screenFamilyOfMode(resultMode).value_or(ScreenFamily::CONSUMER);
}

bool computerControlled(const PlayerEntry& entry) {
    return entry.controlKind == static_cast<std::int32_t>(LCharacter::CONTROL_COMPUTER);
}

// Picture files count colours from 1 to 8, and higher colour indices wrap round: 0 gives 1, 7
// gives 8, 8 gives 1 again and 11 gives 4.
int colourNumber(std::uint8_t colour) {
    return static_cast<int>(colour % COLOUR_ROWS) + 1;
}

} // namespace

LResultModeBase::LResultModeBase(std::int32_t resultMode) : m_resultMode(resultMode) {}

// Releases what finish() releases as well, so a screen destroyed without finish() still gives up
// its scenes and the names' fade-ins.
LResultModeBase::~LResultModeBase() {
    for (RRef<RSceneNode>& scene : levelUpScenes)
        releaseNodeTree(scene);
    releaseNames();
}

// The names' fade-ins go with them: a behaviour must not outlive its layer's screen.
void LResultModeBase::releaseNames() {
    for (RRef<LTextLayer>& name : nameLayers) {
        // The behaviours are looked up by the layer's raw pointer, so they have to be removed
        // while the reference still holds the layer. After the reset a second call finds empty
        // references and does nothing.
        if (name)
            removeLayerBehaviorsOf(name.get());
        name.reset();
    }
}

GameStatManager& LResultModeBase::resultState() {
    return *GameApp::instance()->gameStatManagerInPlace();
}

// Settles the match first, because the kind, winner, leave flags and records it returns steer
// everything built afterwards: the sheet needs the winner, and the second page's panels later read
// the records.
void LResultModeBase::start() {
    GameApp& app = *GameApp::instance();
    GameStatManager& state = resultState();
    step = STEP_FADE_IN;
    wait = 0;
    stepCounter = 0;
    continueChosen = false;
    continueCount = 0;
    countFrames = 0;
    const ResultSettlement settled =
        settleResultStatistics(resultSettlementInputFor(m_resultMode, state));
    // This exit is taken only when the settlement both declined and named a mode to go to. A
    // declined settlement without a mode carries on below with the values it returned.
    if (!settled.settled && settled.requestedMode != GAMEMODE_NONE) {
        // Special play is settled by the ladder controller; this screen shows nothing.
        m_requestedMode = settled.requestedMode;
        app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
        app.requestMode(m_requestedMode);
        return;
    }
    kind = settled.kind;
    winnerSide = settled.winnerSide;
    for (int side = 0; side < 2; ++side) {
        leaveFlags[side] = settled.leaveFlags[side] != 0;
        records[side] = settled.records[side];
    }
    // Any other winner value, such as the field's initial 2, builds no sheet and leaves the sheet
    // layers empty without setting the missing flag. The methods that touch the layers therefore
    // test for them first.
    if (winnerSide == 0 || winnerSide == 1) {
        if (!buildSheet()) {
            // Without its sheet the screen has nothing to show, but the run goes on: it leaves
            // as the settlement decided.
            m_sheetMissing = true;
            // Replaces the STEP_FADE_IN set above. The scenes, music and fade below still run in
            // this case.
            step = STEP_LEAVE;
        }
    }
    buildLevelUpScenes();
    playBgm(RESULT_BGM);
    app.fadeOutBlack(0, 0);
}

// All or nothing: it returns true with all 29 layers made and the winner page started, or false
// with every layer reference empty. Other methods rely on this when they test a single layer to
// learn whether there is a sheet.
bool LResultModeBase::buildSheet() {
    GameApp& app = *GameApp::instance();
    GameStatManager& state = resultState();
    const RRef<RMemBlock> data = app.ssDataFile(PART_FILE);
    const RRef<LAnimeData> sheet = app.uiAnimeData(SHEET);
    if (!data || !sheet) {
        std::fprintf(stderr, "result screen: %s missing; leaving at once\n",
                     data ? "sheet 46 (/spec_win/ssdata/result/result.rson)"
                          : "part-animation file 31 (/spec_win/ssdata/result/result.bin)");
        return false;
    }
    // All layers share one sheet and one part file and differ only in priority. They start hidden
    // and centred; the winner page then starts layers 0 to 5, and the rest wait for the second
    // page or the prompt.
    for (int n = 0; n < SHEET_LAYER_COUNT; ++n) {
        sheetLayers[n] =
            RRef<LSsLayer>(new LSsLayer(SHEET_RENDER_GROUP, SHEET_PRIORITIES[n], sheet, data));
        LSsLayer* layer = sheetLayers[n].get();
        if (!layer || layer->isInvalid()) {
            std::fprintf(stderr,
                         "result screen: part-animation file 31 refused; leaving at once\n");
            // A refusal at layer n would leave layers 0 to n - 1 behind, and a filled layer 0
            // would pass for a complete sheet in animateExpGauges().
            for (RRef<LSsLayer>& made : sheetLayers)
                made.reset();
            return false;
        }
        layer->setVisible(false);
        layer->setDrawOffset(SHEET_CENTRE_X, SHEET_CENTRE_Y);
    }
    sheetLayers[0]->playFromStart(0, LSsLayer::END_HOLD);
    sheetLayers[QUOTE_GATE_LAYER]->playFromStart(11, LSsLayer::END_HOLD);
    // revealQuoteAfterGate() watches this layer's play state, so this stop frame decides when the
    // quote appears.
    sheetLayers[QUOTE_GATE_LAYER]->setStopFrame(71.0f);
    const int side = winnerSide;
    const PlayerEntry* winner = state.activeEntry(side);
    // When the side has no active entry, its plain entry supplies the characters and colours, so
    // the page can still be drawn.
    const PlayerEntry& entry = winner ? *winner : state.entry(side);
    const ResultCharaName names = resultCharaName(familyOf(m_resultMode), entry.characterIds[0]);
    // The file name is the character's prefix and a two-digit colour number: colour 9 becomes (9 %
    // 8) + 1 = 2 and ends in "02".
    putPicture(1, KEY_WINNER,
               formatString(u"/spec_win/ui/result/chara/%ls%02d.rtex",
                            std::u16string(names.prefix).c_str(),
                            colourNumber(entry.colourIds[0])));
    showWinnerNames(side);
    buildWinQuote(state, m_resultMode, winnerSide, quoteLayer);
    const bool computer = computerControlled(entry);
    struct Play {
        int layer;
        std::int32_t animation;
    };
    // One row per winner side, as pairs of layer and animation. Only layer 2 depends on who
    // played: for side 0 it plays 3 for a computer and 4 for a player, for side 1 it plays 5 or 6.
    const Play plays[2][4] = {{{2, computer ? 3 : 4}, {1, 2}, {3, 7}, {4, 8}},
                              {{2, computer ? 5 : 6}, {1, 1}, {3, 9}, {4, 10}}};
    for (const Play& play : plays[side])
        sheetLayers[play.layer]->playFromStart(play.animation, LSsLayer::END_HOLD);
    // Overrides the centred offset from the loop above for these three layers only; layer 1 with
    // the winner's picture stays centred.
    for (int n = 2; n <= 4; ++n)
        sheetLayers[n]->setDrawOffsetF(WINNER_X[side], static_cast<float>(SHEET_CENTRE_Y));
    sheetLayers[3]->delayStartBy40();
    sheetLayers[4]->delayStartBy40();
    return true;
}

// Fills slot 3 * side + j: j = 0 is the player's scene and j = 1 and 2 use the common one, so
// slots 0 and 3 are the players' and 1, 2, 4 and 5 the others. A scene that fails to load leaves
// its slot empty, and playLevelUp() then does nothing for it.
void LResultModeBase::buildLevelUpScenes() {
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < 3; ++j) {
            const char16_t* path = j == 0 ? u"/spec_win/effect/screen_levelup_player.rscn"
                                          : u"/spec_win/effect/screen_levelup.rscn";
            RRef<RNode> node;
            loadSceneAtScreenPos(node, path, LEVEL_UP_LOAD_X, LEVEL_UP_LOAD_Y);
            RRef<RSceneNode> scene = asSceneNode(node);
            if (!scene) {
                // The loaded node may exist without being a scene node, so it is the node, not the
                // empty scene reference, that has to be released.
                releaseNodeTree(node);
                continue;
            }
            // Keeps the scene from running at its parking position; playLevelUp() restarts it when
            // a level is gained.
            scene->stop();
            scene->setUpdateGroupMask(LEVEL_UP_UPDATE_MASK);
            levelUpScenes[3 * side + j] = std::move(scene);
        }
}

void LResultModeBase::putPicture(int layer, std::uint16_t key, const std::u16string& path) {
    // A missing picture leaves the sheet's own picture in the part.
    if (RRef<RTexture> texture = loadResultPicture(path))
        sheetLayers[layer]->setPartImage(key, std::move(texture));
}

// Sets the icon and the name plate of one character on one layer, under keys 1 and 4 for the main
// character or 0 and 3 for the partner. Only the icon's file depends on the colour.
void LResultModeBase::putCharacterPictures(int layer, std::int32_t character, std::int32_t colour,
                                           bool main) {
    const ResultCharaName names = resultCharaName(familyOf(m_resultMode), character);
    putPicture(layer, main ? KEY_MAIN_ICON : KEY_PARTNER_ICON,
               formatString(u"/spec_win/ui/result/charaicon/%ls%02d.rtex",
                            std::u16string(names.icon).c_str(),
                            colourNumber(static_cast<std::uint8_t>(colour))));
    putPicture(
        layer, main ? KEY_MAIN_NAME : KEY_PARTNER_NAME,
        formatString(u"/spec_win/ui/chara_name/%ls.rtex", std::u16string(names.stem).c_str()));
}

void LResultModeBase::showWinnerNames(std::int32_t side) {
    if (!sheetLayers[3] || !sheetLayers[4])
        return;
    GameStatManager& state = resultState();
    const PlayerEntry* active = state.activeEntry(side);
    const PlayerEntry& entry = active ? *active : state.entry(side);
    const ScreenFamily family = familyOf(m_resultMode);
    const auto plate = [family](std::int32_t character) {
        return formatString(u"/spec_win/ui/chara_name/%ls.rtex",
                            std::u16string(resultCharaName(family, character).stem).c_str());
    };
    // Layer and key numbers cross here: the main name is key 4 on layer 3, the partner name key 3
    // on layer 4.
    putPicture(3, KEY_MAIN_NAME, plate(entry.characterIds[0]));
    putPicture(4, KEY_PARTNER_NAME, plate(entry.characterIds[1]));
}

// Opens the second page: the shared back on layer 6, then each side's panel. Without a sheet layer
// 6 is empty and nothing happens, so showSidePanel() may use its layers unchecked.
void LResultModeBase::showPlayerPanels() {
    if (!sheetLayers[6])
        return;
    sheetLayers[6]->playFromStart(12, LSsLayer::END_HOLD);
    for (std::int32_t side = 0; side < 2; ++side)
        showSidePanel(side);
}

// Fills one side's panel, in a long form for a loaded profile or a short one without it. A side
// that is inactive or played by the computer gets no panel at all.
void LResultModeBase::showSidePanel(std::int32_t side) {
    GameStatManager& state = resultState();
    const PlayerEntry* entry = state.activeEntry(side);
    if (!entry || computerControlled(*entry))
        return;
    // The side's first layer, 7 or 17; the offsets below count from it. For side 1, p + 5 is layer
    // 22, the main level layer of the gauges' header.
    const int p = 7 + RESULT_SIDE_LAYER_STRIDE * side;
    LSsLayer& panel = *sheetLayers[p];
    // Column 0 is for the winning side: if side 0 won, side 0 plays 15 and side 1 plays 13.
    panel.play(PANEL_ANIMATION[side][winnerSide == side ? 0 : 1], LSsLayer::END_LOOP_FRAME,
               LSsLayer::FORWARD);
    panel.setCurrentFrame(0.0f);
    panel.setLoopFrame(PANEL_LOOP_FRAME);
    panel.setStopFrame(PANEL_STOP_FRAME);
    const ResultSideRecord& record = records[side];
    int mainLayer = p + 2;
    int partnerLayer = p + 3;
    if (record.loadedFlag != 0) {
        for (int k = 0; k < 8; ++k)
            sheetLayers[p + 1 + k]->playFromStart(LOADED_PANEL_ANIMATIONS[side][k],
                                                  LSsLayer::END_HOLD);
        RRef<LTextLayer> name(new LTextLayer(SHEET_RENDER_GROUP, NAME_PRIORITY, NAME_FONT, -1, 0));
        if (name) {
            name->setColor(1.0f, 1.0f, 1.0f, 1.0f);
            name->setScale(NAME_SCALE, NAME_SCALE);
            name->setText(record.displayName);
            name->rebuildGlyphs();
            // Centres the name on its half of the screen, with the width measured after scale,
            // text and glyphs are set. A name 200 wide on side 1 starts at 330 + 640 - 100 = 870.
            name->setPosition(NAME_CENTRE_X + NAME_SIDE_STRIDE * static_cast<float>(side) -
                                  0.5f * name->measuredWidth(),
                              NAME_Y);
            name->setVisible(true);
            linkLayerBehavior(
                new LLayerBehavior_changeAlpha(name.get(), NAME_FADE_STEPS, 0.0f, 1.0f));
        }
        // Kept in the member so that releaseNames() can find the layer and take its fade-in off
        // again.
        nameLayers[side] = name;
        putPicture(p + 1, KEY_PLATE,
                   formatString(u"/spec_win/ui/plate/plate%03d.rtex", record.plateNo));
        putPicture(p + 1, KEY_EMBLEM,
                   userRankTexturePath(rankRow(record.rankId).textureId) + u".rtex");
        // A mark of 0 hides both parts of that day; any other value leaves them as the sheet draws
        // them.
        for (int d = 0; d < ResultSideRecord::WEEK_DAY_COUNT; ++d)
            if (record.weekdayMarks[d] == 0)
                for (std::string_view part : DAY_MARK_PARTS[d])
                    sheetLayers[p + 7]->setPartVisible(part, 0);
        for (int t = 0; t < ResultSideRecord::TIME_PERIOD_COUNT; ++t)
            if (record.periodMarks[t] == 0)
                for (std::string_view part : PERIOD_MARK_PARTS[t])
                    sheetLayers[p + 8]->setPartVisible(part, 0);
        // Frame 0 builds the gauges, which ask partAt() where the sheet draws their parts. The
        // panel animations must therefore have been started above, or the gauges would be placed
        // by another animation.
        animateExpGauges(0, side);
        mainLayer = p + 5;
        partnerLayer = p + 6;
    } else {
        for (int k = 0; k < 3; ++k)
            sheetLayers[p + 1 + k]->playFromStart(GUEST_PANEL_ANIMATIONS[side][k],
                                                  LSsLayer::END_HOLD);
    }
    putCharacterPictures(mainLayer, entry->characterIds[0], entry->colourIds[0], true);
    putCharacterPictures(partnerLayer, entry->characterIds[1], entry->colourIds[1], false);
}

// Hands this screen to the free function of the same name as its host, with the side's own record
// and gauges. Layer 0 stands for the whole sheet, since buildSheet() makes all layers or none.
void LResultModeBase::animateExpGauges(std::int32_t frame, std::int32_t side) {
    if (!sheetLayers[0])
        return;
    ::animateExpGauges(*this, records[side], gauges[side], frame, side);
}

std::optional<LSsLayer::PartPlacement> LResultModeBase::partAt(std::int32_t layer,
                                                               std::string_view name) {
    LSsLayer* sheet = layer >= 0 && layer < SHEET_LAYER_COUNT ? sheetLayers[layer].get() : nullptr;
    if (!sheet)
        return std::nullopt;
    // The layer's frame is fractional and is cut to a whole one, so 44.9 asks for frame 44. A
    // layer that does not exist gives the same empty answer as a part that is not drawn.
    return sheet->partPlacementInCurrent(name, static_cast<std::int32_t>(sheet->currentFrame()));
}

void LResultModeBase::setPartPriority(std::int32_t layer, std::string_view name,
                                      std::int32_t priority) {
    if (layer >= 0 && layer < SHEET_LAYER_COUNT && sheetLayers[layer])
        sheetLayers[layer]->setPartPriority(name, priority);
}

void LResultModeBase::setEmblem(std::int32_t layer, RRef<RTexture> texture) {
    if (layer < 0 || layer >= SHEET_LAYER_COUNT || !sheetLayers[layer])
        return;
    if (texture)
        sheetLayers[layer]->setPartImage(KEY_EMBLEM, std::move(texture));
    // Moves the playback even when no picture came, so the change still plays with the emblem the
    // layer already has.
    sheetLayers[layer]->setCurrentFrame(RESULT_EMBLEM_CHANGE_FRAME);
}

// Places and turns the scene before restarting it, so that it does not start at its old position.
// A number outside 0..5 or an empty slot is ignored.
void LResultModeBase::playLevelUp(std::int32_t scene, float x, float y, bool turned) {
    RSceneNode* node =
        scene >= 0 && scene < LEVEL_UP_SCENE_COUNT ? levelUpScenes[scene].get() : nullptr;
    if (!node)
        return;
    placeNodeAtScreenPos(node, false, x, y);
    if (turned)
        node->setRotation(Vec3{0.0f, HALF_TURN, 0.0f});
    node->restart();
}

RRef<LAnimeData> LResultModeBase::uiAnime(std::int32_t id) {
    return GameApp::instance()->uiAnimeData(id);
}

RRef<RTexture> LResultModeBase::picture(std::u16string_view path) {
    return loadResultPicture(path);
}

// Gives up the scenes and names ahead of destruction. The sheet and quote layers are not touched
// here; their references last until the screen object itself goes.
void LResultModeBase::finish() {
    for (RRef<RSceneNode>& scene : levelUpScenes)
        releaseNodeTree(scene);
    releaseNames();
    GameApp::instance()->fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
}

// Can be called on every step: without a sheet or quote it does nothing, and once the quote is
// visible the last test stops it from being shown again.
void LResultModeBase::revealQuoteAfterGate() {
    LSsLayer* gate = sheetLayers[QUOTE_GATE_LAYER].get();
    if (gate && gate->playState() != LSsLayer::STATE_PLAYING && quoteLayer &&
        !quoteLayer->isVisible())
        quoteLayer->setVisible(true);
}
