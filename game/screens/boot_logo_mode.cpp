/*
 * Shows a picture for a fixed time, as a step machine whose steps each name their follower in
 * requestedStep. The start loads the textures and covers the screen, update then goes through
 * show, hold and leave. One counter in the hold decides both when the fade-out starts and when the
 * screen ends, and a press only moves that counter forward, so a skipped and an unskipped run
 * share the same way out.
 */
#include "game/screens/boot_logo_mode.h"

#include <cstdio>

#include "engine/core/file_system.h"
#include "engine/core/utf.h"
#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "engine/render/graphics_system.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"

namespace {

constexpr std::uint32_t LOGO_BGM_STOP_MS = 30;
constexpr std::uint32_t LOGO_OPEN_MODE = 0x40040000;
constexpr std::uint16_t LOGO_GROUP = 0;
constexpr std::int32_t LOGO_PRIORITY = 3;
constexpr int LOGO_INPUT_SLOTS = 4;

// The sixth argument is 0 where the hold passes FADE_STEPS, so the black comes without a visible
// fade.
void coverAtOnce(GameApp& app) {
    app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
}

} // namespace

LGameMode_boot_logo::~LGameMode_boot_logo() {
    // The layer was made from the logo texture, so it is let go first.
    logoLayer.reset();
    logoTexture.reset();
    blackTexture.reset();
}

void LGameMode_boot_logo::start() {
    GameApp& app = *GameApp::instance();
    reset(0);
    holdCounter = 0;
    stopBgm(LOGO_BGM_STOP_MS);
    stopAllSe();
    if (const RGraphicsSystem* graphics = graphicsSystem())
        blackTexture = graphics->blackTexture();
    logoTexture = loadTexture(MAKER_LOGO_PATH, TEXTURE_FORMAT_INDEX_OWN, true, LOGO_OPEN_MODE);
    // Without its picture the logo keeps its timing over the black cover, so the run still
    // reaches the title.
    if (!logoTexture)
        std::fprintf(stderr, "maker logo: %s missing\n", utf16ToUtf8(MAKER_LOGO_PATH).c_str());
    // Either reference can be null here: the logo when its load failed, the black one when there
    // is no graphics system.
    for (const RRef<RTexture>& texture : {logoTexture, blackTexture})
        if (texture)
            texture->setFilter(RTexture::FILTER_NEAREST);
    coverAtOnce(app);
    if (GameStatManager* state = app.gameStatManagerInPlace()) {
        state->setPlayType(PLAY_TYPE_NONE);
        state->setBothSideFlags();
    }
}

void LGameMode_boot_logo::hold() {
    GameApp& app = *GameApp::instance();
    ++holdCounter;
    // Tested before the skip and the fade. The fade-out asked for at 300 takes 30 steps, which
    // leaves about 30 more of plain black before 360.
    if (holdCounter >= HOLD_END) {
        coverAtOnce(app);
        requestedStep = STEP_LEAVE;
        return;
    }
    // A press at count 100 sets the counter to 300, so the test below starts the fade in this same
    // update and the end comes 60 counts later. Stopping at 299 keeps a press during the fade from
    // setting the counter back and starting it again.
    if (holdCounter >= SKIP_FIRST && holdCounter <= SKIP_LAST) {
        for (int slot = 0; slot < LOGO_INPUT_SLOTS; ++slot) {
            if (isInputPressed(slot, DECIDE)) {
                holdCounter = FADE_OUT_AT;
                break;
            }
        }
    }
    if (holdCounter == FADE_OUT_AT)
        app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, FADE_STEPS, 0);
}

bool LGameMode_boot_logo::update() {
    if (finishRequested)
        return true;
    GameApp& app = *GameApp::instance();
    advance();
    switch (step) {
    case 0:
        requestedStep = STEP_SHOW;
        break;
    case STEP_SHOW:
        if (logoTexture) {
            logoLayer = RRef<LImageLayer>(new LImageLayer(LOGO_GROUP, LOGO_PRIORITY, logoTexture));
            if (logoLayer) {
                logoLayer->setPosition(0.0f, 0.0f);
                logoLayer->setVisible(true);
            }
        }
        // Comes after the layer is set up, so the picture is already in place under the cover when
        // it lifts.
        app.fadeIn(0, FADE_STEPS, 0);
        holdCounter = 0;
        requestedStep = STEP_HOLD;
        break;
    case STEP_HOLD:
        hold();
        break;
    case STEP_LEAVE:
        app.requestMode(TITLE_MODE);
        return true;
    default:
        break;
    }
    return false;
}
