// The inputs the fighters read from the net-play session: which input drives each side in and
// outside a session, the sync bytes, and a player's button configuration over device words.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/media/input_manager.h"
#include "engine/media/net_input.h"
#include "game/app/player_entry.h"
#include "game/netplay/button_config.h"
#include "game/netplay/net_play_session.h"

namespace net_play_input_tests {

class NetTestInput : public RInput {
public:
    void readFrame(InputFrame& /*frame*/, const InputFrame& /*previous*/) override {}
};

NetTestInput netTestSideDevices[2];
bool netTestSubModeOpen = false;

class NetPlayInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        netTestSubModeOpen = false;
        manager.setSlot(0, &slot0);
        manager.setSlot(NetPlaySession::EMPTY_INPUT_SLOT, &empty);
        NetPlaySession::LocalInputAccess access;
        access.subModeOpen = [] { return netTestSubModeOpen; };
        access.sideDevice = [](std::int32_t side) -> RInput* { return &netTestSideDevices[side]; };
        session.setLocalInputAccess(access);
        session.setSideNetworkInput(0, &network[0]);
        session.setSideNetworkInput(1, &network[1]);
        session.setOwnSide(1);
    }

    RInputManager manager;
    NetTestInput slot0;
    NetTestInput empty;
    RNetInput network[2];
    NetPlaySession session;
};

TEST_F(NetPlayInputTest, OutsideASessionTheSideDeviceUnlessASubModeIsOpen) {
    EXPECT_EQ(session.getInputForSide(0), &netTestSideDevices[0]);
    EXPECT_EQ(session.getInputForSide(1), &netTestSideDevices[1]);
    netTestSubModeOpen = true;
    EXPECT_EQ(session.getInputForSide(0), &empty);
    EXPECT_EQ(session.getInputForSide(1), &empty);
    // Network inputs and the sync byte mean nothing without an active session.
    netTestSubModeOpen = false;
    session.setLockstepSync(true);
    EXPECT_FALSE(session.isSyncActive());
    EXPECT_EQ(session.getInputForSide(1), &netTestSideDevices[1]);
}

TEST_F(NetPlayInputTest, WhileActiveTheSessionChoosesBySyncAndFailure) {
    const struct {
        const char* name;
        bool syncOn;
        bool failed;
        bool sideInputsSet;
        RInput* side0;
        RInput* side1;
    } cases[] = {
        {"lockstep: the network inputs", true, false, true, &network[0], &network[1]},
        {"lockstep without network inputs: empty", true, false, false, &empty, &empty},
        {"not syncing: empty", false, false, true, &empty, &empty},
        {"failed: the own side gets slot 0", true, true, true, &empty, &slot0},
        {"failed, not syncing: the same", false, true, true, &empty, &slot0},
    };
    session.setActive(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.setLockstepSync(c.syncOn);
        session.setFailed(c.failed);
        session.setSideNetworkInput(0, c.sideInputsSet ? &network[0] : nullptr);
        session.setSideNetworkInput(1, c.sideInputsSet ? &network[1] : nullptr);
        EXPECT_EQ(session.isSyncActive(), c.syncOn);
        EXPECT_EQ(session.syncOn(), c.syncOn);
        EXPECT_EQ(session.getInputForSide(0), c.side0);
        EXPECT_EQ(session.getInputForSide(1), c.side1);
        // A sub-mode changes nothing inside a session.
        netTestSubModeOpen = true;
        EXPECT_EQ(session.getInputForSide(0), c.side0);
        netTestSubModeOpen = false;
    }
}

TEST_F(NetPlayInputTest, ASideOutsideZeroToOneGetsTheEmptyInput) {
    for (const std::int32_t side : {-1, 2, 255}) {
        EXPECT_EQ(session.getInputForSide(side), &empty) << side;
        session.setSideNetworkInput(side, &network[0]); // ignored, never stored out of range
    }
    session.setActive(true);
    session.setLockstepSync(true);
    EXPECT_EQ(session.getInputForSide(2), &empty);
}

TEST(NetPlayInputDefaults, WithoutAccessOrManagerTheEmptyInputOrNull) {
    NetPlaySession session;
    EXPECT_EQ(session.getInputForSide(0), nullptr);
    RInputManager manager;
    NetTestInput empty;
    manager.setSlot(NetPlaySession::EMPTY_INPUT_SLOT, &empty);
    EXPECT_EQ(session.getInputForSide(0), &empty);
}

// Shaped like the player entry's button configuration: 15 {deviceMask, gameButtons} slots.
struct NetTestButtonConfig {
    struct Slot {
        std::uint32_t deviceMask = 0;
        std::uint32_t gameButtons = 0;
    };
    Slot slots[15];
};

// The player entry's configuration is what the sides map through: the mapping is instantiated
// over it here (its constructor lives with the application, so the cases use a copy of its
// shape).
static_assert(ConfigKeyData::SLOT_COUNT == 15);
[[maybe_unused]] constexpr std::uint32_t (*netTestConfigKeyApply)(
    const ConfigKeyData&, std::uint32_t) = &applyButtonConfig<ConfigKeyData>;

TEST(ApplyButtonConfig, ThreeGroupsOfFivePairsOverTheDirections) {
    NetTestButtonConfig config;
    // Group 1: single buttons; group 2: shortcuts onto several game buttons; group 3: a mask
    // of two device bits, an empty slot, and device bits that overlap group 1.
    const NetTestButtonConfig::Slot slots[15] = {
        {0x1, 0x1},     {0x2, 0x2},  {0x4, 0x4},     {0x8, 0x8},      {0x10, 0x100},
        {0x20, 0x3},    {0x40, 0x6}, {0x80, 0x5},    {0x100, 0xc},    {0x200, 0x400},
        {0xc00, 0x800}, {0, 0x200},  {0x1, 0x10000}, {0x1000, 0x200}, {0x40000, 0x1},
    };
    std::copy(std::begin(slots), std::end(slots), std::begin(config.slots));
    const struct {
        std::uint32_t device;
        std::uint32_t game;
    } cases[] = {
        {0, 0},
        {0x1e000, 0x1e000},
        {0x2000 | 0x4, 0x2000 | 0x4},
        {0x10, 0x100},
        {0x20, 0x3},
        {0x40 | 0x80, 0x7},
        {0x400, 0x800},
        {0x800, 0x800},
        {0x1, 0x1 | 0x10000},
        {0x1000 | 0x8000, 0x200 | 0x8000},
        {0x40000, 0x1},
        {0x20000 | 0x80000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyButtonConfig(config, c.device), c.game) << std::hex << c.device;
}

} // namespace net_play_input_tests
