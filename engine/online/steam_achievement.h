// The platform's statistics and achievement service as the game uses it: one request for the
// player's statistics, the unlocked flags it delivers, and unlocks that are stored at once.
// The project's own online service stands behind it; until that exists, the in-process stand-in
// below answers, with a delivery delay that tests control.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class steam_achievement {
public:
    // What status answers besides a result.
    static constexpr std::int32_t STATUS_NOT_STARTED = -1;
    static constexpr std::int32_t STATUS_PENDING = 0;
    // The result of a delivered request; negative results are errors.
    static constexpr std::int32_t STATUS_DELIVERED = 1;

    virtual ~steam_achievement() = default;

    // Takes the platform ids of the achievements (copied; index i names achievement i) and
    // starts the request for the player's statistics. False when the service refuses.
    virtual bool initialize(std::span<const std::string_view> ids) = 0;
    // True while the statistics request is in flight.
    virtual bool poll() = 0;
    // STATUS_NOT_STARTED before initialize and after terminate, STATUS_PENDING while the
    // request is in flight, else its result (positive: delivered; negative: failed, and
    // nothing is delivered).
    virtual std::int32_t status() = 0;
    // flags[i] := whether achievement i is unlocked for the player; entries past the ids, and
    // every entry before the statistics are delivered, read false.
    virtual void getUnlocked(std::span<bool> flags) = 0;
    // Unlocks achievement n and stores the statistics. False, and nothing stored, for an n
    // outside the ids, before the statistics are delivered and after terminate.
    virtual bool unlock(std::int32_t n) = 0;
    // Ends the service for this run; the caller then forgets the object.
    virtual void terminate() = 0;
};

// The in-process stand-in: the player's statistics arrive after a set number of status calls
// with a set result; the unlocked flags and the stores stay in memory.
class steam_achievement_stand_in final : public steam_achievement {
public:
    bool initialize(std::span<const std::string_view> ids) override;
    bool poll() override;
    std::int32_t status() override;
    void getUnlocked(std::span<bool> flags) override;
    bool unlock(std::int32_t n) override;
    void terminate() override;

    // Test controls. The request answers STATUS_PENDING for the first calls status calls after
    // initialize (0: the first call delivers) and then result; a negative calls never delivers.
    void setDelay(std::int32_t calls) { m_delay = calls; }
    void setResult(std::int32_t result) { m_result = result; }
    // Refuses the next initialize.
    void setInitializeFails(bool fails) { m_initializeFails = fails; }
    // The player's flag of achievement n as the service holds it (n within the ids).
    void setUnlocked(std::int32_t n, bool unlocked);
    bool unlocked(std::int32_t n) const;

    const std::vector<std::string>& ids() const { return m_ids; }
    std::int32_t storeCount() const { return m_storeCount; }
    std::int32_t statusCalls() const { return m_statusCalls; }
    bool terminated() const { return m_terminated; }

private:
    std::vector<std::string> m_ids;
    std::vector<bool> m_unlocked;
    std::int32_t m_delay = 0;
    std::int32_t m_result = STATUS_DELIVERED;
    std::int32_t m_statusCalls = 0;
    std::int32_t m_storeCount = 0;
    bool m_initializeFails = false;
    bool m_started = false;
    bool m_answered = false;
    bool m_delivered = false;
    bool m_terminated = false;
};

// The service the program runs with: the stand-in until the online service exists. Null when
// it cannot be allocated.
std::unique_ptr<steam_achievement> makeSteamAchievement();

} // namespace kq
