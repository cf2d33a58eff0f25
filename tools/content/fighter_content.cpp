/*
 * Builds the animation and box files of the generated characters and lists them beside their
 * paths. appendFighterFiles walks the asset rows and pairs each distinct path with a function
 * pointer from a compile-time table; calling that pointer runs makeFighterFile, which fetches the
 * asset's manifest, validates it, describes the fighter and encodes the result. The id list and
 * the body colours share one slot order, so they have to change together. Merged manifests and the
 * last drawn description stay in function-local statics between calls.
 */
#include "tools/content/fighter_content.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>

#include "game/battle/character_assets.h"
#include "tools/content/unit_manifests.h"
#include "tools/writers/fighter_fixture_writer.h"

namespace {

// An id's position here is its slot, for example 16 for asset 22. A new id needs a row in the
// character asset table, which appendFighterFiles dereferences, and a torso colour at the same
// position below; a missing colour would be zero-filled to black.
constexpr int GENERATED_FIGHTER_ASSETS[] = {1,  2,  3,  4,  5,  6,  7,  8, 9,
                                            10, 11, 12, 13, 14, 15, 16, 22};
constexpr std::size_t FIGHTER_ASSET_SLOTS = std::size(GENERATED_FIGHTER_ASSETS);
// Per asset slot one maker per colour and one for the box data.
constexpr std::size_t FIGHTER_FILES_PER_ASSET = CharacterAssetRecord::COLOUR_COUNT + 1;
constexpr int FIGHTER_BOX_FILE = -1;

// The torso colour of each generated asset, in GENERATED_FIGHTER_ASSETS order.
constexpr FigureRgb FIGHTER_BODY_COLOURS[FIGHTER_ASSET_SLOTS] = {
    {200, 60, 50},   {60, 90, 200},  {70, 150, 70},  {150, 80, 180},  {220, 140, 40},
    {40, 160, 160},  {130, 90, 50},  {90, 90, 100},  {230, 130, 170}, {120, 130, 40},
    {220, 220, 230}, {40, 50, 110},  {220, 200, 60}, {160, 30, 70},   {110, 170, 230},
    {180, 160, 220}, {150, 210, 90},
};
constexpr FigureRgb FIGHTER_SKIN{236, 200, 170};
constexpr FigureRgb FIGHTER_OUTLINE{20, 16, 24};

int fighterAssetSlot(int assetId) {
    const auto found = std::find(std::begin(GENERATED_FIGHTER_ASSETS),
                                 std::end(GENERATED_FIGHTER_ASSETS), assetId);
    return found == std::end(GENERATED_FIGHTER_ASSETS)
               ? -1
               : static_cast<int>(found - std::begin(GENERATED_FIGHTER_ASSETS));
}

// The product is computed as int, so 200 * 3 / 5 gives 120 without wrapping at 255. The division
// truncates (50 * 3 / 4 is 37), and the ratio must not exceed 1 for the result to fit the channel.
std::uint8_t scaledChannel(std::uint8_t value, int numerator, int denominator) {
    return static_cast<std::uint8_t>(value * numerator / denominator);
}

// The torso colour in a colour: the colours with files of their own turn the channels, take the
// complement or darken; the others repeat colour 0.
FigureRgb bodyColourIn(const FigureRgb& base, int colour) {
    // For asset 1's {200, 60, 50}, colour 1 gives {50, 200, 60}, colour 2 {60, 50, 200}, colour 3
    // {55, 195, 205} and colour 6 {120, 36, 30}.
    switch (colour) {
    case 1:
        return {base[2], base[0], base[1]};
    case 2:
        return {base[1], base[2], base[0]};
    case 3:
        return {static_cast<std::uint8_t>(255 - base[0]), static_cast<std::uint8_t>(255 - base[1]),
                static_cast<std::uint8_t>(255 - base[2])};
    case 6:
        return {scaledChannel(base[0], 3, 5), scaledChannel(base[1], 3, 5),
                scaledChannel(base[2], 3, 5)};
    default:
        return base;
    }
}

// The table's entries take no arguments, so asset and file are folded into INDEX: the quotient is
// the asset slot, the remainder the colour, and the last remainder stands for the box file.
template <std::size_t INDEX> RRef<RMemBlock> makeFighterFileAt() {
    const int assetId = GENERATED_FIGHTER_ASSETS[INDEX / FIGHTER_FILES_PER_ASSET];
    const int file = static_cast<int>(INDEX % FIGHTER_FILES_PER_ASSET);
    return makeFighterFile(assetId,
                           file == CharacterAssetRecord::COLOUR_COUNT ? FIGHTER_BOX_FILE : file);
}

// Expands to one function pointer per index in rising order, the same layout that
// makeFighterFileAt takes apart and appendFighterFiles addresses.
template <std::size_t... INDICES>
constexpr std::array<RRef<RMemBlock> (*)(), sizeof...(INDICES)>
fighterFileMakers(std::index_sequence<INDICES...>) {
    return {&makeFighterFileAt<INDICES>...};
}

constexpr auto FIGHTER_FILE_MAKERS =
    fighterFileMakers(std::make_index_sequence<FIGHTER_ASSET_SLOTS * FIGHTER_FILES_PER_ASSET>());

} // namespace

// An empty path is false for every colour. When colours 0 to 2 name one path and colour 3 another,
// only 0 and 3 are true.
bool firstColourOfPath(const CharacterAssetRecord& row, int colour) {
    for (int c = 0; c < colour; ++c)
        if (row.animePaths[c] == row.animePaths[colour])
            return false;
    return !row.animePaths[colour].empty();
}

std::span<const int> generatedFighterAssets() {
    return GENERATED_FIGHTER_ASSETS;
}

const FighterManifest& fighterManifestOf(int assetId) {
    const FighterManifest* unit = unitFighterManifest(assetId);
    if (!unit)
        return commonFighterManifest();
    // Merged once per asset. A unit motion shorter than the common one it replaces fails the
    // merge; the asset then keeps the common manifest, and the roster test names the motion.
    static std::map<int, FighterManifest> merged;
    // The returned references stay valid while later assets are added, because std::map does not
    // move its elements on insertion.
    const auto found = merged.find(assetId);
    if (found != merged.end())
        return found->second;
    FighterManifest result;
    if (!mergeFighterManifest(commonFighterManifest(), *unit, result, nullptr))
        result = commonFighterManifest();
    return merged.emplace(assetId, std::move(result)).first->second;
}

FigureColours fighterColours(int assetId, int colour) {
    const int slot = fighterAssetSlot(assetId);
    // An id without a slot gets the default colours, since there is no torso colour to index.
    FigureColours colours;
    if (slot < 0)
        return colours;
    colours.outline = FIGHTER_OUTLINE;
    colours.head = FIGHTER_SKIN;
    colours.body = bodyColourIn(FIGHTER_BODY_COLOURS[slot], colour);
    // Limbs are three quarters of the torso after its recolouring, so they follow each palette:
    // {200, 60, 50} gives {150, 45, 37}.
    colours.limbs = {scaledChannel(colours.body[0], 3, 4), scaledChannel(colours.body[1], 3, 4),
                     scaledChannel(colours.body[2], 3, 4)};
    return colours;
}

RRef<RMemBlock> makeFighterFile(int assetId, int colour) {
    const CharacterAssetRecord* row = characterAssetRecord(assetId);
    if (!row || fighterAssetSlot(assetId) < 0 || colour < FIGHTER_BOX_FILE ||
        colour >= CharacterAssetRecord::COLOUR_COUNT)
        return nullptr;
    const FighterManifest& manifest = fighterManifestOf(assetId);
    if (!validateFighterManifest(manifest, nullptr))
        return nullptr;
    // The box file's -1 is raised to 0 here, so bodyColourIn still receives a real colour.
    const FigureColours colours = fighterColours(assetId, std::max(colour, 0));
    if (colour == FIGHTER_BOX_FILE)
        return encodeRbox(fighterFixtureRboxDesc(fighterFixtureOf(manifest, *row, colours)));
    // The colour files of an asset come one after another and differ only in the figure's
    // palette, so the drawn description of the last asset is kept and recoloured.
    static int describedAsset = 0;
    // Kept across calls with its asset id. The starting id 0 is not a generated asset, so the
    // first call always draws.
    static RaniDesc described;
    if (describedAsset != assetId) {
        described = fighterFixtureRaniDesc(fighterFixtureOf(manifest, *row, colours));
        describedAsset = assetId;
    }
    // Recolouring replaces the single palette in place; a description with none, or with several,
    // is refused rather than partly recoloured.
    if (!described.palette0 || described.palette0->palettes.size() != 1)
        return nullptr;
    // Written on every call, even right after drawing, so the colour left by the previous call
    // cannot reach this file.
    described.palette0->palettes[0] = figurePalette(colours);
    return encodeRani(described);
}

void appendFighterFiles(std::vector<ContentFile>& files) {
    for (std::size_t slot = 0; slot < FIGHTER_ASSET_SLOTS; ++slot) {
        const CharacterAssetRecord& row = *characterAssetRecord(GENERATED_FIGHTER_ASSETS[slot]);
        // Start of this slot's run of makers: the colour is added to it for an animation,
        // COLOUR_COUNT for the box file.
        const std::size_t first = slot * FIGHTER_FILES_PER_ASSET;
        for (int colour = 0; colour < CharacterAssetRecord::COLOUR_COUNT; ++colour)
            if (firstColourOfPath(row, colour))
                files.push_back({row.animePaths[colour].c_str(),
                                 FIGHTER_FILE_MAKERS[first + static_cast<std::size_t>(colour)]});
        if (!row.boxPath.empty())
            files.push_back({row.boxPath.c_str(),
                             FIGHTER_FILE_MAKERS[first + CharacterAssetRecord::COLOUR_COUNT]});
    }
}
