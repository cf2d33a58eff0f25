// The 34 rows of the character asset table. The stems of the playable characters are their
// ladder stems; those of the second versions and of the effect sets are this project's own, kept
// here only, so the content generator writes exactly the files the cache asks for.
#include "game/battle/character_assets.h"

#include <string_view>

namespace {

// Builds the constant table of asset rows once, on the first lookup, and hands out pointers into
// it. The builder turns short stems and packed number lists into full virtual paths and physical
// values. It runs in a fixed order because later rows start as copies of earlier ones: the
// playable characters come first, then the sparring rows derived from them, then the two-set
// characters and their second-set twins, and last the effect sets. Paths are made by plain
// concatenation, so each folder constant must end in a slash.
constexpr std::u16string_view CHARACTER_FOLDER = u"/spec_win/chara/";
constexpr std::u16string_view EFFECT_FOLDER = u"/spec_win/effect/rani/";
constexpr std::u16string_view VOICE_FOLDER = u"/spec_win/sound/";

// Rows are filled by position, so the field order here is the column order of every number list
// below. Adding or moving a field shifts the meaning of all of them, and setNumbers must copy the
// new field too.
struct AssetNumbers {
    std::uint16_t hitPoints;
    std::uint32_t dashKind;
    std::uint32_t backDashKind;
    float width, height, weight, jumpSpeedY, jumpSpeedX, walkSpeed, walkBackSpeed, dashSpeed,
        backDashSpeedY, backDashSpeedX;
};

constexpr AssetNumbers NO_NUMBERS{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct PlayableRow {
    std::u16string_view name;
    std::u16string_view stem;
    // Kept apart from the stem because join does no case conversion; "TOVAN" gives
    // /spec_win/sound/VO_TOVAN.rarc.
    std::u16string_view voiceName; // capitals
    AssetNumbers numbers;
};

// Asset ids 1..16.
constexpr PlayableRow PLAYABLE_ROWS[] = {
    {u"Tovan",
     u"tovan",
     u"TOVAN",
     {11000, 4, 0, 0.5f, 1.32f, 60, 0.16f, 0.045f, 0.035f, 0.03f, 0.07f, 0.07f, 0.05f}},
    {u"Belric",
     u"belric",
     u"BELRIC",
     {10500, 4, 1, 0.24f, 1.56f, 60, 0.14f, 0.045f, 0.035f, 0.03f, 0.09f, 0.06f, 0.1f}},
    {u"Garn",
     u"garn",
     u"GARN",
     {11500, 4, 0, 0.24f, 1.8f, 60, 0.16f, 0.045f, 0.02f, 0.02f, 0.07f, 0.07f, 0.05f}},
    {u"Mireth",
     u"mireth",
     u"MIRETH",
     {11000, 4, 0, 0.4f, 1.56f, 60, 0.16f, 0.045f, 0.035f, 0.025f, 0.08f, 0.07f, 0.05f}},
    {u"Oswen",
     u"oswen",
     u"OSWEN",
     {10500, 4, 0, 0.36f, 1.56f, 60, 0.15f, 0.045f, 0.03f, 0.025f, 0.07f, 0.07f, 0.05f}},
    {u"Quellin",
     u"quellin",
     u"QUELLIN",
     {10500, 4, 0, 0.4f, 1.44f, 60, 0.14f, 0.045f, 0.0525f, 0.04f, 0.11f, 0.06f, 0.06f}},
    {u"Dorn",
     u"dorn",
     u"DORN",
     {11500, 4, 0, 0.5f, 1.32f, 60, 0.15f, 0.045f, 0.02f, 0.02f, 0.1f, 0.08f, 0.06f}},
    {u"Vaskor",
     u"vaskor",
     u"VASKOR",
     {10500, 4, 0, 0.24f, 1.32f, 60, 0.15f, 0.045f, 0.045f, 0.042f, 0.12f, 0.06f, 0.05f}},
    {u"Pimsy",
     u"pimsy",
     u"PIMSY",
     {10500, 4, 0, 0.5f, 1.32f, 60, 0.15f, 0.045f, 0.027f, 0.02f, 0.07f, 0.08f, 0.04f}},
    {u"Harvo",
     u"harvo",
     u"HARVO",
     {12000, 4, 0, 0.5f, 1.32f, 60, 0.15f, 0.045f, 0.03f, 0.02f, 0.07f, 0.06f, 0.04f}},
    {u"Elvarine",
     u"elvarine",
     u"ELVARINE",
     {12000, 4, 0, 0.24f, 1.8f, 60, 0.15f, 0.045f, 0.02f, 0.015f, 0.05f, 0.04f, 0.03f}},
    {u"Tobrel",
     u"tobrel",
     u"TOBREL",
     {11500, 4, 0, 0.5f, 1.8f, 60, 0.15f, 0.045f, 0.033f, 0.03f, 0.08f, 0.08f, 0.06f}},
    {u"Yessa",
     u"yessa",
     u"YESSA",
     {10000, 4, 0, 0.5f, 1.32f, 60, 0.15f, 0.045f, 0.03f, 0.03f, 0.1f, 0.08f, 0.06f}},
    {u"Snerravel",
     u"snerravel",
     u"SNERRAVEL",
     {10500, 4, 0, 0.5f, 1.32f, 60, 0.15f, 0.045f, 0.03f, 0.03f, 0.11f, 0.06f, 0.06f}},
    {u"Mavik",
     u"mavik",
     u"MAVIK",
     {10500, 4, 0, 0.5f, 1.32f, 60, 0.15f, 0.045f, 0.025f, 0.025f, 0.1f, 0.08f, 0.06f}},
    {u"Lirae",
     u"lirae",
     u"LIRAE",
     {11000, 4, 0, 0.4f, 1.56f, 60, 0.16f, 0.045f, 0.035f, 0.025f, 0.08f, 0.07f, 0.05f}},
};

// Width, height and weight are 0 here, so bodyHalfWidth() of row 0 is 0 as well.
constexpr AssetNumbers ROW_0_NUMBERS{11000, 4,     0,     0,    0,    0,   0.1f,
                                     0.1f,  0.02f, 0.02f, 0.2f, 0.1f, 0.1f};
// Shared by all four sparring rows in place of the numbers they copy from row 1.
constexpr AssetNumbers SPARRING_NUMBERS{11000,  4,     0,     0.24f, 1.8f,  50,   0.165f,
                                        0.045f, 0.03f, 0.03f, 0.11f, 0.07f, 0.07f};
constexpr AssetNumbers KALVO_NUMBERS{11000,  4,     0,     0.24f, 1,     20, 0.165f,
                                     0.045f, 0.02f, 0.11f, 0.07f, 0.07f, 0};

constexpr std::u16string_view SNERRAVEL_B_STEM = u"snerravel_b";
constexpr std::u16string_view KALVO_STEM = u"kalvo";
// The second picture set of a character is its colour-6 file.
constexpr std::u16string_view SECOND_SET_SUFFIX = u"7p";
// Must stay the index at which SUFFIXES in setColourFiles holds "7p", so that the second set sits
// at the same colour in both kinds of row.
constexpr int SECOND_SET_COLOUR = 6;

// Asset ids 25..33: super-move effect animation sets.
constexpr std::u16string_view EFFECT_STEMS[] = {
    u"SneraFinish01", u"BladeGaither01", u"BelricSuper01", u"BelricSuper02", u"BelricSuper03",
    u"TovanSuper01",  u"TovanSuper02",   u"HarvoGun01",    u"SuperEffect01",
};

// The result owns its text, so temporaries may be passed as arguments. Parts left out are empty
// views and append nothing.
std::u16string join(std::u16string_view a, std::u16string_view b, std::u16string_view c = {},
                    std::u16string_view d = {}) {
    std::u16string out(a);
    out.append(b).append(c).append(d);
    return out;
}

// Copies field by field and leaves the name and paths alone, so it can also replace the numbers of
// a row copied from another.
void setNumbers(CharacterAssetRecord& row, const AssetNumbers& n) {
    row.hitPoints = n.hitPoints;
    row.dashKind = n.dashKind;
    row.backDashKind = n.backDashKind;
    row.width = n.width;
    row.height = n.height;
    row.weight = n.weight;
    row.jumpSpeedY = n.jumpSpeedY;
    row.jumpSpeedX = n.jumpSpeedX;
    row.walkSpeed = n.walkSpeed;
    row.walkBackSpeed = n.walkBackSpeed;
    row.dashSpeed = n.dashSpeed;
    row.backDashSpeedY = n.backDashSpeedY;
    row.backDashSpeedX = n.backDashSpeedX;
}

// Colour 0 stem.rani, colours 1, 2, 3 and 6 the "2p", "3p", "4p" and "7p" files, every other
// colour the colour-0 file.
void setColourFiles(CharacterAssetRecord& row, std::u16string_view stem) {
    // Indexed by colour, with the file number one above the colour: for stem "tovan", colour 1
    // gives /spec_win/chara/tovan2p.rani and colour 6 tovan7p.rani, while colour 4 has an empty
    // suffix and falls back to tovan.rani.
    static constexpr std::u16string_view SUFFIXES[CharacterAssetRecord::COLOUR_COUNT] = {
        u"", u"2p", u"3p", u"4p", u"", u"", u"7p", u"", u"", u"", u"", u"", u"", u"", u"", u""};
    for (int c = 0; c < CharacterAssetRecord::COLOUR_COUNT; ++c)
        row.animePaths[c] = join(CHARACTER_FOLDER, stem, SUFFIXES[c], u".rani");
}

// The colour-0 file in every colour but the second set's.
void setTwoSetFiles(CharacterAssetRecord& row, std::u16string_view firstStem,
                    std::u16string_view secondStem) {
    // Fills every colour first; the second set's entry is then overwritten, so the order of these
    // two steps matters. No old path survives, which lets the function be used on a copied row.
    for (std::u16string& path : row.animePaths)
        path = join(CHARACTER_FOLDER, firstStem, u".rani");
    row.animePaths[SECOND_SET_COLOUR] = join(CHARACTER_FOLDER, secondStem, u".rani");
}

std::array<CharacterAssetRecord, CHARACTER_ASSET_COUNT> buildRows() {
    std::array<CharacterAssetRecord, CHARACTER_ASSET_COUNT> rows;
    // Row 0 gets numbers only; its animation, box and voice paths stay empty.
    rows[0].displayName = u"";
    setNumbers(rows[0], ROW_0_NUMBERS);
    for (int id = 1; id <= 16; ++id) {
        // Ids start at 1 and the array at 0, so id 1 reads entry 0 (Tovan) and id 16 entry 15
        // (Lirae). The array needs an entry for each id of this loop.
        const PlayableRow& source = PLAYABLE_ROWS[id - 1];
        CharacterAssetRecord& row = rows[id];
        row.displayName = source.name;
        setColourFiles(row, source.stem);
        row.boxPath = join(CHARACTER_FOLDER, source.stem, u".rbox");
        row.voicePath = join(VOICE_FOLDER, u"VO_", source.voiceName, u".rarc");
        setNumbers(row, source.numbers);
    }
    // 17..20: sparring versions with character 1's files and character 3's voices.
    for (int id = 17; id <= 20; ++id) {
        CharacterAssetRecord& row = rows[id];
        // Copies the finished row, so rows 1 and 3 must be filled before this loop. The name,
        // voice and numbers are then replaced, leaving row 1's animation and box paths.
        row = rows[1];
        // Id 17 gives the digit '1' and id 20 gives '4'. The single-digit sum works for at most
        // nine such rows.
        row.displayName = join(u"Sparring ", std::u16string(1, char16_t(u'1' + id - 17)));
        row.voicePath = rows[3].voicePath;
        setNumbers(row, SPARRING_NUMBERS);
    }
    // Held in named strings because setTwoSetFiles takes views, and both the first-set rows and
    // their twins use them.
    const std::u16string snerravelB7p = join(SNERRAVEL_B_STEM, SECOND_SET_SUFFIX);
    const std::u16string kalvo7p = join(KALVO_STEM, SECOND_SET_SUFFIX);
    // No voice path is set, so it stays empty here and in row 23, which copies this row.
    rows[21].displayName = u"Snerravel B";
    setTwoSetFiles(rows[21], SNERRAVEL_B_STEM, snerravelB7p);
    rows[21].boxPath = join(CHARACTER_FOLDER, SNERRAVEL_B_STEM, u".rbox");
    setNumbers(rows[21], NO_NUMBERS);
    rows[22].displayName = u"Kalvo";
    setTwoSetFiles(rows[22], KALVO_STEM, kalvo7p);
    rows[22].boxPath = join(CHARACTER_FOLDER, KALVO_STEM, u".rbox");
    rows[22].voicePath = join(VOICE_FOLDER, u"VO_KALVO.rarc");
    setNumbers(rows[22], KALVO_NUMBERS);
    // 23 and 24: 21 and 22 with the second set as colour 0.
    rows[23] = rows[21];
    // Replaces only the animation paths; name, box path, voice path and numbers remain those of
    // row 21. Since assets above 20 are loaded in colour 0, the second set needs its own id to be
    // shown.
    setTwoSetFiles(rows[23], snerravelB7p, snerravelB7p);
    rows[24] = rows[22];
    setTwoSetFiles(rows[24], kalvo7p, kalvo7p);
    for (int id = FIRST_EFFECT_ASSET; id < CHARACTER_ASSET_COUNT; ++id) {
        // Id 25 reads entry 0 and id 33 entry 8, so CHARACTER_ASSET_COUNT and EFFECT_STEMS must
        // grow together; a larger count alone would read past the array.
        const std::u16string_view stem = EFFECT_STEMS[id - FIRST_EFFECT_ASSET];
        CharacterAssetRecord& row = rows[id];
        row.displayName = stem;
        // All colours name the same file, such as /spec_win/effect/rani/HarvoGun01.rani for id 32.
        // The voice path stays empty.
        for (std::u16string& path : row.animePaths)
            path = join(EFFECT_FOLDER, stem, u".rani");
        row.boxPath = join(EFFECT_FOLDER, stem, u".rbox");
        setNumbers(row, NO_NUMBERS);
    }
    return rows;
}

} // namespace

const CharacterAssetRecord* characterAssetRecord(int assetId) {
    // A function-local static is built on the first call, whatever the id, and its initialisation
    // is thread-safe. The array is never resized or changed afterwards, so returned pointers stay
    // valid and callers must not free them.
    static const std::array<CharacterAssetRecord, CHARACTER_ASSET_COUNT> rows = buildRows();
    if (assetId < 0 || assetId >= CHARACTER_ASSET_COUNT)
        return nullptr;
    return &rows[assetId];
}
