// kqtool tat: value words explained as the machine reads them, name hashes and buckets, and the
// usage for what is no number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/kqtool/kqtool.h"

namespace {

// Runs kqtool's tat verbs word, hash, run, tokens and compile, and checks their exit codes and
// exact output. runTat passes a full argument list to the tool in this process and returns both
// output texts with the code in one of these. Scripts and listings come from the examples folder
// or are written to temporary files, which the tests remove themselves.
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
    // The low four bits give the kind and the rest is a signed payload: 0x1000F has kind F, fixed,
    // and payload 0x1000 = 4096, which is 1.000 since 4096 stands for one. -9 is 0xFFFFFFF7, kind
    // 7, integer, payload -1. 4294967291 is 0xFFFFFFFB, so hex, negative and unsigned decimal
    // forms are all covered.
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
    // Both buckets are the hash modulo 101: 0xC1 = 193 leaves 92, and 0x80000000 leaves 34. The
    // first name is chosen for its top bit, since a signed remainder would give -34.
    EXPECT_EQ(run.out, "0x80000000 bucket 34  @ @ @ @ @ @ @ @ @ @ @ @!b@\n"
                       "0x000000C1 bucket 92  KW\n");
}

TEST(KqtoolTat, WhatIsNoWordExitsWithTheUsage) {
    // The first list spells out its type so that the plain braced lists after it can be converted
    // to the same one. 0x100000000 and 4294967296 are both 2^32, the first value that no longer
    // fits a 32-bit word.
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
        // In the first case 12 is a good word followed by a bad one. The empty output requires
        // that all words are checked before the first is printed.
        EXPECT_TRUE(run.out.empty()) << arguments.back();
    }
}

const std::string HELLO = std::string(KQTOOL_EXAMPLES_DIR) + "/hello.tat";

// The random number keeps test processes apart, and the name at the end keeps its extension. The
// caller removes the file.
std::string writeListing(const std::string& name, const std::string& text) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kqtool_tat_" + std::to_string(std::random_device{}()) + name);
    std::ofstream(path) << text;
    return path.string();
}

TEST(KqtoolTatRun, TheExampleListingPrintsItsCallsFrameByFrameAndEndsIdle) {
    const TatRun run = runTat({"tat", "run", HELLO});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "[frame 0] print hello\n"
                       "[frame 0] wait 3\n"
                       "[frame 3] print after\n"
                       "[frame 3] jump done\n"
                       "end: idle at frame 3\n");
    // The limit counts frames, so 2 covers frames 0 and 1. The wait lasts until frame 3, so the
    // program is still running at frame 1 and the exit code is 1.
    const TatRun cut = runTat({"tat", "run", HELLO, "--frames", "2"});
    EXPECT_EQ(cut.code, 1);
    EXPECT_EQ(cut.out, "[frame 0] print hello\n[frame 0] wait 3\nend: running at frame 1\n");
}

TEST(KqtoolTatRun, SuspendsResumeAtTheNextFrameAndMessagesArePrinted) {
    // The first call suspends, so everything after it belongs to frame 1. The unknown name gives
    // one message when it is resolved and two more when the null it left is called.
    const std::string path = writeListing(
        "suspend.tat", "PUSH_STRING \"suspend\"\nRESOLVE\nCALL 0 0\nPUSH_STRING \"Nope\"\n"
                       "RESOLVE\nCALL 0 0\nRET\n");
    const TatRun run = runTat({"tat", "run", path});
    std::filesystem::remove(path);
    // Messages from the running program do not change the exit code: it ends idle, and that counts
    // as success.
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "[frame 0] suspend\n"
              "[frame 1] message 未定義の識別子です。変数名でも関数名でもありません：Nope\n"
              "[frame 1] message CALL命令 - 不正な関数呼び出しです\n"
              "[frame 1] message 呼び出し対象：null\n"
              "end: idle at frame 1\n");
}

TEST(KqtoolTatRun, ABadListingOrBadArgumentsExitWith2) {
    const std::string path = writeListing("bad.tat", "NOP\nPUSH_STRNG \"x\"\nRET\n");
    const TatRun bad = runTat({"tat", "run", path});
    std::filesystem::remove(path);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("line 2: unknown instruction PUSH_STRNG"), std::string::npos) << bad.err;
    EXPECT_EQ(runTat({"tat", "run"}).code, 2);
    // A limit of no frames is refused as a bad argument.
    EXPECT_EQ(runTat({"tat", "run", HELLO, "--frames", "0"}).code, 2);
    EXPECT_EQ(runTat({"tat", "run", "/nonexistent/listing.tat"}).code, 2);
}

TEST(KqtoolTatRun, ListPrintsTheDisassembly) {
    const TatRun run = runTat({"tat", "run", "--list", HELLO});
    EXPECT_EQ(run.code, 0) << run.err;
    // Only single lines are looked for, so the example may grow without breaking this test, as
    // long as it still starts with ENTER 0 0 and keeps these strings.
    EXPECT_NE(run.out.find("000000: ENTER 0 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("PUSH_STRING 1  # \"hello\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("# label \"done\"\n"), std::string::npos) << run.out;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(KqtoolTatTokens, TheExampleScriptListsAsCommittedWithItsErrorOnStandardError) {
    const std::string example = std::string(KQTOOL_EXAMPLES_DIR) + "/top.txt";
    const TatRun run = runTat({"tat", "tokens", example});
    // An unusable character is reported on standard error but does not fail the verb, unlike
    // compile, which exits with 1 on errors.
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, fileText(std::string(KQTOOL_EXAMPLES_DIR) + "/top.tokens"));
    EXPECT_EQ(run.err, example + "(7) エラー：扱えない文字 'Nope' が使われています\n");
}

TEST(KqtoolTatTokens, StatementsAreListedWithTheirKinds) {
    const std::string path = writeListing("st.txt", "x=0x1F/**/\"a\\tb\"\r\n");
    const TatRun run = runTat({"tat", "tokens", path, "--statements"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "1 TOKEN_IDENTIFIER \"x\"\n"
                       "1 TOKEN_ASSIGN \"=\"\n"
                       "1 TOKEN_HEX \"0x1F\"\n"
                       "1 TOKEN_STRING \"a\\tb\"\n"
                       "1 TOKEN_NEWLINE \"\\n\"\n"
                       "2 TOKEN_EOF \"\\uFFFF\"\n");
    EXPECT_EQ(run.err, path + "(1) エラー：扱えない文字 '\r' が使われています\n");
    std::filesystem::remove(path);
}

TEST(KqtoolTatTokens, AMissingFileOrBadArgumentsExitWith2) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"tat", "tokens"},
          {"tat", "tokens", "/no/such/script.txt"},
          {"tat", "tokens", std::string(KQTOOL_EXAMPLES_DIR) + "/top.txt", "--tags"}}) {
        const TatRun run = runTat(arguments);
        EXPECT_EQ(run.code, 2) << arguments.back();
        EXPECT_TRUE(run.out.empty()) << arguments.back();
        EXPECT_FALSE(run.err.empty()) << arguments.back();
    }
}

// A fresh folder for one test's files.
std::filesystem::path freshFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("kqtool_tat_" + std::to_string(std::random_device{}()) + name);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Parent folders are made on the way, so a test can name a nested file such as
    // src/script/a.txt directly.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST(KqtoolTatCompile, TheTopExampleListsAsCommitted) {
    const std::filesystem::path folder = freshFolder("top");
    const std::string path =
        writeFile(folder / "top.txt", "[top]\n【Guard】Hello<SoundPlay se01, 2>");
    // A fixed time leaves nothing to the clock in a listing that must equal a committed file. The
    // random folder does no harm, as the listing names the source by file name alone, as
    // sourceName "a.txt" in the archive test shows.
    const TatRun run = runTat({"tat", "compile", path, "--time", "2024.01.02 03:04"});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, fileText(std::string(KQTOOL_EXAMPLES_DIR) + "/top_example.compile"));
    EXPECT_EQ(run.err, "");
}

TEST(KqtoolTatCompile, ErrorsExitWith1AndSayWhereTheCodeStops) {
    const std::filesystem::path folder = freshFolder("errors");
    const std::string path = writeFile(folder / "foo.txt", "<Foo a>\n<KW>");
    const TatRun run = runTat({"tat", "compile", path});
    EXPECT_EQ(run.code, 1);
    const std::string tail = "errors 2\ncode stops at line 1\n";
    // Guards the subtraction below: with a shorter output it would wrap around and substr would
    // throw instead of reporting a failure.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_NE(run.err.find("foo.txt(1) エラー：扱えない文字 'Foo' が使われています\n"),
              std::string::npos)
        << run.err;

    // A lone continuation byte: the game reads its low seven bits, here a "<".
    const std::string bad = writeFile(folder / "bad.txt", "ab\xBC"
                                                          "cd");
    // Bytes count from 0, so the one after "ab" is byte 2, and 0xBC & 0x7F = 0x3C is the "<". The
    // literal is split after \xBC because the c and d that follow are hex digits and would join
    // the escape.
    const TatRun warned = runTat({"tat", "compile", bad});
    EXPECT_EQ(warned.err.find("warning: ill-formed UTF-8 at byte 2: the game reads U+003C\n"), 0u)
        << warned.err;
    std::filesystem::remove_all(folder);
}

TEST(KqtoolTatCompile, AnArchiveListsEachScript) {
    const std::filesystem::path folder = freshFolder("archive");
    writeFile(folder / "src" / "script" / "a.txt", "<KW>");
    writeFile(folder / "src" / "script" / "b.txt", "<Foo a>\n\n<KW>");
    // Packed with the scripts but expected nowhere in the --all listing.
    writeFile(folder / "src" / "c.bin", "x");
    const std::string archive = (folder / "s.memfs").string();
    ASSERT_EQ(runTat({"pack", (folder / "src").string(), archive}).code, 0);
    const TatRun all = runTat({"tat", "compile", "--archive", archive, "--all"});
    // One script with errors makes the whole run exit with 1, although a.txt compiles. Compiled
    // alone below, a.txt gives 0.
    EXPECT_EQ(all.code, 1);
    EXPECT_EQ(all.out, "/script/a.txt strings 2 code 19 errors 0\n"
                       "/script/b.txt strings 1 code 10 errors 2 line 1\n");
    const TatRun one = runTat(
        {"tat", "compile", "--archive", archive, "/script/a.txt", "--time", "2024.01.02 03:04"});
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_NE(one.out.find("sourceName \"a.txt\"\n"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("00000F: CALL 0 0\n"), std::string::npos) << one.out;
    const TatRun missing = runTat({"tat", "compile", "--archive", archive, "/script/none.txt"});
    // A script missing from a readable archive gives 1, while an archive that cannot be opened
    // counts as a bad argument and gives 2 in the next test.
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "エラー：ファイル\"/script/none.txt\" が開けません\n");
    std::filesystem::remove_all(folder);
}

TEST(KqtoolTatCompile, BadArgumentsExitWith2) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"tat", "compile"},
          {"tat", "compile", "/no/such/script.txt"},
          {"tat", "compile", "a.txt", "--time", "2024-01-02 03:04"},
          {"tat", "compile", "a.txt", "--time", "2024.13.02 03:04"},
          {"tat", "compile", "--all"},
          {"tat", "compile", "--archive", "/no/such.memfs", "--all"}}) {
        const TatRun run = runTat(arguments);
        EXPECT_EQ(run.code, 2) << arguments.back();
        EXPECT_TRUE(run.out.empty()) << arguments.back();
        EXPECT_FALSE(run.err.empty()) << arguments.back();
    }
}

} // namespace
