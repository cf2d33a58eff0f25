#include "tests/support/battle/fighter_operation_recorder.h"

#include "game/battle/character.h"

namespace {

FighterOperationRecorder* activeFighterRecorder = nullptr;
std::vector<std::string>* recorderLog = nullptr;
bool* recorderLogsConstruction = nullptr;

void logFighterCall(const char* name, const LCharacter& fighter) {
    if (recorderLog)
        recorderLog->push_back(std::string(name) + "(" + std::to_string(fighter.handle) + ")");
}

} // namespace

FighterOperationRecorder::FighterOperationRecorder() : m_previous(fighterOperations()) {
    activeFighterRecorder = this;
    recorderLog = &calls;
    recorderLogsConstruction = &logsConstruction;
    FighterOperations table;
    table.construct = [](LCharacter&) {
        if (recorderLog && recorderLogsConstruction && *recorderLogsConstruction)
            recorderLog->push_back("construct");
    };
    table.enterRoundEndState = [](LCharacter& f) { logFighterCall("enterRoundEndState", f); };
    table.enterStand = [](LCharacter& f) { logFighterCall("enterStand", f); };
    table.enterStandAsPartner = [](LCharacter& f) { logFighterCall("enterStandAsPartner", f); };
    installFighterOperations(table);
}

FighterOperationRecorder::~FighterOperationRecorder() {
    if (activeFighterRecorder == this) {
        activeFighterRecorder = nullptr;
        recorderLog = nullptr;
        recorderLogsConstruction = nullptr;
    }
    installFighterOperations(m_previous);
}
