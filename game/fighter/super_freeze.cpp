// The super moves' start: the cut-in assets every fighter loads when it is spawned, the visual
// start (effect, special background, slow motion, cut-in) and the freeze that stops every
// other fighter, shot and effect while the mover goes on.
#include "game/fighter/super_freeze.h"

#include <algorithm>
#include <iterator>

#include "engine/core/file_system.h"
#include "engine/core/format.h"
#include "engine/render/texture_loader.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_manager.h"
#include "game/fighter/movement_support.h"
#include "game/ui/ss_layer.h"

namespace {

constexpr CutInCodes CUT_IN_TABLE[] = {
    {4, u"tovan", u"chr05"},  {5, u"belric", u"chr02"},    {6, u"garn", u"chr04"},
    {7, u"mireth", u"chr03"}, {8, u"oswen", u"chr07"},     {9, u"quellin", u"chr08"},
    {10, u"dorn", u"chr12"},  {11, u"vaskor", u"chr06"},   {12, u"pimsy", u"chr11"},
    {13, u"harvo", u"chr13"}, {15, u"elvarine", u"chr09"}, {14, u"tobrel", u"chr10"},
    {16, u"yessa", u"chr14"}, {17, u"snerra", u"chr15"},   {18, u"mavik", u"chr17"},
    {19, u"lirae", u"chr16"}, {4, u"tovan", u"chr05"},     {4, u"tovan", u"chr05"},
    {4, u"tovan", u"chr05"},  {4, u"tovan", u"chr05"},
};
constexpr std::int32_t CUT_IN_TABLE_ROWS = static_cast<std::int32_t>(std::size(CUT_IN_TABLE));

constexpr const char16_t* SUPER_PICTURE_PATH =
    u"/spec_win/ssdata/link_force_attack/LFA_%ls%02d.rtex";
constexpr const char16_t* CUT_IN_PICTURE_PATH =
    u"/spec_win/ssdata/cut_in/change/cut_in_%ls_%dp%ls.rtex";

// The cut-in layer: on the interface's background screen, stepped with the battle HUD's update
// group. Its animation is drawn about its own origin, which stands at the middle of the
// 1280 x 720 layout, so that mirroring it for a fighter facing right turns it about the
// middle. Its picture replaces the parts of picture key 0.
constexpr std::uint16_t CUT_IN_RENDER_GROUP = 1;
constexpr std::int32_t CUT_IN_PRIORITY = 180;
constexpr std::uint16_t CUT_IN_PICTURE_KEY = 0;
constexpr std::uint32_t CUT_IN_UPDATE_GROUP = LLayer::HUD_GROUP;
constexpr float CUT_IN_X = 640.0f;
constexpr float CUT_IN_Y = 360.0f;
constexpr float CUT_IN_FRAME_STEP = 2.0f;
constexpr std::int32_t CUT_IN_ANIMATION = 0;
constexpr std::int32_t CUT_IN_END_MODE = LSsLayer::END_HIDE;

constexpr std::int32_t SUPER_START_EFFECT = 50;
constexpr std::int32_t SUPER_PAUSE_LIMIT = 60;
constexpr float SUPER_SLOW_MOTION_SCALE = 0.5f;
// fighterFlags bit 0x80 is cleared by every super start.
constexpr std::uint8_t FIGHTER_SUPER_CLEARED = 0x80;
// eventFlags bits 2-3, the super state: a start sets it to 1 and the fighter's end phase
// advances it.
constexpr std::uint8_t SUPER_STATE_STARTED = 0x04;
constexpr std::uint8_t SUPER_STATE_RUNNING = 0x08;

// Hit-stop modes of the freeze: set every stop to the frame count, or add the frame count.
constexpr std::int32_t FREEZE_SET = 6;
constexpr std::int32_t FREEZE_ADD = 3;

RRef<RTexture> readCutInPicture(const std::u16string& path) {
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_SOURCE_BASE);
}

CutInTextureLoader cutInLoader = &readCutInPicture;

// Records the mover as the hit-stop source, so that every stop ticks only in its own step,
// then stops everything listed; the mover's own counters come back as they were.
void freezeAllBut(LCharacter& mover, std::int32_t frames, std::int32_t mode) {
    const RRef<ObjectManager> manager = battleObjectManager();
    if (!manager)
        return;
    manager->setHitStopSource(manager->currentPhase, mover.handle);
    const std::int16_t counters[] = {mover.hitStopCount, mover.hitStopRequest, mover.hitStopCount2,
                                     mover.hitStopRequest2};
    manager->applyHitStopToFighters(frames, mode);
    manager->applyHitStopToShots(frames, mode);
    manager->applyHitStopToEffects(frames, mode);
    mover.hitStopCount = counters[0];
    mover.hitStopRequest = counters[1];
    mover.hitStopCount2 = counters[2];
    mover.hitStopRequest2 = counters[3];
    noteHitStopStateChanged();
}

std::int16_t toCounter(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

} // namespace

const CutInCodes& cutInCodes(std::int32_t characterId) {
    const bool own = characterId >= 1 && characterId <= CUT_IN_TABLE_ROWS;
    return CUT_IN_TABLE[own ? characterId - 1 : 0];
}

std::int32_t cutInColourNumber(std::uint8_t colorIndex) {
    if (colorIndex <= 3)
        return colorIndex + 1;
    return colorIndex == 6 ? 7 : 4;
}

void setCutInTextureLoader(CutInTextureLoader loader) {
    cutInLoader = loader ? loader : &readCutInPicture;
}

void LCharacter::loadCutInAssets() {
    const std::int32_t colour = cutInColourNumber(colorIndex);
    const CutInCodes& codes = cutInCodes(characterId());
    cutInTexture = cutInLoader(formatString(SUPER_PICTURE_PATH, codes.nameCode, colour));
    cutInLayer = RRef<LSsLayer>(
        new LSsLayer(CUT_IN_RENDER_GROUP, CUT_IN_PRIORITY, nullptr, codes.partAnimeIndex));
    if (!cutInLayer)
        return;
    // A missing picture leaves the part its own; the super goes on without it.
    if (RRef<RTexture> picture =
            cutInLoader(formatString(CUT_IN_PICTURE_PATH, codes.pictureCode, colour, u"")))
        cutInLayer->setPartImage(CUT_IN_PICTURE_KEY, std::move(picture));
    cutInLayer->setUpdateGroupMask(CUT_IN_UPDATE_GROUP);
    cutInLayer->setPosition(CUT_IN_X, CUT_IN_Y);
}

void LCharacter::startSuperMoveEffect(std::int32_t frames) {
    RunningBattleMode* mode = battleModeLink();
    if (!mode)
        return;
    const bool left = facesLeft(*this);
    // The start effect plays through the freeze it announces.
    if (const std::uint32_t effect =
            spawnEffectAt(SUPER_START_EFFECT, 0, 0, position, left ? 1 : 0, frames, 0.0f))
        setIgnoresHitStop(effect);
    superPauseFrames = toCounter(std::min(frames, SUPER_PAUSE_LIMIT));
    superFrames = toCounter(frames);
    fighterFlags = static_cast<std::uint8_t>(fighterFlags & ~FIGHTER_SUPER_CLEARED);
    eventFlags =
        static_cast<std::uint8_t>((eventFlags & ~SUPER_STATE_RUNNING) | SUPER_STATE_STARTED);
    if (frames < 0)
        return;
    mode->showSpecialBackground(this, frames);
    mode->requestSlowMotion(this, frames, SUPER_SLOW_MOTION_SCALE);
    if (!cutInLayer)
        return;
    cutInLayer->setFrameStep(CUT_IN_FRAME_STEP);
    cutInLayer->playFromStart(CUT_IN_ANIMATION, CUT_IN_END_MODE);
    cutInLayer->setFlip(!left, false);
}

void LCharacter::startSuperFreeze(std::int32_t frames) {
    freezeAllBut(*this, frames, FREEZE_SET);
}

void LCharacter::startSuperFreezeAlt(std::int32_t frames) {
    freezeAllBut(*this, frames, FREEZE_ADD);
}
