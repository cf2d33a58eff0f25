// The application base's lifecycle: start-up and teardown of its services, the error box, the
// frame pacing setting and the message loop.
#include "engine/app/app_base.h"

#include <atomic>
#include <new>

#include "engine/app/builtin_archive.h"
#include "engine/core/app_worker_thread.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/media/movie_player.h"
#include "engine/render/graphic_api_adapter.h"
#include "engine/render/graphics_system.h"
#include "platform/clock.h"
#include "platform/event_pump.h"

namespace {
// Set by the RAppBase constructor and read through instance(). When a second application object is
// constructed it replaces the first here.
std::atomic<RAppBase*> theApplication{nullptr};
std::atomic<RTaskQueue*> theMainQueue{nullptr};

std::uint64_t systemMicroseconds() {
    return currentMicroseconds();
}
} // namespace

AppClock AppClock::system() {
    return {&systemMicroseconds, &kq::platform::sleepMilliseconds, &yieldThread};
}

RTaskQueue* mainThreadTaskQueue() {
    return theMainQueue.load();
}

RAppBase::RAppBase() : m_clock(AppClock::system()) {
    theApplication.store(this);
}

RAppBase::~RAppBase() {
    term();
    RAppBase* self = this;
    // Clears the pointer only if it still names this object, so destroying an older application
    // leaves a newer one registered. The exchange writes the value it found into its first
    // argument on failure, hence the local copy of this.
    theApplication.compare_exchange_strong(self, nullptr);
    m_archiveLoader.reset();
    m_worker.reset();
}

RAppBase* RAppBase::instance() {
    return theApplication.load();
}

void RAppBase::resetFrameState(int argc, char** argv, RGraphicApiAdapter* adapter) {
    m_argc = argc;
    m_argv = argv;
    m_adapter = adapter;
    m_running = false;
    m_quitRequested = false;
    m_pacingMode = PACING_NONE;
    m_lastTickUs = m_clock.nowMicroseconds();
    m_updateStartUs = m_lastTickUs;
    // No tick has been measured yet, so the first delta is preset to exactly one logic step.
    m_frameDeltaUs = LOGIC_STEP_US;
    m_carry = 0.0f;
    m_speedFactor = 1.0f;
    m_targetRate = 60;
    m_frameRateMeter = FrameRateMeter{};
    // The first frame is measured from now, not from the clock's origin.
    m_frameRateMeter.lastTimeUs = m_lastTickUs;
    m_loadStatistics = AppLoadStatistics{};
    m_keepAspect = true;
    m_fixedScale = false;
    m_realTimeStepping = true;
    m_steppedFrameLength = 1.0f;
}

bool RAppBase::init(int argc, char** argv, RGraphicApiAdapter* adapter) {
    term();
    resetFrameState(argc, argv, adapter);
    // A null adapter is accepted and start-up goes on without one; an adapter that is present but
    // not active makes init fail.
    if (adapter && !adapter->isActive())
        return false;
    // The worker comes last, so a failure at any of the three steps leaves no running thread to
    // stop, and dropping the archive and the queue is enough.
    if (!mountBuiltinArchive() || !createMainQueue() || !startWorker()) {
        m_archiveLoader.reset();
        destroyMainQueue();
        return false;
    }
    m_initialised = true;
    onInit();
    return true;
}

bool RAppBase::mountBuiltinArchive() {
    m_archiveLoader.reset();
    RRef<RMemBlock> archive = builtInShaderArchive();
    if (archive)
        m_archiveLoader = RExpandedMemfsFileLoader::create(archive);
    return static_cast<bool>(m_archiveLoader);
}

bool RAppBase::createMainQueue() {
    destroyMainQueue();
    auto* queue =
        new (std::nothrow) RTaskQueue(platformState().mainThreadId, u"MainThread's taskQueue");
    theMainQueue.store(queue);
    return queue != nullptr;
}

void RAppBase::destroyMainQueue() {
    // The pointer becomes null before the queue is deleted, so later callers of
    // mainThreadTaskQueue get null. With no queue this does nothing.
    delete theMainQueue.exchange(nullptr);
}

bool RAppBase::startWorker() {
    m_worker = RRef<RAppWorkerThread>(new (std::nothrow) RAppWorkerThread);
    if (!m_worker)
        return false;
    m_worker->start(u"RAppWorkerThread", 1, 0);
    return true;
}

void RAppBase::stopWorker() {
    if (!m_worker)
        return;
    m_worker->requestStop();
    m_worker->join();
    // The ended thread hands its own reference to the main queue; take it back there so the
    // thread object is joined and destroyed on this thread before the queue goes.
    RTaskQueue* queue = mainThreadTaskQueue();
    // One reference is m_worker's own, so a count of 2 means the thread's reference is still held.
    // Any other lasting holder would keep this loop turning.
    while (queue && m_worker->referenceCount() > 1) {
        queue->runPending();
        yieldThread();
    }
    m_worker.reset();
}

void RAppBase::term() {
    // Makes repeated calls harmless: init and the destructor both call term without checking
    // first.
    if (!m_initialised)
        return;
    if (moviePlayer())
        closeMovie();
    onTerm();
    // Has to precede destroyMainQueue, because stopWorker runs the main queue to get the thread's
    // reference back.
    stopWorker();
    m_archiveLoader.reset();
    destroyMainQueue();
    m_initialised = false;
}

void RAppBase::run() {
    m_running = true;
    messageLoop();
    m_running = false;
    m_quitRequested = false;
}

void RAppBase::requestQuit() {
    // A request made outside run() is dropped, not kept for the next run.
    if (m_running)
        m_quitRequested = true;
}

void RAppBase::setFramePacing(std::int32_t mode) {
    if (!m_adapter)
        return;
    if (mode == PACING_NONE || mode == PACING_SLEEP) {
        m_adapter->setVSync(false);
        m_pacingMode = mode;
    } else if (mode == PACING_VSYNC) {
        // m_pacingMode records what took effect: if the adapter refuses vsync, the mode becomes
        // PACING_SLEEP. An unknown mode changes nothing.
        m_pacingMode = m_adapter->setVSync(true) ? PACING_VSYNC : PACING_SLEEP;
    }
}

RRef<RMemBlock> RAppBase::readBuiltinFile(std::u16string_view path) {
    if (!m_archiveLoader)
        return nullptr;
    return m_archiveLoader->read(path, 0, 4);
}

void RAppBase::showErrorBox(const std::u16string& caption, const std::u16string& text) {
    // showMessageBox holds renderSuspended while the box is open.
    showMessageBox(caption, text + u"\n" + u"※このダイアログの内容はCtrl+Cでコピーできます。\n");
}

void RAppBase::onInit() {
    RGraphicsSystem* graphics = graphicsSystem();
    if (graphics) {
        m_baseScreenWidth = m_windowWidth = graphics->baseLayoutWidth();
        m_baseScreenHeight = m_windowHeight = graphics->baseLayoutHeight();
        graphics->setWindowClientSize(m_windowWidth, m_windowHeight);
    }
    m_centre = true;
    // The callbacks follow the size set-up because registering the resize callback may call it
    // immediately.
    if (m_adapter) {
        m_adapter->setTickCallback(&RAppBase::tick);
        m_adapter->setRenderCallback(&RAppBase::render);
        // Called at once with the client size when the window already has one.
        m_adapter->setResizeCallback(&RAppBase::onWindowResized);
    }
}

void RAppBase::onTerm() {
    m_adapter = nullptr;
}

void RAppBase::messageLoop() {
    for (;;) {
        // While canQuit() refuses, the request stays set and the loop keeps pumping and ticking,
        // asking again on each pass.
        if (m_quitRequested && canQuit())
            return;
        const kq::platform::PlatformEvents events = kq::platform::pumpPlatformEvents();
        if (events.quitRequested)
            requestQuit();
        // Goes round again until a pump handles nothing, so waiting events are taken before the
        // next tick and a quit request is tested before another frame runs.
        if (events.handled || events.quitRequested)
            continue;
        if (m_adapter && m_adapter->isActive())
            m_adapter->invokeTick();
        else
            m_clock.yield(); // nothing to do until an event arrives
    }
}
