// The float environment check at the start of every battle logic step: a step run under a
// changed rounding mode or with subnormals flushed ends the process, naming the control word.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "game/battle/battle_world_step.h"
#include "game/battle/object.h"
#include "game/battle/object_manager.h"
#include "platform/float_environment.h"
#include "tests/support/battle/battle_app_fixture.h"

namespace {

using kq::platform::floatControlWord;
using kq::platform::setFloatControlWord;

// Restores the thread's control word, whatever the test left in it.
class SavedFloatControlWord {
public:
    SavedFloatControlWord() : m_word(floatControlWord()) {}
    ~SavedFloatControlWord() { setFloatControlWord(m_word); }
    SavedFloatControlWord(const SavedFloatControlWord&) = delete;
    SavedFloatControlWord& operator=(const SavedFloatControlWord&) = delete;

private:
    std::uint32_t m_word;
};

using BattleFloatEnvironmentDeathTest = BattleTest;

TEST_F(BattleFloatEnvironmentDeathTest, AStepUnderAChangedEnvironmentAborts) {
#ifdef NDEBUG
    GTEST_SKIP() << "the float environment check is compiled out of release builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SavedFloatControlWord saved;
    ASSERT_NE(objects().create(OBJTYPE_OBJECT, "bystander", nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              0u);
    // The environment every thread starts with passes, step after step.
    for (int step = 0; step < 3; ++step)
        stepBattleWorld();

    struct Case {
        const char* name;
        void (*breakEnvironment)();
        const char* message;
    };
    static constexpr Case CASES[] = {
        {"rounding upward through <cfenv>", [] { std::fesetround(FE_UPWARD); },
         "battle logic step: float control word 0x[0-9a-f]+: rounds toward \\+infinity"},
        {"rounding toward zero through <cfenv>", [] { std::fesetround(FE_TOWARDZERO); },
         "battle logic step: float control word 0x[0-9a-f]+: rounds toward zero"},
        {"flush-to-zero",
         [] {
             setFloatControlWord(floatControlWord() | kq::platform::FLOAT_CONTROL_FLUSH_TO_ZERO);
         },
         "float control word 0x[0-9a-f]+: flush-to-zero on"},
        {"denormals-are-zero",
         [] {
             setFloatControlWord(floatControlWord() |
                                 kq::platform::FLOAT_CONTROL_DENORMALS_ARE_ZERO);
         },
         "float control word 0x[0-9a-f]+: denormals-are-zero on"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                c.breakEnvironment();
                stepBattleWorld();
            },
            c.message);
    }
    // The object manager's own step makes the check too, without the rest of the world.
    EXPECT_DEATH(
        {
            std::fesetround(FE_DOWNWARD);
            objects().update();
        },
        "battle logic step: float control word 0x3f[0-9a-f]{2}: rounds toward -infinity");
#endif
}

} // namespace
