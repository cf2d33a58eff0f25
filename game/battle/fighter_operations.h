// The fighter operations that battle code calls but fighter control defines: one table of
// function pointers that game/battle declares and game/fighter installs at start-up, so that
// the battle layer links without the fighter layer. An entry not filled does nothing (answers
// false or 0).
#pragma once

class LCharacter;

struct FighterOperations {
    // Writes into a new fighter the defaults that name fighter behaviour (its draw and hit
    // callbacks, the hook block); run by the LCharacter constructor after its own fields.
    void (*construct)(LCharacter& fighter) = nullptr;
    // The round's end for a fighter that still has hit points.
    void (*enterRoundEndState)(LCharacter& fighter) = nullptr;
    // Stand, turned toward the opponent; the second for a partner fighter.
    void (*enterStand)(LCharacter& fighter) = nullptr;
    void (*enterStandAsPartner)(LCharacter& fighter) = nullptr;
};

// Replaces the whole table (null entries do nothing); a default-constructed table uninstalls
// everything.
void installFighterOperations(const FighterOperations& operations);
const FighterOperations& fighterOperations();

// The calls battle code makes through the table.
void fighterConstruct(LCharacter& fighter);
void fighterEnterRoundEndState(LCharacter& fighter);
void fighterEnterStand(LCharacter& fighter);
void fighterEnterStandAsPartner(LCharacter& fighter);
