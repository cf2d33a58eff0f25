// The application's lifecycle: what init starts and term stops, the built-in archive, the
// main thread's queue inside the frame, the error box and the message loop's way out.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/app_worker_thread.h"
#include "engine/core/task.h"
#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "engine/media/movie_player.h"
#include "platform/event_pump.h"
#include "platform/message_box.h"
#include "tests/app_base/recording_app.h"

namespace {

TEST_F(AppBaseTest, InitStartsTheServicesAndTermStopsThemAfterOnTerm) {
    // The instance is registered before init runs, and it is gone once the object is destroyed.
    EXPECT_EQ(RAppBase::instance(), app.get());
    initApp();
    EXPECT_TRUE(app->isInitialised());
    EXPECT_EQ(app->hooks, (std::vector<std::string>{"onInit"}));
    EXPECT_EQ(adapter.count("setTickCallback"), 1);
    RTaskQueue* queue = mainThreadTaskQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->name(), u"MainThread's taskQueue");
    EXPECT_EQ(queue->ownerThreadId(), platformState().mainThreadId);
    // A worker thread id of 0 means that no worker is running, which is how the checks after term
    // read it.
    EXPECT_NE(RAppWorkerThread::workerThreadId(), 0u);
    EXPECT_EQ(app->framePacing(), RAppBase::PACING_NONE);
    EXPECT_DOUBLE_EQ(app->frameDeltaUs(), LOGIC_STEP_US);

    app->term();
    // Both flags were recorded while term was under way. They must be true although the worker and
    // the queue are gone below, because onTerm may still use them.
    EXPECT_TRUE(app->workerRunningAtTerm);
    EXPECT_TRUE(app->queueAliveAtTerm);
    EXPECT_FALSE(app->isInitialised());
    EXPECT_EQ(mainThreadTaskQueue(), nullptr);
    EXPECT_EQ(RAppWorkerThread::workerThreadId(), 0u);
    EXPECT_EQ(app->adapter(), nullptr);
    EXPECT_FALSE(app->readBuiltinFile(u"/shader_def.json"));
    app->term(); // a second term does nothing
    EXPECT_EQ(app->count("onTerm"), 1);

    app.reset();
    EXPECT_EQ(RAppBase::instance(), nullptr);
}

// An adapter that is present but inactive makes init fail, and the failure must leave no callback,
// queue, worker or archive behind. Having no adapter at all is a different case, which init
// accepts.
TEST_F(AppBaseTest, InitFailsWithAnInactiveAdapterAndStartsNothing) {
    adapter.setActive(false);
    EXPECT_FALSE(app->init(0, nullptr, &adapter));
    EXPECT_FALSE(app->isInitialised());
    EXPECT_TRUE(app->hooks.empty());
    EXPECT_EQ(adapter.count("setTickCallback"), 0);
    EXPECT_EQ(mainThreadTaskQueue(), nullptr);
    EXPECT_EQ(RAppWorkerThread::workerThreadId(), 0u);
    EXPECT_FALSE(app->readBuiltinFile(u"/shader_def.json"));
}

TEST_F(AppBaseTest, TheBuiltInArchiveHoldsTheShaderDefinition) {
    initApp();
    RRef<RMemBlock> definition = app->readBuiltinFile(u"/shader_def.json");
    ASSERT_TRUE(definition);
    const RVariant document = parseValueDocument(definition);
    ASSERT_TRUE(document.isTable());
    EXPECT_EQ(document.get(u"@fileType").toString(), u"kqlib/shaderDef");
    EXPECT_TRUE(document.get(u"programs").isArray());
    // A path that the archive does not hold gives null.
    EXPECT_FALSE(app->readBuiltinFile(u"/spec_pc/shader_glsl/none.vert"));
}

class CountingTask : public RTask {
public:
    std::int32_t run() override {
        ++runs;
        // FINISHED makes the queue drop the task after this run, so one update leaves a count of 1
        // and an empty place in the queue.
        return FINISHED;
    }
    int runs = 0;
};

TEST_F(AppBaseTest, TheMainThreadQueueRunsInsideEachUpdate) {
    initApp();
    // The test keeps its own reference so that it can read the count after the queue has let the
    // task go.
    RRef<CountingTask> task(new CountingTask);
    ASSERT_TRUE(postTask(task));
    app->update(1.0f);
    EXPECT_EQ(task->runs, 1);
    EXPECT_FALSE(mainThreadTaskQueue()->contains(task.get()));
}

TEST_F(AppBaseTest, TermClosesAnOpenMovie) {
    initApp();
    ASSERT_TRUE(createMoviePlayer());
    // Marked as playing by hand, so term meets a movie that is still under way.
    moviePlayer()->playing = true;
    app->term();
    EXPECT_EQ(moviePlayer(), nullptr);
}

// Stands in for the system's message box. The backend is a plain function, so what it captures has
// to be static.
struct CapturedBox {
    static inline std::string text;
    static inline bool renderingSuspended = false;
    static void show(const kq::platform::MessageBoxRequest& request) {
        text = request.text;
        // Sampled while the box is showing, because the flag is down again by the time
        // showErrorBox returns.
        renderingSuspended = renderSuspended.load();
    }
};

TEST_F(AppBaseTest, TheErrorBoxAddsTheCopyHintAndSuspendsRendering) {
    const auto previous = kq::platform::setMessageBoxBackend(&CapturedBox::show);
    app->showErrorBox(u"Error", u"The file is broken.");
    // The backend is global to the process, so the earlier one is put back for the tests that
    // follow.
    kq::platform::setMessageBoxBackend(previous);
    EXPECT_EQ(CapturedBox::text,
              "The file is broken.\n※このダイアログの内容はCtrl+Cでコピーできます。\n");
    EXPECT_TRUE(CapturedBox::renderingSuspended);
    EXPECT_FALSE(renderSuspended.load());
}

// A scripted window system: one entry per pump round, then no more events.
struct ScriptedEvents {
    static inline std::vector<kq::platform::PlatformEvents> script;
    static inline std::size_t round = 0;
    static kq::platform::PlatformEvents pump() {
        // Past the end of the script each round reports neither an event nor a quit, which lets
        // the loop go on ticking while canQuit refuses.
        return round < script.size() ? script[round++] : kq::platform::PlatformEvents{};
    }
};

TEST_F(AppBaseTest, TheMessageLoopLeavesOnAQuitRequestOnceCanQuitAgrees) {
    initApp();
    // The first flag reports a handled event, the second a quit. A round that handled an event
    // does not tick, so the four ticks are the two idle rounds and the two refusals.
    ScriptedEvents::script = {{true, false}, {}, {}, {false, true}};
    ScriptedEvents::round = 0;
    const auto previous = kq::platform::setEventPumpBackend(&ScriptedEvents::pump);
    app->refuseQuit = 2;
    app->run();
    kq::platform::setEventPumpBackend(previous);
    // Rounds: an event, two idle ticks, the quit, then two ticks while canQuit refuses.
    EXPECT_EQ(adapter.count("invokeTick"), 4);
    // Two refusals and then the answer that lets the loop end.
    EXPECT_EQ(app->canQuitAsked, 3);
    EXPECT_EQ(app->updateCounter(), 4);
    EXPECT_FALSE(app->isRunning());
    // The request is cleared on the way out, so it cannot end a later run.
    EXPECT_FALSE(app->isQuitRequested());
}

TEST_F(AppBaseTest, AQuitRequestCountsOnlyWhileRunning) {
    initApp();
    app->requestQuit();
    EXPECT_FALSE(app->isQuitRequested());
    // The request now comes from inside the loop, during the first step. The run ends after that
    // single step; if the request were ignored here as well, run would not return.
    app->onStep = [](RecordingApp& a, int) { a.requestQuit(); };
    app->setRealTimeStepping(false); // every tick steps
    app->run();
    EXPECT_EQ(app->logicStepCounter(), 1);
}

} // namespace
