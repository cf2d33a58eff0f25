#include "game/devtools/battle_runner.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/utf.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "game/app/game_app.h"
#include "game/app/game_random.h"
#include "game/app/game_stat_manager.h"
#include "game/app/stage_command.h"
#include "game/battle/battle_world_step.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect_loader.h"
#include "game/battle/effect_table.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/preload_table.h"
#include "game/characters/shots/oswen.h"
#include "game/devtools/hash_log.h"
#include "game/ui/behavior_passes.h"
#include "platform/clock.h"

namespace {

// Character 9 brings the follower character 22, whose animation the cache holds by asset id.
constexpr std::int32_t FOLLOWER_MASTER = 9;
constexpr std::int32_t FOLLOWER_CHARACTER = 22;
// The level the participants are requested at: a round's assets, dropped with the scene.
constexpr int PARTICIPANT_LEVEL = 0;
// How long the loads may take, in polls one millisecond apart (a minute, for slow machines
// running the sanitizers).
constexpr int LOAD_POLL_LIMIT = 60000;
// The special match that gives play 5's computer-driven fighters battle kind 0 to 3.
constexpr std::int32_t SPECIAL_MATCH_OF_KIND[SCRIPT_LAST_BATTLE_KIND + 1] = {0, 21, 27, 30};

} // namespace

// One asset the battle needs: a participant kind of the cache (or its asset-id kind) and what
// the messages call it.
struct BattleRunner::Participant {
    int kind;
    std::int32_t assetId;
    std::int32_t colour;
    std::string role;
};

namespace {

std::string sideRole(int side, bool main, std::int32_t character) {
    return "side " + std::to_string(side) + "'s " + (main ? "main" : "partner") + " character " +
           std::to_string(character);
}

std::string animationPath(std::int32_t assetId, std::int32_t colour) {
    const CharacterAssetRecord* record = characterAssetRecord(assetId);
    if (!record)
        return "?";
    const int file = assetId <= LAST_COLOURED_ASSET && colour <= LAST_COLOURED_COLOUR ? colour : 0;
    return utf16ToUtf8(record->animePaths[file]);
}

// The slot's held word as the device reports it, latched as a poll of the slot would latch it:
// presses, releases and auto-repeat follow from the change since the last step.
void feedSlot(RInput& input, std::uint32_t held) {
    input.queue().dropAll();
    InputFrame frame;
    frame.buttons = held;
    input.queue().push(frame);
    input.latchFromQueue();
}

} // namespace

std::string formatBattleStepLine(const BattleStepResult& result) {
    return formatHashLogStep(result.step, result.digest.hash);
}

BattleRunner::BattleRunner(GameApp& app, const BattleScript& script,
                           const BattleRunOptions& options)
    : m_app(app), m_script(script), m_options(options) {}

BattleRunner::~BattleRunner() {
    if (m_sceneSetUp) {
        m_app.tearDownModeScene();
        // The round's textures and buffers go once nothing holds them, as a frame's end lets
        // them go; the runner's battles may all run inside one frame of the program (the
        // headless work, the soak's lists, the move battles), which would otherwise keep
        // every battle's textures and buffers until that frame ends and fill the device heap.
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
    }
    if (m_started)
        clearInputSlots();
    if (m_previousInstallers)
        setCharacterInstallers(*m_previousInstallers);
    m_mode.reset();
}

// Every asset of the script's sides, in the order the cache is asked for them.
std::vector<BattleRunner::Participant> BattleRunner::participants() const {
    std::vector<Participant> out;
    bool follower = false;
    for (int side = 0; side < 2; ++side) {
        const BattleScriptSide& s = m_script.sides[side];
        if (s.mainCharacter != 0)
            out.push_back(
                {side * 2, s.mainCharacter, s.mainColour, sideRole(side, true, s.mainCharacter)});
        if (s.partnerCharacter != 0)
            out.push_back({side * 2 + 1, s.partnerCharacter, s.partnerColour,
                           sideRole(side, false, s.partnerCharacter)});
        follower =
            follower || s.mainCharacter == FOLLOWER_MASTER || s.partnerCharacter == FOLLOWER_MASTER;
    }
    if (follower)
        out.push_back({CharacterLoader::KIND_BY_ASSET, FOLLOWER_CHARACTER, 0,
                       "the follower character " + std::to_string(FOLLOWER_CHARACTER)});
    return out;
}

bool BattleRunner::haveServices(std::string& error) {
    m_objects = m_app.objectManager();
    m_loader = m_app.characterLoader();
    m_state = m_app.gameStatManager();
    const RInputManager* inputs = inputManager();
    if (!m_objects || !m_loader || !m_state) {
        error = "the application has no object manager, character cache or game state";
        return false;
    }
    if (!inputs || !inputs->querySlot(0) || !inputs->querySlot(1)) {
        error = "the application has no input slots 0 and 1";
        return false;
    }
    return true;
}

// Side n plays on input slot n, read from its device through the default button mapping, as
// team n + 1 (a fighter's attacks and pushes meet only other teams' fighters).
void BattleRunner::fillPlayerEntries() {
    m_state->setPlayType(m_script.playType);
    m_state->setLocalSide(0);
    for (int side = 0; side < 2; ++side) {
        const BattleScriptSide& s = m_script.sides[side];
        m_state->resetSide(side);
        PlayerEntry& entry = m_state->entry(side);
        entry.spawnByte = static_cast<std::uint8_t>(side);
        entry.controlKind = static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE);
        entry.controlShort = static_cast<std::int16_t>(side + 1);
        entry.characterIds[0] = static_cast<std::uint8_t>(s.mainCharacter);
        entry.colourIds[0] = static_cast<std::uint8_t>(s.mainColour);
        entry.characterIds[1] = static_cast<std::uint8_t>(s.partnerCharacter);
        entry.colourIds[1] = static_cast<std::uint8_t>(s.partnerColour);
        entry.buttonMap = ConfigKeyData();
        // The entry's control word is what the side's fighters read their input style from,
        // as the player's option leaves it.
        entry.controlWord = s.inputStyle;
        if (s.computer)
            entry.controlKind = static_cast<std::int32_t>(LCharacter::CONTROL_COMPUTER);
        m_state->setInputDevice(side, static_cast<std::int16_t>(side));
    }
    // The computer reads its difficulty and its level from the match in play 5; the special
    // match number gives the computer-driven fighters their battle kind.
    MatchState& match = m_state->match();
    match.playCpuDifficulty =
        m_script.cpuDifficulty != 0 ? m_script.cpuDifficulty : MatchState{}.playCpuDifficulty;
    match.specialMatchNumber = SPECIAL_MATCH_OF_KIND[m_script.battleKind];
    match.cpuLevel = m_script.cpuLevel;
}

void BattleRunner::applyTraining() {
    const BattleScriptTraining& from = m_script.training;
    TrainingState& to = m_state->training();
    for (int side = 0; side < 2; ++side) {
        const BattleScriptTrainingSide& s = from.sides[side];
        TrainingSideOptions& options = to.sides[side];
        if (s.keepAlive)
            options.value1 = static_cast<std::uint8_t>(*s.keepAlive);
        if (s.gauge1Choice)
            options.value2 = *s.gauge1Choice;
        if (s.gauge2Choice)
            options.value4 = *s.gauge2Choice;
        if (s.gauge3Value)
            options.value6 = static_cast<std::uint8_t>(*s.gauge3Value);
    }
    if (from.dummyControl)
        to.sharedFlag = static_cast<std::uint8_t>(*from.dummyControl);
    if (from.dummyPosture)
        to.word = *from.dummyPosture;
    if (from.dummyGuard)
        to.guardWord = *from.dummyGuard;
    if (from.criticalHits)
        to.criticalHitSetting = static_cast<std::uint8_t>(*from.criticalHits);
    if (from.counterHits)
        to.counterHitSetting = static_cast<std::uint8_t>(*from.counterHits);
    if (from.cpuDifficulty)
        to.cpuDifficulty = static_cast<std::uint8_t>(*from.cpuDifficulty);
    else if (m_script.playType == SCRIPT_TRAINING_PLAY && m_script.cpuDifficulty != 0)
        to.cpuDifficulty = static_cast<std::uint8_t>(m_script.cpuDifficulty);
}

bool BattleRunner::requestAssets(std::string& error) {
    for (const Participant& p : participants()) {
        if (!m_loader->request(p.kind, p.assetId, p.colour, PARTICIPANT_LEVEL)) {
            error = "missing content: " + p.role + " cannot be loaded (" +
                    animationPath(p.assetId, p.colour) + " does not open)";
            return false;
        }
    }
    // The arrows' scenes: the arrows that end with their scene need them in memory from step 0.
    if (const RRef<EffectLoader> effects = m_app.effectLoader())
        for (std::int32_t id = FIRST_ARROW_EFFECT; id <= LAST_ARROW_EFFECT; ++id)
            effects->loadScene(id, effectScenePath(id));
    return true;
}

// The cache and the effect-scene loads are polled as the frame does, until both are idle.
bool BattleRunner::waitForAssets(std::string& error) {
    for (int polls = 0; polls < LOAD_POLL_LIMIT; ++polls) {
        m_loader->poll();
        const bool effectsIdle = m_app.pollEffectSceneLoads(nullptr);
        if (!m_loader->busy() && effectsIdle)
            return checkLoaded(error);
        kq::platform::sleepMilliseconds(1);
    }
    error =
        "the battle's assets are still loading after " + std::to_string(LOAD_POLL_LIMIT) + " polls";
    return false;
}

// Everything a step may read is in memory: each participant's animation, box data and voice
// archive, the shared effect set, and the scenes of the arrows that end with their scene.
bool BattleRunner::checkLoaded(std::string& error) {
    for (const Participant& p : participants()) {
        const int slot = p.kind == CharacterLoader::KIND_BY_ASSET ? m_loader->slotOfAsset(p.assetId)
                                                                  : m_loader->slotOfPlayer(p.kind);
        const RRef<VOXA_RRaniLoader8888> anime = m_loader->animeDataOf(p.kind, p.assetId);
        const RRef<VOXA_RRboxLoader> box = m_loader->boxDataOf(p.kind, p.assetId);
        const CharacterAssetRecord* record = characterAssetRecord(p.assetId);
        const bool voiceLoaded =
            !record || record->voicePath.empty() || (slot >= 0 && m_loader->slotVoiceArchive(slot));
        if (slot < 0 || !anime || !anime->isLoaded() || !box || !box->hasData() || !voiceLoaded) {
            error = "missing content: " + p.role + " did not load (" +
                    unloadedFile(p.kind, p.assetId, p.colour) + ")";
            return false;
        }
    }
    const RRef<VOXA_RRaniLoader8888> shared = m_loader->sharedAnimeData();
    if (!shared || !shared->isLoaded()) {
        error = "missing content: the shared effect set (" +
                utf16ToUtf8(characterAssetRecord(FIRST_EFFECT_ASSET)->animePaths[0]) +
                ") is not loaded";
        return false;
    }
    const RRef<EffectLoader> effects = m_app.effectLoader();
    for (const std::int32_t id : SCENE_BOUND_ARROW_EFFECTS) {
        if (!effects || !effects->entry(id).scene) {
            error = "missing content: the scene of effect " + std::to_string(id) + " (" +
                    utf16ToUtf8(effectScenePath(id)) + ") is not loaded";
            return false;
        }
    }
    return true;
}

// The file of a participant kind's (or an asset's) slot that did not load, "PATH: file error
// N": the file whose load failed, else the first one not in memory (the animation when no slot
// was started: its open is what fails a start).
std::string BattleRunner::unloadedFile(int kind, std::int32_t assetId, std::int32_t colour) const {
    const int slot = kind == CharacterLoader::KIND_BY_ASSET ? m_loader->slotOfAsset(assetId)
                                                            : m_loader->slotOfPlayer(kind);
    const std::int32_t code = slot >= 0 ? m_loader->slotError(slot) : 0;
    std::string path = slot >= 0 ? utf16ToUtf8(m_loader->slotFailedPath(slot)) : std::string();
    if (path.empty()) {
        const CharacterAssetRecord* record = characterAssetRecord(assetId);
        const RRef<VOXA_RRaniLoader8888> anime = m_loader->animeDataOf(kind, assetId);
        const RRef<VOXA_RRboxLoader> box = m_loader->boxDataOf(kind, assetId);
        if (slot < 0 || !record || !anime || !anime->isLoaded())
            path = animationPath(assetId, colour);
        else if (!box || !box->hasData())
            path = utf16ToUtf8(record->boxPath);
        else
            path = utf16ToUtf8(record->voicePath);
    }
    if (code != 0)
        return path + ": file error " + std::to_string(code);
    return path + (slot < 0 ? ": not opened" : ": empty");
}

// The asset of a preload that is not in memory after the preload ran: the first one with no
// slot, no animation or no box data; -1 when all are there.
std::int32_t BattleRunner::firstPreloadMissing(std::int32_t character) const {
    for (const std::int32_t asset : preloadAssetsOf(character)) {
        const RRef<VOXA_RRaniLoader8888> anime =
            m_loader->animeDataOf(CharacterLoader::KIND_BY_ASSET, asset);
        const RRef<VOXA_RRboxLoader> box =
            m_loader->boxDataOf(CharacterLoader::KIND_BY_ASSET, asset);
        if (!anime || !anime->isLoaded() || !box || !box->hasData())
            return asset;
    }
    return -1;
}

// Each side's main and partner run their character's preload entry, as the battle mode does
// before a fight; the runner, unlike the battle mode, refuses to start when one answers false,
// since a battle without the extra animation would not be the battle the script means.
bool BattleRunner::runPreloads(std::string& error) {
    for (const Participant& p : participants()) {
        if (p.kind == CharacterLoader::KIND_BY_ASSET)
            continue;
        const PreloadEntry entry = preloadEntry(p.assetId);
        if (!entry || entry())
            continue;
        const std::int32_t missing = firstPreloadMissing(p.assetId);
        error = "missing content: " + p.role + "'s preload did not load";
        if (missing >= 0)
            error += " (character asset " + std::to_string(missing) + ", " +
                     unloadedFile(CharacterLoader::KIND_BY_ASSET, missing, 0) + ")";
        return false;
    }
    return true;
}

void BattleRunner::clearInputSlots() {
    const RInputManager* inputs = inputManager();
    if (!inputs)
        return;
    kq::platform::RecursiveLock guard(inputs->lock());
    for (int slot = 0; slot < 2; ++slot) {
        RInput* input = inputs->querySlot(slot);
        if (!input)
            continue;
        input->queue().dropAll();
        input->current = InputFrame{};
        input->pressed = input->released = input->repeat = input->repeatFast = 0;
        input->clearAutoRepeat();
    }
}

void BattleRunner::feedInputs(std::int32_t step) {
    const RInputManager* inputs = inputManager();
    kq::platform::RecursiveLock guard(inputs->lock());
    for (int side = 0; side < 2; ++side)
        if (RInput* input = inputs->querySlot(side))
            feedSlot(*input, m_held[side][static_cast<std::size_t>(step)]);
}

bool BattleRunner::start(std::string& error) {
    if (m_started || !haveServices(error))
        return false;
    m_mode = std::make_unique<HeadlessBattleMode>();
    if (m_options.characterInstallers) {
        m_previousInstallers = characterInstallers();
        setCharacterInstallers(*m_options.characterInstallers);
    }
    fillPlayerEntries();
    applyTraining();
    // The battle hash covers the training recorder: a run starts it afresh, whatever an
    // earlier run left in it.
    m_app.clearRecording();
    m_app.setRecordingLoop(false);
    // The runner skips the start-up modes: it pins the resident UI sheets and files as the
    // start-up mode does, so the battle's pictures (the damage digits) are read once, not
    // again for every hit.
    m_app.preloadResidentUiResources();
    m_app.setUpModeScene();
    m_sceneSetUp = true;
    setStageBounds(m_script.stage);
    if (!requestAssets(error) || !waitForAssets(error) || !runPreloads(error))
        return false;
    // Seeded last, so that nothing the set-up does can leave a mark on the battle's draws.
    seedGameRandom(m_script.seed);
    if (m_options.firstGeneratorSeed)
        firstGlobalRandom().seedDefault(*m_options.firstGeneratorSeed);
    if (!queueCreateStagePlayerCharaCommand()) {
        error = "the fighter-creation command cannot be queued";
        return false;
    }
    for (std::vector<std::uint32_t>& held : m_held)
        held.assign(static_cast<std::size_t>(m_script.steps), 0);
    for (const BattleScriptHold& hold : m_script.holds) {
        if (hold.side != 0 && hold.side != 1)
            continue;
        const std::int32_t last = std::min(hold.last, m_script.steps - 1);
        for (std::int32_t step = std::max(hold.first, 0); step <= last; ++step)
            m_held[hold.side][static_cast<std::size_t>(step)] |= hold.bits;
    }
    clearInputSlots();
    if (m_options.pacingSeed) {
        // A zero state would stay zero; the first frame's length comes from the pattern.
        m_pacingState = *m_options.pacingSeed != 0 ? *m_options.pacingSeed : 1u;
        while ((m_frameStepsLeft = nextFrameSteps()) == 0)
            m_objects->render();
    }
    m_started = true;
    return true;
}

namespace {

LCharacter* fighterOfEntry(GameStatManager* state, std::int32_t side, bool main) {
    if (!state || (side != 0 && side != 1))
        return nullptr;
    const PlayerEntry& entry = state->entry(side);
    const std::uint32_t handle =
        entry.fighterHandles[main ? entry.mainSlot() : entry.partnerSlot()];
    return handle != 0 ? LObject::asCharacter(objectFromHandle(handle)) : nullptr;
}

} // namespace

LCharacter* BattleRunner::fighter(std::int32_t side, bool main) const {
    return fighterOfEntry(m_state.get(), side, main);
}

LCharacter* runningBattleFighter(std::int32_t side, bool main) {
    GameApp* app = GameApp::instance();
    return app ? fighterOfEntry(app->gameStatManagerInPlace(), side, main) : nullptr;
}

bool BattleRunner::checkFightersCreated(std::string& error) {
    for (int side = 0; side < 2; ++side) {
        const BattleScriptSide& s = m_script.sides[side];
        for (const bool main : {true, false}) {
            const std::int32_t character = main ? s.mainCharacter : s.partnerCharacter;
            if (character == 0)
                continue;
            const LCharacter* created = fighter(side, main);
            if (!created) {
                error = sideRole(side, main, character) + " was not created";
                return false;
            }
            if (character == FOLLOWER_MASTER &&
                !LObject::asCharacter(objectFromHandle(created->followerHandle))) {
                error = sideRole(side, main, character) + " came without its follower";
                return false;
            }
        }
    }
    return true;
}

// The pattern's next frame: 0 to 3 steps, from a xorshift generator of the runner's own.
std::int32_t BattleRunner::nextFrameSteps() {
    std::uint32_t x = m_pacingState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_pacingState = x;
    return static_cast<std::int32_t>(x >> 30);
}

// Without pacing a frame ends with every step; with it, the frames of the pattern that end
// here are drawn: the one this step ends, then every frame that carries no step.
void BattleRunner::drawFrame() {
    m_objects->render();
    if (m_options.layerPasses)
        advanceAllLayers(1.0f);
}

void BattleRunner::drawFrames() {
    if (!m_options.pacingSeed) {
        drawFrame();
        return;
    }
    if (--m_frameStepsLeft > 0)
        return;
    drawFrame();
    while ((m_frameStepsLeft = nextFrameSteps()) == 0)
        drawFrame();
}

bool BattleRunner::step(BattleStepResult& out, std::string& error) {
    const std::int32_t step = m_nextStep++;
    m_mode->setCurrentStep(step);
    feedInputs(step);
    m_app.runCommandQueue();
    // The fighters exist once the creation command has left the queue.
    bool created = true;
    if (m_checkedRound != m_mode->roundNumber()) {
        m_checkedRound = m_mode->roundNumber();
        m_fightersChecked = false;
    }
    if (!m_fightersChecked && m_app.commandQueue().empty()) {
        m_fightersChecked = true;
        created = checkFightersCreated(error);
    }
    for (const BattleScriptRecorder& set : m_script.recorder)
        if (set.step == step)
            m_app.setRecordingState(set.state);
    if (m_options.beforeStepFault)
        m_options.beforeStepFault(step);
    stepBattleWorld();
    if (m_script.rounds > 0)
        m_mode->stepRound(m_script.rounds);
    if (m_options.layerPasses)
        updateAllLayers();
    if (m_options.render)
        drawFrames();
    if (m_options.afterRenderFault)
        m_options.afterRenderFault(step);
    out.step = step;
    out.digest = m_options.hashSteps ? battleStateDigest(m_objects.get()) : BattleStateDigest{};
    return created;
}

bool runBattleScript(
    GameApp& app, const BattleScript& script, const BattleRunOptions& options,
    const std::function<void(const BattleRunner&, const BattleStepResult&)>& afterStep,
    std::string& error) {
    BattleRunner runner(app, script, options);
    if (!runner.start(error))
        return false;
    while (!runner.finished()) {
        BattleStepResult result;
        const bool ok = runner.step(result, error);
        if (afterStep)
            afterStep(runner, result);
        if (!ok)
            return false;
    }
    return true;
}
