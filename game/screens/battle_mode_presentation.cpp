// The services the battle mode offers battle code besides the round decisions: slow motion,
// background dimming, the special-move background, the pair cut-in, the finishing blow, the
// round restart and the per-step pass over their slots. Every request holds one slot of a
// four-slot table that counts down once a step; the stage background and the two full-screen
// layers follow what the tables hold through the backdrop machine (0 normal, 1 special, 2
// returning).
#include "game/screens/battle_mode.h"

#include <algorithm>

#include "engine/media/game_sound.h"
#include "game/app/game_app.h"
#include "game/app/stage_command.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"

namespace {

constexpr float SLOT_VALUE_STEP = 0.0625f;
constexpr std::int32_t CUT_IN_FRAMES = 50;
constexpr std::int32_t CUT_IN_SOUND = 89;
constexpr std::int32_t FINISH_FRAMES = 180;
constexpr std::int32_t FINISH_EFFECT_ID = 60;
constexpr std::int32_t FINISH_EFFECT_LIFETIME = 140;
constexpr std::int32_t BACKDROP_RETURN_FRAMES = 21;
constexpr float BACKDROP_ALPHA_DIVISOR = 22.0f;
constexpr std::uint32_t DIMMED_NODE_FLAGS = 4;
constexpr std::int32_t RESTARTABLE_STEP = 13;
constexpr std::int32_t RESTART_FADE_STEP = 19;
constexpr std::int32_t RESTART_LOCK = 2;

using SlotTable = PresentationSlot[PRESENTATION_SLOT_COUNT];

void resetSlotTable(SlotTable& table) {
    for (PresentationSlot& slot : table)
        slot = PresentationSlot{};
}

// Frees the slots of key; key 0 frees every slot.
void freeSlotsOfKey(SlotTable& table, std::uint32_t key) {
    for (PresentationSlot& slot : table)
        if (key == 0 || slot.key == key)
            slot = PresentationSlot{};
}

// The first free slot becomes {key, frames, value}; its index, or -1 when the table is full.
int claimSlot(SlotTable& table, std::uint32_t key, std::int32_t frames, float value) {
    for (int i = 0; i < PRESENTATION_SLOT_COUNT; ++i) {
        if (!table[i].inUse()) {
            table[i] = PresentationSlot{key, frames, value};
            return i;
        }
    }
    return -1;
}

// One step of a table whose slots each show something: for every slot in use, each runs
// before its countdown; the slot ends (release of its key) in the step its frames are 0.
template <class Each, class Release>
void countDownSlots(SlotTable& table, Each each, Release release) {
    for (int i = 0; i < PRESENTATION_SLOT_COUNT; ++i) {
        PresentationSlot& slot = table[i];
        if (!slot.inUse())
            continue;
        each();
        if (slot.frames == 0)
            release(i, slot.key);
        if (slot.frames > -1)
            --slot.frames;
    }
}

bool anySlotInUse(const SlotTable& table) {
    return std::any_of(std::begin(table), std::end(table),
                       [](const PresentationSlot& slot) { return slot.inUse(); });
}

// The smallest value of the slots in use with frames of 0 or more, never above 1.0.
float smallestCountedSlotValue(const SlotTable& table) {
    float value = 1.0f;
    for (const PresentationSlot& slot : table)
        if (slot.inUse() && slot.frames >= 0)
            value = std::min(value, slot.value);
    return value;
}

float easeToward(float value, float target) {
    if (value < target)
        return std::min(value + SLOT_VALUE_STEP, target);
    if (value > target)
        return std::max(value - SLOT_VALUE_STEP, target);
    return value;
}

RRef<BGStageManager> presentationStage() {
    GameApp* app = GameApp::instance();
    return app ? app->bgStageManager() : nullptr;
}

Vec3 cameraFocusPoint() {
    GameApp* app = GameApp::instance();
    const RRef<EventCamera> camera = app ? app->eventCamera() : nullptr;
    return camera ? Vec3{camera->focus.x, camera->focus.y, 0.0f} : Vec3{};
}

} // namespace

void LGameMode_stage::requestSlowMotion(LObject* object, std::int32_t frames, float timeScale) {
    if (!object)
        return;
    freeSlotsOfKey(slowMotionSlots, object->handle);
    claimSlot(slowMotionSlots, object->handle, frames, timeScale);
    targetTimeScale = smallestCountedSlotValue(slowMotionSlots);
}

void LGameMode_stage::tickSlowMotion() {
    targetTimeScale = smallestCountedSlotValue(slowMotionSlots);
    for (PresentationSlot& slot : slowMotionSlots) {
        if (!slot.inUse())
            continue;
        if (slot.frames == 0)
            freeSlotsOfKey(slowMotionSlots, slot.key);
        else if (slot.frames > 0)
            --slot.frames;
    }
    currentTimeScale = easeToward(currentTimeScale, targetTimeScale);
}

void LGameMode_stage::requestBackgroundDim(LObject* object, std::int32_t frames,
                                           float level) {
    if (!object)
        return;
    freeSlotsOfKey(dimSlots, object->handle);
    claimSlot(dimSlots, object->handle, frames, level);
    recomputeDimTarget();
}

void LGameMode_stage::recomputeDimTarget() {
    dimTarget = smallestCountedSlotValue(dimSlots);
}

// A request with negative frames holds its slot without dimming, so it does not stop the
// clock either: only the slots that lower the target do.
bool LGameMode_stage::dimSlotInUse() const {
    return std::any_of(std::begin(dimSlots), std::end(dimSlots), [](const PresentationSlot& s) {
        return s.inUse() && s.frames >= 0;
    });
}

void LGameMode_stage::tickDimSlots() {
    recomputeDimTarget();
    for (PresentationSlot& slot : dimSlots) {
        if (!slot.inUse())
            continue;
        if (slot.frames == 0) {
            freeSlotsOfKey(dimSlots, slot.key);
            recomputeDimTarget();
        }
        if (slot.frames > -1)
            --slot.frames;
    }
}

void LGameMode_stage::showSpecialBackground(LObject* object, std::int32_t frames) {
    const LCharacter* fighter = LObject::asCharacter(object);
    if (!fighter || !fighter->assetRecord || !m_specialBackground)
        return;
    freeSlotsOfKey(backgroundSlots, fighter->handle);
    if (claimSlot(backgroundSlots, fighter->handle, frames, 1.0f) < 0)
        return;
    if (!m_specialBackground->isVisible()) {
        m_specialBackground->setVisible(true);
        m_specialBackground->playFromStart(0, LSsLayer::END_LOOP_START);
        enterSpecialBackdrop();
    }
    if (m_finish && m_finish->isVisible())
        m_specialBackground->setVisible(false);
}

// The finish layer covers the special background: the latter shows only while the former
// does not.
void LGameMode_stage::followFinishLayerVisibility() {
    if (!m_specialBackground)
        return;
    const bool shown = !(m_finish && m_finish->isVisible());
    if (m_specialBackground->isVisible() != shown)
        m_specialBackground->setVisible(shown);
}

void LGameMode_stage::tickBackgroundSlots() {
    countDownSlots(
        backgroundSlots, [this] { followFinishLayerVisibility(); },
        [this](int, std::uint32_t key) { releaseBackgroundSlots(key); });
}

void LGameMode_stage::releaseBackgroundSlots(std::uint32_t key) {
    freeSlotsOfKey(backgroundSlots, key);
    if (!anySlotInUse(backgroundSlots))
        updateBackdropSlots();
}

void LGameMode_stage::showPairCutIn(LObject* object) {
    LCharacter* fighter = LObject::asCharacter(object);
    if (!fighter)
        return;
    freeSlotsOfKey(cutInSlots, fighter->handle);
    // One cut-in at a time: the one running ends with its special background.
    for (const PresentationSlot& slot : cutInSlots)
        if (slot.inUse())
            releaseCutInSlots(slot.key);
    if (claimSlot(cutInSlots, fighter->handle, CUT_IN_FRAMES, 1.0f) < 0)
        return;
    // The partner of a called partner is its main fighter; a main fighter's is its side's.
    std::uint32_t partnerHandle = fighter->mainFighter;
    if (partnerHandle == 0 && fighter->side < 2)
        if (GameStatManager* s = state())
            partnerHandle = s->partnerFighterOfSide(fighter->side);
    const LCharacter* partner = LObject::asCharacter(objectFromHandle(partnerHandle));
    if (partner && m_cutIns[0] && m_cutIns[1]) {
        m_cutIns[0]->setVisible(true);
        m_cutIns[1]->setVisible(true);
        m_cutIns[0]->setPartImage(1, partner->cutInTexture);
        m_cutIns[1]->setPartImage(0, fighter->cutInTexture);
        m_cutIns[0]->playFromStart(0, LSsLayer::END_HOLD);
        m_cutIns[1]->playFromStart(1, LSsLayer::END_HOLD);
    }
    playSe(CUT_IN_SOUND, false);
    showSpecialBackground(fighter, CUT_IN_FRAMES);
}

void LGameMode_stage::tickCutInSlots() {
    countDownSlots(
        cutInSlots, [this] { followFinishLayerVisibility(); },
        [this](int, std::uint32_t key) { releaseCutInSlots(key); });
}

void LGameMode_stage::releaseCutInSlots(std::uint32_t key) {
    for (PresentationSlot& slot : cutInSlots) {
        if (!slot.inUse() || (key != 0 && slot.key != key))
            continue;
        const std::uint32_t owner = slot.key;
        slot = PresentationSlot{};
        releaseBackgroundSlots(owner);
    }
    for (const RRef<LSsLayer>& cutIn : m_cutIns) {
        if (!cutIn)
            continue;
        cutIn->setVisible(false);
        cutIn->stop();
    }
}

std::int32_t LGameMode_stage::showFinishEffect() {
    if (!m_finish)
        return -1;
    int index = -1;
    for (int i = 0; i < PRESENTATION_SLOT_COUNT && index < 0; ++i)
        if (!finishSlots[i].inUse())
            index = i;
    if (index < 0)
        return -1;
    finishSlots[index] = PresentationSlot{static_cast<std::uint32_t>(index + 1), FINISH_FRAMES, 1.0f};
    if (!m_finish->isVisible()) {
        m_finish->setVisible(true);
        m_finish->playFromStart(0, LSsLayer::END_LOOP_START);
        EffectSpawnRequest request;
        request.effectId = FINISH_EFFECT_ID;
        request.position = cameraFocusPoint();
        request.lifetime = FINISH_EFFECT_LIFETIME;
        finishEffect = spawnEffect(request);
        if (finishEffect != 0)
            setIgnoresHitStop(finishEffect);
        enterSpecialBackdrop();
    }
    return index;
}

void LGameMode_stage::tickFinishSlots() {
    countDownSlots(
        finishSlots,
        [this] {
            if (LEffect* effect = LObject::asEffect(objectFromHandle(finishEffect)))
                effect->position = cameraFocusPoint();
        },
        [this](int index, std::uint32_t) { releaseFinishSlot(index); });
}

void LGameMode_stage::releaseFinishSlot(std::int32_t index) {
    for (int i = 0; i < PRESENTATION_SLOT_COUNT; ++i)
        if (index < 0 || i == index)
            finishSlots[i] = PresentationSlot{};
    if (anySlotInUse(finishSlots))
        return;
    if (LEffect* effect = LObject::asEffect(objectFromHandle(finishEffect)))
        effect->lifeState = LObject::LIFE_FINISHED;
    finishEffect = 0;
    updateBackdropSlots();
}

void LGameMode_stage::enterSpecialBackdrop() {
    detachStageBackground();
    backdropState = 1;
}

bool LGameMode_stage::updateBackdropSlots() {
    if (anySlotInUse(finishSlots) || anySlotInUse(backgroundSlots)) {
        backdropState = 1;
        return false;
    }
    if (backdropState != 1)
        return false;
    backdropState = 2;
    returnFrames = BACKDROP_RETURN_FRAMES;
    updateBackdrop();
    return true;
}

void LGameMode_stage::updateBackdrop() {
    m_backdropUpdated = true;
    brightness = easeToward(brightness, dimTarget);
    const RRef<BGStageManager> stage = presentationStage();
    const auto tintStage = [&] {
        if (!stage || !stage->scene())
            return;
        stage->setColor(brightness, brightness, brightness, 1.0f);
        stage->setNodeFlags(brightness == 1.0f ? 0u : DIMMED_NODE_FLAGS);
    };
    LSsLayer* layers[2] = {m_finish.get(), m_specialBackground.get()};
    switch (backdropState) {
    case 0:
        tintStage();
        break;
    case 1:
        if (stageAttached)
            detachStageBackground();
        for (LSsLayer* layer : layers)
            if (layer)
                layer->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
        break;
    case 2:
        if (!stageAttached)
            attachStageBackground();
        tintStage();
        if (returnFrames > 0) {
            const float alpha = static_cast<float>(returnFrames) / BACKDROP_ALPHA_DIVISOR;
            for (LSsLayer* layer : layers)
                if (layer)
                    layer->setColor2(1.0f, 1.0f, 1.0f, alpha);
            --returnFrames;
        } else {
            for (LSsLayer* layer : layers) {
                if (!layer)
                    continue;
                layer->setVisible(false);
                layer->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
                layer->stop();
            }
            backdropState = 0;
        }
        break;
    default:
        break;
    }
}

void LGameMode_stage::resetDimSlots() {
    resetSlotTable(dimSlots);
    dimTarget = 1.0f;
}

void LGameMode_stage::resetFinishSlots() {
    resetSlotTable(finishSlots);
}

void LGameMode_stage::resetBackgroundSlots() {
    resetSlotTable(backgroundSlots);
}

void LGameMode_stage::resetCutInSlots() {
    resetSlotTable(cutInSlots);
}

void LGameMode_stage::resetPresentationSlots() {
    resetDimSlots();
    resetFinishSlots();
    resetBackgroundSlots();
    resetCutInSlots();
}

void LGameMode_stage::runPresentationPass() {
    m_backdropUpdated = false;
    tickSlowMotion();
    tickCutInSlots();
    tickBackgroundSlots();
    tickFinishSlots();
    tickDimSlots();
    // The backdrop moves once a step, even when a slot's release has already moved it.
    if (!updateBackdropSlots() && !m_backdropUpdated)
        updateBackdrop();
}

void LGameMode_stage::restartRound() {
    if (step != RESTARTABLE_STEP)
        return;
    requestedStep = RESTART_FADE_STEP;
    skipIntro = true;
    roundOver = true;
    if (GameApp* app = GameApp::instance())
        app->showInputLogs(false);
    stopRecording();
    hideRecordingIndicator();
    queueChangeLockCommand(RESTART_LOCK);
}

// The manager's visible flag is the attachment itself: a scene already built goes under the
// stage world's root now, one still loading attaches itself when its poll builds it.
void LGameMode_stage::attachStageBackground() {
    stageAttached = true;
    if (const RRef<BGStageManager> stage = presentationStage())
        stage->setVisible(true);
}

void LGameMode_stage::detachStageBackground() {
    stageAttached = false;
    if (const RRef<BGStageManager> stage = presentationStage())
        stage->setVisible(false);
}
