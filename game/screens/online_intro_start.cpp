// The online versus intro's start: the peer's profile taken from its member record, the
// versus intro's set-up and build, and the information plates.

#include "engine/core/format.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/net_sync_glue.h"
#include "game/app/plate_table.h"
#include "game/app/rank_tables.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_intro_mode.h"
#include "game/ui/hud_icon_sheets.h"

namespace {

constexpr float PLATE_TEXT_SCALE = 0.5f;

RRef<RTexture> loadPlatePicture(const std::u16string& path) {
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

// Wins / battles x 100 in single precision, truncated; 0 without battles.
int winRatePercent(std::int32_t wins, std::int32_t battles) {
    if (battles <= 0)
        return 0;
    // Converted before dividing, as whole numbers would give 0 for anything short of a full score.
    // 2 wins in 3 battles give 66.67, shown as 66.
    return static_cast<int>(static_cast<float>(wins) / static_cast<float>(battles) * 100.0f);
}

} // namespace

// The installed callback holds a bare pointer to this object, so the link must be gone before the
// object is. After finish has run this does nothing.
LGameMode_CS_onlineMode_hariai::~LGameMode_CS_onlineMode_hariai() {
    detachMemberEventCallback(memberEvents);
}

// The order matters: the record kind and the peer's profile have to be in place before showPlate
// reads them, and the plates need the layers and side entries that startScreen prepares.
void LGameMode_CS_onlineMode_hariai::start() {
    GameStatManager& state = introState();
    step = 0;
    recordKind = matchRecordKind(state, state.playType());
    netSyncGlueState().waitCounter = 0;
    applyPeerProfiles();
    setUpSides();
    // Without its data the screen keeps its error path; update goes on to the battle.
    if (startScreen())
        for (int side = 0; side < 2; ++side)
            showPlate(side);
    // Cleared before the callback is attached, so that a choice the peer publishes from then on is
    // not wiped.
    remoteReady[0] = remoteReady[1] = NOT_READY;
    NetPlaySession* session = NetPlaySession::instance();
    attachMemberEventCallback(memberEvents, session ? session->netPlayStatus() : nullptr,
                              &memberEventCallback, this);
}

// Copies the peer's profile and character settings from the session into the game state's profile
// of the peer's side, where showPlate finds them like local data. Without a room status the
// profiles stay as they are.
void LGameMode_CS_onlineMode_hariai::applyPeerProfiles() {
    NetPlaySession* session = NetPlaySession::instance();
    const RRef<NetPlayStatus2> status = session ? session->netPlayStatus() : nullptr;
    if (!status)
        return;
    GameStatManager& state = introState();
    const bool casual = state.playType() == PLAY_TYPE_CASUAL;
    for (int side = 0; side < 2; ++side) {
        // Held across the slot test and both copies, so the side judged to be the peer's is still
        // the peer's while its data is taken.
        const kq::platform::RecursiveLock hold(status->lock());
        if (side == status->ownSlot())
            continue;
        UserData& peer = state.profileOfSide(side).userData();
        session->applyPeerProfile(casual, side, peer);
        session->applyPeerCharacterSettings(side, peer);
    }
}

// Fills one side's plate from that side's user data. The plate layer and the side entry are used
// without a check, so this may only run after startScreen has succeeded; the text layers are each
// tested and skipped when null.
void LGameMode_CS_onlineMode_hariai::showPlate(int side) {
    GameStatManager& state = introState();
    const UserData& user = state.profileOfSide(side).userData();
    // The flag is stored for both outcomes; a side without a registered profile returns here with
    // its plate parts and texts untouched.
    plateShown[side] = user.registered();
    if (!plateShown[side])
        return;
    LSsLayer& plate = *layers[PLATE_LAYERS[side]];
    // A picture that fails to load leaves the part with the image it had.
    const auto put = [&plate](std::uint16_t key, const std::u16string& path) {
        if (RRef<RTexture> picture = loadPlatePicture(path))
            plate.setPartImage(key, std::move(picture));
    };
    // The temporary string supplies the terminated text that %ls needs and lives until the whole
    // call has ended, so the pointer stays valid inside formatString.
    put(KEY_USER_PLATE, formatString(u"/spec_win/ui/plate/%ls",
                                     std::u16string(plateRow(user.plateNo()).fileName).c_str()));
    put(KEY_RANK_EMBLEM, userRankTexturePath(rankRow(user.playerRankId()).textureId) + u".rtex");
    const auto placeScaled = [&](LTextLayer* text, std::u16string_view value,
                                 std::string_view placeholder) {
        if (!text)
            return;
        text->setText(value);
        placeText(*text, plate, placeholder, TextKind::NAME);
        text->setScale(PLATE_TEXT_SCALE, PLATE_TEXT_SCALE);
    };
    // Each side owns three entries of textLayers: side 0 fills 0 and 1 here, side 1 fills 3 and 4.
    placeScaled(textLayers[3 * side].get(), user.displayName(), "username_pos");
    placeScaled(textLayers[3 * side + 1].get(), user.displayComment(), "comment_bar");
    const std::int32_t battles = user.battleCount(recordKind);
    const std::int32_t wins = user.winCount(recordKind);
    if (LAnimeTextLayer* rate = winRateTexts[side].get()) {
        // Two digits at least: 5 is shown as 05, while 100 keeps its three digits.
        rate->setTextFormat(u"%02d", winRatePercent(wins, battles));
        placeText(*rate, plate, "syouritsu", TextKind::WIN_RATE);
    }
    const std::int32_t counts[2] = {battles, wins};
    // Matched to counts by index: the battles go to part battle_1 and the wins to part battle.
    const char* countParts[2] = {"battle_1", "battle"};
    const PlayerEntry& entry = *sideEntries[side];
    const std::int32_t levels[2] = {user.charaStats(entry.characterIds[0]).level(),
                                    user.charaStats(entry.characterIds[1]).level()};
    const char* levelParts[2] = {"mainchrara_lv_0", "subchrara_lv_0"};
    for (int which = 0; which < 2; ++which) {
        // Two entries to a side, so side 0 uses 0 and 1 and side 1 uses 2 and 3; levelTexts is
        // laid out the same way.
        if (LAnimeTextLayer* count = countTexts[2 * side + which].get()) {
            count->setTextFormat(u"%06d", counts[which]);
            placeText(*count, plate, countParts[which], TextKind::COUNT);
        }
        if (LAnimeTextLayer* level = levelTexts[2 * side + which].get()) {
            level->setTextFormat(u"%02d", levels[which]);
            placeText(*level, plate, levelParts[which], TextKind::LEVEL);
        }
    }
}
