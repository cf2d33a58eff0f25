/*
 * Turns a character's row of a fixed story table into the thirteen steps of a playable ladder. The
 * table is made once, on first use: ids 1..16 get scripts and set fights, the other ids only open
 * fights. The build walks the row twice, first marking what is already taken in a LadderDraws
 * object, then filling each fight's zeros in the order opponent, partner, stage. All draws come
 * from the caller's generator, and rejected values use it up too, so changing the order of steps
 * or draws changes the ladder that a given generator state produces.
 */
#include "game/app/arcade_ladder.h"

#include <array>
#include <cstdio>

#include "engine/core/random.h"

namespace {

// Fights occupy steps 2 to 9 in every row; steps 0, 1 and 10 to 12 can carry a script at most.
constexpr int FIRST_FIGHT_STEP = 2;
constexpr int LAST_FIGHT_STEP = 9;
constexpr int STORY_CHARACTER_COUNT = 16;
constexpr int MARKED_CHARACTERS = 21; // ids 0..20, the range of the opponent draw
constexpr int MARKED_STAGES = 16;     // 0..15, the range of the stage draw

// Entry 0 is a filler so that ids 1..16 index the list directly.
constexpr const char16_t* CHARACTER_STEMS[STORY_CHARACTER_COUNT + 1] = {
    u"",        u"tovan", u"belric",    u"garn",  u"mireth", u"oswen",
    u"quellin", u"dorn",  u"vaskor",    u"pimsy", u"harvo",  u"elvarine",
    u"tobrel",  u"yessa", u"snerravel", u"mavik", u"lirae",
};

// The fights before the final one that have a scene and a fixed opponent and stage, by
// character (steps 4, 6, 7 and 8; an opponent of 0 means an open fight without a scene).
struct FixedFight {
    std::int32_t opponent;
    std::int32_t stage;
};
// Column i of FIXED_FIGHTS belongs to step FIXED_FIGHT_STEPS[i], so the two must change together.
constexpr int FIXED_FIGHT_STEPS[4] = {4, 6, 7, 8};
// Each pair is opponent, then stage. Row 1 starts with {8, 8}: at step 4 character 1 meets
// opponent 8 on stage 8. The {0, 0} in row 3 leaves step 7 open.
constexpr FixedFight FIXED_FIGHTS[STORY_CHARACTER_COUNT + 1][4] = {
    {},
    {{8, 8}, {2, 2}, {2, 2}, {12, 2}},
    {{8, 9}, {1, 2}, {1, 2}, {12, 2}},
    {{4, 8}, {11, 5}, {0, 0}, {12, 2}},
    {{3, 6}, {11, 5}, {0, 0}, {12, 2}},
    {{6, 3}, {3, 6}, {0, 0}, {9, 5}},
    {{10, 6}, {5, 4}, {0, 0}, {12, 2}},
    {{2, 1}, {1, 2}, {0, 0}, {3, 6}},
    {{2, 9}, {0, 0}, {1, 2}, {12, 2}},
    {{1, 2}, {6, 3}, {0, 0}, {5, 8}},
    {{1, 9}, {4, 8}, {0, 0}, {12, 2}},
    {{5, 4}, {3, 3}, {0, 0}, {12, 2}},
    {{10, 5}, {0, 0}, {0, 0}, {4, 2}},
    {{3, 8}, {0, 0}, {6, 3}, {14, 3}},
    {{9, 5}, {3, 8}, {13, 2}, {12, 2}},
    {{7, 2}, {5, 4}, {0, 0}, {10, 6}},
    {},
};
// The final fight: the player's own character with a drawn partner.
constexpr std::int32_t FINAL_COLOUR = 6;
// No fixed fight uses this stage and ladderStageDrawable excludes it, so it appears only in the
// final fight of characters 1..16.
constexpr std::int32_t FINAL_STAGE = 7;
constexpr int STORY_WITHOUT_SCENES = 16; // the last character has only credits and epilogue

// Character 1 with "_epilogue" gives "/tovan/ac_tovan_epilogue.txt". The id is not checked and
// must lie in 0..16.
std::u16string ladderScriptPath(std::int32_t character, std::u16string_view suffix) {
    const std::u16string stem = CHARACTER_STEMS[character];
    return u"/" + stem + u"/ac_" + stem + std::u16string(suffix) + u".txt";
}

// The scene before the fight at step: "_stgNN" with NN the step - 1, without "stg" for the
// first character.
std::u16string ladderStageScriptPath(std::int32_t character, int step) {
    // Step 4 gives "_stg03" for character 2 and "_03" for character 1. The number always has two
    // digits, with a leading zero below 10.
    std::u16string suffix = character == 1 ? u"_" : u"_stg";
    suffix += static_cast<char16_t>(u'0' + (step - 1) / 10);
    suffix += static_cast<char16_t>(u'0' + (step - 1) % 10);
    return ladderScriptPath(character, suffix);
}

using LadderRow = std::array<ArcadeLadderTableStep, ARCADE_LADDER_STEP_COUNT>;

LadderRow openLadderRow() {
    LadderRow row{};
    for (int step = FIRST_FIGHT_STEP; step <= LAST_FIGHT_STEP; ++step)
        row[step].fight = 1;
    return row;
}

LadderRow storyLadderRow(std::int32_t character) {
    LadderRow row = openLadderRow();
    ArcadeLadderTableStep& last = row[LAST_FIGHT_STEP];
    // The partner is left at 0, so the build draws one, and drawPartner keeps it different from
    // this opponent.
    last.opponent = character;
    last.value1 = FINAL_COLOUR;
    last.value2 = FINAL_COLOUR;
    last.stage = FINAL_STAGE;
    row[11].script = ARCADE_CREDITS_SCRIPT;
    row[12].script = ladderScriptPath(character, u"_epilogue");
    if (character == STORY_WITHOUT_SCENES)
        return row;
    row[1].script = ladderScriptPath(character, u"_prologue");
    for (int i = 0; i < 4; ++i) {
        const FixedFight& fixed = FIXED_FIGHTS[character][i];
        if (fixed.opponent == 0)
            continue;
        ArcadeLadderTableStep& step = row[FIXED_FIGHT_STEPS[i]];
        step.script = ladderStageScriptPath(character, FIXED_FIGHT_STEPS[i]);
        step.opponent = fixed.opponent;
        step.stage = fixed.stage;
    }
    last.script = ladderStageScriptPath(character, LAST_FIGHT_STEP);
    row[10].script = ladderScriptPath(character, u"_ending");
    return row;
}

// The static table lives until the program ends, so the row pointers that arcadeLadderRow hands
// out stay valid.
const std::array<LadderRow, ARCADE_LADDER_ROW_COUNT>& ladderTable() {
    static const std::array<LadderRow, ARCADE_LADDER_ROW_COUNT> table = [] {
        std::array<LadderRow, ARCADE_LADDER_ROW_COUNT> rows;
        for (std::int32_t character = 0; character < ARCADE_LADDER_ROW_COUNT; ++character)
            rows[character] = character >= 1 && character <= STORY_CHARACTER_COUNT
                                  ? storyLadderRow(character)
                                  : openLadderRow();
        return rows;
    }();
    return table;
}

bool ladderOpponentAvailable(std::int32_t id) {
    return id >= 1 && id <= 15;
}

bool ladderStageAvailable(std::int32_t id) {
    return id >= 1 && id <= 10;
}

// Narrower than ladderStageAvailable: stages 7 and 10 are accepted when a row names them but are
// never drawn.
bool ladderStageDrawable(std::int32_t id) {
    return id >= 1 && id <= 9 && id != 7;
}

// A used id was taken by an earlier step or is the player's own; a reserved id is fixed by some
// step of the row, perhaps a later one.
struct LadderMarks {
    bool used = false;
    bool reserved = false;
};

// The draws of one build, with the marks of what earlier and later steps take.
class LadderDraws {
public:
    explicit LadderDraws(RRandom32& random) : m_random(random) {}

    void markUsedCharacter(std::int32_t id) {
        if (id >= 0 && id < MARKED_CHARACTERS)
            m_characters[id].used = true;
    }
    void reserveCharacter(std::int32_t id) {
        if (id >= 0 && id < MARKED_CHARACTERS)
            m_characters[id].reserved = true;
    }
    void markUsedStage(std::int32_t id) {
        if (id >= 0 && id < MARKED_STAGES)
            m_stages[id].used = true;
    }
    void reserveStage(std::int32_t id) {
        if (id >= 0 && id < MARKED_STAGES)
            m_stages[id].reserved = true;
    }

    // 0 when no id is eligible.
    std::int32_t drawOpponent() {
        // The range test comes first, so the marks are never indexed with an id outside 1..15.
        auto eligible = [this](std::int32_t id) {
            return ladderOpponentAvailable(id) && !m_characters[id].used &&
                   !m_characters[id].reserved;
        };
        return draw(eligible, MARKED_CHARACTERS, [this] { return m_random.nextInt() % 21; });
    }
    // The marks are not consulted: a partner may be the player's character, an earlier opponent or
    // one reserved for a later step.
    std::int32_t drawPartner(std::int32_t opponent) {
        auto eligible = [opponent](std::int32_t id) {
            return ladderOpponentAvailable(id) && id != opponent;
        };
        return draw(eligible, MARKED_CHARACTERS, [this] { return m_random.nextInt() % 21; });
    }
    // Only reserved stages are ruled out, so two open fights of one ladder can draw the same
    // stage.
    std::int32_t drawStage() {
        auto eligible = [this](std::int32_t id) {
            return ladderStageDrawable(id) && !m_stages[id].reserved;
        };
        return draw(eligible, MARKED_STAGES, [this] { return m_random.nextInt() & 15; });
    }

private:
    // Draws until an id is eligible. The scan beforehand is what guarantees that there is one to
    // find; without it an exhausted set would loop for ever.
    template <class Eligible, class Next>
    std::int32_t draw(Eligible eligible, std::int32_t range, Next next) {
        bool any = false;
        for (std::int32_t id = 0; id < range && !any; ++id)
            any = eligible(id);
        if (!any)
            return 0;
        for (;;) {
            const std::int32_t id = static_cast<std::int32_t>(next());
            if (eligible(id))
                return id;
        }
    }

    RRandom32& m_random;
    LadderMarks m_characters[MARKED_CHARACTERS];
    LadderMarks m_stages[MARKED_STAGES];
};

} // namespace

const ArcadeLadderTableStep* arcadeLadderRow(std::int32_t characterId) {
    const auto& table = ladderTable();
    const bool inTable = characterId >= 0 && characterId < ARCADE_LADDER_ROW_COUNT;
    return table[inTable ? characterId : 0].data();
}

int buildArcadeLadderSteps(std::int32_t k, RRandom32& random,
                           ArcadeLadderStep (&steps)[ARCADE_LADDER_STEP_COUNT]) {
    const ArcadeLadderTableStep* row = arcadeLadderRow(k);
    LadderDraws draws(random);
    // Everything fixed is reserved before the first draw, so step 2 cannot take an opponent that
    // step 8 needs. For character 1 the ids 1, 2, 8 and 12 are out, which leaves eleven opponents
    // for the open steps 2, 3 and 5.
    for (int i = 0; i < ARCADE_LADDER_STEP_COUNT; ++i) {
        if (!row[i].fight)
            continue;
        if (k != 0)
            draws.markUsedCharacter(k);
        draws.reserveCharacter(row[i].opponent);
        draws.reserveStage(row[i].stage);
    }

    int abandoned = 0;
    for (int i = 0; i < ARCADE_LADDER_STEP_COUNT; ++i) {
        steps[i] = ArcadeLadderStep();
        if (!row[i].fight)
            continue;
        // A fixed id outside the available range counts as open: the final opponent 16 in row 16
        // is replaced by a draw.
        std::int32_t opponent = ladderOpponentAvailable(row[i].opponent) ? row[i].opponent : 0;
        std::int32_t partner = ladderOpponentAvailable(row[i].partner) ? row[i].partner : 0;
        std::int32_t stage = ladderStageAvailable(row[i].stage) ? row[i].stage : 0;
        if (opponent == 0)
            opponent = draws.drawOpponent();
        if (opponent != 0 && partner == 0)
            partner = draws.drawPartner(opponent);
        if (opponent != 0 && partner != 0 && stage == 0)
            stage = draws.drawStage();
        // A failed draw skips the ones after it, so the first zero in this order names the cause.
        // The step keeps its zeros and marks nothing as used.
        if (opponent == 0 || partner == 0 || stage == 0) {
            std::fprintf(stderr,
                         "arcade ladder of character %d: step %d has no eligible %s left; it "
                         "becomes no fight\n",
                         static_cast<int>(k), i,
                         opponent == 0  ? "opponent"
                         : partner == 0 ? "partner"
                                        : "stage");
            ++abandoned;
            continue;
        }
        // Marks affect draws alone; a row may still name an opponent twice, as row 1 does with 2
        // at steps 6 and 7.
        draws.markUsedCharacter(opponent);
        draws.markUsedStage(stage);
        steps[i] = {opponent, partner, row[i].value1, row[i].value2, stage};
    }
    return abandoned;
}
