// The matchmaker facade: rooms as platform lobbies. The program entry constructs it in its own
// frame, which publishes it, and ends it with destroy at teardown.
#pragma once

#include <array>
#include <cstdint>

class RMatchmaker {
public:
    // Eight sizing and mode values handed to the lobby layer; what each one means belongs to it.
    struct InitParameters {
        std::array<std::int32_t, 8> values{};
    };

    // Publishes this facade.
    RMatchmaker();
    // Withdraws the published pointer when it is still this facade.
    ~RMatchmaker();
    RMatchmaker(const RMatchmaker&) = delete;
    RMatchmaker& operator=(const RMatchmaker&) = delete;

    // Terminates the published facade and withdraws it; nothing when none is published. The
    // object itself belongs to whoever constructed it.
    static void destroy();
    // Null while none is published.
    static RMatchmaker* instance();

    // The application's set-up of the lobby layer. Until the lobbies exist it records the call
    // and answers false only while setMatchmakerInitializeFails(true) is in force.
    bool initialize(const InitParameters& parameters);
    // The application's shutdown of the lobby layer; the facade stays published until destroy.
    void terminate();
    // Stops calling listener back; the listener stays its owner's.
    void removeListener(void* listener);

    bool isTerminated() const { return m_terminated; }

private:
    bool m_terminated = false;
};

// Test control: makes RMatchmaker::initialize answer false until cleared.
void setMatchmakerInitializeFails(bool fails);
