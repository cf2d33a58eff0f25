/*
 * Swaps the fighter operation table for one whose entries write their name and arguments to a log,
 * so a test sees which behaviour was asked for without running it. The constructor saves the table
 * in place, points the file-level pointers at the new recorder's members and installs its own
 * table. The entries find the log through those pointers, and computeHitDamage also hands back
 * damages chosen by the test. The destructor clears the pointers and reinstalls the saved table.
 */
#include "tests/support/battle/fighter_operation_recorder.h"

#include <cstdio>

#include "game/battle/character.h"

namespace {

// The lambdas in the table capture nothing, so they reach the recorder through these three
// pointers. They are null while no recorder is active, and the entries test them before use.
FighterOperationRecorder* activeFighterRecorder = nullptr;
std::vector<std::string>* recorderLog = nullptr;
bool* recorderLogsConstruction = nullptr;

std::string recordedHandle(const LCharacter* fighter) {
    return std::to_string(fighter ? fighter->handle : 0u);
}

void logFighterCall(const char* name, const LCharacter& fighter) {
    if (recorderLog)
        recorderLog->push_back(std::string(name) + "(" + std::to_string(fighter.handle) + ")");
}

} // namespace

FighterOperationRecorder::FighterOperationRecorder() : m_previous(fighterOperations()) {
    activeFighterRecorder = this;
    recorderLog = &calls;
    recorderLogsConstruction = &logsConstruction;
    // A fresh table, not a copy of the saved one: an entry left unassigned here has the default of
    // FighterOperations, not the earlier behaviour.
    FighterOperations table;
    table.construct = [](LCharacter&) {
        if (recorderLog && recorderLogsConstruction && *recorderLogsConstruction)
            recorderLog->push_back("construct");
    };
    table.enterRoundEndState = [](LCharacter& f) { logFighterCall("enterRoundEndState", f); };
    table.enterStand = [](LCharacter& f) { logFighterCall("enterStand", f); };
    table.enterStandAsPartner = [](LCharacter& f) { logFighterCall("enterStandAsPartner", f); };
    table.enterAction288 = [](LCharacter& f) { logFighterCall("enterAction288", f); };
    table.enterAction290 = [](LCharacter& f, std::int32_t frames, float directionX,
                              float directionY, float speedFactor, std::int32_t downDelay) {
        if (!recorderLog)
            return;
        // Large enough for the longest entry, which stays under 100 characters with two ten-digit
        // numbers, their signs and three %g floats.
        char text[160];
        std::snprintf(text, sizeof text, "enterAction290(%u,%d,%g,%g,%g,%d)", f.handle, frames,
                      static_cast<double>(directionX), static_cast<double>(directionY),
                      static_cast<double>(speedFactor), downDelay);
        recorderLog->push_back(text);
    };
    table.computeHitDamage = [](LCharacter* attacker, LCharacter* defender,
                                std::int32_t displayKind, std::int32_t& damage,
                                std::int32_t& limitDamage, std::int32_t hits) {
        // Logged before the overrides below, so the entry shows the damages as the caller passed
        // them. With damage 120 coming in and computedDamage 50, the log says 120 and the caller
        // gets 50.
        if (recorderLog)
            recorderLog->push_back("computeHitDamage(" + recordedHandle(attacker) + "," +
                                   recordedHandle(defender) + "," + std::to_string(displayKind) +
                                   "," + std::to_string(damage) + "," +
                                   std::to_string(limitDamage) + "," + std::to_string(hits) + ")");
        if (activeFighterRecorder && activeFighterRecorder->computedDamage)
            damage = *activeFighterRecorder->computedDamage;
        if (activeFighterRecorder && activeFighterRecorder->computedLimitDamage)
            limitDamage = *activeFighterRecorder->computedLimitDamage;
    };
    table.spawnHitSpark = [](LCharacter* attacker, LCharacter* defender) {
        if (recorderLog)
            recorderLog->push_back("spawnHitSpark(" + recordedHandle(attacker) + "," +
                                   recordedHandle(defender) + ")");
    };
    table.addGauge1 = [](LCharacter& fighter, std::int32_t amount) {
        if (recorderLog)
            recorderLog->push_back("addGauge1(" + std::to_string(fighter.handle) + "," +
                                   std::to_string(amount) + ")");
    };
    installFighterOperations(table);
}

FighterOperationRecorder::~FighterOperationRecorder() {
    // The pointers lead into this object's members, so they must not outlive it.
    if (activeFighterRecorder == this) {
        activeFighterRecorder = nullptr;
        recorderLog = nullptr;
        recorderLogsConstruction = nullptr;
    }
    installFighterOperations(m_previous);
}
