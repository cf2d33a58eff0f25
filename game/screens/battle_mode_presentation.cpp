// The services the battle mode offers battle code besides the round decisions: slow motion,
// the special-move background, the pair cut-in, the finishing blow, the round restart and the
// per-step pass over their slots. Their presentation comes with the round rules; until then the
// requests are accepted and show nothing, and no slot is ever in use (so the clock never
// stops for a dimmed background).
#include "game/screens/battle_mode.h"

#include "game/app/game_app.h"
#include "game/battle/bg_stage_manager.h"

void LGameMode_stage::requestSlowMotion(LObject* /*object*/, std::int32_t /*frames*/,
                                        float /*timeScale*/) {}

void LGameMode_stage::showSpecialBackground(LObject* /*object*/, std::int32_t /*frames*/) {}

void LGameMode_stage::showPairCutIn(LObject* /*object*/) {}

void LGameMode_stage::restartRound() {}

std::int32_t LGameMode_stage::showFinishEffect() {
    return -1;
}

void LGameMode_stage::resetPresentationSlots() {}

bool LGameMode_stage::dimSlotInUse() const {
    return false;
}

void LGameMode_stage::runPresentationPass() {}

// The manager's visible flag is the attachment itself: a scene already built goes under the
// stage world's root now, one still loading attaches itself when its poll builds it.
void LGameMode_stage::attachStageBackground() {
    stageAttached = true;
    if (GameApp* application = GameApp::instance())
        if (const RRef<BGStageManager> stage = application->bgStageManager())
            stage->setVisible(true);
}
