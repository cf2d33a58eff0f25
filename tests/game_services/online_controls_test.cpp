// The online layer's start-up calls: the session manager's start and the matchmaker's
// initialisation succeed, fail while their test control is set, and succeed again once it is
// cleared.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/online/matchmaker.h"
#include "engine/online/session_manager.h"

namespace {

// One start-up call together with the control that makes it fail. Both calls take a matchmaker so
// that they share one signature; the session manager's call ignores it.
struct ControlCase {
    const char* name;
    std::function<void(bool)> setFails;
    std::function<bool(RMatchmaker&)> call;
    // Must match the recorded text exactly, because the log is counted by this name.
    const char* recorded;
};

const std::vector<ControlCase>& controlCases() {
    static const std::vector<ControlCase> cases = {
        {"sessionManagerStart", setSessionManagerStartFails,
         [](RMatchmaker&) {
             return RSessionManager::Impler::start({{0, 256, 512, 2048, 0, 131072}});
         },
         "RSessionManager::Impler::start"},
        {"matchmakerInitialize", setMatchmakerInitializeFails,
         [](RMatchmaker& matchmaker) {
             return matchmaker.initialize({{0, 16, 8, 512, 2048, 1, 0, 131072}});
         },
         "RMatchmaker::initialize"},
    };
    return cases;
}

} // namespace

TEST(OnlineStartControls, FailOnlyWhileSetAndRecordEveryCall) {
    for (const ControlCase& c : controlCases()) {
        SCOPED_TRACE(c.name);
        RMatchmaker matchmaker;
        // A new log for each case, so the count below starts from zero.
        CallLog log;
        EXPECT_TRUE(c.call(matchmaker));
        c.setFails(true);
        EXPECT_FALSE(c.call(matchmaker));
        EXPECT_FALSE(c.call(matchmaker)) << "the control holds until cleared";
        // The setter takes no object, so the control is not tied to this matchmaker and has to be
        // cleared before anything else makes the call.
        c.setFails(false);
        EXPECT_TRUE(c.call(matchmaker));
        // Two successes and two failures: a call that fails is recorded as well.
        EXPECT_EQ(log.count(c.recorded), 4);
    }
}

TEST(OnlineStartControls, StopAndTerminateRecordInOrder) {
    CallLog log;
    RMatchmaker matchmaker;
    // Only the address is used. The listener was not added before, and the removal is recorded all
    // the same.
    int listener = 0;
    ASSERT_TRUE(RSessionManager::Impler::start({}));
    ASSERT_TRUE(matchmaker.initialize({}));
    matchmaker.removeListener(&listener);
    // Shut down in reverse order of the start: first the matchmaker, then the session manager.
    matchmaker.terminate();
    RSessionManager::Impler::stop();
    // A query that leaves no entry, so the expected list ends with the stop.
    EXPECT_TRUE(matchmaker.isTerminated());
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{"RSessionManager::Impler::start", "RMatchmaker::initialize",
                                        "RMatchmaker::removeListener", "RMatchmaker::terminate",
                                        "RSessionManager::Impler::stop"}));
}
