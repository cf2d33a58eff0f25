// The recording double: the services' calls appear in the order they were made, with their
// slot or channel index, and only while a log records.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/media/default_input.h"
#include "engine/media/input_device.h"
#include "engine/media/input_manager.h"
#include "engine/media/movie_player.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"

namespace {

TEST(CallLog, RecordsStartUpAndTeardownInOrder) {
    // The log is made before the first object and outlives the inner block, so the constructors
    // and destructors are recorded too.
    CallLog log;
    {
        // The order of these declarations fixes the end of the expected list. Locals are destroyed
        // in reverse: the channel, the sound manager, the two inputs and last the input manager.
        auto inputs = std::make_unique<RInputManager>();
        RDefaultInput first;
        RDefaultInput second;
        inputs->clear();
        enumerateInputDevices();
        first.init(true);
        second.init(false);
        inputs->setSlot(0, &first);
        inputs->setSlot(1, &second);
        auto sounds = std::make_unique<RSoundManager>();
        RSoundChannel channel;
        {
            // The lock covers both the start of the audio engine and the ready mark, so another
            // holder of the lock can't see one without the other. It is released before the
            // channel is assigned.
            std::lock_guard guard(sounds->lock());
            initXAudio2();
            sounds->markReady();
        }
        channel.reset();
        sounds->assignChannel(0, &channel);

        sounds->stopAll();
        sounds->shutdown();
        inputs->deactivateSlots();
        inputs->term();
    }
    // A bool argument appears as 1 or 0. The sound manager's shutdown is listed twice, once for
    // the explicit call and once after the destructor's entry, because the destructor calls it
    // again.
    const std::vector<std::string> expected = {
        "RInputManager::RInputManager",
        "RDefaultInput::RDefaultInput",
        "RDefaultInput::RDefaultInput",
        "RInputManager::clear",
        "enumerateInputDevices",
        "RDefaultInput::init(1)",
        "RDefaultInput::init(0)",
        "RInputManager::setSlot(0)",
        "RInputManager::setSlot(1)",
        "RSoundManager::RSoundManager",
        "initXAudio2",
        "RSoundManager::markReady",
        "RSoundChannel::reset",
        "RSoundManager::assignChannel(0)",
        "RSoundManager::stopAll",
        "RSoundManager::shutdown",
        "RInputManager::deactivateSlots",
        "RInputManager::term",
        "RSoundChannel::~RSoundChannel",
        "RSoundManager::~RSoundManager",
        "RSoundManager::shutdown",
        "RDefaultInput::~RDefaultInput",
        "RDefaultInput::~RDefaultInput",
        "RInputManager::~RInputManager",
    };
    EXPECT_EQ(log.calls(), expected);
}

TEST(CallLog, SeparatesTheWorkersUpdatesFromTheFrame) {
    // Both managers are constructed before the log and destroyed after it, so neither end of their
    // life appears in the lists.
    RSoundManager sounds;
    RInputManager inputs;
    CallLog log;
    // The worker's call can land anywhere among the frame's calls. Its count and the order of the
    // rest are therefore compared separately.
    std::thread worker([&sounds] { sounds.updateFromWorker(); });
    sounds.update();
    inputs.pollDevices();
    inputs.latchInputs();
    inputs.releaseFrames();
    inputs.clearAutoRepeat();
    updateMovieSkip();
    tickMoviePlayer();
    // Without the join here the log could be read before the worker has made its call.
    worker.join();

    EXPECT_EQ(log.count("RSoundManager::updateFromWorker"), 1);
    EXPECT_EQ(log.callsExcept("RSoundManager::updateFromWorker"),
              (std::vector<std::string>{
                  "RSoundManager::update", "RInputManager::pollDevices",
                  "RInputManager::latchInputs", "RInputManager::releaseFrames",
                  "RInputManager::clearAutoRepeat", "updateMovieSkip", "tickMoviePlayer"}));
}

TEST(CallLog, RecordsOnlyWhileTheFirstLogExists) {
    RInputManager inputs;
    inputs.pollDevices(); // before any log
    {
        // The first log records until it is destroyed. The second stays empty while it lives, and
        // its end does not stop the first, which still gets the releaseFrames call made
        // afterwards.
        CallLog log;
        {
            CallLog second; // a second log does not take over
            inputs.latchInputs();
            EXPECT_TRUE(second.calls().empty());
        }
        inputs.releaseFrames();
        EXPECT_EQ(log.calls(), (std::vector<std::string>{"RInputManager::latchInputs",
                                                         "RInputManager::releaseFrames"}));
        log.clear();
        EXPECT_TRUE(log.calls().empty());
    }
    inputs.term(); // after the log: recorded nowhere
    // A call made while no log existed is not kept for the next one, which starts empty.
    CallLog later;
    EXPECT_TRUE(later.calls().empty());
}

} // namespace
