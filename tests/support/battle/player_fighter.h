// A bare main fighter of a side for tests that need the player list but no content: made by
// the object manager, standing (action 1) and registered as the side's player.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"

inline LCharacter* addPlayerFighter(ObjectManager& objects, int side) {
    const std::uint32_t handle = objects.create(OBJTYPE_CHARACTER, "f", nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    EXPECT_NE(fighter, nullptr);
    if (!fighter)
        return nullptr;
    fighter->fighterKind = LCharacter::KIND_MAIN;
    fighter->side = static_cast<std::uint8_t>(side);
    fighter->actionId = 1;
    objects.registerPlayer(fighter);
    return fighter;
}
