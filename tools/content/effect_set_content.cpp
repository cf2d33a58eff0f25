#include "tools/content/effect_set_content.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "game/battle/character_assets.h"
#include "game/battle/rbox_format.h"
#include "tools/writers/rani_writer.h"
#include "tools/writers/rbox_writer.h"

namespace {

constexpr std::uint16_t EFFECT_SET_PAGE = 64;
constexpr int EFFECT_SET_CELLS = 4;
constexpr std::uint16_t EFFECT_SET_CELL = 32; // each cell one quarter of the page
constexpr int FIRST_ATTACKING_ANIME = 3;
constexpr int BOX_FILE = -1;
// The colour-0 file and the second picture set's.
constexpr int FILES_PER_SET = 2;
constexpr int SECOND_SET_COLOUR = 6;

// How a palette channel follows the entry index i (1..255): full, i, or i / 2.
enum class Ramp : std::uint8_t { FULL, RISING, HALF };

// Animes 0 to 2 loop unless a set's loop bits (bit n: anime n loops) say otherwise.
constexpr std::uint32_t FIRST_ANIMES_LOOP = 0x7;

// A motion past a set's run of animes (the ones between are left empty): its id and length;
// with boxes it carries a hurt box (the shot's body boxes, group 1), the attack boxes and an
// attack record, without them no box at all.
struct AttackingMotion {
    std::uint16_t id = 0;
    int frames = 0;
    bool boxes = true;
    // The first frame its attack boxes and record show (the hurt box shows from frame 0).
    std::uint16_t attackFrom = 0;
};

constexpr int MAX_EXTRA_MOTIONS = 4;

struct PictureSet {
    int assetId;
    int animes;
    std::array<Ramp, 3> glow; // red, green, blue
    int firstFrames = 4;      // the frames of anime 0; each later anime has one more
    std::uint32_t loops = FIRST_ANIMES_LOOP;
    // Up to four, by rising id; an entry of no frames is none.
    std::array<AttackingMotion, MAX_EXTRA_MOTIONS> extra = {};
};

// The shared set's first three animes are the hit ice block's: it grows once, holds in a loop
// while its fighter stays frozen, and breaks once.
constexpr std::uint32_t ICE_BLOCK_LOOPS = 0x2;
// Set 31 plays the finish of the common finishing move as motion 10, a shot that registers the
// attack boxes of its frames.
constexpr AttackingMotion FINISH_MOTION = {10, 24};
// The dragons, kicks and sinking dragon of characters 1 and 2: Tovan's dragon (set 30 motion 10,
// its head on motion frame 32), Belric's sinking dragon and dragon (set 27 motions 10 and 20),
// his kicks (set 28 motions 30, 32 and 35) and his super kick (set 29 motion 40).
constexpr std::array<AttackingMotion, MAX_EXTRA_MOTIONS> DRAGON_MOTIONS = {{{10, 40}}};
constexpr std::array<AttackingMotion, MAX_EXTRA_MOTIONS> BELRIC_DRAGON_MOTIONS = {
    {{10, 30}, {20, 40}}};
constexpr std::array<AttackingMotion, MAX_EXTRA_MOTIONS> DRAGON_KICK_MOTIONS = {
    {{30, 20}, {32, 20}, {35, 30}}};
constexpr std::array<AttackingMotion, MAX_EXTRA_MOTIONS> SUPER_KICK_MOTIONS = {{{40, 30}}};
// Garn's tornado (set 25 motion 10, longer than a second), Mireth's blade (set 26 motion 10) and
// its flying parts, which hit nothing (motion 20), and Snerravel's dart (set 33 motion 10) and
// ice wall: rising, standing and breaking (motions 20, 30 and 40; its glow fades on frame 46 of
// the last).
constexpr std::array<AttackingMotion, MAX_EXTRA_MOTIONS> TORNADO_MOTIONS = {{{10, 64}}};
constexpr std::array<AttackingMotion, MAX_EXTRA_MOTIONS> BLADE_MOTIONS = {
    {{10, 30}, {20, 24, false}}};
constexpr std::array<AttackingMotion, MAX_EXTRA_MOTIONS> ICE_MOTIONS = {
    {{10, 16}, {20, 20}, {30, 40}, {40, 50}}};
// Garn's dark double (set 21, also drawn from 23): motions 0 and 1 of the quarter circle back
// (faded out by frame 77), 2 of the second super (faded by 141) and 3 of the EX double (faded
// by 51), each striking from frame 28. None loops, so that each ends its double.
constexpr std::uint16_t DARK_DOUBLE_ATTACK_FROM = 28;
constexpr std::array<AttackingMotion, MAX_EXTRA_MOTIONS> DARK_DOUBLE_MOTIONS = {
    {{0, 78, true, DARK_DOUBLE_ATTACK_FROM},
     {1, 78, true, DARK_DOUBLE_ATTACK_FROM},
     {2, 142, true, DARK_DOUBLE_ATTACK_FROM},
     {3, 52, true, DARK_DOUBLE_ATTACK_FROM}}};

// The shared set keeps its white-to-blue glow; the others differ in length and colour so that a
// viewer tells them apart.
constexpr PictureSet PICTURE_SETS[] = {
    {21, 6, {Ramp::HALF, Ramp::RISING, Ramp::FULL}, 4, 0, DARK_DOUBLE_MOTIONS},
    {FIRST_EFFECT_ASSET,
     5,
     {Ramp::HALF, Ramp::RISING, Ramp::FULL},
     4,
     ICE_BLOCK_LOOPS,
     TORNADO_MOTIONS},
    {26, 4, {Ramp::FULL, Ramp::RISING, Ramp::HALF}, 4, FIRST_ANIMES_LOOP, BLADE_MOTIONS},
    {27, 5, {Ramp::FULL, Ramp::HALF, Ramp::RISING}, 4, FIRST_ANIMES_LOOP, BELRIC_DRAGON_MOTIONS},
    {28, 4, {Ramp::RISING, Ramp::FULL, Ramp::HALF}, 4, FIRST_ANIMES_LOOP, DRAGON_KICK_MOTIONS},
    {29, 6, {Ramp::HALF, Ramp::FULL, Ramp::RISING}, 4, FIRST_ANIMES_LOOP, SUPER_KICK_MOTIONS},
    {30, 4, {Ramp::FULL, Ramp::FULL, Ramp::RISING}, 4, FIRST_ANIMES_LOOP, DRAGON_MOTIONS},
    {31, 5, {Ramp::RISING, Ramp::HALF, Ramp::FULL}, 4, FIRST_ANIMES_LOOP, {{FINISH_MOTION}}},
    {32, 4, {Ramp::FULL, Ramp::HALF, Ramp::HALF}},
    // The summoned double: animes 3 and 4 (the two it plays) last 39 and 40 frames, so that
    // its 37th running frame, where its ice spike shows, falls inside the first.
    {33, 5, {Ramp::HALF, Ramp::FULL, Ramp::FULL}, 36, FIRST_ANIMES_LOOP, ICE_MOTIONS},
};
constexpr std::size_t PICTURE_SET_COUNT = std::size(PICTURE_SETS);

constexpr std::array<int, PICTURE_SET_COUNT> PICTURE_SET_ASSETS = [] {
    std::array<int, PICTURE_SET_COUNT> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = PICTURE_SETS[i].assetId;
    return ids;
}();

const PictureSet* pictureSetOf(int assetId) {
    const auto found =
        std::find_if(std::begin(PICTURE_SETS), std::end(PICTURE_SETS),
                     [assetId](const PictureSet& s) { return s.assetId == assetId; });
    return found == std::end(PICTURE_SETS) ? nullptr : &*found;
}

const AttackingMotion* extraMotionOf(const PictureSet& set, int anime) {
    for (const AttackingMotion& extra : set.extra)
        if (extra.frames > 0 && extra.id == anime)
            return &extra;
    return nullptr;
}

// The animes a set's files hold: its run, and up to its last extra motion (the ones between
// empty).
int animeSlotsOf(const PictureSet& set) {
    int slots = set.animes;
    for (const AttackingMotion& extra : set.extra)
        if (extra.frames > 0)
            slots = std::max(slots, extra.id + 1);
    return slots;
}

int framesOf(const PictureSet& set, int anime) {
    if (const AttackingMotion* extra = extraMotionOf(set, anime))
        return extra->frames;
    return anime < set.animes ? set.firstFrames + anime : 0;
}

bool isAttacking(const PictureSet& set, int anime) {
    if (const AttackingMotion* extra = extraMotionOf(set, anime))
        return extra->boxes;
    return anime >= FIRST_ATTACKING_ANIME && anime < set.animes;
}

bool hasBoxes(const PictureSet& set, int anime) {
    const AttackingMotion* extra = extraMotionOf(set, anime);
    return !extra || extra->boxes;
}

// A ring of palette indices that grows outward from each cell's centre.
RaniPageDesc effectSetPage() {
    RaniPageDesc page;
    page.format = 121;
    page.width = EFFECT_SET_PAGE;
    page.height = EFFECT_SET_PAGE;
    page.pixels.resize(EFFECT_SET_PAGE * EFFECT_SET_PAGE);
    for (int y = 0; y < EFFECT_SET_PAGE; ++y) {
        for (int x = 0; x < EFFECT_SET_PAGE; ++x) {
            const int cx = x % EFFECT_SET_CELL - EFFECT_SET_CELL / 2;
            const int cy = y % EFFECT_SET_CELL - EFFECT_SET_CELL / 2;
            const int cell = (y / EFFECT_SET_CELL) * 2 + x / EFFECT_SET_CELL;
            const int radius = 4 + cell * 3;
            const int d2 = cx * cx + cy * cy;
            const bool lit = d2 <= radius * radius && d2 >= (radius - 3) * (radius - 3);
            page.pixels[y * EFFECT_SET_PAGE + x] = static_cast<std::uint8_t>(lit ? 200 + cell : 0);
        }
    }
    return page;
}

std::uint8_t rampValue(Ramp ramp, int i) {
    switch (ramp) {
    case Ramp::FULL:
        return 255;
    case Ramp::RISING:
        return static_cast<std::uint8_t>(i);
    case Ramp::HALF:
        break;
    }
    return static_cast<std::uint8_t>(i / 2);
}

// Entry 0 transparent, the rest the set's glow (alpha, blue, green, red); the second file turns
// the channels once.
std::vector<std::uint8_t> effectSetPalette(const PictureSet& set, int file) {
    std::array<Ramp, 3> glow = set.glow;
    if (file == 1)
        std::rotate(glow.begin(), glow.begin() + 1, glow.end());
    std::vector<std::uint8_t> palette(1024, 0);
    for (int i = 1; i < 256; ++i) {
        palette[4 * i + 0] = 255;
        palette[4 * i + 1] = rampValue(glow[2], i);
        palette[4 * i + 2] = rampValue(glow[1], i);
        palette[4 * i + 3] = rampValue(glow[0], i);
    }
    return palette;
}

RRef<RMemBlock> makeAnimation(const PictureSet& set, int file) {
    RaniDesc d;
    d.pageWidth = EFFECT_SET_PAGE;
    d.pageHeight = EFFECT_SET_PAGE;
    d.pages = {effectSetPage()};
    for (int cell = 0; cell < EFFECT_SET_CELLS; ++cell) {
        const auto x = static_cast<std::uint16_t>((cell % 2) * EFFECT_SET_CELL);
        const auto y = static_cast<std::uint16_t>((cell / 2) * EFFECT_SET_CELL);
        d.parts.push_back(RaniPartDesc{x, y, -EFFECT_SET_CELL / 2, -EFFECT_SET_CELL / 2,
                                       EFFECT_SET_CELL, EFFECT_SET_CELL});
        d.cells.push_back(RaniCellDesc{0, 0, 1, 1, {static_cast<std::uint16_t>(cell)}});
    }
    for (int anime = 0; anime < animeSlotsOf(set); ++anime) {
        RaniAnimeDesc a;
        a.loop = anime < 32 && (set.loops & (1u << anime)) != 0;
        for (int frame = 0; frame < framesOf(set, anime); ++frame)
            a.layer0.push_back(static_cast<std::uint16_t>((anime + frame) % EFFECT_SET_CELLS));
        d.animes.push_back(a);
    }
    RaniPaletteTableDesc palettes;
    palettes.palettes = {effectSetPalette(set, file)};
    d.palette0 = palettes;
    return encodeRani(d);
}

// The extra motion's attack: a strong hit of one frame's stop, new on its first frame.
AttackRecord extraMotionAttack() {
    AttackRecord attack;
    attack.hitStrength = 2;
    attack.hitLayers = 1;
    attack.hurtLayers = 0x87;
    attack.hitStop = 8;
    attack.newAttack = 1;
    attack.groundReaction = 3;
    attack.airReaction = 1;
    attack.groundKnockSpeed = attack.guardPushSpeed = attack.airKnockSpeed = 0.1f;
    attack.groundStun = attack.guardStun = attack.airStun = 20;
    attack.angleA = 60;
    attack.angleB = 45;
    attack.damage = attack.altDamage = 400;
    attack.gaugeGain = 20;
    attack.comboStartScale = 90;
    attack.hitType = 1;
    return attack;
}

RRef<RMemBlock> makeBoxes(const PictureSet& set) {
    RboxDesc d;
    RboxBoxDesc body;
    body.centre = Vec3{0.0f, 0.5f, 0.0f};
    body.halfExtents = Vec3{0.5f, 0.5f, 0.1f};
    RboxBoxDesc strike;
    strike.centre = Vec3{0.5f, 0.5f, 0.0f};
    strike.halfExtents = Vec3{0.75f, 0.75f, 0.1f};
    d.boxes = {body, strike};
    RboxPayloadDesc hurt;
    hurt.body = RboxBody::BOX_LIST;
    hurt.boxes = {0};
    RboxPayloadDesc attack;
    attack.body = RboxBody::BOX_LIST;
    attack.boxes = {1};
    RboxPayloadDesc record;
    record.body = RboxBody::ATTACK;
    const AttackRecord extraAttack = extraMotionAttack();
    std::memcpy(record.attack.data(), &extraAttack, sizeof extraAttack);
    d.payloads = {hurt, attack, record};
    d.tracks = {RboxTrackDesc{RBOX_TRACK_HURT_BOXES, {0}},
                RboxTrackDesc{RBOX_TRACK_ATTACK_BOXES, {1}},
                RboxTrackDesc{RBOX_TRACK_ATTACK_RECORD, {2}}};
    for (int anime = 0; anime < animeSlotsOf(set); ++anime) {
        if (framesOf(set, anime) == 0)
            continue;
        RboxAnimeDesc a;
        a.id = static_cast<std::uint16_t>(anime);
        a.frameCount = static_cast<std::uint16_t>(framesOf(set, anime));
        if (hasBoxes(set, anime))
            a.tracks = {0};
        const AttackingMotion* extra = extraMotionOf(set, anime);
        if (isAttacking(set, anime) && extra && extra->attackFrom > 0) {
            // An empty lead-in before the attack boxes and the record.
            RboxPayloadDesc lead;
            lead.duration = extra->attackFrom;
            lead.empty = true;
            d.payloads.push_back(lead);
            const auto leadPayload = static_cast<std::uint16_t>(d.payloads.size() - 1);
            d.tracks.push_back(RboxTrackDesc{RBOX_TRACK_ATTACK_BOXES, {leadPayload, 1}});
            a.tracks.push_back(static_cast<std::uint16_t>(d.tracks.size() - 1));
            d.tracks.push_back(RboxTrackDesc{RBOX_TRACK_ATTACK_RECORD, {leadPayload, 2}});
            a.tracks.push_back(static_cast<std::uint16_t>(d.tracks.size() - 1));
        } else {
            if (isAttacking(set, anime))
                a.tracks.push_back(1);
            if (isAttacking(set, anime) && extra)
                a.tracks.push_back(2);
        }
        d.animes.push_back(a);
    }
    return encodeRbox(d);
}

// The second file exists where the row's second-set colour names a file of its own.
bool hasSecondSet(const CharacterAssetRecord& row) {
    return row.animePaths[SECOND_SET_COLOUR] != row.animePaths[0];
}

// Per set one maker per file (0, 1 and the box data), for the content list's plain pointers.
template <std::size_t INDEX> RRef<RMemBlock> makePictureSetFileAt() {
    const int assetId = PICTURE_SETS[INDEX / (FILES_PER_SET + 1)].assetId;
    const int file = static_cast<int>(INDEX % (FILES_PER_SET + 1));
    return makePictureSetFile(assetId, file == FILES_PER_SET ? BOX_FILE : file);
}

template <std::size_t... INDICES>
constexpr std::array<RRef<RMemBlock> (*)(), sizeof...(INDICES)>
pictureSetFileMakers(std::index_sequence<INDICES...>) {
    return {&makePictureSetFileAt<INDICES>...};
}

constexpr auto PICTURE_SET_FILE_MAKERS =
    pictureSetFileMakers(std::make_index_sequence<PICTURE_SET_COUNT*(FILES_PER_SET + 1)>());

} // namespace

std::span<const int> generatedPictureSetAssets() {
    return PICTURE_SET_ASSETS;
}

RRef<RMemBlock> makePictureSetFile(int assetId, int file) {
    const PictureSet* set = pictureSetOf(assetId);
    const CharacterAssetRecord* row = characterAssetRecord(assetId);
    if (!set || !row || file < BOX_FILE || file >= FILES_PER_SET ||
        (file == 1 && !hasSecondSet(*row)))
        return nullptr;
    return file == BOX_FILE ? makeBoxes(*set) : makeAnimation(*set, file);
}

RRef<RMemBlock> makeSharedEffectSetAnimation() {
    return makePictureSetFile(FIRST_EFFECT_ASSET, 0);
}

RRef<RMemBlock> makeSharedEffectSetBoxes() {
    return makePictureSetFile(FIRST_EFFECT_ASSET, BOX_FILE);
}

void appendEffectSetFiles(std::vector<ContentFile>& files) {
    for (std::size_t slot = 0; slot < PICTURE_SET_COUNT; ++slot) {
        const CharacterAssetRecord& row = *characterAssetRecord(PICTURE_SETS[slot].assetId);
        const std::size_t first = slot * (FILES_PER_SET + 1);
        files.push_back({row.animePaths[0].c_str(), PICTURE_SET_FILE_MAKERS[first]});
        if (hasSecondSet(row))
            files.push_back(
                {row.animePaths[SECOND_SET_COLOUR].c_str(), PICTURE_SET_FILE_MAKERS[first + 1]});
        files.push_back({row.boxPath.c_str(), PICTURE_SET_FILE_MAKERS[first + FILES_PER_SET]});
    }
}
