// The pre-fight dialogue's sixteen units, one per leading character id 1..16: a start that sets
// the two player fighters' opening motions and an update that runs one logic step of the
// dialogue. Each unit is the shared machine with its leader's id; the screens' battle mode
// finds them through introUnit.
#pragma once

#include <cstdint>

struct IntroPairScript;

struct IntroUnit {
    void (*start)() = nullptr;
    // True once the dialogue is over or there is nothing to say. leaderIsSecond: the leader is
    // entry 1 of the player list.
    bool (*update)(bool leaderIsSecond) = nullptr;
};

// The unit of a leader id 1..16; null for any other id.
const IntroUnit* introUnit(std::int32_t id);

// The shared machine. Both take the object manager's player list and the game state afresh
// through counted references on every call and release them before returning.
//
// The opening motions of the match the leader leads: the story stage's rule in story play on a
// stage with one, else the normal rule with its exceptions. Writes motion numbers only; with
// fewer than two player entries nothing.
void introOpeningMotions(std::int32_t leaderId);
// One call of the dialogue: the opponent (entry 0 when leaderIsSecond, else entry 1; none:
// false, nothing counted), the story or the pair's script, the talk-pose fallback for an
// opponent id outside 1..16 (true), then entry 0's introFrame + 1. With fewer than two player
// entries true (nothing to say).
bool introUpdate(std::int32_t leaderId, bool leaderIsSecond);
// The script the last introUpdate call ran; null when it ran none.
const IntroPairScript* introLastScript();

void tovanIntroStart();
void belricIntroStart();
void garnIntroStart();
void mirethIntroStart();
void oswenIntroStart();
void quellinIntroStart();
void dornIntroStart();
void vaskorIntroStart();
void pimsyIntroStart();
void harvoIntroStart();
void elvarineIntroStart();
void tobrelIntroStart();
void yessaIntroStart();
void snerravelIntroStart();
void mavikIntroStart();
void liraeIntroStart();

bool tovanIntroUpdate(bool leaderIsSecond);
bool belricIntroUpdate(bool leaderIsSecond);
bool garnIntroUpdate(bool leaderIsSecond);
bool mirethIntroUpdate(bool leaderIsSecond);
bool oswenIntroUpdate(bool leaderIsSecond);
bool quellinIntroUpdate(bool leaderIsSecond);
bool dornIntroUpdate(bool leaderIsSecond);
bool vaskorIntroUpdate(bool leaderIsSecond);
bool pimsyIntroUpdate(bool leaderIsSecond);
bool harvoIntroUpdate(bool leaderIsSecond);
bool elvarineIntroUpdate(bool leaderIsSecond);
bool tobrelIntroUpdate(bool leaderIsSecond);
bool yessaIntroUpdate(bool leaderIsSecond);
bool snerravelIntroUpdate(bool leaderIsSecond);
bool mavikIntroUpdate(bool leaderIsSecond);
bool liraeIntroUpdate(bool leaderIsSecond);
