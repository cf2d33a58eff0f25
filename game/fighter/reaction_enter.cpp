// The enter operations of the guard and hit-reaction actions, as entry points that begin their
// action with its table motion until the reaction work fills them in.
#include "game/battle/character.h"
#include "game/fighter/common_action_table.h"

void LCharacter::enterStandGuard() {
    beginCommonAction(*this, 256);
}
void LCharacter::enterStandGuardHold() {
    beginCommonAction(*this, 257);
}
void LCharacter::enterCrouchGuard() {
    beginCommonAction(*this, 259);
}
void LCharacter::enterCrouchGuardHold() {
    beginCommonAction(*this, 260);
}
void LCharacter::enterAirGuard() {
    beginCommonAction(*this, 263);
}
void LCharacter::enterGuardStun(std::int16_t, float, float, std::int16_t) {
    beginCommonAction(*this, 269);
}
void LCharacter::enterAction273(std::int16_t, float, float) {
    beginCommonAction(*this, 273);
}
void LCharacter::enterAction274() {
    beginCommonAction(*this, 274);
}
void LCharacter::enterAction275(std::int16_t, float, float) {
    beginCommonAction(*this, 275);
}
void LCharacter::enterAction276() {
    beginCommonAction(*this, 276);
}
void LCharacter::enterAction278(std::int16_t) {
    beginCommonAction(*this, 278);
}
void LCharacter::enterAction279(std::int16_t) {
    beginCommonAction(*this, 279);
}
void LCharacter::enterAction282(std::int16_t) {
    beginCommonAction(*this, 282);
}
void LCharacter::enterAction283() {
    beginCommonAction(*this, 283);
}
void LCharacter::enterAction284() {
    beginCommonAction(*this, 284);
}
void LCharacter::enterAction287() {
    beginCommonAction(*this, 287);
}
void LCharacter::enterAction288() {
    beginAction(false, true);
    actionId = 288;
    if (const CommonActionRow* row = commonActionRow(288))
        motionId = row->motion;
}
void LCharacter::enterAction289(std::int16_t, float, float, float) {
    beginCommonAction(*this, 289);
}
void LCharacter::enterAction290(std::int16_t, float, float, float, std::int16_t) {
    beginCommonAction(*this, 290);
}
void LCharacter::enterAction291(std::int16_t, float, float, float) {
    beginCommonAction(*this, 291);
}
void LCharacter::enterAction292(std::int16_t, float, float, float, std::uint8_t bounceKind) {
    beginCommonAction(*this, bounceKind == 1 ? 293 : 292);
}
void LCharacter::enterBounce() {
    beginCommonAction(*this, 296);
}
void LCharacter::enterDown() {
    beginCommonAction(*this, 294);
}
void LCharacter::enterDownQuick() {
    beginCommonAction(*this, 294);
}
void LCharacter::enterDownWithDelay(std::int16_t) {
    beginCommonAction(*this, 294);
}
void LCharacter::enterGetUp() {
    beginCommonAction(*this, 297);
}
void LCharacter::enterGetUpQuick() {
    beginCommonAction(*this, 297);
}
void LCharacter::enterHeld(std::uint16_t motion) {
    beginCommonAction(*this, 299);
    motionId = motion;
}
void LCharacter::enterHeldEscapable(std::uint16_t motion) {
    beginCommonAction(*this, 300);
    motionId = motion;
}
