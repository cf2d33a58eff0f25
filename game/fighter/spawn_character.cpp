// Fighter creation by character id: the object, the character's hooks and asset record, the
// stored set-up values, the vitals, the first action, the animation data, the registration and
// the name, in that order. A spawn that fails after the object exists removes it at once, so no
// half-made fighter is ever listed, stepped or asked about by the battle mode.
#include "game/fighter/spawn_character.h"

#include <cstdio>
#include <string>

#include "engine/core/utf.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character_assets.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/fighter/character_installers.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/fighter_phase_callbacks.h"

namespace {

constexpr std::int32_t SPAWN_FIGHTER_TYPE = 4;
constexpr int SPAWN_MAIN_BLEND_PRESET = 25;
constexpr int SPAWN_MAIN_BLEND_VALUE = 255;
constexpr int SPAWN_PARTNER_SORT_BIAS = -4;
constexpr std::int32_t SPAWN_ANIME_SLOT_COUNT = 6;
constexpr std::int32_t SPAWN_UNREGISTERED_INDEX = 255;
// The manager's fighter slot of input slot 0 is extra entry 1, of slot 1 entry 2.
constexpr int SPAWN_FIRST_FIGHTER_EXTRA_ENTRY = 1;

// The file name of a path without its folders and its extension.
std::string spawnFileStem(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos)
        name.resize(dot);
    return utf16ToUtf8(name);
}

void spawnName(LCharacter& fighter, std::int32_t index) {
    std::string stem;
    if (fighter.assetRecord && fighter.colorIndex < CharacterAssetRecord::COLOUR_COUNT)
        stem = spawnFileStem(fighter.assetRecord->animePaths[fighter.colorIndex]);
    char name[64];
    std::snprintf(name, sizeof name, "%d:%s", static_cast<int>(index), stem.c_str());
    fighter.setName(name);
}

// The stored values, the centre height and the asset slot.
void spawnStoreValues(LCharacter& fighter, std::int32_t kind, bool swapped, std::int32_t side,
                      std::int32_t colorIndex, std::uint8_t inputSlot, std::int32_t controlMode,
                      const std::int32_t* inputStyleSource, const ConfigKeyData* buttonConfig,
                      std::int16_t team) {
    fighter.colorIndex = static_cast<std::uint8_t>(colorIndex);
    fighter.inputSlot = inputSlot;
    fighter.side = static_cast<std::uint8_t>(side);
    fighter.controlMode = static_cast<std::uint32_t>(controlMode);
    fighter.inputStyleSource = inputStyleSource;
    fighter.buttonConfig = buttonConfig;
    fighter.cpuState.flags = 0;
    fighter.team = team;
    fighter.spawnTeam = team;
    fighter.shadowFlags = 0;
    fighter.position = Vec3{};
    fighter.previousPosition = Vec3{};
    fighter.centreOffset.y = fighter.assetRecord ? fighter.assetRecord->height * 0.5f : 0.0f;
    fighter.facingFlags &= 0x80;
    if (kind >= FIGHTER_KIND_MAIN && kind <= FIGHTER_KIND_OTHER)
        fighter.fighterKind = static_cast<std::uint8_t>(kind);
    if (side != 0 && side != 1)
        return;
    if (kind == FIGHTER_KIND_MAIN || kind == FIGHTER_KIND_PARTNER)
        fighter.assetSlot = static_cast<std::uint8_t>(
            side * 2 + (((kind == FIGHTER_KIND_PARTNER) != swapped) ? 1 : 0));
    else if (kind == FIGHTER_KIND_OTHER)
        fighter.assetSlot = LCharacter::ASSET_SLOT_OTHER;
    fighter.contactFlags |= LMove::CONTACT_GROUNDED;
    if (fighter.mainNode)
        fighter.mainNode->setBlendPreset(SPAWN_MAIN_BLEND_PRESET, SPAWN_MAIN_BLEND_VALUE);
}

// The registration, the player entry and the manager's fighter slot. The index N of
// the name, or -1 when a main fighter found both player entries taken (nothing is stored then).
std::int32_t spawnRegister(ObjectManager& manager, LCharacter& fighter, std::int32_t kind) {
    fighter.textureFilter = 0;
    std::int32_t index = 0;
    if (kind == FIGHTER_KIND_MAIN) {
        index = manager.registerPlayer(&fighter);
        if (index < 0)
            return -1;
        fighterStoreSideFighter(fighter.side, true, fighter.handle);
    } else if (kind == FIGHTER_KIND_PARTNER) {
        manager.registerPartner(&fighter);
        index = SPAWN_UNREGISTERED_INDEX;
        fighterStoreSideFighter(fighter.side, false, fighter.handle);
    } else if (kind == FIGHTER_KIND_OTHER) {
        index = SPAWN_UNREGISTERED_INDEX;
    }
    if (kind >= FIGHTER_KIND_MAIN && kind <= FIGHTER_KIND_OTHER) {
        if (fighter.inputSlot <= 1)
            manager.extraHandles[SPAWN_FIRST_FIGHTER_EXTRA_ENTRY + fighter.inputSlot] =
                fighter.handle;
        if (kind != FIGHTER_KIND_MAIN)
            fighter.hooks.onStageCollision = &LCharacter::collideWithStageAsPartner;
        fighter.fighterFlags |= LCharacter::FIGHTER_SPAWNED;
    }
    return index;
}

LCharacter* spawnFighter(std::int32_t kind, bool swapped, std::int32_t side,
                         std::int32_t characterId, std::int32_t colorIndex, std::uint8_t inputSlot,
                         std::int32_t controlMode, const std::int32_t* inputStyleSource,
                         const ConfigKeyData* buttonConfig, std::int16_t team) {
    const char* objectName = characterObjectName(characterId);
    const RRef<ObjectManager> manager = battleObjectManager();
    if (!objectName || !manager)
        return nullptr;
    // The object, then the character's hooks before anything else is set.
    const std::uint32_t handle = manager->create(SPAWN_FIGHTER_TYPE, objectName, &fighterPhase8,
                                                 &fighterPhase9, &fighterPhase10, &fighterPhase13,
                                                 &fighterPhase5, &fighterPhase6, &fighterPhase7);
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    if (!fighter)
        return nullptr;
    runCharacterInstaller(*fighter, characterId);
    // The asset record, the main node's flag 0x80 and the computer opponent's set-up.
    fighter->applyAssetRecord(characterId, characterAssetRecord(characterId));
    if (fighter->mainNode)
        fighter->mainNode->setFlagBit7(true);
    cpuSetUp(*fighter);
    // The stored values, the asset slot and the vitals.
    spawnStoreValues(*fighter, kind, swapped, side, colorIndex, inputSlot, controlMode,
                     inputStyleSource, buttonConfig, team);
    fighter->initVitals();
    // The first action, the cut-in and the draw order.
    if (kind == FIGHTER_KIND_PARTNER)
        fighter->enterStandAsPartner();
    else
        fighter->enterStand();
    if (kind == FIGHTER_KIND_MAIN || kind == FIGHTER_KIND_PARTNER)
        fighter->loadCutInAssets();
    if (fighter->mainNode && kind == FIGHTER_KIND_PARTNER)
        fighter->mainNode->setSortBias(SPAWN_PARTNER_SORT_BIAS);
    else if (fighter->mainNode && kind == FIGHTER_KIND_OTHER)
        fighter->mainNode->setSortBias(0);
    // The animation data, the registration and the name. A fighter without its animation
    // data, or a main fighter with no player entry left, never fought: it leaves at once and
    // the answer is null.
    if (!fighter->bindAnimeData(fighter->assetSlot, characterId, SPAWN_ANIME_SLOT_COUNT)) {
        manager->removeObjectNow(fighter);
        return nullptr;
    }
    const std::int32_t index = spawnRegister(*manager, *fighter, kind);
    if (index < 0) {
        manager->removeObjectNow(fighter);
        return nullptr;
    }
    spawnName(*fighter, index);
    // The shadow and the effect layer last.
    fighter->setUpMaterials();
    fighter->setUpBladeMaterial();
    return fighter;
}

SpawnCharacterFunc theSpawnCharacterFunc = &spawnFighter;

} // namespace

void setSpawnCharacterFunc(SpawnCharacterFunc func) {
    theSpawnCharacterFunc = func ? func : &spawnFighter;
}

LCharacter* spawnCharacter(std::int32_t kind, bool swapped, std::int32_t side,
                           std::int32_t characterId, std::int32_t colorIndex,
                           std::uint8_t inputSlot, std::int32_t controlMode,
                           const std::int32_t* inputStyleSource, const ConfigKeyData* buttonConfig,
                           std::int16_t team) {
    return theSpawnCharacterFunc(kind, swapped, side, characterId, colorIndex, inputSlot,
                                 controlMode, inputStyleSource, buttonConfig, team);
}
