// The session manager: the process-wide owner of the peer-to-peer sessions, created by the
// program entry before the application exists and destroyed after it has terminated.
#pragma once

#include <array>
#include <cstdint>

class RSessionManager {
public:
    // Creates the singleton when there is none; false when it cannot be allocated.
    static bool create();
    // Destroys the singleton; nothing without one.
    static void destroy();
    // Null before create and after destroy.
    static RSessionManager* instance();

    // The session layer's start and stop, driven by the application's initialisation and
    // shutdown. Its first form records the calls and keeps no transport.
    class Impler {
    public:
        // Six sizing values handed to the transport; what each one means belongs to it.
        struct StartParameters {
            std::array<std::int32_t, 6> values{};
        };

        // False while setSessionManagerStartFails(true) is in force, else true.
        static bool start(const StartParameters& parameters);
        static void stop();
    };

private:
    RSessionManager() = default;
    ~RSessionManager() = default;
};

// Test control: makes RSessionManager::Impler::start answer false until cleared.
void setSessionManagerStartFails(bool fails);
