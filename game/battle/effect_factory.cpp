/*
 * Turns a spawn request into a live effect object and answers its handle. spawnEffect hands a
 * private copy of the request to effectBuild, which picks a builder by id; effectFinish then
 * writes the request's fields over the built object, hangs a table effect's scene on it and runs
 * its behaviour once. Status marks leave before that last stage. createEffectObject is the
 * construction that table effects share with other spawners, and it installs the default behaviour
 * and sync callback. A failed build ends as handle 0.
 */
#include "game/battle/effect_factory.h"

#include <cstdint>
#include <iterator>

#include "engine/media/game_sound.h"
#include "engine/render/matrix34.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_loader.h"
#include "game/battle/effect_spawners.h"
#include "game/battle/effect_table.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_spawners.h"
#include "game/battle/spawn_observer.h"
#include "game/ui/anime_data.h"

namespace {

constexpr float EFFECT_DEGREES_TO_RADIANS = 0.017453292f;
constexpr std::int32_t EFFECT_SORT_BIAS = -4;
constexpr std::int32_t EFFECT_LAYER_USER_WORD = 4;
// The test effect's sprite sheet and the homing laser's animation pair.
constexpr std::int32_t EFFECT_TEST_SHEET = 13;
constexpr std::int16_t EFFECT_TEST_LIFETIME = 60;
constexpr std::int32_t EFFECT_LASER_ASSET_KIND = 4;
constexpr std::int32_t EFFECT_LASER_ASSET_INDEX = 25;
constexpr std::int16_t EFFECT_LASER_VOICE_SET = 100;
constexpr std::int16_t EFFECT_LASER_LIFETIME = 120;
constexpr std::uint16_t EFFECT_LASER_MOTION = 20;
constexpr float EFFECT_LASER_SCALE = 4.0f;

constexpr const char* EFFECT_STATUS_MARK_NAMES[] = {
    "EFF_CUSTOM_SPD_UP",   "EFF_CUSTOM_SPD_DOWN",   "EFF_CUSTOM_STR_UP",  "EFF_CUSTOM_STR_DOWN",
    "EFF_CUSTOM_DEF_UP",   "EFF_CUSTOM_DEF_DOWN",   "EFF_CUSTOM_LIFE_UP", "EFF_CUSTOM_LIFE_DOWN",
    "EFF_CUSTOM_FORCE_UP", "EFF_CUSTOM_FORCE_DOWN", "EFF_CUSTOM_LINK_UP", "EFF_CUSTOM_LINK_DOWN",
};
// The twelve names cover ids 254 to 265, one each, so effectBuild can index the array with the id
// less 254.
static_assert(std::size(EFFECT_STATUS_MARK_NAMES) ==
              LAST_STATUS_MARK_EFFECT - FIRST_STATUS_MARK_EFFECT + 1);

// The sound a table effect starts with once it exists; 0 none.
std::int32_t effectStartSound(std::int32_t effectId) {
    switch (effectId) {
    case 17:
    case 20:
    case 228:
    case 229:
        return 92;
    case 18:
        return 95;
    case 19:
        return 97;
    case 47:
        return 11;
    case 125:
    case 129:
    case 132:
        return 62;
    case 155:
    case 157:
        return 94;
    default:
        return 0;
    }
}

// Fixes the distance the behaviour keeps to the followed object. With the request at x 5 and the
// target at x 3 the offset is 2, so in a mode that follows x, followOwnerA puts the effect at x 6
// once the target stands at x 4, plus a locator or motion offset if one applies.
void effectSetFollow(LEffect& effect, const EffectSpawnRequest& request) {
    effect.followMode = request.followMode;
    effect.attachHandle = request.attachHandle;
    Vec3 target;
    if (const LMove* followed = LObject::asMove(objectFromHandle(request.attachHandle)))
        target = followed->position;
    effect.attachOffset = {request.position.x - target.x, request.position.y - target.y,
                           request.position.z - target.z};
}

// A sprite effect at half alpha that lives as long as its sheet has frames. The lifetime stays 60
// when the sheet is missing or reports no frames.
LEffect* effectBuildTestAnimeData(std::uint32_t& handle, const EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(&handle, &request, "TestAnimeDataEffect");
    if (!effect)
        return nullptr;
    releaseNodeTree(effect->effectLayerNode);
    effect->drawCallback = &LEffect::drawAnimated;
    effect->lifetime = EFFECT_TEST_LIFETIME;
    // effectFinish releases the sprite nodes of an effect whose motion is NO_ANIME, so a sprite
    // effect needs its motion set before then.
    effect->motionId = 0;
    effect->setMainNodeDistortDraw();
    if (const RRef<LAnimeData> sheet = battleUiAnimeData(EFFECT_TEST_SHEET)) {
        const std::int32_t frames = sheet->frameCount(0);
        // lifetime is 16 bits wide: a count of 40000 is held at 32767 instead of wrapping to a
        // negative number.
        if (frames > 0)
            effect->lifetime = static_cast<std::int16_t>(frames > INT16_MAX ? INT16_MAX : frames);
    }
    effect->animationSpeed = 1.0f;
    effect->colour[3] = 0.5f;
    effect->userWord = EFFECT_LAYER_USER_WORD;
    return effect;
}

LEffect* effectBuildHomingLaser(std::uint32_t& handle, const EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(&handle, &request, "HomingLaser");
    if (!effect)
        return nullptr;
    releaseNodeTree(effect->effectLayerNode);
    effect->drawCallback = &LEffect::drawAnimated;
    effect->voiceSet = EFFECT_LASER_VOICE_SET;
    effect->ownerHandle = request.ownerHandle;
    effect->lifetime = EFFECT_LASER_LIFETIME;
    effect->bindAnimeData(EFFECT_LASER_ASSET_KIND, EFFECT_LASER_ASSET_INDEX, 0);
    applySpriteShotLook(*effect, true, true);
    effect->animationSpeed = 1.0f;
    effect->scale.x = EFFECT_LASER_SCALE;
    effect->scale.y = EFFECT_LASER_SCALE;
    // Only a facing that differs from baseFacing mirrors the picture; two equal values, left or
    // right, leave it as drawn.
    effect->displayParams.setMirrorX(request.facingLeft != effect->baseFacing);
    effect->motionId = EFFECT_LASER_MOTION;
    return effect;
}

LEffect* effectBuildTableEffect(std::uint32_t& handle, EffectSpawnRequest& request) {
    // Needs an id that has a table row; effectBuild sends only ids up to LAST_TABLE_EFFECT_ID
    // here.
    const char* name = effectTableRow(request.effectId)->name;
    // Ids with their own spawner return straight away and never reach the start sound below; none
    // of them has an entry in effectStartSound.
    switch (request.effectId) {
    case 53:
        return spawnNoDamageEffect(&handle, request);
    case 101:
        return spawnLinkDownDefEffect(&handle, request);
    case 102:
        return spawnLinkPoisonEffect(&handle, request);
    case 106:
        return spawnSnerravelAttackLoopEffect(&handle, request);
    case 145:
        return spawnPimsyExEffect(&handle, request, name);
    case 195:
        return spawnYessaExStopEffect(&handle, request, name);
    default:
        break;
    }
    LEffect* effect = createEffectObject(&handle, name, request);
    if (effect) {
        // Played only once the object exists, so a failed spawn stays silent. The sound is not
        // kept in soundId.
        if (const std::int32_t sound = effectStartSound(request.effectId))
            playSe(sound, false);
    }
    return effect;
}

// The table effect's scene, placed at the effect, turned for the facing and the angle and
// scaled like the display. Missing scene data leaves the effect without a scene.
void effectAttachScene(LEffect& effect, const EffectSpawnRequest& request) {
    // The effect's position, scale and baseFacing must be set before this call, as the clone is
    // placed from them.
    const bool mirrored = request.facingLeft != effect.baseFacing;
    effect.displayParams.setMirrorX(mirrored);
    Matrix34 transform;
    transform.setTranslation(effect.position);
    // Facing is shown by half a turn about y, not by a negative scale: mirrored gives 180 *
    // 0.017453292, about 3.14159 radians. The request's angle turns the scene about z.
    transform.setRotationXYZ({0.0f, (mirrored ? 180.0f : 0.0f) * EFFECT_DEGREES_TO_RADIANS,
                              request.angle * EFFECT_DEGREES_TO_RADIANS});
    if (const RRef<EffectLoader> loader = battleEffectLoader()) {
        RRef<RNode> clone = loader->instantiate(request.effectId, battleSceneRoot(), transform);
        effect.attachedScene = asSceneNode(clone);
        // A clone that is no scene cannot be stopped or followed: it is taken out again.
        if (clone && !effect.attachedScene)
            releaseNodeTree(clone);
    }
    // The transform was given only a place and a rotation, so the clone takes the display's scale
    // here.
    if (effect.attachedScene)
        effect.attachedScene->setScale(effect.scale);
    // Only the two low bits change: 0x06 becomes 0x05. This happens with or without a scene.
    effect.sceneFlags = static_cast<std::uint8_t>((effect.sceneFlags & ~LEffect::SCENE_WAS_PAUSED) |
                                                  LEffect::SCENE_FRESH);
}

// The steps every made effect goes through; the handle.
std::uint32_t effectFinish(LEffect& effect, std::uint32_t handle,
                           const EffectSpawnRequest& request) {
    // createEffectObject has already set these for the effects it made; here they also reach
    // effects built another way, and replace what a spawner may have changed.
    effect.effectId = request.effectId;
    effect.position = request.position;
    effect.previousPosition = request.position;
    // Running this a second time gives the same offset, because it is measured from the request's
    // position and not from the effect's.
    if (request.attachHandle != 0)
        effectSetFollow(effect, request);
    // A request's lifetime wins over the builder's: a laser asked for 30 frames gets 30, and one
    // asked for 0 keeps its 120.
    if (request.lifetime != 0)
        effect.lifetime = static_cast<std::int16_t>(request.lifetime);
    // The scene has to be hung on before onMove runs below, since the following behaviour moves
    // the scene along with the effect.
    if (request.effectId >= 1 && request.effectId <= LAST_TABLE_EFFECT_ID)
        effectAttachScene(effect, request);
    if (effect.mainNode)
        effect.mainNode->setSortBias(EFFECT_SORT_BIAS);
    // An effect without a motion has no sprite to draw, so both sprite nodes are given up and only
    // its scene, if any, remains.
    if (effect.motionId == FrameDataPlayer::NO_ANIME) {
        releaseNodeTree(effect.mainNode);
        releaseNodeTree(effect.effectLayerNode);
    }
    if (effect.mainNode)
        effect.mainNode->setFlagBit7(true);
    if (effect.effectLayerNode)
        effect.effectLayerNode->setFlagBit7(true);
    if (effect.attachedScene)
        effect.attachedScene->setFlagBit7(true);
    // The behaviour runs once now so that a following effect sits right from the start: without a
    // locator, on a right-facing fighter in motion 5610, it is already 0.2 further along x.
    if (effect.onMove)
        effect.onMove(&effect);
    return handle;
}

std::uint32_t effectBuild(EffectSpawnRequest& request) {
    const std::int32_t id = request.effectId;
    // The upper bound also keeps the status mark index below 12.
    if (id <= 0 || id > LAST_EFFECT_ID)
        return 0;
    std::uint32_t handle = 0;
    if (id >= FIRST_STATUS_MARK_EFFECT) {
        // Id 256 gives index 2, EFF_CUSTOM_STR_UP.
        const char* name = EFFECT_STATUS_MARK_NAMES[id - FIRST_STATUS_MARK_EFFECT];
        // effectFinish is not run for a status mark, so whatever the mark needs has to be set by
        // its spawner.
        return spawnStatusMarkEffect(&handle, request, name) ? handle : 0;
    }
    LEffect* effect = nullptr;
    switch (id) {
    case EFFECT_TEST_ANIME_DATA:
        effect = effectBuildTestAnimeData(handle, request);
        break;
    case 233:
        effect = spawnHitIceBlockEffect(&handle, request);
        break;
    case 237:
        effect = spawnBladeGaitherPartsEffect(&handle, request);
        break;
    case 251:
        effect = spawnKokugaZessoFinishEffect(&handle, request);
        break;
    case 253:
        effect = spawnHarvoGunEffect(&handle, request);
        break;
    case EFFECT_HOMING_LASER:
        // The id is cleared after the build and effectFinish stores what is left, so a finished
        // laser's effectId reads 0 and not 235.
        effect = effectBuildHomingLaser(handle, request);
        // The laser is drawn from its animation data and carries no scene.
        request.effectId = 0;
        break;
    default:
        if (id <= LAST_TABLE_EFFECT_ID)
            effect = effectBuildTableEffect(handle, request);
        // 234, 236, 238 to 250 and 252 make nothing.
        break;
    }
    if (!effect)
        return 0;
    return effectFinish(*effect, handle, request);
}

} // namespace

std::uint32_t spawnEffect(const EffectSpawnRequest& request) {
    return observeEffectSpawn(SpawnCall::EFFECT, request, [](const EffectSpawnRequest& source) {
        // effectBuild may clear the id in the request it is given, so it works on a copy and the
        // source keeps its id.
        EffectSpawnRequest copy = source;
        const std::uint32_t handle = effectBuild(copy);
        return handle;
    });
}

std::uint32_t spawnEffectAt(std::int32_t effectId, std::uint32_t ownerHandle,
                            std::uint32_t attachHandle, const Vec3& position,
                            std::uint8_t facingLeft, std::int32_t lifetime, float angle) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.ownerHandle = ownerHandle;
    request.attachHandle = attachHandle;
    request.position = position;
    request.facingLeft = facingLeft;
    request.lifetime = lifetime;
    request.angle = angle;
    // spawnEffect makes its own observer call as EFFECT, nested inside this one.
    return observeEffectSpawn(SpawnCall::EFFECT_AT, request, &spawnEffect);
}

LEffect* createEffectObject(std::uint32_t* handleOut, const char* name,
                            const EffectSpawnRequest& request) {
    std::uint32_t handle = 0;
    LEffect* effect = beginEffectSpawn(&handle, &request, name);
    // Written before the null test so that a failed spawn does not leave the caller's old value in
    // place.
    if (handleOut)
        *handleOut = handle;
    if (!effect)
        return nullptr;
    effect->effectId = request.effectId;
    effect->position = request.position;
    effect->previousPosition = request.position;
    effect->scale = {request.scaleX, request.scaleY, 1.0f};
    if (request.attachHandle != 0)
        effectSetFollow(*effect, request);
    // 0 asks for a default, so a caller that wants an endless effect passes -1. The null test on
    // the row catches ids outside the table.
    if (request.lifetime != 0) {
        effect->lifetime = static_cast<std::int16_t>(request.lifetime < -1 ? -1 : request.lifetime);
    } else if (const EffectTableRow* row = effectTableRow(request.effectId)) {
        effect->lifetime = row->lifetime;
    } else {
        effect->lifetime = DEFAULT_SPECIAL_EFFECT_LIFETIME;
    }
    effect->ownerHandle = request.ownerHandle;
    // Set even without an attached object, where effectSetFollow was skipped.
    effect->followMode = request.followMode;
    effect->followLocator = request.followLocator;
    // An action is recorded only when the owner is a fighter. If that fighter was in action 300
    // and goes on to 301, followOwnerA sees the difference and starts a 10-frame fade.
    if (const LCharacter* owner = LObject::asCharacter(objectFromHandle(request.ownerHandle))) {
        if (request.followAction != 0) {
            effect->recordedAction = owner->actionId;
            effect->followAction = request.followAction;
        }
    }
    effect->drawCallback = &LEffect::syncNodePosition;
    // Both callbacks are defaults that a spawner can replace on the returned object before
    // effectFinish calls onMove.
    effect->onMove = &LEffect::followOwnerA;
    return effect;
}
