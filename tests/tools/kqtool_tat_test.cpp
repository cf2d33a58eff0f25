// kqtool tat: value words explained as the machine reads them, name hashes and buckets, and the
// usage for what is no number.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/kqtool/kqtool.h"

namespace {

struct TatRun {
    int code = 0;
    std::string out, err;
};

TatRun runTat(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    TatRun run;
    run.code = runKqtool(arguments, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(KqtoolTat, WordsAreExplainedOneALine) {
    const TatRun run = runTat({"tat", "word", "0x1000F", "0x17", "9", "-9", "4294967291"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "0x0001000F fixed payload 4096 int 1 fixed 4096 \"1.000\"\n"
                       "0x00000017 integer payload 1 int 1 fixed 4096 \"1\"\n"
                       "0x00000009 string payload 0 int 0 fixed 0 \"\"\n"
                       "0xFFFFFFF7 integer payload -1 int -1 fixed -4096 \"-1\"\n"
                       "0xFFFFFFFB function payload -1 int 0 fixed 0 \"<C Function>\"\n");
}

TEST(KqtoolTat, NamesGiveTheirHashAndBucket) {
    const TatRun run = runTat({"tat", "hash", "@ @ @ @ @ @ @ @ @ @ @ @!b@", "KW"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "0x80000000 bucket 34  @ @ @ @ @ @ @ @ @ @ @ @!b@\n"
                       "0x000000C1 bucket 92  KW\n");
}

TEST(KqtoolTat, WhatIsNoWordExitsWithTheUsage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"tat", "word", "12", "x1"},
          {"tat", "word", "0x"},
          {"tat", "word", "0x100000000"},
          {"tat", "word", "4294967296"},
          {"tat", "word", ""},
          {"tat", "word"},
          {"tat", "list", "a"}}) {
        const TatRun run = runTat(arguments);
        EXPECT_EQ(run.code, 2) << arguments.back();
        EXPECT_NE(run.err.find("kqtool tat word WORD..."), std::string::npos) << arguments.back();
        EXPECT_TRUE(run.out.empty()) << arguments.back();
    }
}

} // namespace
