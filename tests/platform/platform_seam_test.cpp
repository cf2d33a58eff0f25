// The platform seam: thread ids, environment, memory regions, the message-box fallback and the
// online-service stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/environment.h"
#include "platform/memory_region.h"
#include "platform/message_box.h"
#include "platform/online_service.h"
#include "platform/system_info.h"
#include "platform/thread_id.h"

namespace {

// Each thread writes its id into a slot of its own, so no lock is needed, and the ids are read
// after every join. Four ids plus the test thread's own must leave 5 distinct values in the set.
TEST(PlatformThreadId, StablePerThreadAndDistinctAcrossThreads) {
    const std::uint32_t mine = kq::platform::currentThreadId();
    EXPECT_NE(mine, kq::platform::NO_THREAD_ID);
    EXPECT_EQ(mine, kq::platform::currentThreadId());
    // Sized before the threads start, because each lambda keeps a reference to its element and a
    // growing vector would move it.
    std::vector<std::uint32_t> ids(4);
    std::vector<std::thread> threads;
    for (auto& id : ids)
        threads.emplace_back([&id] { id = kq::platform::currentThreadId(); });
    for (auto& t : threads)
        t.join();
    std::set<std::uint32_t> distinct(ids.begin(), ids.end());
    distinct.insert(mine);
    EXPECT_EQ(distinct.size(), 5u);
}

TEST(PlatformEnvironment, VariablesAndWorkingDirectory) {
    ::setenv("MORVANE_SEAM_TEST", "value", 1);
    // A missing variable becomes an empty string here and fails the comparison, so an empty
    // optional is not read.
    EXPECT_EQ(kq::platform::environmentVariable("MORVANE_SEAM_TEST").value_or(""), "value");
    ::unsetenv("MORVANE_SEAM_TEST");
    EXPECT_FALSE(kq::platform::environmentVariable("MORVANE_SEAM_TEST").has_value());
    const std::string cwd = kq::platform::workingDirectory();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(cwd[0], '/');
}

TEST(PlatformMemoryRegion, ZeroFilledWritableAndRefusedWhenImpossible) {
    // 1 << 20 is 1048576 bytes, so the last byte checked is at index 1048575.
    const std::size_t size = 1 << 20;
    auto* region = static_cast<unsigned char*>(kq::platform::reserveMemoryRegion(size));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region) % 128, 0u);
    EXPECT_EQ(region[0], 0);
    EXPECT_EQ(region[size - 1], 0);
    // Writing comes after the zero checks, since it overwrites what they read. It touches the
    // whole range, so a region not writable to its end would fault here.
    std::memset(region, 0xAB, size);
    kq::platform::releaseMemoryRegion(region, size);
    // Both refusals come back as null: a size of zero, and 2^62 bytes, which is more than the
    // process can map.
    EXPECT_EQ(kq::platform::reserveMemoryRegion(0), nullptr);
    EXPECT_EQ(kq::platform::reserveMemoryRegion(std::size_t{1} << 62), nullptr);
}

TEST(PlatformMessageBox, FallbackWritesToStandardError) {
    ::testing::internal::CaptureStderr();
    // The button label "OK" does not appear in the expected text, and the Error icon shows up as
    // the "[error]" prefix.
    kq::platform::showMessageBox(
        {"Caption", "Body text", "OK", kq::platform::MessageBoxIcon::Error});
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "[error] Caption\nBody text\n");
}

TEST(PlatformOnlineService, StartCanBeMadeToFail) {
    // The switch stays set until it is changed, so it is turned off again before the start that
    // has to succeed.
    kq::platform::setOnlineServiceStartFails(true);
    EXPECT_FALSE(kq::platform::startOnlineService());
    EXPECT_FALSE(kq::platform::onlineServiceRunning());
    kq::platform::setOnlineServiceStartFails(false);
    ASSERT_TRUE(kq::platform::startOnlineService());
    kq::platform::runOnlineServiceCallbacks();
    kq::platform::runOnlineServiceCallbacks();
    EXPECT_EQ(kq::platform::onlineServiceCallbackRuns(), 2u);
    kq::platform::shutdownOnlineService();
    EXPECT_FALSE(kq::platform::onlineServiceRunning());
    // Running callbacks after the shutdown must be harmless and uncounted: the total stays at 2.
    kq::platform::runOnlineServiceCallbacks();
    EXPECT_EQ(kq::platform::onlineServiceCallbackRuns(), 2u);
}

TEST(PlatformSystemInfo, ReportsThisMachine) {
    const kq::platform::SystemInfo info = kq::platform::readSystemInfo();
    EXPECT_EQ(info.systemName, "Linux");
    EXPECT_GE(info.versionMajor, 3);
    EXPECT_TRUE(info.is64Bit);
#if defined(__x86_64__)
    const kq::platform::CpuFeatures cpu = kq::platform::readCpuFeatures();
    EXPECT_GE(cpu.highestBasicLeaf, 1u);
    EXPECT_TRUE(cpu.sse2);
    // SSE2 belongs to the x86-64 baseline, but SSSE3 depends on the machine, so the compiler's own
    // check gives the expected value. The builtin answers an int that need not be 1, hence the
    // bool conversion.
    EXPECT_EQ(cpu.ssse3, bool(__builtin_cpu_supports("ssse3")));
#endif
}

} // namespace
