// The application base: the one application object's message loop, its fixed-step frame loop
// and the engine services it owns (worker thread, main thread's task queue, built-in archive).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/file_loader.h"
#include "engine/core/frame_rate_meter.h"
#include "engine/core/mem_block.h"
#include "engine/core/object.h"

class RAppWorkerThread;
class RGraphicApiAdapter;
class RTaskQueue;

// One logic step in microseconds (59.94 steps per second).
constexpr double LOGIC_STEP_US = 16683.33341076427;

// The time source of the frame loop; tests replace it to drive time step by step.
struct AppClock {
    std::uint64_t (*nowMicroseconds)() = nullptr;
    void (*sleepMilliseconds)(std::uint32_t milliseconds) = nullptr;
    void (*yield)() = nullptr;

    // The platform's monotonic clock, sleep and yield.
    static AppClock system();
};

// Per-frame cost as a share of the frame delta, averaged over up to 61 frames and corrected
// for the rate actually reached.
struct AppLoadStatistics {
    float updateTimeUs = 0.0f;
    float renderTimeUs = 0.0f;
    float updateLoad = 0.0f;
    float renderLoad = 0.0f;
    float updateLoadSum = 0.0f;
    float renderLoadSum = 0.0f;
    double frameDeltaSumUs = 0.0;
    std::int32_t sampleCount = 0;
    float averageUpdateLoad = 0.0f;
    float averageRenderLoad = 0.0f;
};

class RAppBase {
public:
    // Frame pacing modes.
    static constexpr std::int32_t PACING_NONE = 0;
    static constexpr std::int32_t PACING_VSYNC = 1; // vertical sync, skipping at other rates
    static constexpr std::int32_t PACING_SLEEP = 2;

    static constexpr float MAX_FRAME_FACTOR = 5.0f; // steps a frame may ask for
    static constexpr float MAX_CARRY_STEPS = 120.0f;
    static constexpr double MAX_FRAME_DELTA_US = 1000000.0;
    static constexpr std::int32_t INPUT_SLOT_COUNT = 8;

    // Publishes the application pointer; nothing is started until init.
    RAppBase();
    // Ends an application still initialised, then clears the application pointer.
    virtual ~RAppBase();
    RAppBase(const RAppBase&) = delete;
    RAppBase& operator=(const RAppBase&) = delete;

    // The application, null before construction and after destruction.
    static RAppBase* instance();

    // Starts the worker thread and the main thread's queue, mounts the built-in archive and
    // calls onInit. False when the adapter is inactive or a service cannot be built; what was
    // built is then released again. A null adapter runs without a window.
    bool init(int argc, char** argv, RGraphicApiAdapter* adapter);
    // Ends an initialised application: the movie, onTerm, the worker, the archive, the queue.
    void term();
    // The run operation: the message loop with the running flag set around it.
    void run();

    // 0 or 2: vertical sync off; 1: vertical sync on, or mode 2 when the adapter refuses it.
    // Other modes, or no adapter, change nothing.
    void setFramePacing(std::int32_t mode);
    // A file of the built-in archive, on heap 0 with alignment 4; null when absent.
    RRef<RMemBlock> readBuiltinFile(std::u16string_view path);
    // The built-in archive's file loader (the renderer's default resources are read through
    // it); null before init and after term.
    const RRef<RFileLoader>& builtinArchiveLoader() const { return m_archiveLoader; }

    // The adapter's tick callback: one frame. Does nothing off the main thread, without an
    // application or before it is initialised.
    static void tick();
    // The fixed steps of one frame; factor is the frame's length in steps.
    void update(float factor);
    // The adapter's resize callback: maps the base layout onto a client area of width x height,
    // viewport by viewport. Does nothing off the main thread, without an application or before
    // it is initialised.
    static void onWindowResized(std::int32_t width, std::int32_t height);
    // The adapter's render callback: clears the frame, begins and draws every viewport in the
    // graphics state's order, presents, then releases the textures and buffers nothing holds
    // any more. Does nothing off the main thread, while an error box is open, without an
    // application or before it is initialised.
    static void render();
    // Microseconds the last frame took to draw, and to present.
    float renderTimeUs() const { return m_renderTimeUs; }
    float presentTimeUs() const { return m_presentTimeUs; }

    // The window mapping's settings: fixed scale keeps layout pixels 1:1, keep aspect scales
    // both axes alike, centre splits the slack evenly.
    bool fixedScale() const { return m_fixedScale; }
    void setFixedScale(bool on) { m_fixedScale = on; }
    bool keepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool on) { m_keepAspect = on; }
    bool centre() const { return m_centre; }
    void setCentre(bool on) { m_centre = on; }
    std::int32_t baseScreenWidth() const { return m_baseScreenWidth; }
    std::int32_t baseScreenHeight() const { return m_baseScreenHeight; }
    std::int32_t windowWidth() const { return m_windowWidth; }
    std::int32_t windowHeight() const { return m_windowHeight; }

    // Asked by the main window when it is destroyed; honoured only while running.
    void requestQuit();
    // Ends the current frame's steps after the step that is running.
    void requestStopStepping() { m_stopSteppingRequest = true; }
    // Whether a step of the current frame has asked to end its steps; cleared as a frame begins.
    bool stopSteppingRequested() const { return m_stopSteppingRequest; }
    // A clean input state: after the next step's latch, every polled input's `current` frame is
    // zeroed under the input manager's lock, so buttons still held read as pressed at the latch
    // after. The edge and repeat words of that step's latch stay as latched.
    void requestInputRepeatReset() { m_inputRepeatResetRequest = true; }

    void setClock(const AppClock& clock) { m_clock = clock; }
    void setSpeedFactor(float factor) { m_speedFactor = factor; }
    float speedFactor() const { return m_speedFactor; }
    void setTargetRate(std::int32_t rate) { m_targetRate = rate; }
    std::int32_t targetRate() const { return m_targetRate; }
    void setRealTimeStepping(bool on) { m_realTimeStepping = on; }
    // While off, frames are stepped but neither drawn nor presented (a scripted run draws only
    // the frames it saves).
    void setFrameDrawing(bool on) { m_drawFrames = on; }
    bool frameDrawing() const { return m_drawFrames; }
    // The length of a frame in logic steps while real-time stepping is off (1 by default: one
    // step a frame; 2 steps as a 30-frame-per-second display would).
    void setSteppedFrameLength(float steps) { m_steppedFrameLength = steps; }

    bool isInitialised() const { return m_initialised; }
    bool isRunning() const { return m_running; }
    bool isQuitRequested() const { return m_quitRequested; }
    bool isLastStep() const { return m_lastStep; }
    RGraphicApiAdapter* adapter() const { return m_adapter; }
    int argumentCount() const { return m_argc; }
    char** arguments() const { return m_argv; }
    std::int32_t framePacing() const { return m_pacingMode; }
    double frameDeltaUs() const { return m_frameDeltaUs; }
    float frameFactor() const { return m_frameFactor; }
    float carry() const { return m_carry; }
    std::int32_t stepsLastFrame() const { return m_stepsLastFrame; }
    std::int32_t logicStepCounter() const { return m_logicStepCounter; }
    std::int32_t updateCounter() const { return m_updateCounter; }
    const FrameRateMeter& frameRateMeter() const { return m_frameRateMeter; }
    const AppLoadStatistics& loadStatistics() const { return m_loadStatistics; }

    // The application's hooks, in slot order.
    virtual void showErrorBox(const std::u16string& caption, const std::u16string& text);
    virtual void onInit();
    virtual void onTerm();
    virtual void messageLoop();
    // scaled = speed factor x clamped factor; raw is the factor update was given.
    virtual void preUpdate(float /*scaled*/, float /*raw*/) {}
    virtual void postUpdate(float /*scaled*/) {}
    virtual void logicStep() {}
    virtual void lateUpdate(float /*frameFactor*/) {}
    virtual void renderViewport(std::int32_t /*viewportId*/) {}
    virtual void onViewportChanged(std::int32_t /*viewportId*/) {}
    virtual bool canQuit() { return true; }
    virtual void onViewportResized(std::int32_t /*viewportId*/, std::int32_t /*oldWidth*/,
                                   std::int32_t /*oldHeight*/, std::int32_t /*newWidth*/,
                                   std::int32_t /*newHeight*/) {}
    virtual void onViewportAspectChanged(std::int32_t /*viewportId*/, float /*oldAspect*/,
                                         float /*newAspect*/) {}

private:
    void resetFrameState(int argc, char** argv, RGraphicApiAdapter* adapter);
    bool mountBuiltinArchive();
    bool createMainQueue();
    bool startWorker();
    void stopWorker();
    void destroyMainQueue();

    void runFrame();
    bool paceFrame(std::uint64_t nowUs);
    void sleepUntilPeriod(std::uint64_t nowUs);
    void accumulateLoadStatistics();
    void finishLoadStatistics();
    void runLogicSteps(float scaled);
    void runOneStep();
    void mapViewports(std::int32_t width, std::int32_t height);
    void renderFrame();

    RGraphicApiAdapter* m_adapter = nullptr;
    RRef<RAppWorkerThread> m_worker;
    bool m_drawFrames = true;
    bool m_initialised = false;
    bool m_running = false;
    bool m_quitRequested = false;
    int m_argc = 0;
    char** m_argv = nullptr;
    std::int32_t m_pacingMode = PACING_NONE;
    double m_frameDeltaUs = LOGIC_STEP_US;
    std::uint64_t m_lastTickUs = 0;
    std::uint64_t m_updateStartUs = 0;
    std::int32_t m_stepsLastFrame = 0;
    std::int32_t m_logicStepCounter = 0;
    std::int32_t m_updateCounter = 0;
    float m_speedFactor = 1.0f;
    float m_frameFactor = 1.0f;
    float m_carry = 0.0f;
    std::int32_t m_targetRate = 60;
    FrameRateMeter m_frameRateMeter;
    bool m_stopSteppingRequest = false;
    bool m_inputRepeatResetRequest = false;
    bool m_realTimeStepping = true;
    float m_steppedFrameLength = 1.0f;
    bool m_lastStep = false;
    bool m_keepAspect = true;
    bool m_fixedScale = false;
    bool m_centre = false;
    std::int32_t m_baseScreenWidth = 0;
    std::int32_t m_baseScreenHeight = 0;
    std::int32_t m_windowWidth = 0;
    std::int32_t m_windowHeight = 0;
    float m_renderTimeUs = 0.0f;
    float m_presentTimeUs = 0.0f;
    AppLoadStatistics m_loadStatistics;
    RRef<RFileLoader> m_archiveLoader;
    AppClock m_clock;
};

// The main thread's task queue "MainThread's taskQueue", null while no application is
// initialised.
RTaskQueue* mainThreadTaskQueue();
