// The net-play singletons: install takes ownership and replaces an earlier instance,
// destroyInstance deletes it, and a test's subclass can change the stand-in's answers.
#include <gtest/gtest.h>

#include "engine/core/call_log.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"

namespace {

// A singleton class that reports its deletion.
template <class Base> class TrackedSingleton : public Base {
public:
    // Stores a reference to the caller's flag, which must live until the instance is deleted.
    explicit TrackedSingleton(bool& deleted) : m_deleted(deleted) {}
    // The singleton deletes through a base pointer, so this runs only because the base destructor
    // is virtual; override makes the compiler insist on that.
    ~TrackedSingleton() override { m_deleted = true; }

private:
    bool& m_deleted;
};

template <class Singleton> class NetPlaySingleton : public testing::Test {
protected:
    // Runs even after a failed assertion, so no instance is left for the next test, which starts
    // by requiring that there is none.
    void TearDown() override { Singleton::destroyInstance(); }
};

using Singletons = testing::Types<NetPlayManager, NetPlaySession>;
// Runs the typed test below once for each of the two classes, with TypeParam standing for the
// class.
TYPED_TEST_SUITE(NetPlaySingleton, Singletons);

} // namespace

TYPED_TEST(NetPlaySingleton, InstallReplacesAndDestroyDeletes) {
    ASSERT_EQ(TypeParam::instance(), nullptr);
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* first = new TrackedSingleton<TypeParam>(firstDeleted);
    TypeParam::install(first);
    EXPECT_EQ(TypeParam::instance(), first);

    auto* second = new TrackedSingleton<TypeParam>(secondDeleted);
    TypeParam::install(second);
    EXPECT_TRUE(firstDeleted) << "the replaced instance belongs to nobody else";
    EXPECT_EQ(TypeParam::instance(), second);

    TypeParam::destroyInstance();
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(TypeParam::instance(), nullptr);
    TypeParam::destroyInstance(); // harmless without one
}

// A plain test without the fixture above, so it has to destroy its instance itself at the end.
TEST(NetPlaySession, StandInNeverHoldsAStepBackAndASubclassCan) {
    NetPlaySession::install(new NetPlaySession);
    NetPlaySession* session = NetPlaySession::instance();
    EXPECT_TRUE(session->frameGate());
    EXPECT_FALSE(session->isSyncActive());
    EXPECT_FALSE(session->isActive());
    // A non-zero word first, so that the 0 read back comes from clearFrameWord().
    session->setFrameWord(0xDEADBEEF);
    session->clearFrameWord();
    EXPECT_EQ(session->frameWord(), 0u);

    class HeldBack : public NetPlaySession {
    public:
        bool frameGate() override { return false; }
    };
    // Deletes the plain instance, so the session pointer above must not be used from here on.
    NetPlaySession::install(new HeldBack);
    EXPECT_FALSE(NetPlaySession::instance()->frameGate());
    NetPlaySession::destroyInstance();
}
