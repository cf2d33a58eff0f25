// kqtool save: every kind of save file to its JSON document and back byte for byte (reserved
// bytes, odd key names and counters beyond 32 bits included), edits made in the document, the
// saves a fresh game starts from, and refused inputs that leave the output alone.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/value_document.h"
#include "game/profile/user_data.h"
#include "game/save/save_blocks.h"
#include "tests/support/small_heaps.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;

// Copies by length, so zero bytes inside the data are kept and comparing two results compares
// every byte.
std::string bytesOf(const void* data, std::size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

// A system image with every kind of field away from its default.
std::string unusualSystemSave() {
    SystemSaveImage image{};
    image.config.setDefaults();
    image.config.masterVolume = 200; // stored as it is; only the game clamps on loading
    image.config.reserved2[7] = 0xAB;
    image.config.setTrophyBit(18, true);
    // Bit 7 of byte 2 is bit 2 * 8 + 7 = 23. It is set directly in the array so that the document
    // has to carry it even though no trophy uses it.
    image.config.trophyBits[2] |= 0x80; // bit 23, no trophy
    image.config.setBindingSlotHoldsNames(2, true);
    image.config.setBindingKeyName(2, 5, "Left Shift");
    // memcpy is needed here, as a string copy would stop at the zero and lose "cd". A converter
    // that keeps only the text up to the terminator would fail the byte comparison.
    std::memcpy(image.config.keyNames[3][0], "ab\0cd", 5); // bytes after the terminator
    image.config.keyNames[3][1][15] = 'z';                 // no terminator
    image.config.keyNames[3][31][15] = 1;                  // a field past the 23 bindings
    image.gap[1] = 0x7F;
    image.bookkeeping.setDefaults();
    image.bookkeeping.playCount = 1000000;
    // This value needs more than the 53 bits a double holds exactly, so it survives only if the
    // document does not pass it through a floating-point number.
    image.bookkeeping.operatingTime = 0x123456789ABCDEF0ull;
    // The largest unsigned 64-bit value, which would turn into -1 if it were handled as signed.
    image.bookkeeping.currentPlayTime = 0xFFFFFFFFFFFFFFFFull;
    return bytesOf(&image, sizeof(image));
}

std::string unusualGameSave() {
    PlayData data{};
    data.setDefaults();
    data.saveTimestamp = {2025, 12, 31, 23, 59, 58, 0};
    // The largest unsigned 32-bit value, another number that must not come back negative.
    data.saveCounter = 0xFFFFFFFFu;
    data.reserved1[255] = 9;
    // Only the top bit of the mask is set, which catches a conversion through a signed 32-bit
    // number.
    data.deviceButtonMasks[2][15] = 0x80000000u;
    data.bestTimes[20].value = 65535;
    data.setUnlockBit(0, true);
    data.setUnlockBit(1919, true);
    data.storyClearFlags = 5;
    data.profileTextSize = 4321;
    return bytesOf(&data, sizeof(data));
}

std::string profileText() {
    // Declared first so that it is destroyed last: the user data and the encoded block must be
    // gone before their heaps are. The returned string is a copy and outlives them all.
    SmallHeaps heaps;
    UserData user;
    // The name holds letters outside ASCII and the comment holds quotation marks, which have to be
    // escaped in the document text.
    user.setName(u"ＶＸ Player");
    user.setComment(u"50% \"quoted\"");
    user.setGold(12345);
    user.setPlateOwned(99, true);
    user.charaStats(3).setLevel(42);
    const RRef<RMemBlock> text = encodeValueDocument(user.writeDocument(), true);
    return bytesOf(text->data(), text->size());
}

class KqtoolSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kqtool_save_test." + std::to_string(random()));
        fs::create_directories(folder);
    }
    // This overload throws when removal fails, so a folder that cannot be deleted shows up as a
    // test failure.
    void TearDown() override { fs::remove_all(folder); }

    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened reads as an empty string, so a missing output fails a
    // comparison with any non-empty content.
    std::string get(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The command line is the same in both directions: kqtool has to tell from the input whether
    // it is a save or a document. Only err is emptied here; output keeps growing over the runs of
    // a test.
    int save(const std::string& in, const std::string& out) {
        err.str("");
        return runKqtool({"save", (folder / in).string(), (folder / out).string()}, output, err);
    }

    fs::path folder;
    std::ostringstream output, err;
};

TEST_F(KqtoolSaveTest, EveryKindOfSaveRoundTripsByteForByte) {
    const struct {
        const char* kind;
        std::string bytes;
    } cases[] = {
        {"system", unusualSystemSave()},
        {"game", unusualGameSave()},
        {"profile", profileText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        put("in.sav", c.bytes);
        ASSERT_EQ(save("in.sav", "doc.json"), 0) << err.str();
        EXPECT_NE(get("doc.json").find(std::string("\"kind\": \"") + c.kind + "\""),
                  std::string::npos);
        // The second run sees only the document, so whatever the first one left out of it is lost
        // and shows in the comparison below.
        ASSERT_EQ(save("doc.json", "out.sav"), 0) << err.str();
        // Compared inside EXPECT_TRUE so that a failure does not print whole binary files.
        EXPECT_TRUE(get("out.sav") == c.bytes);
    }
}

TEST_F(KqtoolSaveTest, AnEditedDocumentWritesTheEditedSave) {
    put("in.sav", unusualSystemSave());
    ASSERT_EQ(save("in.sav", "doc.json"), 0) << err.str();
    std::string document = get("doc.json");
    // The 15 comes from setDefaults, as unusualSystemSave does not touch this field. If the
    // default changes, the assertion below fails before anything is replaced.
    const std::size_t at = document.find("\"musicVolume\": 15");
    ASSERT_NE(at, std::string::npos);
    // The text searched for is 17 characters long: 13 for the quoted name, 2 for the colon and
    // space, 2 for the number. The document becomes one character shorter.
    document.replace(at, 17, "\"musicVolume\": 4");
    put("doc.json", document);
    ASSERT_EQ(save("doc.json", "out.sav"), 0) << err.str();
    const std::string edited = get("out.sav");
    ASSERT_EQ(edited.size(), 2304u);
    // The music volume is stored at byte 26. The expected image below changes that one byte, so an
    // edit that disturbed any other field fails the comparison.
    EXPECT_EQ(edited[26], 4);
    std::string expected = unusualSystemSave();
    expected[26] = 4;
    EXPECT_TRUE(edited == expected) << "nothing else changed";
}

TEST_F(KqtoolSaveTest, NewSavesAreTheOnesAFreshGameStartsFrom) {
    for (const char* kind : {"system", "game", "profile"}) {
        err.str("");
        ASSERT_EQ(runKqtool({"save", "--new", kind, (folder / kind).string()}, output, err), 0)
            << err.str();
    }
    SystemSaveImage system{};
    system.config.setDefaults();
    system.bookkeeping.setDefaults();
    // Game and system saves must equal the default structures byte for byte, while the profile,
    // being text, is only checked for its version key.
    EXPECT_TRUE(get("system") == bytesOf(&system, sizeof(system)));
    PlayData game{};
    game.setDefaults();
    EXPECT_TRUE(get("game") == bytesOf(&game, sizeof(game)));
    EXPECT_NE(get("profile").find("versionInfo"), std::string::npos);
    // "bank" is not a kind of save, which counts as a usage error and exits with 2, not with the 1
    // of a refused file.
    EXPECT_EQ(runKqtool({"save", "--new", "bank", (folder / "x").string()}, output, err), 2);
}

TEST_F(KqtoolSaveTest, RefusedInputsGiveTheReadersMessageAndLeaveTheOutputAlone) {
    std::string badMagic = unusualSystemSave();
    badMagic[0] = 'X';
    std::string oldProfile = profileText();
    // The search for "104" starts at the versionInfo key, so the same digits earlier in the text
    // are left alone. If either were absent, replace would throw and the test would fail.
    oldProfile.replace(oldProfile.find("104", oldProfile.find("versionInfo")), 3, "105");
    // Each input breaks a different rule: a changed first byte, a file one byte short of 2304, a
    // foreign version, an unknown kind, and a number where save.version takes a string.
    const struct {
        const char* name;
        std::string bytes;
        const char* output;
        const char* message;
    } cases[] = {
        {"system header", badMagic, "out.json", "bad header"},
        {"short system file", unusualSystemSave().substr(0, 2303), "out.json",
         "neither a system save"},
        {"other profile version", oldProfile, "out.json", "versionInfo 105"},
        {"not a save document", "{ \"kind\": \"tape\" }", "out.sav", "not a save document"},
        {"field out of range",
         "{ \"kind\": \"game\", \"save\": { \"magic\": \"VOPY\", \"version\": 1 } }", "out.sav",
         "save.version: expected a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put("in", c.bytes);
        // Written anew for each case, since several cases share an output name. The final check
        // then proves that the refused run neither truncated nor replaced the file.
        put(c.output, "previous");
        EXPECT_EQ(save("in", c.output), 1);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(get(c.output), "previous");
    }
}

} // namespace
