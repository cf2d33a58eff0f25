// The pre-fight dialogue's update per call: every pair and story script (149 pair rows from
// each of their leaders, the 57 story rows) run to its end through the units' update from the
// data rows; and ten rows run by the machine from their data beside the same ten written as
// hand-coded step functions (a switch per pair), on the same two fighters. Lines last 0 calls
// (a clock that plays nothing), so the figures are the machine's own. Goals: under 1 us a call,
// the data rows within 1.5 x the hand-coded form.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "bench/bench_heaps.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/dialogue/intro_machine.h"
#include "game/dialogue/intro_tables.h"
#include "game/dialogue/intro_units.h"
#include "game/dialogue/intro_voices.h"
#include "game/screens/screen_factory.h"

namespace {

// Drives dialogue scripts call by call until they report their end, and divides the elapsed time
// by the calls made. IntroBench sets up the battle world once; its match method then rewinds the
// two fighters for each script, so every script starts from the same state. The progress of a
// script lives in introStep and introFrame: a step function reads and moves them, and whoever
// calls it adds 1 to the frame afterwards. Both ten-row benchmarks go through runTen with the same
// context and differ only in the step function they pass. The voice clock here never reports
// speech, so a wait ends on its first poll.
class SilentVoices final : public IntroVoices {
public:
    void beginCall() override { ++calls; }
    void say(std::int32_t, std::int32_t, std::uint32_t) override {}
    // Lets every wait for the end of a line pass at once; only the counted pauses then still take
    // several calls.
    bool isSpeaking(std::int32_t) override { return false; }
    std::uint64_t calls = 0;
};

// A game application never initialised, with its battle singletons, two player fighters and
// the silent clock installed.
class IntroBench {
public:
    IntroBench() : m_heaps(64 << 20, 8 << 20) {
        // The pool and the object table are made ready before anything below creates an object and
        // looks it up by its handle.
        battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                BATTLE_OBJECT_BLOCK_SIZE, 64);
        clearObjectTable();
        setBattleModeLink(nullptr);
        m_app = std::make_unique<GameApp>(withMatchScreens(GameAppFactory::standard()));
        m_app->createBattleSingletons();
        m_objects = m_app->objectManager();
        m_state = m_app->gameStatManager();
        m_objects->resetForBattle();
        for (int side = 0; side < 2; ++side) {
            m_state->resetSide(side);
            m_state->entry(side).active = 1;
            m_state->entry(side).controlKind = side == 0 ? 0 : 1;
            const std::uint32_t handle =
                m_objects->create(OBJTYPE_CHARACTER, "f", nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
            // Creation gives back a handle, so the object is looked up and narrowed to a
            // character. The array keeps plain pointers, valid until destroyAll in the destructor.
            fighters[side] = LObject::asCharacter(objectFromHandle(handle));
            fighters[side]->fighterKind = LCharacter::KIND_MAIN;
            fighters[side]->side = static_cast<std::uint8_t>(side);
            m_objects->registerPlayer(fighters[side]);
        }
        installIntroVoices(&voices);
    }
    // The order matters: the clock is a member of this object, so it is uninstalled first; the
    // objects are destroyed while their manager still exists; and the references are dropped
    // before the application that supplied them.
    ~IntroBench() {
        installIntroVoices(nullptr);
        m_objects->destroyAll();
        clearObjectTable();
        m_objects.reset();
        m_state.reset();
        m_app.reset();
    }

    // Has to be called before each script. A finished hand-coded script leaves introStep at 100,
    // and without the reset the next one would match no step and return true on its first call.
    void match(std::int32_t leader, std::int32_t opponent, std::int32_t playType,
               std::int32_t stage) {
        m_state->setPlayType(playType);
        m_state->setArcadeStage(stage);
        fighters[0]->setCharacterId(leader);
        fighters[1]->setCharacterId(opponent);
        for (LCharacter* fighter : fighters) {
            fighter->introStep = 0;
            fighter->introFrame = 0;
            // Both fields get the same values for every script, so no script starts from what an
            // earlier one left in them.
            fighter->actionId = 1;
            fighter->motionId = 6010;
        }
    }

    SilentVoices voices;
    LCharacter* fighters[2] = {};

private:
    // Declared ahead of the application and the references, so the heaps are built before them
    // and, as members are destroyed in reverse order, torn down after them.
    BenchHeaps m_heaps;
    std::unique_ptr<GameApp> m_app;
    RRef<ObjectManager> m_objects;
    RRef<GameStatManager> m_state;
};

struct IntroCase {
    std::int32_t leader, opponent, playType, stage;
};

// Every pair row from each leader it has, every story row against its opponent.
std::vector<IntroCase> everyScript() {
    std::vector<IntroCase> cases;
    for (const IntroPairRow& row : introPairRows()) {
        // A named leader is put first and the other id of the row second: with low 10, high 13 and
        // leader 13 the case is 13 against 10. A row with leader 0 gives a single case with low
        // leading.
        if (row.leader != 0)
            cases.push_back(
                {row.leader, row.leader == row.low ? row.high : row.low, PLAY_TYPE_VERSUS, 0});
        else
            cases.push_back({row.low, row.high, PLAY_TYPE_VERSUS, 0});
    }
    for (const IntroStoryRow& row : introStoryRows())
        if (row.opponent != 0)
            cases.push_back({row.leader, row.opponent, PLAY_TYPE_STORY, row.stage});
    return cases;
}

void BM_IntroUpdateEveryScriptFromDataRows(benchmark::State& state) {
    IntroBench bench;
    // The list is built before the loop, so walking the tables is not timed. The match call of
    // each script is inside the loop and does count.
    const std::vector<IntroCase> cases = everyScript();
    std::uint64_t calls = 0;
    for (auto _ : state) {
        for (const IntroCase& c : cases) {
            bench.match(c.leader, c.opponent, c.playType, c.stage);
            const IntroUnit* unit = introUnit(c.leader);
            // The loop body counts the calls that returned false and the line after it the last
            // one, which returned true: a script that ends on its 26th call adds 25 + 1.
            while (!unit->update(false))
                ++calls;
            ++calls;
        }
    }
    state.counters["scripts"] = static_cast<double>(cases.size());
    // The count covers all iterations. The rate flag divides it by the elapsed time and the invert
    // flag turns that into seconds per call: 2,000,000 calls in 0.1 s give 0.00000005, shown as
    // 50n.
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IntroUpdateEveryScriptFromDataRows)->Unit(benchmark::kMicrosecond);

// The hand-coded form: one switch over introStep per pair, the say, wait and pause steps
// written out with the fighters' own calls.
LCharacter& fighterOf(IntroContext& c, std::uint8_t id) {
    // The second entry is returned without comparing its id, so id must belong to one of the two
    // fighters. Looking up by id lets a script name its speakers whichever side they stand on.
    return c.entries[0]->characterId() == id ? *c.entries[0] : *c.entries[1];
}

void sayTalking(IntroContext& c, std::uint8_t id, std::int32_t line) {
    LCharacter& f = fighterOf(c, id);
    c.voices->say(id, line, f.handle);
    f.enterTalkMotion();
}

// The wait of step `at` for key, then the pause of `at + 5` to `next`.
bool waitAndPause(IntroContext& c, std::int32_t key, std::uint8_t at, std::uint8_t next) {
    // With at = 10 and next = 20, the wait call sets the frame to 0 and the step to 15. The caller
    // adds 1 after each call, so the pause sees 1, 2 and so on, and the eleventh pause call sees
    // 11, passes the test and moves to step 20. The result says whether the step belonged to this
    // wait, not whether it has finished.
    LCharacter& s = c.state();
    if (s.introStep == at) {
        if (!c.voices->isSpeaking(key)) {
            s.introFrame = 0;
            s.introStep = static_cast<std::uint8_t>(at + 5);
        }
        return true;
    }
    // Kept apart from the wait by a step number of its own, so at + 5 must not be used by another
    // step of the same script.
    if (s.introStep == at + 5) {
        if (s.introFrame > 10)
            s.introStep = next;
        return true;
    }
    return false;
}

// Defines one script with steps 0, 10, 15, 20, 30, 35 and 100. Each line costs one call to say,
// one to wait and eleven to pause, so a script ends on call 26. In the default branch the || chain
// stops at the wait that owned the step, so a step changed by the first is not looked at again by
// the second in the same call. The end is tested after the switch, so the call that reaches 100
// already returns true.
#define TWO_LINE_PAIR(NAME, A, LA, B, LB)                                                          \
    bool NAME(IntroContext& c) {                                                                   \
        LCharacter& s = c.state();                                                                 \
        switch (s.introStep) {                                                                     \
        case 0:                                                                                    \
            sayTalking(c, A, LA);                                                                  \
            s.introStep = 10;                                                                      \
            break;                                                                                 \
        case 20:                                                                                   \
            sayTalking(c, B, LB);                                                                  \
            s.introStep = 30;                                                                      \
            break;                                                                                 \
        default:                                                                                   \
            waitAndPause(c, A, 10, 20) || waitAndPause(c, B, 30, 100);                             \
        }                                                                                          \
        return s.introStep > 99;                                                                   \
    }

TWO_LINE_PAIR(handTovanBelric, 1, 59, 2, 56)
TWO_LINE_PAIR(handTovanMavik, 1, 70, 15, 70)
TWO_LINE_PAIR(handGarnMireth, 4, 140, 3, 154)
TWO_LINE_PAIR(handOswenDorn, 7, 63, 5, 134)
TWO_LINE_PAIR(handQuellinVaskor, 8, 64, 6, 110)
TWO_LINE_PAIR(handPimsyHarvo, 10, 67, 9, 58)
TWO_LINE_PAIR(handElvarineTobrel, 12, 69, 11, 65)
TWO_LINE_PAIR(handSnerravelMavik, 14, 61, 15, 70)
#undef TWO_LINE_PAIR

bool handYessaHarvo(IntroContext& c) {
    // Three lines in the order 13, 10, 13, each with its wait and pause: 3 * 13 = 39 calls. The
    // first and last line start other motions than sayTalking does, which is why they are written
    // out.
    LCharacter& s = c.state();
    switch (s.introStep) {
    case 0: {
        LCharacter& f = fighterOf(c, 13);
        c.voices->say(13, 56, f.handle);
        f.enterAction318();
        s.introStep = 10;
        break;
    }
    case 20:
        sayTalking(c, 10, 61);
        s.introStep = 30;
        break;
    case 40: {
        LCharacter& f = fighterOf(c, 13);
        c.voices->say(13, 57, f.handle);
        f.playScriptedMotion(7510);
        s.introStep = 50;
        break;
    }
    default:
        waitAndPause(c, 13, 10, 20) || waitAndPause(c, 10, 30, 40) || waitAndPause(c, 13, 50, 100);
    }
    return s.introStep > 99;
}

bool handBelricPimsyLed2(IntroContext& c) {
    LCharacter& s = c.state();
    switch (s.introStep) {
    case 0:
        sayTalking(c, 2, 62);
        s.introStep = 10;
        break;
    case 20:
        sayTalking(c, 9, 69);
        s.introStep = 30;
        break;
    case 30:
        // No pause: the next line in the call after the end was found.
        if (!c.voices->isSpeaking(9)) {
            s.introFrame = 0;
            s.introStep = 40;
        }
        break;
    case 40:
        // Only the voice is started here; unlike sayTalking, this step does not enter the talk
        // motion again.
        c.voices->say(9, 104, fighterOf(c, 9).handle);
        s.introStep = 50;
        break;
    default:
        waitAndPause(c, 2, 10, 20) || waitAndPause(c, 9, 50, 100);
    }
    return s.introStep > 99;
}

// A match-up and the function that plays it. The ids go to match and also pick the data row, so
// both benchmarks run the same pairs.
struct TenRow {
    std::int32_t leader, opponent;
    bool (*hand)(IntroContext&);
};

// The leader need not speak first: in 3 against 4 the opening line is fighter 4's, found by id. In
// the hand-coded form one pass over the table takes 8 * 26 + 39 + 28 = 275 calls.
constexpr TenRow TEN_ROWS[] = {
    {13, 10, &handYessaHarvo},     {2, 9, &handBelricPimsyLed2}, {1, 2, &handTovanBelric},
    {1, 15, &handTovanMavik},      {3, 4, &handGarnMireth},      {5, 7, &handOswenDorn},
    {6, 8, &handQuellinVaskor},    {9, 10, &handPimsyHarvo},     {11, 12, &handElvarineTobrel},
    {14, 15, &handSnerravelMavik},
};

// Runs the ten rows to their end, each call followed by introFrame + 1 as the update does;
// step(i, context) runs one call of row i, found before the run as the update finds it.
template <class Step> std::uint64_t runTen(IntroBench& bench, IntroContext& context, Step step) {
    std::uint64_t calls = 0;
    for (std::size_t i = 0; i < std::size(TEN_ROWS); ++i) {
        bench.match(TEN_ROWS[i].leader, TEN_ROWS[i].opponent, PLAY_TYPE_VERSUS, 0);
        bool done = false;
        while (!done) {
            done = step(i, context);
            // The pauses count on this increment; without it introFrame would stay at 0 and a
            // script would never leave its first pause. It also follows the final call, which does
            // no harm as match sets the frame back to 0.
            ++context.state().introFrame;
            ++calls;
        }
    }
    return calls;
}

// The context points into bench, so bench must outlive it. One context serves all rows, because
// match changes the fighters behind the pointers and not the pointers.
IntroContext benchContext(IntroBench& bench) {
    IntroContext context;
    context.entries[0] = bench.fighters[0];
    context.entries[1] = bench.fighters[1];
    context.person[0] = true;
    context.leaderId = 0;
    context.voices = &bench.voices;
    return context;
}

void BM_IntroTenRowsFromData(benchmark::State& state) {
    IntroBench bench;
    IntroContext context = benchContext(bench);
    // The rows are looked up before the loop, so the search is not timed. A pair added to TEN_ROWS
    // needs a row in the table too, since the result is dereferenced at once.
    const IntroPairScript* scripts[std::size(TEN_ROWS)];
    for (std::size_t i = 0; i < std::size(TEN_ROWS); ++i)
        scripts[i] = &introPairRow(TEN_ROWS[i].leader, TEN_ROWS[i].opponent)->script;
    std::uint64_t calls = 0;
    for (auto _ : state)
        calls += runTen(bench, context, [&scripts](std::size_t i, IntroContext& c) {
            return runIntroPairScript(c, *scripts[i]);
        });
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IntroTenRowsFromData)->Unit(benchmark::kMicrosecond);

void BM_IntroTenRowsHandCoded(benchmark::State& state) {
    IntroBench bench;
    IntroContext context = benchContext(bench);
    // Counted by the same runTen as the data form, so the cost of match and of the loop is in both
    // figures and the ratio of the two is slightly softened by it.
    std::uint64_t calls = 0;
    for (auto _ : state)
        calls += runTen(bench, context,
                        [](std::size_t i, IntroContext& c) { return TEN_ROWS[i].hand(c); });
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The unit applies to the time of a whole pass over the ten rows; the figure per call is the
// separate counter.
BENCHMARK(BM_IntroTenRowsHandCoded)->Unit(benchmark::kMicrosecond);

} // namespace
