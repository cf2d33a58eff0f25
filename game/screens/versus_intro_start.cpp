// The versus intro's start: the computer's side of story and special play, the colour rules,
// the special-play table and the screen's layers and pictures.
#include <cstdio>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/screen_text_tables.h"
#include "game/battle/character_assets.h"
#include "game/screens/versus_intro_mode.h"

namespace {

using Row = SpecialPlayRow;

constexpr std::int32_t LAST_STORY_PARTNER = 14;
constexpr std::int32_t FALLBACK_HIT_POINTS = 11000;
constexpr std::int16_t CARRIED_GAUGES[3] = {0, 2000, 100};
constexpr std::int32_t INTRO_CENTRE_X = 640;
constexpr std::int32_t INTRO_CENTRE_Y = 360;

// Rows 1..27 climb in difficulty: the opponents rotate through characters 1..15, every fifth
// row draws its colour and every third row its stage. Row 28 is the first boss (15, with 12
// against 15 and 16), row 29 the second (16, with 15 against 16), row 30 the mirror match.
constexpr Row makeRow(std::int32_t r) {
    Row row;
    row.row = r;
    if (r == 28 || r == 29) {
        row.colour = 0;
        row.cpuDifficulty = 4;
        row.stage = r == 28 ? 9 : 8;
        for (std::int32_t own = 1; own <= 16; ++own)
            row.opponents[own] = r == 28 ? (own >= 15 ? 12 : 15) : (own == 16 ? 15 : 16);
        return row;
    }
    if (r == 30) {
        row.colour = 6;
        row.cpuDifficulty = 4;
        row.stage = Row::RANDOM_STAGE;
        for (std::int32_t own = 1; own <= 16; ++own)
            row.opponents[own] = own;
        return row;
    }
    // Row 7, for example, has colour 7 % 4 = 3, difficulty 2 and stage 1 + 7 % 9 = 8; row 15 is a
    // multiple of both 5 and 3, so it leaves colour and stage to chance. Row 0, the fallback for a
    // bad number, also comes through here.
    row.colour = r % 5 == 0 ? Row::RANDOM_COLOUR : r % 4;
    row.cpuDifficulty = r < 7 ? 1 : r < 14 ? 2 : r < 21 ? 3 : 4;
    const std::int32_t stage = 1 + r % 9;
    row.stage = r % 3 == 0 ? Row::RANDOM_STAGE : stage == 7 ? 8 : stage;
    // Each row moves the opponent on by 4 modulo 15; as 4 and 15 share no factor, fifteen
    // successive rows bring all of 1..15. Own character 3 meets 1 + (3 + 28) % 15 = 2 in row 7. In
    // rows 11 and 26 characters 1..15 meet themselves, as in 1 + (3 + 44) % 15 = 3, so the colour
    // rule matters there.
    for (std::int32_t own = 1; own <= 16; ++own)
        row.opponents[own] = 1 + (own + 4 * r) % 15;
    return row;
}

// The pack turns each position into its own row number, so SPECIAL_PLAY_TABLE[n].row is n;
// settleSpecialOpponent() relies on that when it switches on row.row.
template <std::size_t... N>
constexpr std::array<Row, SPECIAL_PLAY_ROW_COUNT> makeTable(std::index_sequence<N...>) {
    return {makeRow(static_cast<std::int32_t>(N))...};
}

constexpr std::array<Row, SPECIAL_PLAY_ROW_COUNT> SPECIAL_PLAY_TABLE =
    makeTable(std::make_index_sequence<SPECIAL_PLAY_ROW_COUNT>{});

static_assert(SPECIAL_PLAY_TABLE[28].opponents[15] == 12 &&
              SPECIAL_PLAY_TABLE[28].opponents[3] == 15);
static_assert(SPECIAL_PLAY_TABLE[29].opponents[16] == 15 &&
              SPECIAL_PLAY_TABLE[29].opponents[1] == 16);
static_assert(SPECIAL_PLAY_TABLE[30].colour == 6 && SPECIAL_PLAY_TABLE[30].opponents[9] == 9);

std::uint32_t introDraw() {
    return firstGlobalRandom().nextInt();
}

std::uint8_t introByte(std::int32_t value) {
    return static_cast<std::uint8_t>(value);
}

// A partner for the computer's side that is none of the three characters already chosen.
std::uint8_t randomPartner(const PlayerEntry& own, const PlayerEntry& opponent) {
    // Draws 0..20 and throws away what does not fit. At most three of the ids 1..14 are taken, so
    // at least eleven qualify and the loop can end. The opponent's main character has to be set
    // before the call, or it could be drawn again as its own partner.
    for (;;) {
        const auto id = static_cast<std::int32_t>(introDraw() % 21);
        if (id >= 1 && id <= LAST_STORY_PARTNER && id != own.characterIds[0] &&
            id != own.characterIds[1] && id != opponent.characterIds[0])
            return introByte(id);
    }
}

} // namespace

// Each opponent slot is compared with both of the player's, since the same character may sit in
// the other slot. An opponent's 3 in colour 0 against the player's 3 in colour 0 turns to colour
// 1; with both in colour 6 it turns to 0. Call it once both slots hold their characters and
// colours.
void separateOpponentColours(const PlayerEntry& own, PlayerEntry& opponent) {
    for (int which = 0; which < 2; ++which) {
        const std::uint8_t character = opponent.characterIds[which];
        std::uint8_t& colour = opponent.colourIds[which];
        if ((character == own.characterIds[0] && colour == own.colourIds[0]) ||
            (character == own.characterIds[1] && colour == own.colourIds[1]))
            colour = colour == 0 ? 1 : 0;
    }
}

namespace {

RRef<RTexture> loadIntroPicture(const std::u16string& path) {
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

// The order is binding: build() sets picture k under key KEY_FIRST_SCREEN_PICTURE + k, so the
// first gets key 4 and the last key 7.
constexpr const char16_t* INTRO_SCREEN_PICTURES[4] = {
    u"/spec_win/ssdata/vs/vs_UI.rtex",
    u"/spec_win/ssdata/vs/vs_UI2.rtex",
    u"/spec_win/ssdata/vs/vs_tesk.rtex",
    u"/spec_win/ssdata/vs/vs_back.rtex",
};

} // namespace

GameStatManager& LGameMode_hariai::introState() {
    return *GameApp::instance()->gameStatManagerInPlace();
}

const SpecialPlayRow& specialPlayRow(std::int32_t row) {
    // The range is tested before the cast, so a negative number falls back to row 0 instead of
    // becoming a huge index.
    return SPECIAL_PLAY_TABLE[row >= 0 && row < SPECIAL_PLAY_ROW_COUNT ? std::size_t(row) : 0];
}

LGameMode_hariai::~LGameMode_hariai() {
    for (RRef<LSsLayer>& l : layers)
        l.reset();
    for (RRef<LTextLayer>& t : textLayers)
        t.reset();
    for (RRef<LAnimeTextLayer>& t : levelTexts)
        t.reset();
    for (RRef<LAnimeTextLayer>& t : countTexts)
        t.reset();
    for (RRef<LAnimeTextLayer>& t : winRateTexts)
        t.reset();
}

void LGameMode_hariai::start() {
    GameStatManager& state = introState();
    step = 0;
    // The sides come first: startScreen() takes its pictures from sideEntries, and the battle
    // needs a settled opponent even when the screen cannot be built.
    setUpSides();
    if (!startScreen()) {
        // The match is still played: the battle follows at once.
        GameApp::instance()->requestMode(GAMEMODE_STAGE);
        return;
    }
    for (int side = 0; side < 2; ++side) {
        PlayerProfile& profile = state.profileOfSide(side);
        if (profile.userData().registered())
            profile.setEntryState(PROFILE_ENTRY_PLAYING);
    }
}

void LGameMode_hariai::setUpSides() {
    GameStatManager& state = introState();
    if (state.playType() == PLAY_TYPE_STORY)
        settleStoryOpponent();
    else if (state.playType() == PLAY_TYPE_SPECIAL)
        settleSpecialOpponent();
    for (int side = 0; side < 2; ++side) {
        PlayerEntry& entry = state.entry(side);
        entry.orderFlag = 0;
        // Leaves only colours 0..3 and 6: a 5 becomes 2. The picture names in setSidePictures()
        // are built from these values.
        for (std::uint8_t& colour : entry.colourIds)
            if (colour > 3 && colour != 6)
                colour = 2;
        sideEntries[side] = &entry;
    }
}

bool LGameMode_hariai::startScreen() {
    if (!build())
        return false;
    // The layers are used without a null test from here on because build() succeeds only when all
    // of them were made.
    layers[0]->playFromStart(0, LSsLayer::END_HOLD);
    layers[15]->playFromStart(3, LSsLayer::END_HOLD);
    for (int side = 0; side < 2; ++side)
        setSidePictures(side);
    return true;
}

void LGameMode_hariai::settleStoryOpponent() {
    GameStatManager& state = introState();
    const std::int32_t local = state.localSide() == 1 ? 1 : 0;
    const PlayerEntry& own = state.entry(local);
    if (!state.ladderBuilt())
        state.buildArcadeLadder(own.characterIds[0]);
    state.resetSide(1 - local);
    PlayerEntry& opponent = state.entry(1 - local);
    const ArcadeLadderStep& fight = state.ladderStep(state.arcadeStage());
    opponent.characterIds[0] = introByte(fight.opponent);
    opponent.characterIds[1] = introByte(fight.partner);
    opponent.colourIds[0] = introByte(fight.value1);
    opponent.colourIds[1] = introByte(fight.value2);
    separateOpponentColours(own, opponent);
}

void LGameMode_hariai::settleSpecialOpponent() {
    GameStatManager& state = introState();
    MatchState& match = state.match();
    const std::int32_t local = state.localSide() == 1 ? 1 : 0;
    PlayerEntry& own = state.entry(local);
    // A flag other than 1 means that no run is under way: the match number, the difficulty and the
    // player's carried health and gauges get their first values. Once it is 1 they are left alone,
    // so that they carry over from fight to fight.
    if (match.matchFlag != 1) {
        match.matchFlag = 1;
        match.specialMatchNumber = 1;
        match.playCpuDifficulty = 2;
        match.specialCounter = 0;
        const std::int32_t main = own.characterIds[0];
        // No record is looked up for an id outside 1..21; it takes the fallback of 11000, which
        // fits the 16 bits of carriedHp.
        const CharacterAssetRecord* asset =
            main >= 1 && main <= 21 ? characterAssetRecord(main) : nullptr;
        own.carriedHp = static_cast<std::int16_t>(asset ? asset->hitPoints : FALLBACK_HIT_POINTS);
        for (int g = 0; g < 3; ++g)
            own.carriedGauges[g] = CARRIED_GAUGES[g];
    }
    const SpecialPlayRow& row = specialPlayRow(match.specialMatchNumber);
    state.resetSide(1 - local);
    PlayerEntry& opponent = state.entry(1 - local);
    const std::int32_t ownMain = own.characterIds[0];
    // The table has entries for 0..16 only; a main character beyond that gives opponent 0 rather
    // than a read past the end.
    opponent.characterIds[0] =
        introByte(ownMain >= 0 && ownMain <= 16 ? row.opponents[std::size_t(ownMain)] : 0);
    opponent.colourIds[0] =
        introByte(row.colour == SpecialPlayRow::RANDOM_COLOUR ? introDraw() & 3 : row.colour);
    const bool boss = ownMain == 15 || ownMain == 16;
    switch (row.row) {
    case 28:
        // Against 15 or 16 the table has already put 12 in the main slot, so the partner is drawn
        // and shares its colour; the others face 15 with 16 beside it.
        if (boss) {
            opponent.characterIds[1] = randomPartner(own, opponent);
            opponent.colourIds[1] = opponent.colourIds[0];
        } else {
            opponent.characterIds[1] = 16;
            opponent.colourIds[1] = 1;
        }
        break;
    case 29:
        // The pair is 15 and 16 in either case: own 16 meets 15 with partner 16, own 15 meets 16
        // with partner 15, and the rest meet 16 with partner 15.
        opponent.characterIds[1] = introByte(boss ? ownMain : 15);
        opponent.colourIds[1] = 1;
        break;
    case 30:
        // The table has already made the main slot equal to the player's, and copying the partner
        // completes the mirror. Both get colour 6, which the colour rule below turns to 0 where
        // the player's same character wears 6 too.
        opponent.characterIds[1] = own.characterIds[1];
        opponent.colourIds[1] = 6;
        break;
    default:
        opponent.characterIds[1] = randomPartner(own, opponent);
        opponent.colourIds[1] = opponent.colourIds[0];
        break;
    }
    separateOpponentColours(own, opponent);
}

void LGameMode_hariai::fail(const char16_t* missing) {
    // Without its screen the intro has nothing to show, but the match is still played: the
    // screen is covered and the caller goes on to the battle.
    step = STEP_FAILED;
    std::string path;
    for (const char16_t* c = missing; *c; ++c)
        path.push_back(static_cast<char>(*c));
    std::fprintf(stderr, "versus intro: %s missing; going on to the battle\n", path.c_str());
    GameApp::instance()->fadeOutBlack(0, 0);
}

bool LGameMode_hariai::build() {
    GameApp& app = *GameApp::instance();
    const RRef<RMemBlock> data = app.ssDataFile(PART_FILE);
    if (!data) {
        fail(u"part-animation file 28 (/spec_win/ssdata/vs/vs.bin)");
        return false;
    }
    RRef<RTexture> pictures[4];
    for (int k = 0; k < 4; ++k) {
        pictures[k] = loadIntroPicture(INTRO_SCREEN_PICTURES[k]);
        if (!pictures[k]) {
            fail(INTRO_SCREEN_PICTURES[k]);
            return false;
        }
    }
    for (int n = 0; n < LAYER_COUNT; ++n) {
        // Priorities run from 150 for layer 0 down to 133 for layer 17, leaving 132 and below for
        // the texts.
        layers[n] = RRef<LSsLayer>(new LSsLayer(0, 150 - n, nullptr, data));
        LSsLayer* l = layers[n].get();
        if (!l || l->isInvalid()) {
            fail(u"a usable part-animation file 28 (/spec_win/ssdata/vs/vs.bin)");
            return false;
        }
        if (l->drawOffsetX() != INTRO_CENTRE_X || l->drawOffsetY() != INTRO_CENTRE_Y)
            l->setDrawOffset(INTRO_CENTRE_X, INTRO_CENTRE_Y);
        l->setVisible(false);
        for (int k = 0; k < 4; ++k)
            l->setPartImage(static_cast<std::uint16_t>(KEY_FIRST_SCREEN_PICTURE + k), pictures[k]);
        l->setFrameStep(1.0f);
    }
    // A text layer may be missing without failing the build, unlike the part layers above, so each
    // is tested before use.
    for (int i = 0; i < TEXT_LAYER_COUNT; ++i) {
        textLayers[i] = RRef<LTextLayer>(new LTextLayer(0, 132 - i, 1, 0, 0));
        if (textLayers[i])
            textLayers[i]->setVisible(false);
    }
    const auto spriteFont = [&app](std::int32_t sheet, std::u16string_view map,
                                   std::int16_t spacing) {
        RRef<LAnimeTextLayer> text(new LAnimeTextLayer(0, 132, app.uiAnimeData(sheet)));
        if (text) {
            text->setCharacterMap(map, spacing);
            text->setVisible(false);
        }
        return text;
    };
    for (RRef<LAnimeTextLayer>& text : levelTexts) {
        text = spriteFont(8, u"0123456789:", 0);
        if (text)
            text->setScale(0.8f, 0.8f);
    }
    for (RRef<LAnimeTextLayer>& text : countTexts)
        text = spriteFont(9, u"0123456789", -2);
    for (RRef<LAnimeTextLayer>& text : winRateTexts)
        text = spriteFont(10, u"0123456789", -1);
    return true;
}

void LGameMode_hariai::setSidePictures(int side) {
    const PlayerEntry& entry = *sideEntries[side];
    const auto code = [](std::int32_t id) {
        return charaShortCode(ScreenFamily::ARCADE, id).data();
    };
    // A picture that does not load is simply not set; a missing character picture does not fail
    // the screen.
    const auto put = [this](int index, std::uint16_t key, const std::u16string& path) {
        if (RRef<RTexture> picture = loadIntroPicture(path))
            layers[index]->setPartImage(key, std::move(picture));
    };
    // Side 0 fills layers 1, 2, 11 and 12, side 1 layers 3, 4, 13 and 14.
    const int base = side == 0 ? 0 : 2;
    // File numbers start at 1: colour 0 reads a name ending in _01, colour 6 one ending in _07.
    put(1 + base, KEY_CUT_IN,
        formatString(u"/spec_win/ui/vs/cutin/vs_%ls_%02d.rtex", code(entry.characterIds[0]),
                     static_cast<int>(entry.colourIds[0]) + 1));
    put(2 + base, KEY_PARTNER_ICON,
        formatString(u"/spec_win/ui/vs/subicon/vs_sub_%ls_%02d.rtex", code(entry.characterIds[1]),
                     static_cast<int>(entry.colourIds[1]) + 1));
    put(11 + base, KEY_MAIN_NAME,
        formatString(u"/spec_win/ui/chara_name/Tesk_name_%ls.rtex", code(entry.characterIds[0])));
    put(12 + base, KEY_PARTNER_NAME,
        formatString(u"/spec_win/ui/chara_name/Tesk_name_%ls.rtex", code(entry.characterIds[1])));
}
