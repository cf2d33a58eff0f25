#include "game/battle/character_loader.h"

#include "engine/core/call_log.h"

void CharacterLoader::setUp() {
    recordCall("CharacterLoader::setUp");
}

void CharacterLoader::tearDown() {
    recordCall("CharacterLoader::tearDown");
}

void CharacterLoader::poll() {
    recordCall("CharacterLoader::poll");
}

void CharacterLoader::dropRoundAssets() {
    recordCall("CharacterLoader::dropRoundAssets");
}

RRef<RMemBlock> CharacterLoader::findSlotByKey(int key) {
    recordCall("CharacterLoader::findSlotByKey", key);
    return nullptr;
}
