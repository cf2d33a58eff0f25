/*
 * Simulates the statistics request in memory. initialize arms it, repeated status calls count down
 * to the answer, and only a positive result lets unlock store and getUnlocked report flags.
 * terminate shuts all of that off until another initialize succeeds.
 */
#include "engine/online/steam_achievement.h"

#include <new>

#include "engine/core/call_log.h"

namespace kq {

bool steam_achievement_stand_in::initialize(std::span<const std::string_view> ids) {
    recordCall("kq::steam_achievement::initialize");
    if (m_initializeFails)
        return false;
    m_ids.assign(ids.begin(), ids.end());
    // resize keeps the flags of an earlier initialize by index; only added entries start false.
    m_unlocked.resize(m_ids.size(), false);
    m_statusCalls = 0;
    m_started = true;
    m_answered = false;
    m_delivered = false;
    m_terminated = false;
    return true;
}

bool steam_achievement_stand_in::poll() {
    // Polling does not move the request on: the countdown advances in status, so a loop that waits
    // on poll must also call status.
    return m_started && !m_terminated && !m_answered;
}

std::int32_t steam_achievement_stand_in::status() {
    if (!m_started || m_terminated)
        return STATUS_NOT_STARTED;
    if (!m_answered) {
        // The count is compared before it grows: with a delay of 2, calls one and two see 0 and 1
        // and stay pending, and the third sees 2 and answers.
        const bool due = m_delay >= 0 && m_statusCalls >= m_delay;
        ++m_statusCalls;
        if (!due)
            return STATUS_PENDING;
        m_answered = true;
        // A failed request delivers nothing: no flags, and unlocks are refused.
        m_delivered = m_result > 0;
    }
    return m_result;
}

void steam_achievement_stand_in::getUnlocked(std::span<bool> flags) {
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = m_delivered && !m_terminated && i < m_unlocked.size() && m_unlocked[i];
}

bool steam_achievement_stand_in::unlock(std::int32_t n) {
    if (!m_delivered || m_terminated || n < 0 || static_cast<std::size_t>(n) >= m_unlocked.size())
        return false;
    recordCall("kq::steam_achievement::unlock", n);
    m_unlocked[static_cast<std::size_t>(n)] = true;
    ++m_storeCount;
    return true;
}

void steam_achievement_stand_in::terminate() {
    recordCall("kq::steam_achievement::terminate");
    m_terminated = true;
}

void steam_achievement_stand_in::setUnlocked(std::int32_t n, bool unlocked) {
    if (n >= 0 && static_cast<std::size_t>(n) < m_unlocked.size())
        m_unlocked[static_cast<std::size_t>(n)] = unlocked;
}

bool steam_achievement_stand_in::unlocked(std::int32_t n) const {
    return n >= 0 && static_cast<std::size_t>(n) < m_unlocked.size() &&
           m_unlocked[static_cast<std::size_t>(n)];
}

std::unique_ptr<steam_achievement> makeSteamAchievement() {
    return std::unique_ptr<steam_achievement>(new (std::nothrow) steam_achievement_stand_in);
}

} // namespace kq
