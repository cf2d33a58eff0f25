/*
 * Turns a spawn request into a finished shot and answers its handle, or 0 when none was made. The
 * request is copied, the table row for its shot id lays its own effect ids over the copy, and the
 * row's maker builds the object, either here or through an installed spawner. The common steps run
 * after the maker and rely on the ids it left in the request; they settle owner, team, action,
 * position and scene for every kind. The public entry passes this whole path to the spawn observer
 * as a function.
 */
#include "game/battle/shot_factory.h"

#include "engine/media/game_sound.h"
#include "engine/render/matrix34.h"
#include "engine/scene/node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_trig.h"
#include "game/battle/character.h"
#include "game/battle/effect_loader.h"
#include "game/battle/object_table.h"
#include "game/battle/spawn_observer.h"

namespace {

// The factory's own shots: asset sets, motions and spawnerState values.
constexpr std::int32_t SNERA_ASSET_INDEX = 25;
constexpr std::int32_t SNERRA_ASSET_INDEX = 33;
constexpr std::int32_t SNERRAVEL_B_ASSET_INDEX = 21;
constexpr std::int32_t SNERRAVEL_B_ALT_ASSET_INDEX = 23;
constexpr std::uint16_t SNERA_MOTION = 3;
// These three are indices of 16-bit values in spawnerState, to be used with setSpawnerValue16 and
// not with the float or 32-bit accessors.
constexpr std::int32_t SHOT_STATE_FACING = 0;
constexpr std::int32_t SHOT_STATE_VARIANT = 1;
constexpr std::int32_t SHOT_STATE_PARAMETER = 2;
constexpr std::int32_t SHOT_SORT_BIAS = -4;
constexpr float SHOT_HALF_TURN = 3.14159265f;

// Takes only facing and angle from the request; speeds, range and the zero-sized box are fixed. It
// also leaves the shot without an owner until shotApplyCommonSteps sets one.
void shotInitOwnSimple(LShot* shot, const ShotSpawnRequest& request) {
    LShot::initSimple(shot, 0.0f, 0.0f, 0.0f, request.facingLeft, 3.0f, 0.01f, 0.01f, 0.1f,
                      request.angle);
}

DrawCallback shotOwnDrawCallback() {
    const DrawCallback draw = shotSpawners().snerravelShotDraw;
    // The fallback keeps the field from being null when no draw function is installed, and still
    // replaces the updateNode that the constructor set.
    return draw ? draw : &noDrawCallback;
}

// Shots 30 and 31: a distortion sprite over the scene.
LShot* shotMakeSnera(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    // Shot 30 uses asset set 25; 31, the other id, uses 33.
    const std::int32_t index = request.shotId == 30 ? SNERA_ASSET_INDEX : SNERRA_ASSET_INDEX;
    bindShotAnimation(*shot, index, SNERA_MOTION);
    shotInitOwnSimple(shot, request);
    applySpriteShotLook(*shot, true, true);
    takeRequestScale(*shot, request);
    shot->baseFacing = 0;
    mirrorForFacing(*shot, request.facingLeft);
    // This may be null when no mover is installed; update tests for that before the call.
    shot->onMove = shotSpawners().snerravelShotUpdate;
    // Replaces the default onClash, so contacts neither use up hitsLeft nor end the shot.
    shot->onContact = &noOperation;
    shot->drawCallback = shotOwnDrawCallback();
    shot->onFrame = &LShot::applyFrame;
    shot->onRegisterBoxes = &LShot::registerBoxesFromCharacter;
    shot->setSpawnerValue16(SHOT_STATE_FACING, request.facingLeft);
    return shot;
}

// Shots 42 to 45: asset 23 for the owner side's colour 6, else 21; variant and motion by id.
LShot* shotMakeSnerravelB(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    // Shot 42 gets the first scene id and 45 the first plus 3. The id goes into the request, not
    // the shot, because the common steps copy it from there; written after the row's values, it
    // also overrides them.
    request.sceneEffectId = SNERRAVEL_B_FIRST_SCENE_ID + (request.shotId - 42);
    const LCharacter* owner = LObject::asCharacter(objectFromHandle(request.ownerHandle));
    // An owner that is not a fighter, or no longer resolves, gives the ordinary asset set.
    const bool altColour = owner && battleSideFirstColour(owner->side) == SNERRAVEL_B_ALT_COLOUR;
    // Motion 0 is the starting value that shots 42 and 43 keep; the later cases replace it.
    bindShotAnimation(*shot, altColour ? SNERRAVEL_B_ALT_ASSET_INDEX : SNERRAVEL_B_ASSET_INDEX, 0);
    shotInitOwnSimple(shot, request);
    mirrorForFacing(*shot, request.facingLeft);
    shot->onMove = shotSpawners().garnShotUpdate;
    shot->onContact = &noOperation;
    shot->drawCallback = shotOwnDrawCallback();
    shot->setSpawnerValue16(SHOT_STATE_FACING, request.facingLeft);
    shot->onFrame = &LShot::applyFrame;
    shot->onRegisterBoxes = &LShot::registerBoxesFromCharacter;
    switch (request.shotId) {
    case 42:
        shot->setSpawnerValue16(SHOT_STATE_VARIANT, 0);
        break;
    case 43:
        shot->setSpawnerValue16(SHOT_STATE_VARIANT, 1);
        break;
    case 44:
        shot->setSpawnerValue16(SHOT_STATE_VARIANT, 2);
        shot->motionId = 1;
        break;
    default: {
        // Only the low 16 bits count: a parameter of 0x10000 reads as 0 and takes the second
        // branch, with variant 4 and motion 2.
        const auto parameter = static_cast<std::int16_t>(request.spawnerParam & 0xFFFF);
        if (parameter != 0) {
            shot->setSpawnerValue16(SHOT_STATE_PARAMETER, parameter);
            shot->setSpawnerValue16(SHOT_STATE_VARIANT, 3);
            shot->motionId = 3;
            // The shot with a parameter runs under a different mover, replacing the one set above.
            shot->onMove = shotSpawners().garnShotUpdateAlt;
            shot->drawCallback = shotOwnDrawCallback();
        } else {
            shot->setSpawnerValue16(SHOT_STATE_VARIANT, 4);
            shot->motionId = 2;
        }
        break;
    }
    }
    return shot;
}

// The row's maker: the filled spawner, or nothing.
LShot* shotRunMaker(const ShotTableEntry& row, std::uint32_t* handleOut,
                    ShotSpawnRequest& request) {
    switch (row.maker) {
    case ShotMaker::SNERA:
        return shotMakeSnera(handleOut, request, row.name);
    case ShotMaker::SNERRAVEL_B:
        return shotMakeSnerravelB(handleOut, request, row.name);
    case ShotMaker::SPAWNER: {
        const ShotSpawnerTable& table = shotSpawners();
        // A row names a member of the spawner table, so two things can be absent: the row's choice
        // and the function installed in it. The plain spawner is tried first, then the one that
        // also takes the row's name.
        if (row.spawner && table.*row.spawner)
            return (table.*row.spawner)(handleOut, request);
        if (row.namedSpawner && table.*row.namedSpawner)
            return (table.*row.namedSpawner)(handleOut, request, row.name);
        return nullptr;
    }
    case ShotMaker::NONE:
        return nullptr;
    }
    return nullptr;
}

void shotAttachScene(LShot& shot, const ShotSpawnRequest& request) {
    // Has to come before the mirror state is read on the next line.
    mirrorForFacing(shot, request.facingLeft);
    const bool mirrored = shot.displayParams.mirrorX();
    const RRef<EffectLoader> loader = battleEffectLoader();
    if (loader) {
        Matrix34 transform;
        transform.setTranslation(request.position);
        // A mirrored scene is turned half way round the y axis instead of being scaled by -1; the
        // request's angle becomes the roll about z, so 90 degrees gives about 1.5708.
        transform.setRotationXYZ(Vec3{0.0f, mirrored ? SHOT_HALF_TURN : 0.0f,
                                      request.angle * BATTLE_DEGREES_TO_RADIANS});
        shot.attachedScene =
            asSceneNode(loader->instantiate(shot.sceneEffectId, battleSceneRoot(), transform));
        // The reference is null when the effect could not be made or is not a scene node; the shot
        // then lives on without a scene.
        if (shot.attachedScene)
            shot.attachedScene->setScale(shot.scale);
    }
    // The scene state starts over even when no scene was attached; bits other than these three
    // keep their values.
    shot.sceneFlags = static_cast<std::uint8_t>(
        (shot.sceneFlags & ~(LShot::SCENE_WAS_PAUSED | LShot::SCENE_MOVED)) | LShot::SCENE_FRESH);
}

// What every shot gets from the factory after its maker.
void shotApplyCommonSteps(LShot& shot, const ShotSpawnRequest& request) {
    shot.shotId = request.shotId;
    // In this block 0 means not given, so an id that the maker set itself survives.
    if (request.sceneEffectId != 0)
        shot.sceneEffectId = request.sceneEffectId;
    if (request.endEffectId != 0)
        shot.endEffectId = request.endEffectId;
    if (request.trailEffectId != 0)
        shot.trailEffectId = request.trailEffectId;
    if (request.launchEffectId != 0)
        shot.launchEffectId = request.launchEffectId;
    // Set here for every shot because initSimple leaves the owner handle empty.
    shot.ownerHandle = request.ownerHandle;
    if (const LCharacter* owner = LObject::asCharacter(objectFromHandle(request.ownerHandle))) {
        shot.team = owner->team;
        shot.spawnTeam = owner->spawnTeam;
    }
    const std::uint32_t actionOwner =
        request.actionOwnerHandle != 0 ? request.actionOwnerHandle : request.ownerHandle;
    // Repeated for shots whose maker had no owner to resolve. When the chain leads nowhere, the
    // values the maker left remain.
    LShot::resolveOwnerAction(&shot, objectFromHandle(actionOwner));
    shot.position = request.position;
    // Both positions start equal, so the shot does not appear to have travelled from the origin in
    // its first step.
    shot.previousPosition = request.position;
    if (request.keepOwner != 0)
        shot.keptOwnerHandle = request.ownerHandle;

    // An id of 0 or one past the last shot scene means the shot has no scene of its own.
    if (shot.sceneEffectId >= 1 && shot.sceneEffectId <= LAST_SHOT_SCENE_EFFECT_ID)
        shotAttachScene(shot, request);

    if (shot.mainNode) {
        shot.mainNode->setSortBias(SHOT_SORT_BIAS);
        shot.mainNode->setFlagBit7(true);
    }
    if (shot.effectLayerNode)
        shot.effectLayerNode->setFlagBit7(true);
    // Has to follow shotAttachScene, which creates the scene that receives the flag.
    if (shot.attachedScene)
        shot.attachedScene->setFlagBit7(true);
}

std::uint32_t shotFactoryBody(const ShotSpawnRequest& source) {
    ShotSpawnRequest request;
    ShotSpawnRequest::copy(request, source);
    const ShotTableEntry& row = shotTableEntry(request.shotId);
    // Leaves before the row's sound, so an id without a maker does nothing at all.
    if (row.maker == ShotMaker::NONE)
        return 0;
    // A nonzero id in the row wins over the caller's; the caller's stands where the row has 0.
    if (row.sceneEffectId != 0)
        request.sceneEffectId = row.sceneEffectId;
    if (row.endEffectId != 0)
        request.endEffectId = row.endEffectId;
    if (row.launchEffectId != 0)
        request.launchEffectId = row.launchEffectId;
    // Comes after the row's own id so that clearing wins over both sources. The maker runs later
    // and may still supply an id.
    if (row.clearsSceneEffectId)
        request.sceneEffectId = 0;

    std::uint32_t handle = 0;
    LShot* shot = shotRunMaker(row, &handle, request);
    if (row.soundId != 0)
        playSe(row.soundId, false);
    if (!shot)
        return 0;
    shotApplyCommonSteps(*shot, request);
    // The handle is read from the shot itself; the local one only serves as the makers' output
    // argument.
    return shot->handle;
}

} // namespace

std::uint32_t spawnShot(const ShotSpawnRequest* request) {
    if (!request)
        return 0;
    return observeShotSpawn(*request, &shotFactoryBody);
}
