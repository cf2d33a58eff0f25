// The machine state: frames on the value stack, positions, the stack guard, scripts, natives
// and globals with their bindings, pending scripts, refusals in a native call and the read
// history.
#include <gtest/gtest.h>

#include <string>

#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"
#include "tests/script/tat_fixtures.h"

namespace {

constexpr TatValue FW(std::uint32_t script, std::uint32_t index) {
    return tatReference(TAT_FUNCTION, script, index);
}

// The tests only register the two natives and never run them; which one a name is bound to is read
// from the native index in the name table.
std::int32_t nativeA(TatVM&) {
    return 0;
}
std::int32_t nativeB(TatVM&) {
    return 1;
}

// The comparison is exact, so the trailing newline is part of the text. init() is expected to give
// this message too, because it refuses through Release().
constexpr char16_t RELEASE_REFUSED[] =
    u"TatVM::Release() - エラー：実行スタックがＣ関数を経由しています\n";
constexpr char16_t RESET_REFUSED[] =
    u"TatVM::resetVMStack() - エラー：実行スタックがＣ関数を経由しています\n";

class TatMachine : public ::testing::Test {
protected:
    // Each test gets a fresh machine that is initialised but has no frame: base is 0 and the stack
    // is empty until enterFrame or a push.
    void SetUp() override { ASSERT_TRUE(vm.init()); }

    // Writes a frame header under the words from at and makes the frame above it the top one.
    void enterFrame(std::int32_t at, std::int32_t previousBase, std::int32_t returnOffset,
                    std::uint32_t countWord, TatValue caller, TatValue function) {
        TatStack& s = *vm.stack();
        // insertSlots moves the words from at upward to make room for the header, which turns
        // values already pushed into the new frame's arguments. A failed assertion here leaves
        // only this helper, not the calling test.
        ASSERT_TRUE(vm.insertSlots(at, TAT_FRAME_HEADER_WORDS));
        // Read before base changes, because top counts from base and is -1 for an empty frame. For
        // the native call end is 11 and base becomes 9, so top is 1 and the frame holds two
        // values.
        const std::int32_t end = s.end();
        s.words[at] = static_cast<TatValue>(previousBase);
        s.words[at + 1] = static_cast<TatValue>(returnOffset);
        s.words[at + 2] = countWord;
        // The calling function is saved here since the stack keeps only the running one in
        // currentFunction; removing the frame restores it from this word.
        s.words[at + 3] = caller;
        s.base = at + TAT_FRAME_HEADER_WORDS;
        s.top = end - s.base - 1;
        s.currentFunction = function;
    }
    // main at 0..3 holding x; a native called with a1, a2 (header 5..8, arguments 9 and 10).
    void buildNativeCall() {
        // The host as caller makes this the bottom frame, where the walk through frameAt ends.
        enterFrame(0, 0, -1, 0, TAT_HOST_CALLER, FW(0, 0));
        vm.push(x);
        vm.push(a1);
        vm.push(a2);
        // The header goes in below a1 and a2, moving them from words 5 and 6 to 9 and 10, and
        // leaves x at word 4 with main. The previous base, 4, is main's.
        enterFrame(5, 4, 20, (1u << 24) | 2, FW(0, 0), tatNativeWord(0));
    }

    TatVM vm;
    const TatValue x = tatInt(100), a1 = tatInt(1), a2 = tatInt(2);
};

// Builds main, a native and a script function on top of each other, then removes them in reverse
// order, checking after each step that the frame below is back with its own values.
TEST_F(TatMachine, FramesBuiltWithPushAndInsertSlotsAndTakenDown) {
    EXPECT_FALSE(vm.frameAt(0)) << "an empty stack has no frame";
    buildNativeCall();
    const TatStack& s = *vm.stack();
    EXPECT_EQ(s.words[4], x);
    EXPECT_EQ(s.words[9], a1);
    EXPECT_EQ(s.words[10], a2);
    EXPECT_EQ(s.words[5], 4u);
    EXPECT_EQ(vm.valueCount(), 2);
    EXPECT_EQ(vm.value(1), a1);
    EXPECT_EQ(vm.value(-1), a2);
    EXPECT_EQ(vm.peekTop(), a2);
    EXPECT_EQ(vm.value(-2), a1);
    // With two values the valid positions are 1, 2, -1 and -2. Positions 0 and -3 would both land
    // on word 8, the header's caller word, so a missing range check would hand a header word to a
    // script.
    for (const std::int32_t outside : {0, 3, -3, 1000, -1000}) {
        EXPECT_EQ(vm.value(outside), TAT_NULL_VALUE) << outside;
        EXPECT_EQ(vm.valueText(outside), u"") << "never a header word above the frame";
    }
    vm.setValue(3, tatInt(9));
    vm.setValue(-3, tatInt(9));
    EXPECT_EQ(s.words[5], 4u) << "setValue outside the frame writes nothing";
    EXPECT_EQ(vm.valueText(1), u"1");

    // frameAt counts down from the running frame at 0. The caller's function and base come from
    // the header of the frame above it, here words 8 and 5.
    const std::optional<TatFrame> main = vm.frameAt(1);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->function, FW(0, 0));
    EXPECT_EQ(main->base, 4);
    EXPECT_EQ(vm.frameAt(0)->function, tatNativeWord(0));
    EXPECT_EQ(vm.frameAt(0)->returnOffset, 20);
    EXPECT_FALSE(vm.frameAt(2)) << "main is a bottom frame";
    EXPECT_FALSE(vm.isInNativeCall()) << "a native called from main";

    // A script function called from the native: now a native encloses it.
    enterFrame(s.end(), 9, 30, 0, tatNativeWord(0), FW(0, 1));
    EXPECT_TRUE(vm.isInNativeCall());
    // The argument is the number of values dropped from the base along with the header; values
    // above them slide down onto the caller's frame. This frame is empty, so 0 removes only its
    // header.
    vm.stack()->removeFromBase(0);
    EXPECT_EQ(vm.stack()->currentFunction, tatNativeWord(0));
    EXPECT_EQ(vm.valueCount(), 2);
    EXPECT_FALSE(vm.isInNativeCall());

    vm.push(tatInt(7)); // a result above the arguments moves down with the frame's removal
    // Drops a1 and a2 and the header, words 5 to 10, so the 7 moves from word 11 to word 5 and
    // becomes main's second value after x.
    vm.stack()->removeFromBase(2);
    EXPECT_EQ(vm.stack()->currentFunction, FW(0, 0));
    EXPECT_EQ(vm.valueCount(), 2);
    EXPECT_EQ(vm.value(1), x);
    EXPECT_EQ(vm.value(2), tatInt(7));
    vm.pop();
    EXPECT_EQ(vm.valueCount(), 1) << "main holds only x";
    // Popping more than the frame holds stops at an empty frame and does not run down into the
    // header.
    vm.pop(5);
    EXPECT_EQ(vm.valueCount(), 0);
}


// The view story commands read through: text forms of non-string values are held per
// position, so reading a later position leaves an earlier one's text in place.
TEST_F(TatMachine, ValueViewHoldsTextFormsPerPosition) {
    buildNativeCall();
    for (const std::int32_t outside : {0, 3, -3, 1000, -1000})
        EXPECT_EQ(vm.valueView(outside), u"") << outside;
    // Both views are held at once on purpose: with a single shared buffer the second call would
    // overwrite the text that first still points to.
    const std::u16string_view first = vm.valueView(1);
    const std::u16string_view second = vm.valueView(2);
    EXPECT_EQ(first, u"1");
    EXPECT_EQ(second, u"2");
    EXPECT_EQ(vm.valueView(-1), u"2") << "counted from the top, the same slot";
    // From here on first must not be read, since reading position 1 again may replace the text
    // behind it. Only the views of other positions are promised to stay.
    vm.setValue(1, tatInt(123456));
    EXPECT_EQ(vm.valueView(1), u"123456");
    EXPECT_EQ(second, u"2") << "position 2's text untouched by reading position 1 again";
}

TEST_F(TatMachine, OnlyMainRunningIsNoNativeCall) {
    enterFrame(0, 0, -1, 0, TAT_HOST_CALLER, FW(0, 0));
    EXPECT_FALSE(vm.isInNativeCall());
    vm.push(x);
    // Raising the top fills the new positions with null, so old words left on the stack don't show
    // up as values; lowering it drops values from the top.
    vm.setTop(3);
    EXPECT_EQ(vm.valueCount(), 3);
    EXPECT_EQ(vm.value(1), x);
    EXPECT_EQ(vm.value(2), TAT_NULL_VALUE);
    EXPECT_EQ(vm.value(3), TAT_NULL_VALUE);
    vm.setTop(0);
    EXPECT_EQ(vm.valueCount(), 0);
}

// What blocks the three calls is a native below the running frame, since it still has to return
// through the stack they would clear. All three must check before touching anything, so base,
// state and script count are compared afterwards.
TEST_F(TatMachine, ReleaseResetAndInitRefuseInANativeCallAndChangeNothing) {
    ASSERT_EQ(vm.registerScript(tat_test::script(u"/s/a.txt", {u""}, {{0, 0, 16}})), 0);
    buildNativeCall();
    enterFrame(vm.stack()->end(), 9, 30, 0, tatNativeWord(0), FW(0, 1));
    vm.state = TATVM_RUNNING;
    ASSERT_TRUE(vm.isInNativeCall());
    const std::int32_t base = vm.stack()->base;

    // Empties the message buffer before each call, so that the text found afterwards must come
    // from that call and not from the one before.
    formatTatMessage(u"");
    EXPECT_FALSE(vm.Release());
    EXPECT_EQ(tatMessage(), RELEASE_REFUSED);
    formatTatMessage(u"");
    vm.resetVMStack();
    EXPECT_EQ(tatMessage(), RESET_REFUSED);
    formatTatMessage(u"");
    EXPECT_FALSE(vm.init());
    EXPECT_EQ(tatMessage(), RELEASE_REFUSED);
    EXPECT_EQ(vm.stack()->base, base);
    EXPECT_EQ(vm.state, TATVM_RUNNING);
    EXPECT_EQ(vm.scriptCount(), 1u);

    // With the script function gone the native itself is on top and only main encloses it, which
    // is no longer a reason to refuse. The reset then removes every frame, main included.
    vm.stack()->removeFromBase(0);
    vm.resetVMStack();
    EXPECT_EQ(vm.valueCount(), 0);
    EXPECT_FALSE(vm.frameAt(0));
    EXPECT_EQ(vm.state, TATVM_IDLE);
    EXPECT_TRUE(vm.Release());
    EXPECT_FALSE(vm.stack());
    vm.resetVMStack(); // no stack: nothing
}

// The machine is given a running state, a wait and a choice first, so that stopOnFault has
// something to clear.
TEST_F(TatMachine, TheStackGuardWritesNothingPastTheLastWordAndStopsTheMachine) {
    vm.state = TATVM_RUNNING;
    vm.addWaitFrames(30);
    vm.setChoice(1, u"", u"L");
    formatTatMessage(u"");
    // Pushes 44 values more than fit. The extra ones are dropped, so the top stays the last value
    // that fitted, TAT_STACK_WORDS - 1, and the fault flag records the overflow until stopOnFault
    // clears it.
    for (std::int32_t i = 0; i < TAT_STACK_WORDS + 44; ++i)
        vm.push(tatInt(i));
    EXPECT_TRUE(vm.stackFault());
    EXPECT_EQ(tatMessage(), u"TatVM::push() - エラー：値スタックがあふれました\n");
    EXPECT_EQ(vm.valueCount(), TAT_STACK_WORDS);
    EXPECT_EQ(vm.peekTop(), tatInt(TAT_STACK_WORDS - 1));
    EXPECT_FALSE(vm.insertSlots(10, 4));

    vm.stopOnFault();
    EXPECT_FALSE(vm.stackFault());
    EXPECT_EQ(vm.state, TATVM_IDLE);
    EXPECT_EQ(vm.valueCount(), 0);
    EXPECT_EQ(vm.waitFrames(), 0u);
    EXPECT_TRUE(vm.choices().empty());
    EXPECT_EQ(vm.jumpRequest(), JUMP_NONE);

    // One word too many is refused as a whole: the fault is set and the count stays 0 instead of
    // growing to the limit.
    vm.setTop(TAT_STACK_WORDS + 1);
    EXPECT_TRUE(vm.stackFault());
    EXPECT_EQ(vm.valueCount(), 0);
    vm.setTop(TAT_STACK_WORDS);
    EXPECT_EQ(vm.valueCount(), TAT_STACK_WORDS) << "the last word is usable";
}

TEST_F(TatMachine, ScriptsNativesAndTheirBindings) {
    // The 256th script is refused.
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(vm.registerScript(tat_test::script(u"/s/" + std::u16string(1, char16_t(u'A' + i % 26)),
                                                     {u""}, {{0, 0, 1}}, 1)),
                  i);
    // Ids 0 to 254 are taken at this point. The paths above repeat every 26 scripts, so
    // registration itself does not reject a path that is already loaded.
    EXPECT_EQ(vm.registerScript(tat_test::script(u"/s/last", {u""}, {{0, 0, 1}}, 1)), -1);
    EXPECT_EQ(vm.registerScript(std::make_unique<TatScriptRecord>()), -1) << "no image";
    vm.unloadScripts();
    EXPECT_EQ(vm.scriptCount(), 0u);

    vm.registerNative(u"Cmd", nativeA);
    vm.registerNative(u"f", nativeA);
    vm.registerNative(u"Cmd", nativeB); // the later registration wins
    // Native words carry the registration index: Cmd is 0, f is 1 and the second Cmd is 2. The
    // replaced entry keeps its slot, so later indices stay valid and the list still has three
    // entries at the end.
    EXPECT_EQ(vm.functionNames().find(u"Cmd")->value, std::int32_t(tatNativeWord(2)));

    formatTatMessage(u"");
    ASSERT_EQ(vm.registerScript(tat_test::script(u"/s/one.txt", {u"", u"g"}, {{0, 0, 8}, {1, 8, 8}})), 0);
    EXPECT_TRUE(tatMessage().empty());
    ASSERT_EQ(vm.registerScript(
                  tat_test::script(u"/s/two.txt", {u"", u"g", u"f"}, {{0, 0, 4}, {1, 4, 4}, {2, 8, 8}})),
              1);
    // A script function that takes over a native's name is reported as a double definition but
    // still gets the name.
    EXPECT_EQ(tatMessage(), u"関数 f() が二重に定義されました\n");
    EXPECT_EQ(vm.functionNames().find(u"g")->value, std::int32_t(FW(1, 1))) << "the second binds";
    EXPECT_EQ(vm.functionNames().find(u"f")->value, std::int32_t(FW(1, 2))) << "replaces the native";
    EXPECT_EQ(vm.findScript(u"/s/two.txt"), vm.script(1));
    EXPECT_EQ(vm.findScript(u"two.txt"), nullptr) << "exactly the path";
    // A path that is already registered returns its existing id rather than a second copy; one
    // that can't be loaded gives -1.
    EXPECT_EQ(vm.loadScript(u"/s/two.txt"), 1);
    EXPECT_EQ(vm.loadScript(u"/s/three.txt"), -1);
    EXPECT_FALSE(vm.startScript(7));

    // Unloading has to repair the name table as well: g existed only in scripts and disappears,
    // while f falls back to native 1, which script two had covered.
    vm.unloadScripts();
    EXPECT_EQ(vm.scriptCount(), 0u);
    EXPECT_EQ(vm.functionNames().find(u"g"), nullptr) << "no binding into a freed script";
    EXPECT_EQ(vm.functionNames().find(u"f")->value, std::int32_t(tatNativeWord(1)));
    EXPECT_EQ(vm.functionNames().find(u"Cmd")->value, std::int32_t(tatNativeWord(2)));
    EXPECT_EQ(vm.natives().size(), 3u);
}

TEST_F(TatMachine, GlobalsKeepTheirSlotsAndValuesUntilInit) {
    EXPECT_EQ(vm.defineGlobal(u""), -1);
    EXPECT_EQ(vm.defineGlobal(u"g"), 0);
    vm.setGlobal(0, tatInt(5));
    // Defining a known name again returns its slot and leaves the value alone, so several scripts
    // can declare the same global without resetting it.
    EXPECT_EQ(vm.defineGlobal(u"g"), 0);
    EXPECT_EQ(vm.global(u"g"), tatInt(5));
    EXPECT_EQ(vm.global(u"missing"), TAT_NULL_VALUE);
    // The last list holds string indices of global names: 1 is g, which already has slot 0, and 2
    // is h, which takes slot 1. Unloading the script later removes neither.
    ASSERT_EQ(vm.registerScript(tat_test::script(u"/s/g.txt", {u"", u"g", u"h"}, {{0, 0, 8}}, 8, {1, 2})), 0);
    EXPECT_EQ(vm.defineGlobal(u"h"), 1) << "a script's global names are defined";
    vm.unloadScripts();
    EXPECT_EQ(vm.global(u"g"), tatInt(5));
    EXPECT_EQ(vm.globalCount(), 2u);

    // Registers a native and a script again so that init has something of each kind to clear;
    // unlike unloadScripts, it also empties the natives and the globals.
    vm.registerNative(u"Cmd", nativeA);
    ASSERT_EQ(vm.registerScript(tat_test::script(u"/s/g.txt", {u""}, {{0, 0, 8}})), 0);
    ASSERT_TRUE(vm.init());
    EXPECT_EQ(vm.scriptCount(), 0u);
    EXPECT_TRUE(vm.natives().empty());
    EXPECT_EQ(vm.functionNames().count(), 0);
    EXPECT_EQ(vm.globalCount(), 0u);
    EXPECT_EQ(vm.global(u"g"), TAT_NULL_VALUE);
}

TEST_F(TatMachine, AtMostFivePendingScripts) {
    for (int i = 0; i < 5; ++i) {
        auto record = std::make_unique<TatScriptRecord>();
        record->sourcePath = u"/p/" + std::u16string(1, char16_t(u'0' + i));
        EXPECT_TRUE(vm.addPendingScript(std::move(record)));
    }
    auto sixth = std::make_unique<TatScriptRecord>();
    sixth->sourcePath = u"/p/6";
    EXPECT_FALSE(vm.addPendingScript(std::move(sixth)));
    EXPECT_EQ(vm.pendingCount(), 5u);
    EXPECT_EQ(vm.findPendingScript(u"/p/6"), nullptr);
    // Ids follow the order of adding from 0, so the fourth record has id 3.
    EXPECT_EQ(vm.findPendingScript(u"/p/3")->id, 3);
    vm.freePendingScripts();
    EXPECT_EQ(vm.pendingCount(), 0u);
}

TEST_F(TatMachine, StateWaitsAndChoices) {
    vm.suspend();
    EXPECT_EQ(vm.state, TATVM_IDLE) << "only a running machine waits";
    vm.state = TATVM_RUNNING;
    vm.suspend();
    EXPECT_EQ(vm.state, TATVM_WAITING);
    vm.resume();
    EXPECT_EQ(vm.state, TATVM_RUNNING);
    vm.addWaitFrames(3);
    vm.addWaitFrames(4);
    EXPECT_EQ(vm.waitFrames(), 7u);
    vm.clearWait();
    EXPECT_EQ(vm.waitFrames(), 0u);

    vm.setChoice(1, u"", u"A");
    vm.setChoice(2, u"/s/b.txt", u"B");
    // The number identifies a choice, so setting 1 again replaces its path and label in place: the
    // list stays at two entries and choice 1 stays first.
    vm.setChoice(1, u"/s/c.txt", u"C");
    ASSERT_EQ(vm.choices().size(), 2u);
    EXPECT_EQ(vm.choices()[0].scriptPath, u"/s/c.txt");
    EXPECT_EQ(vm.choices()[0].label, u"C");
    vm.setChoicePending();
    EXPECT_TRUE(vm.choicePending());
    vm.clearChoices();
    EXPECT_TRUE(vm.choices().empty());
}

// A check answers whether the site was marked before and marks it in the same call, so the first
// visit gives false and the next true. alreadyRead repeats the last answer.
TEST_F(TatMachine, ReadHistoryMarksEachOfTheFirst512CallSitesOnce) {
    EXPECT_FALSE(vm.checkReadHistory(10)) << "no table installed";
    EXPECT_FALSE(vm.alreadyRead());

    TatReadHistory history;
    history.records.push_back({u"other.txt", {10}});
    TatReadHistory::Record big{u"kw.txt", {}};
    // Sites 1000 to 1599 take indices 0 to 599 and site 10 gets index 600. Site 1511 is therefore
    // index 511, the last one with a bit, and 1512 is the first without.
    for (std::int32_t i = 0; i < 600; ++i)
        big.callSites.push_back(1000 + i);
    big.callSites.push_back(10);
    history.records.push_back(big);
    history.readSets.resize(2);
    vm.setReadHistory(&history);
    // The record is found by file name, so the full script path selects the record kw.txt.
    vm.chooseReadHistory(u"/script/kw.txt");

    EXPECT_FALSE(vm.checkReadHistory(1000));
    EXPECT_TRUE(vm.checkReadHistory(1000));
    EXPECT_TRUE(vm.alreadyRead());
    EXPECT_FALSE(vm.checkReadHistory(1511)) << "site 511";
    EXPECT_TRUE(vm.checkReadHistory(1511));
    EXPECT_FALSE(vm.checkReadHistory(1512)) << "site 512 has no bit";
    // Asked twice because a first answer is false anyway; only the second shows that nothing was
    // stored for index 512.
    EXPECT_FALSE(vm.checkReadHistory(1512));
    EXPECT_FALSE(vm.checkReadHistory(10)) << "past 512 sites";
    EXPECT_FALSE(vm.checkReadHistory(7)) << "no such site";
    EXPECT_FALSE(vm.alreadyRead());

    // Site 1000 was marked above, so the false here comes from the missing record and not from an
    // unread site.
    vm.chooseReadHistory(u"/script/none.txt");
    EXPECT_FALSE(vm.checkReadHistory(1000)) << "no record for the script";
    history.readSets.clear();
    vm.chooseReadHistory(u"other.txt");
    EXPECT_FALSE(vm.checkReadHistory(10)) << "no read sets";
}

} // namespace
