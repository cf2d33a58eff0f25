// Test helper for work that finishes on another thread: polls a condition every millisecond
// for up to five seconds.
#pragma once

#include <chrono>
#include <thread>

// True as soon as done() answers true; false when it still answers false after five seconds.
template <class Predicate> bool waitUntil(Predicate done) {
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}
