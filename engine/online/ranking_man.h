// The ranking manager: the leaderboard singleton, created and destroyed by the program entry
// around the application.
#pragma once

class RRankingMan {
public:
    // Creates the singleton when there is none; false when it cannot be allocated.
    static bool create();
    // Destroys the singleton; nothing without one.
    static void destroy();
    // Null before create and after destroy.
    static RRankingMan* instance();

private:
    RRankingMan() = default;
    ~RRankingMan() = default;
};
