// Environment variables, the working folder and "${NAME}" expansion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/path.h"
#include "engine/core/process_environment.h"
#include "engine/core/utf.h"

namespace {

// Sets the variables a test needs and removes them again afterwards.
class ProcessEnvironment : public ::testing::Test {
protected:
    void set(const std::string& name, const std::string& value) {
        ASSERT_EQ(setenv(name.c_str(), value.c_str(), 1), 0);
        names_.push_back(name);
    }
    void TearDown() override {
        for (const std::string& name : names_)
            unsetenv(name.c_str());
    }

private:
    std::vector<std::string> names_;
};

TEST_F(ProcessEnvironment, VariablesAreReadWhole) {
    const std::string longValue(5000, 'v');
    set("KQ_TEST_LONG", longValue);
    set("KQ_TEST_TEXT", "D:/kit/\xe3\x81\x82");
    set("KQ_TEST_EMPTY", "");
    unsetenv("KQ_TEST_UNSET");
    EXPECT_EQ(getEnvironmentVariable(u"KQ_TEST_LONG"), std::u16string(5000, u'v'));
    EXPECT_EQ(getEnvironmentVariable(u"KQ_TEST_TEXT"), u"D:/kit/\u3042");
    EXPECT_EQ(getEnvironmentVariable(u"KQ_TEST_EMPTY"), u"");
    EXPECT_EQ(getEnvironmentVariable(u"KQ_TEST_UNSET"), u"");
    EXPECT_EQ(getEnvironmentVariable(u""), u"");
    EXPECT_EQ(getEnvironmentVariable(std::u16string(u"KQ_TEST_TEXT\0X", 14)), u"");
    EXPECT_EQ(getEnvironmentVariable(u"KQ_TEST_TEXT=D"), u"");
}

TEST_F(ProcessEnvironment, CurrentDirectoryIsAbsolute) {
    const std::u16string directory = currentDirectory();
    EXPECT_TRUE(isAbsolutePath(directory)) << utf16ToUtf8(directory);
}

TEST_F(ProcessEnvironment, ExpansionRules) {
    set("KQ_TEST_ROOT", "D:/kit/");
    set("KQ_TEST_NESTED", "${KQ_TEST_ROOT}bin");
    set("KQ_TEST_A", "1");
    unsetenv("KQ_TEST_UNSET");
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"${KQ_TEST_ROOT}extras/", u"D:/kit/extras/"},
        {u"[${KQ_TEST_NESTED}]", u"[D:/kit/bin]"},
        {u"a${KQ_TEST_UNSET}b", u"ab"},
        {u"$${KQ_TEST_A}", u"$${KQ_TEST_A}"},
        {u"$x${KQ_TEST_A}$", u"$x1$"},
        {u"${KQ_TEST_A", u"${KQ_TEST_A"},
        {u"${KQ_TEST_A}${KQ_TEST_A}", u"11"},
        {u"${}", u""},
        {u"$", u"$"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandEnvironmentVariables(c.text), c.expected) << utf16ToUtf8(c.text);
}

std::u16string repeatedText(std::u16string_view text, std::size_t count) {
    std::u16string out;
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

TEST_F(ProcessEnvironment, ExpansionDepthIsBounded) {
    // Values naming themselves: once, the expansion stops at the depth limit; four times, at
    // the lookup limit, which a depth limit alone would reach only after 4^16 lookups. Every
    // lookup of the fan-out leaves three more references than it takes, so the limit leaves
    // 3 x lookups + 1 references as written.
    struct Case {
        const char* name;
        std::string value;
        std::u16string expected;
    } cases[] = {
        {"KQ_TEST_SELF", "x${KQ_TEST_SELF}",
         std::u16string(ENV_EXPANSION_MAX_DEPTH, u'x') + u"${KQ_TEST_SELF}"},
        {"KQ_TEST_FAN", "${KQ_TEST_FAN}${KQ_TEST_FAN}${KQ_TEST_FAN}${KQ_TEST_FAN}",
         repeatedText(u"${KQ_TEST_FAN}", 3 * std::size_t(ENV_EXPANSION_MAX_LOOKUPS) + 1)},
    };
    for (const Case& c : cases) {
        set(c.name, c.value);
        EXPECT_EQ(expandEnvironmentVariables(u"${" + utf8ToUtf16(c.name) + u"}"), c.expected)
            << c.name;
    }

    // Long values stop the lookups once the result reaches its length limit.
    set("KQ_TEST_WIDE", std::string(5000, 'v'));
    set("KQ_TEST_WIDE_FAN", "${KQ_TEST_WIDE}${KQ_TEST_WIDE_FAN}${KQ_TEST_WIDE_FAN}");
    const std::u16string wide = expandEnvironmentVariables(u"${KQ_TEST_WIDE_FAN}");
    ASSERT_GE(wide.size(), ENV_EXPANSION_MAX_LENGTH);
    EXPECT_LT(wide.size(), ENV_EXPANSION_MAX_LENGTH + 5000 + 1024);
    EXPECT_EQ(wide.find_first_not_of(u'v'), (ENV_EXPANSION_MAX_LENGTH + 4999) / 5000 * 5000);

    // A chain exactly as deep as the limit resolves fully; one level more stops at the last name.
    for (int i = 0; i <= ENV_EXPANSION_MAX_DEPTH; ++i) {
        const std::string name = "KQ_TEST_CHAIN" + std::to_string(i);
        const std::string next = "${KQ_TEST_CHAIN" + std::to_string(i + 1) + "}";
        set(name, i < ENV_EXPANSION_MAX_DEPTH - 1 ? next : "end");
    }
    EXPECT_EQ(expandEnvironmentVariables(u"${KQ_TEST_CHAIN0}"), u"end");
    set("KQ_TEST_CHAIN15", "${KQ_TEST_CHAIN16}");
    EXPECT_EQ(expandEnvironmentVariables(u"${KQ_TEST_CHAIN0}"), u"${KQ_TEST_CHAIN16}");
}

} // namespace
