// The session manager: the process-wide owner of the peer-to-peer sessions, created by the
// program entry before the application exists and destroyed after it has terminated.
#pragma once

class RSessionManager {
public:
    // Creates the singleton when there is none; false when it cannot be allocated.
    static bool create();
    // Destroys the singleton; nothing without one.
    static void destroy();
    // Null before create and after destroy.
    static RSessionManager* instance();

private:
    RSessionManager() = default;
    ~RSessionManager() = default;
};
