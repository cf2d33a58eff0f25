// Script control on the real machine and commands: frame stepping across label and script
// jumps, the pending list, loading and unloading, starts, init and release, stale bindings,
// the per-frame budget and choices, over sources compiled from a memfs archive.
#include <gtest/gtest.h>

#include "game/script/story_jump.h"
#include "tests/script/story_fixture.h"

using story_test::StoryRun;

namespace {

using Records = std::vector<std::string>;

// The tag after the jump is a marker that must not show up in the records. In SCRIPT_B, a "3"
// shows that the script began at its top and not at the label.
const std::string SCRIPT_A = "<ImageVisible 1><Jump /b.txt,lab><ImageVisible 2>";
const std::string SCRIPT_B = "<ImageVisible 3>[lab]<ImageVisible 4>";

// Frame 0 makes the request, frame 1 switches scripts without running a command, and frame 2 looks
// up the label and runs. An empty label takes the same number of frames but starts at the top, so
// "3" is recorded as well.
TEST(StoryControl, AScriptJumpTakesAFrameOfItsOwnAndTheLabelTheNext) {
    for (const bool emptyLabel : {false, true}) {
        SCOPED_TRACE(emptyLabel);
        StoryRun run;
        // An empty label cannot be written as an argument: a native jumps with one.
        run.vm.registerNative(u"ImageReverse", [](TatVM& vm) -> std::int32_t {
            jumpToScriptLabel(vm, u"/b.txt", u"");
            return 0;
        });
        run.pack({{u"/a.txt", emptyLabel ? "<ImageVisible 1><ImageReverse><ImageVisible 2>"
                                         : SCRIPT_A},
                  {u"/b.txt", SCRIPT_B}});
        ASSERT_TRUE(run.start(u"/a.txt"));
        EXPECT_EQ(run.recordsOf(0), Records{"1"});
        // The target is already compiled and held when the jump is requested; the next tick takes
        // it from the pending list.
        EXPECT_EQ(run.vm.pendingCount(), 1u);
        run.tick();
        EXPECT_TRUE(run.recordsOf(1).empty());
        ASSERT_EQ(run.vm.scriptCount(), 1u);
        EXPECT_EQ(run.vm.script(0)->sourcePath, u"/b.txt");
        // The switch replaced the whole script list, so the new script has id 0. It is set up at
        // its first function but has not run yet.
        EXPECT_EQ(run.vm.currentScript(), 0);
        EXPECT_EQ(run.vm.currentFunction(), 0);
        EXPECT_EQ(run.vm.state, TATVM_RUNNING);
        EXPECT_EQ(run.vm.pendingCount(), 0u);
        run.tick();
        EXPECT_EQ(run.recordsOf(2), emptyLabel ? (Records{"3", "4"}) : (Records{"4"}));
        EXPECT_EQ(run.vm.state, TATVM_IDLE);
    }
}

// The failure must also clear the value stack and the request. A request left behind would be
// tried again on the next tick.
TEST(StoryControl, AJumpToAMissingScriptLeavesTheMachineIdle) {
    StoryRun run;
    run.pack({{u"/a.txt", "<ImageVisible 1><Jump /missing.txt,lab><ImageVisible 2>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    run.tick();
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
    EXPECT_EQ(run.vm.valueCount(), 0);
    EXPECT_EQ(run.vm.jumpRequest(), JUMP_NONE);
    run.tick();
    EXPECT_EQ(run.records.size(), 1u);
}

// The pending list holds five scripts. The script's own first jump brings in s1 and the loop adds
// s2 to s5, so s6 finds no room, yet it is still the last one requested.
TEST(StoryControl, ASixthPendingScriptIsNotKeptAndAJumpToItStops) {
    StoryRun run;
    std::map<std::u16string, std::string> sources;
    std::string a;
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "/s" + std::to_string(i) + ".txt";
        sources[utf8ToUtf16(name)] = "<ImageVisible " + std::to_string(i) + ">";
        a += "<Jump " + name + ",x>";
    }
    sources[u"/a.txt"] = a;
    run.pack(sources);
    ASSERT_TRUE(run.start(u"/a.txt"));
    // Each jump only requests; the first stops the interpreter, so a runs its jumps one by one:
    // compile all six by hand through the routine instead.
    for (int i = 2; i <= 6; ++i)
        jumpToScriptLabel(run.vm, utf8ToUtf16("/s" + std::to_string(i) + ".txt"), u"x");
    EXPECT_EQ(run.vm.pendingCount(), 5u);
    EXPECT_FALSE(run.vm.findPendingScript(u"/s6.txt"));
    run.tick();
    EXPECT_EQ(run.vm.state, TATVM_IDLE) << "the last request names the script not kept";
    // The one record is still /a.txt: the tick stops the machine without unloading what was there.
    EXPECT_EQ(run.vm.scriptCount(), 1u) << "nothing was switched";
}

// A path that is already loaded gives back its old id and the same record, so pointers and ids
// stay good until an unload. A failed load returns -1 and uses up no id.
TEST(StoryControl, LoadingCachesByPathAndUnloadingStartsAgainAtZero) {
    StoryRun run;
    run.pack({{u"/a.txt", SCRIPT_A}, {u"/b.txt", SCRIPT_B}});
    EXPECT_EQ(run.vm.loadScript(u"/a.txt"), 0);
    EXPECT_EQ(run.vm.loadScript(u"/b.txt"), 1);
    const TatScriptRecord* first = run.vm.script(0);
    EXPECT_EQ(run.vm.loadScript(u"/a.txt"), 0);
    EXPECT_EQ(run.vm.script(0), first) << "not compiled again";
    EXPECT_EQ(run.vm.loadScript(u"/none.txt"), -1);
    EXPECT_EQ(run.vm.scriptCount(), 2u) << "a record that did not compile is not kept";
    run.vm.unloadScripts();
    EXPECT_FALSE(run.vm.startScript(1)) << "an unloaded id does not start";
    // /b.txt had id 1 before the unload and now gets 0, so an id must not be kept across
    // unloadScripts.
    EXPECT_EQ(run.vm.loadScript(u"/b.txt"), 0);
    EXPECT_NE(run.vm.script(0), nullptr);
}

// An unknown command reports two errors.
TEST(StoryControl, AScriptCutByErrorsStillLoadsAndSaysSo) {
    StoryRun run;
    run.pack({{u"/cut.txt", "<ImageVisible 1>\n<Bogus>\n<ImageVisible 2>"},
              {u"/a.txt", "<Jump /cut.txt,x>"}});
    EXPECT_EQ(run.vm.loadScript(u"/cut.txt"), 0);
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages.back(), "TatVM::loadScript() - 警告：/cut.txt に 2 個のエラーがあります\n");
    // Without the unload the jump could find the script already loaded. Here it has to compile it
    // again, and the warning comes from the jump routine instead of the loader.
    run.vm.unloadScripts();
    ASSERT_TRUE(run.start(u"/a.txt"));
    // Errors in the source do not keep the script off the pending list.
    EXPECT_EQ(run.vm.pendingCount(), 1u);
    EXPECT_EQ(run.messages.back(), "jumpToScriptLabel() - 警告：/cut.txt に 2 個のエラーがあります\n");
}

// The first script is left suspended with a choice open. Starting another must drop its frames,
// its values and its choice, or a later resume or pick would act on a script that was given up.
TEST(StoryControl, AStartWhileRunningDropsTheOldFrames) {
    StoryRun run;
    run.vm.registerNative(u"ImageReverse", [](TatVM& vm) -> std::int32_t {
        vm.suspend();
        return 0;
    });
    run.pack({{u"/w.txt", "<ImageVisible 1><SltRun><ImageReverse><ImageVisible 2>"},
              {u"/b.txt", SCRIPT_B}});
    ASSERT_TRUE(run.start(u"/w.txt"));
    EXPECT_EQ(run.vm.state, TATVM_WAITING);
    EXPECT_TRUE(run.vm.choicePending());
    const std::int32_t b = run.vm.loadScript(u"/b.txt");
    ASSERT_TRUE(run.vm.startScript(b));
    // SCRIPT_B has nothing to wait for, so it runs to its end inside startScript.
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
    EXPECT_EQ(run.vm.valueCount(), 0);
    EXPECT_FALSE(run.vm.choicePending());
    run.tick();
    EXPECT_EQ(run.records.size(), 3u) << "1, then b's 3 and 4; the old script never resumes";
}

TEST(StoryControl, AStartDropsTheOldScriptsWaitAndJump) {
    StoryRun run;
    run.pack({{u"/a.txt", "<ImageVisible a>"}, {u"/b.txt", SCRIPT_B}});
    ASSERT_GE(run.vm.loadScript(u"/a.txt"), 0);
    // The wait and the jump are set while nothing runs. If the start kept them, "a" would be held
    // back for 40 frames or lost to the switch to /b.txt.
    run.vm.addWaitFrames(40);
    run.vm.requestScriptJump(u"/b.txt", u"lab");
    ASSERT_TRUE(run.vm.startScript(0));
    EXPECT_EQ(run.recordsOf(0), Records{"a"}) << "the new script runs its first step at once";
    EXPECT_EQ(run.vm.waitFrames(), 0u);
    EXPECT_EQ(run.vm.jumpRequest(), JUMP_NONE);
}

// After init a command name no longer leads to a native. Calling one reports a message with its
// name and ends the script, but the start itself still succeeds.
TEST(StoryControl, InitUnbindsTheNatives) {
    StoryRun run;
    run.pack({{u"/k.txt", "<KW>"}});
    ASSERT_TRUE(run.vm.init());
    EXPECT_TRUE(run.vm.natives().empty());
    // Cleared so that messages[0] is the first one from the start below and not one left by init.
    run.messages.clear();
    ASSERT_TRUE(run.start(u"/k.txt"));
    ASSERT_GE(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("KW"), std::string::npos) << run.messages[0];
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
}

// A native that tries every operation that frees code while the interpreter runs on it.
std::int32_t freeingNative(TatVM& vm) {
    // Calls with a result report their refusal as false or -1. The other two return nothing, so
    // their refusal shows later, when the calling script goes on to record "1" and is still
    // loaded.
    EXPECT_FALSE(vm.Release());
    vm.resetVMStack();
    vm.unloadScripts();
    EXPECT_EQ(vm.loadScript(u"/b.txt"), -1);
    EXPECT_FALSE(vm.startScript(0));
    EXPECT_FALSE(vm.init());
    return 0;
}

TEST(StoryControl, ANativeCannotFreeTheCodeItRunsIn) {
    StoryRun run;
    run.pack({{u"/a.txt", "<ImageReverse><ImageVisible 1>"}, {u"/b.txt", SCRIPT_B}});
    run.vm.registerNative(u"ImageReverse", &freeingNative);
    ASSERT_TRUE(run.start(u"/a.txt"));
    EXPECT_EQ(run.recordsOf(0), Records{"1"}) << "the script ran on unharmed";
    EXPECT_EQ(run.vm.scriptCount(), 1u);
    EXPECT_NE(run.messages.size(), 0u);
    // init is the last operation the native tries, so its refusal is the last message.
    EXPECT_NE(run.messages.back().find("init"), std::string::npos) << run.messages.back();
}

TEST(StoryControl, AStaleBindingIsDroppedOnUnload) {
    StoryRun run;
    // The script defines a function named as a command; after unloading the name is the
    // command's again, so a later script calling it reaches the native, not a freed function.
    run.pack({{u"/def.txt", "function ImageVisible() { ImageReverse(\"stale\"); }"},
              {u"/use.txt", "<ImageVisible 9>"}});
    ASSERT_GE(run.vm.loadScript(u"/def.txt"), 0);
    run.vm.unloadScripts();
    // If the name still led to the script's own function, "9" would not be recorded.
    ASSERT_TRUE(run.start(u"/use.txt"));
    EXPECT_EQ(run.recordsOf(0), Records{"9"});
}

// A jump to an unknown label in the same script does not stop it, so "2" follows in the same
// frame. The entry from SltAdd is lost all the same, although no choice was run.
TEST(StoryControl, AMissingLabelIsDroppedAndTheChoicesEmptied) {
    StoryRun run;
    run.pack({{u"/a.txt", "<SltAdd 0,lab,Go><ImageVisible 1><Jump nowhere><ImageVisible 2>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    EXPECT_EQ(run.recordsOf(0), (Records{"1", "2"}));
    EXPECT_TRUE(run.vm.choices().empty());
}

// The jump goes back to a label of the same script and so never ends the frame. The instruction
// budget breaks the loop and leaves the machine idle with an empty stack.
TEST(StoryControl, AScriptLoopingWithinOneFrameIsStoppedByTheBudget) {
    StoryRun run;
    run.pack({{u"/loop.txt", "[a]<ImageVisible 1><Jump a>"}});
    run.vm.setInstructionBudget(5000);
    ASSERT_TRUE(run.start(u"/loop.txt"));
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
    EXPECT_EQ(run.vm.valueCount(), 0);
    // More than ten rounds in one frame show that the budget stopped the loop and not the jump.
    EXPECT_GT(run.records.size(), 10u);
    const std::size_t before = run.records.size();
    run.tick();
    EXPECT_EQ(run.records.size(), before) << "idle after the stop";
}

} // namespace
