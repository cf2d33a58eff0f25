// The training recording (its state, loop flag and buffer under the recording lock) and the two
// input logs that show what each side holds.
#include "engine/core/call_log.h"
#include "game/app/game_app.h"
#include "game/battle/state_hasher.h"
#include "game/fighter/input_log.h"

namespace {

// Indexed by side: side 0's log is created at 20, side 1's at 1020.
constexpr float INPUT_LOG_COLUMNS[2] = {20.0f, 1020.0f};
constexpr float INPUT_LOG_SCALE = 1.0f;
constexpr std::int32_t INPUT_LOG_BOX_SHEET = 0;

// The fighters' lines reach the application's logs through here while they exist.
void sendLineToInputLog(std::int32_t side, std::u16string_view line) {
    // The sink is a plain function with no context, so the application is looked up for each line.
    // Without an application or a log for that side the line is dropped.
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    if (ScreenTextLog* log = app->inputLog(side))
        log->addText(line);
}

} // namespace

std::int32_t GameApp::recordingState() const {
    kq::platform::RecursiveLock guard(m_recordingLock);
    return m_recordingState;
}

void GameApp::setRecordingState(std::int32_t state) {
    kq::platform::RecursiveLock guard(m_recordingLock);
    m_recordingState = state;
}

void GameApp::clearRecording() {
    kq::platform::RecursiveLock guard(m_recordingLock);
    // Only the count is reset: the block stays allocated with its old words, and the loop flag is
    // kept.
    m_recording.count = 0;
    m_playbackCursor = 0;
    m_recordingState = RECORDING_OFF;
}

std::int32_t GameApp::endRecording() {
    kq::platform::RecursiveLock guard(m_recordingLock);
    // Armed or active becomes held; any other state, held included, becomes off. Two calls in a
    // row from active therefore end at off.
    const bool keep = m_recordingState == RECORDING_ARMED || m_recordingState == RECORDING_ACTIVE;
    m_recordingState = keep ? RECORDING_HELD : RECORDING_OFF;
    return m_recordingState;
}

bool GameApp::recordingLoop() const {
    kq::platform::RecursiveLock guard(m_recordingLock);
    return m_recordingLoop;
}

void GameApp::setRecordingLoop(bool loop) {
    kq::platform::RecursiveLock guard(m_recordingLock);
    m_recordingLoop = loop;
}

bool GameApp::recordInputFrame(std::uint32_t inputWord, std::int32_t side, bool inputStyle) {
    kq::platform::RecursiveLock guard(m_recordingLock);
    // Without the block (the heap could not supply it) nothing is stored and the recording
    // counts as full; the next recording asks the heap again.
    if (!m_recording.frames && !m_recording.allocate())
        return false;
    if (!m_recording.record(inputWord, side != 0, inputStyle))
        return false;
    // The frame is already stored here: the one that brings the count up to capacity still answers
    // false, which tells the caller that no room is left.
    return m_recording.count < m_recording.capacity;
}

void GameApp::rewindRecording() {
    kq::platform::RecursiveLock guard(m_recordingLock);
    m_playbackCursor = 0;
}

std::uint32_t GameApp::playbackCursor() const {
    kq::platform::RecursiveLock guard(m_recordingLock);
    return m_playbackCursor;
}

PlaybackFrame& GameApp::playbackInputFrame(PlaybackFrame& out, std::int32_t side) {
    kq::platform::RecursiveLock guard(m_recordingLock);
    // Past the last step the cursor returns to 0. With the loop flag, playback goes on from step 0
    // in this same call; without it, the recording turns off and the caller gets an empty frame.
    if (m_playbackCursor >= m_recording.count) {
        m_playbackCursor = 0;
        if (!m_recordingLoop) {
            m_recordingState = RECORDING_OFF;
            out = PlaybackFrame{};
            return out;
        }
    }
    const bool opponentOnLeft = side != 0;
    const auto step = static_cast<std::int32_t>(m_playbackCursor);
    // The previous word comes from the recording, not from the last frame played, so after a loop
    // step 0 is compared with step -1 and not with the final step. frameAt has to accept that
    // index.
    const std::uint32_t previous = m_recording.frameAt(step - 1, opponentOnLeft);
    out.step = step;
    out.held = m_recording.frameAt(step, opponentOnLeft);
    // Edges between two steps: previous 0x5 and held 0x6 give pressed 0x2 and released 0x1.
    out.pressed = out.held & ~previous;
    out.released = previous & ~out.held;
    // Only a recorded step has a style flag: a kept block still holds the words of an earlier
    // recording past the count.
    out.style = m_recording.styleAt(step);
    m_playbackCursor = static_cast<std::uint32_t>(step) + 1;
    return out;
}

void GameApp::hashRecorderInto(StateHasher& hasher) const {
    kq::platform::RecursiveLock guard(m_recordingLock);
    // The recorded words themselves are not hashed, only their count.
    hasher.add(m_recordingState);
    hasher.add(m_playbackCursor);
    hasher.add(m_recordingLoop);
    hasher.add(m_recording.count);
}

void GameApp::releaseRecording() {
    kq::platform::RecursiveLock guard(m_recordingLock);
    // The state and the loop flag stay as they are, unlike in clearRecording, which also turns the
    // state off.
    m_recording.clear();
    m_playbackCursor = 0;
}

void GameApp::createInputLogs() {
    for (std::unique_ptr<ScreenTextLog>& log : m_inputLogs)
        log.reset();
    for (int side = 0; side < 2; ++side) {
        m_inputLogs[side] = std::make_unique<ScreenTextLog>(
            INPUT_LOG_COLUMNS[side], INPUT_LOG_SCALE, uiAnimeData(INPUT_LOG_BOX_SHEET));
    }
    showInputLogs(false);
    // Installed last, when both logs exist, so that the first line sent finds its log.
    setInputLogSink(&sendLineToInputLog);
}

void GameApp::showInputLogs(bool visible) {
    for (const std::unique_ptr<ScreenTextLog>& log : m_inputLogs) {
        // The logs are null before createInputLogs and after destroyInputLogs; the call then does
        // nothing.
        if (!log)
            continue;
        if (LFrameLayer* box = log->box().get())
            box->setVisible(visible);
        if (LTextLayer* text = log->text().get())
            text->setVisible(visible);
    }
}

void GameApp::destroyInputLogs() {
    recordCall("GameApp::destroyInputLogs");
    // The sink is removed before the logs go, and only if it is still this one, so a sink
    // installed by other code stays.
    if (inputLogSink() == &sendLineToInputLog)
        setInputLogSink(nullptr);
    for (std::unique_ptr<ScreenTextLog>& log : m_inputLogs) {
        if (log)
            log->release();
        log.reset();
    }
}

ScreenTextLog* GameApp::inputLog(std::int32_t side) const {
    if (side < 0 || side > 1)
        return nullptr;
    // The application keeps ownership; the pointer is null while no logs exist and dangles after
    // destroyInputLogs.
    return m_inputLogs[side].get();
}
