// The battle mode's layers, built one phase per call in step 1.
#include "game/screens/battle_mode.h"

#include "engine/core/file_system.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/stage_bounds.h"

namespace {

// Builds the layers that the battle mode draws over the fight. Constant rows describe the animated
// layers, and makeSsLayer turns a row into a hidden layer; makeImageLayer does the same job for
// still pictures. buildLayers keeps its place in loadPhase between calls and returns false until
// the last phase has run, so the caller has to repeat the call. Except for the demo logo, the
// layers start invisible and wait for the mode's other methods to show them.
struct SsLayerRow {
    std::uint16_t group;
    std::int32_t priority;
    std::int32_t table;
    std::int32_t sheet; // -1: none
    std::uint32_t updateMask;
};

constexpr std::uint32_t DEFAULT_MASK = 0x1;
constexpr std::uint32_t HUD_MASK = 0x40000;
// Has the same group and priority as FINISH, so these values do not order the two;
// followFinishLayerVisibility hides this one while the finish layer shows.
constexpr SsLayerRow SPECIAL_BACKGROUND = {1, 190, 3, 18, HUD_MASK};
constexpr SsLayerRow FINISH = {1, 190, 21, 36, HUD_MASK};
constexpr SsLayerRow TRAINING_DAMAGE = {1, 60, 42, 57, DEFAULT_MASK};
constexpr SsLayerRow RECORDING = {2, 200, 42, 57, DEFAULT_MASK};
// Has no sheet of its own: showPairCutIn puts the fighters' cut-in textures into the layer's parts
// before it plays.
constexpr SsLayerRow CUT_IN = {2, 180, 20, -1, HUD_MASK};
constexpr SsLayerRow ROUND_MESSAGES = {0, 20, 29, 44, DEFAULT_MASK};
constexpr std::int16_t CENTRE_X = 640;
constexpr std::int16_t CENTRE_Y = 360;

constexpr const char16_t* DAMAGE_DIGITS_PATH = u"/spec_win/ssdata/training_damage/damage_suji.rtex";
constexpr std::uint16_t DIGIT_GROUP = 1;
constexpr std::int32_t DIGIT_PRIORITY = 58;
constexpr float DIGIT_CELL = 24.0f;
constexpr float DIGIT_RIGHT_X = 792.0f;
constexpr float DIGIT_STEP_X = 21.0f;
// Rows lie 25 apart, one more than the 24 cell, while columns lie 21 apart, so neighbouring cells
// in a row overlap by 3.
constexpr float DIGIT_ROW_Y[3] = {143.0f, 168.0f, 193.0f};
constexpr int DIGITS_PER_ROW = 5;

constexpr const char16_t* DEMO_LOGO_PATH = u"/spec_win/ui/vs/demo_logo.rtex";
constexpr const char16_t* NETWORK_ICON_PATH = u"/spec_win/rtex/network_icon.rtex";
constexpr const char16_t* STANDBY_ICON_PATH = u"/spec_win/rtex/network_stanby.rtex";
constexpr std::uint16_t ICON_GROUP = 0;
constexpr std::int32_t ICON_PRIORITY = 18;

RRef<LSsLayer> makeSsLayer(const SsLayerRow& row) {
    GameApp* app = GameApp::instance();
    const RRef<LAnimeData> sheet = row.sheet >= 0 && app ? app->uiAnimeData(row.sheet) : nullptr;
    RRef<LSsLayer> layer(new LSsLayer(row.group, row.priority, sheet, row.table));
    if (layer) {
        layer->setDrawOffset(CENTRE_X, CENTRE_Y);
        layer->setUpdateGroupMask(row.updateMask);
        // showSpecialBackground and showFinishEffect start playback only when they find their
        // layer invisible, so a layer that began visible would never be started by them.
        layer->setVisible(false);
    }
    return layer;
}

RRef<RTexture> loadPicture(const char16_t* path) {
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

RRef<LImageLayer> makeImageLayer(std::uint16_t group, std::int32_t priority,
                                 const RRef<RTexture>& texture, float x, float y, bool visible) {
    RRef<LImageLayer> layer(new LImageLayer(group, priority, texture));
    if (layer) {
        layer->setPosition(x, y);
        layer->setVisible(visible);
    }
    return layer;
}

} // namespace

// From phase 0 this takes five calls: four return false and the fifth returns true.
bool LGameMode_stage::buildLayers() {
    GameStatManager* s = state();
    switch (loadPhase) {
    case 0:
        roundState = ROUND_LOADING;
        loadPhase = 1;
        return false;
    case 1:
        // Reads stageId, so the stage has to be chosen before this phase.
        setStageBounds(stageId);
        loadPhase = 2;
        return false;
    case 2: {
        m_specialBackground = makeSsLayer(SPECIAL_BACKGROUND);
        m_finish = makeSsLayer(FINISH);
        m_trainingDamage = makeSsLayer(TRAINING_DAMAGE);
        m_recording = makeSsLayer(RECORDING);
        const RRef<RTexture> digits = loadPicture(DAMAGE_DIGITS_PATH);
        // Column 0 is the rightmost digit. For i = 7 the row is 1 and the column 2, which gives x
        // = 792 - 42 = 750 and y = 168.
        for (int i = 0; i < 15; ++i) {
            const int row = i / DIGITS_PER_ROW;
            const int j = i % DIGITS_PER_ROW;
            m_damageDigits[i] =
                makeImageLayer(DIGIT_GROUP, DIGIT_PRIORITY, digits,
                               DIGIT_RIGHT_X - DIGIT_STEP_X * j, DIGIT_ROW_Y[row], false);
            if (m_damageDigits[i] && digits)
                m_damageDigits[i]->setTextureRect(0.0f, 0.0f, digits, DIGIT_CELL, DIGIT_CELL);
        }
        // Each cut-in needs its own layer because both play at once, with different images.
        for (RRef<LSsLayer>& cutIn : m_cutIns)
            cutIn = makeSsLayer(CUT_IN);
        resetPresentationSlots();
        loadPhase = 3;
        return false;
    }
    case 3:
        m_roundMessages = makeSsLayer(ROUND_MESSAGES);
        loadPhase = 4;
        return false;
    case 4:
        // The pictures below depend on the play type; in other types their members are not filled
        // here, and the phase still completes.
        if (s && s->playType() == PLAY_TYPE_DEMO)
            m_demoLogo = makeImageLayer(ICON_GROUP, ICON_PRIORITY, loadPicture(DEMO_LOGO_PATH),
                                        768.0f, 360.0f, true);
        if (s && s->playType() == PLAY_TYPE_TRAINING) {
            const RRef<RTexture> network = loadPicture(NETWORK_ICON_PATH);
            m_networkIcon =
                makeImageLayer(ICON_GROUP, ICON_PRIORITY, network, 102.0f, 676.0f, false);
            if (m_networkIcon && network)
                m_networkIcon->setTextureRect(0.0f, 0.0f, network, 32.0f, 32.0f);
            m_standbyIcon = makeImageLayer(ICON_GROUP, ICON_PRIORITY,
                                           loadPicture(STANDBY_ICON_PATH), 235.0f, 676.0f, false);
        }
        loadPhase = LAYERS_DONE;
        return true;
    default:
        return true;
    }
}
