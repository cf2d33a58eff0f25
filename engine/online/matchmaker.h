// The matchmaker facade: rooms as platform lobbies. The program entry constructs it in its own
// frame, which publishes it, and ends it with destroy at teardown.
#pragma once

class RMatchmaker {
public:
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

    bool isTerminated() const { return m_terminated; }

private:
    bool m_terminated = false;
};
