// The frame: pacing, the frame delta, the fixed logic steps with their input passes, and the
// load statistics.
#include "engine/app/app_base.h"

#include <algorithm>

#include "engine/core/app_worker_thread.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "engine/media/movie_player.h"
#include "engine/media/sound_manager.h"
#include "engine/render/graphic_api_adapter.h"
#include "platform/mutex.h"
#include "platform/online_service.h"

namespace {
// 1 / LOGIC_STEP_US: a frame delta in microseconds to steps.
constexpr double STEPS_PER_MICROSECOND = 0.000059940059661865236;
constexpr std::int32_t DEFAULT_RATE = 60;

// A target rate that cannot pace (0 or negative) paces at the default rate.
std::int32_t usableRate(std::int32_t rate) {
    return rate > 0 ? rate : DEFAULT_RATE;
}

// The clean input state: every polled input's latched frame becomes all zero, so the next latch
// compares against nothing held and reports what is still held as newly pressed.
void zeroPolledCurrentFrames(RInputManager& inputs) {
    kq::platform::RecursiveLock guard(inputs.lock());
    for (int slot = 0; slot < RInputManager::SLOT_COUNT; ++slot) {
        if (RInput* input = inputs.polledSlot(slot))
            input->current = InputFrame{};
    }
}
} // namespace

void RAppBase::tick() {
    RAppBase* app = instance();
    if (!isMainThread() || !app || !app->m_initialised)
        return;
    app->runFrame();
}

void RAppBase::runFrame() {
    const std::uint64_t now = m_clock.nowMicroseconds();
    if (!paceFrame(now))
        return;
    const double elapsed = static_cast<double>(static_cast<std::int64_t>(now - m_lastTickUs));
    const double delta = std::clamp(elapsed, 0.0, MAX_FRAME_DELTA_US);
    m_frameDeltaUs = delta;
    m_lastTickUs = now;
    m_frameRateMeter.update(now);

    m_updateStartUs = m_clock.nowMicroseconds();
    m_frameFactor = m_realTimeStepping ? static_cast<float>(delta * STEPS_PER_MICROSECOND)
                                       : m_steppedFrameLength;
    update(m_frameFactor);
    m_loadStatistics.updateTimeUs = static_cast<float>(m_clock.nowMicroseconds() - m_updateStartUs);

    if (m_adapter)
        m_adapter->invokeRender();
    finishLoadStatistics();
}

bool RAppBase::paceFrame(std::uint64_t nowUs) {
    const std::int32_t rate = usableRate(m_targetRate);
    if (m_pacingMode == PACING_VSYNC) {
        if (rate == DEFAULT_RATE)
            return true; // vertical sync paces
        const auto sinceUpdate = static_cast<std::int64_t>(nowUs - m_updateStartUs);
        return static_cast<double>(sinceUpdate) >= 1000000.0 / rate;
    }
    if (m_pacingMode == PACING_SLEEP)
        sleepUntilPeriod(nowUs);
    return true;
}

void RAppBase::sleepUntilPeriod(std::uint64_t nowUs) {
    const std::int32_t rate = usableRate(m_targetRate);
    const double period = rate == DEFAULT_RATE ? STEP_PERIOD_MS : (60.0 / rate) * STEP_PERIOD_MS;
    const auto sinceUpdate = static_cast<std::int64_t>(nowUs - m_updateStartUs);
    const double wait = period - static_cast<double>(sinceUpdate) / 1000.0;
    const double low = std::min(1.0, period);
    const double high = std::max(1.0, period);
    const auto milliseconds = static_cast<std::uint32_t>(std::clamp(wait, low, high));
    if (milliseconds > 0)
        m_clock.sleepMilliseconds(milliseconds);
    else
        m_clock.yield();
}

void RAppBase::update(float factor) {
    accumulateLoadStatistics();
    ++m_updateCounter;
    m_stopSteppingRequest = false;

    // Written so that a NaN factor counts as 0.
    const float clamped = factor > 0.0f ? std::min(factor, MAX_FRAME_FACTOR) : 0.0f;
    const float scaled = m_speedFactor * clamped;
    if (RSoundManager* sounds = soundManager())
        sounds->update();
    if (RTaskQueue* queue = mainThreadTaskQueue())
        queue->runPending();

    preUpdate(scaled, factor);
    runLogicSteps(scaled);
    postUpdate(scaled);
    lateUpdate(factor);
    kq::platform::runOnlineServiceCallbacks();
}

// The first step runs at a whole step owed; a further one only at one and a half, so that a
// frame rate near the step rate does not alternate between zero and two steps.
void RAppBase::runLogicSteps(float scaled) {
    float owed = scaled + m_carry;
    std::int32_t steps = 0;
    while (owed >= (steps == 0 ? 1.0f : 1.5f)) {
        owed -= 1.0f;
        m_lastStep = owed < 1.5f;
        runOneStep();
        ++steps;
        if (m_stopSteppingRequest) {
            // The last step has released the queued frames already.
            RInputManager* inputs = inputManager();
            if (inputs && !m_lastStep)
                inputs->releaseFrames();
            break;
        }
    }
    m_lastStep = false;
    m_stepsLastFrame = steps;
    m_carry = std::min(owed, MAX_CARRY_STEPS);
}

void RAppBase::runOneStep() {
    RInputManager* inputs = inputManager();
    if (inputs) {
        inputs->pollDevices();
        inputs->latchInputs();
        if (m_lastStep)
            inputs->releaseFrames();
    }
    if (m_inputRepeatResetRequest) {
        if (inputs)
            zeroPolledCurrentFrames(*inputs);
        m_inputRepeatResetRequest = false;
    }
    updateMovieSkip();
    logicStep();
    ++m_logicStepCounter;
}

void RAppBase::accumulateLoadStatistics() {
    AppLoadStatistics& s = m_loadStatistics;
    if (s.sampleCount > 60) {
        s.sampleCount = 0;
        s.updateLoadSum = 0.0f;
        s.renderLoadSum = 0.0f;
        s.frameDeltaSumUs = 0.0;
    }
    s.updateLoadSum += std::max(s.updateLoad, 0.0f);
    s.renderLoadSum += std::max(s.renderLoad, 0.0f);
    s.frameDeltaSumUs += m_frameDeltaUs;
    ++s.sampleCount;
    // Loads are shares of the frame; scaled to what they would be at the target rate.
    const float fps = m_frameRateMeter.framesPerSecond;
    const float correction = fps > 0.0f ? static_cast<float>(m_targetRate) / fps : 0.0f;
    s.averageUpdateLoad = s.updateLoadSum * correction / static_cast<float>(s.sampleCount);
    s.averageRenderLoad = s.renderLoadSum * correction / static_cast<float>(s.sampleCount);
}

void RAppBase::finishLoadStatistics() {
    AppLoadStatistics& s = m_loadStatistics;
    if (m_frameDeltaUs == 0.0) {
        s.updateLoad = 0.0f;
        s.renderLoad = 0.0f;
        return;
    }
    s.updateLoad = static_cast<float>(s.updateTimeUs / m_frameDeltaUs);
    s.renderLoad = static_cast<float>(s.renderTimeUs / m_frameDeltaUs);
}
