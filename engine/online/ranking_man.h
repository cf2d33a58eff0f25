// The ranking manager: the leaderboard singleton, created and destroyed by the program entry
// around the application. Until the online service exists it is an in-process stand-in: boards
// resolve at once or stay pending until a test resolves them, downloads answer the entries a
// test stored, and either can be made to fail.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/date_time.h"

// Error codes of the ranking service.
constexpr std::int32_t RANKING_ERROR_NOT_STARTED = -1;
constexpr std::int32_t RANKING_ERROR_BAD_BOARD = -2;
constexpr std::int32_t RANKING_ERROR_BEYOND_DOWNLOAD = -3;
constexpr std::int32_t RANKING_ERROR_FAILED = -4;
// The errors an upload keeps: no service started, a board index outside the table.
constexpr std::int32_t RANKING_ERROR_NO_SERVICE = static_cast<std::int32_t>(0xF4200011u);
constexpr std::int32_t RANKING_ERROR_BAD_INDEX = static_cast<std::int32_t>(0xF4200014u);

class RRankingMan {
public:
    static constexpr int DETAIL_WORDS = 64;

    // One board to create or find, as the service takes it.
    struct BoardDef {
        std::u16string platformName;
        std::int32_t sortSetting = 1;
        std::int32_t displaySetting = 1;
        std::int32_t spare = 0;
        std::int32_t periodKind = 0; // 0 fixed, 2 monthly
        std::optional<DateTime> periodStart;
        std::int32_t maxEntries = 2048;
        // The detail bytes an entry of the board keeps; an upload's details are cut to it.
        std::int32_t detailBytes = DETAIL_WORDS * 4;
    };
    // One score to post, as the caller hands it over; details points to detailsSize bytes
    // (the caller's, read during the call only).
    struct UploadRequest {
        std::int32_t board = 0;
        std::int32_t score = 0;
        const void* details = nullptr;
        std::int32_t detailsSize = 0;
        std::int32_t uploadMethod = 0;
    };
    // What the stand-in keeps of an accepted upload: the details as cut to the board's size.
    struct RecordedUpload {
        std::int32_t board = 0;
        std::int32_t score = 0;
        std::vector<std::uint8_t> details;
        std::int32_t uploadMethod = 0;
    };
    // The boards to download from and which ranks.
    struct DownloadRequest {
        std::int32_t board = 0;
        bool friends = false;
        bool aroundUser = false;
        std::int32_t firstRank = 0;
        std::int32_t lastRank = 0;
    };
    // One downloaded entry: its two result words and its detail words.
    struct Entry {
        std::int32_t rank = 0;
        std::int32_t score = 0;
        std::int32_t details[DETAIL_WORDS] = {};
    };

    // Creates the singleton when there is none; false when it cannot be allocated.
    static bool create();
    // Destroys the singleton; nothing without one.
    static void destroy();
    // Null before create and after destroy.
    static RRankingMan* instance();

    // Starts resolving the boards; false (with the last error kept) when the service refuses.
    bool initialize(const std::vector<BoardDef>& boards);
    // Non-zero while boards are still being resolved. Read from any thread.
    std::uint32_t pendingBoards() const { return m_pendingBoards.load(); }
    // Stops the service: the boards and downloads are dropped.
    void terminate();
    bool started() const { return m_started; }
    // Queues a download; a ticket (0 or more), or -1 with the last error kept.
    std::int32_t downloadScores(const DownloadRequest& request);
    // Copies downloaded entry index of board; 0, or RANKING_ERROR_NOT_STARTED,
    // RANKING_ERROR_BAD_BOARD or RANKING_ERROR_BEYOND_DOWNLOAD.
    std::int32_t getEntry(std::int32_t board, std::int32_t index, Entry& entry) const;
    // Queues an upload to the board; a ticket (0 or more), or -1 with the last error kept:
    // RANKING_ERROR_NO_SERVICE before initialize, RANKING_ERROR_BAD_INDEX for a board outside
    // the boards given. Nothing waits for it. A negative size or null details post no details.
    std::int32_t uploadScore(const UploadRequest& request);
    std::int32_t lastError() const { return m_lastError; }

    const std::vector<BoardDef>& boards() const { return m_boards; }
    const std::vector<DownloadRequest>& downloadRequests() const { return m_requests; }
    const std::vector<RecordedUpload>& uploads() const { return m_uploads; }

    // Test controls of the stand-in.
    // When set, initialize leaves every board pending until resolveBoards.
    void setHoldBoardsPending(bool hold) { m_holdPending = hold; }
    void resolveBoards() { m_pendingBoards.store(0); }
    // A non-zero code makes initialize (false) or downloadScores (-1) fail with that last error.
    void setInitializeError(std::int32_t code) { m_initializeError = code; }
    void setDownloadError(std::int32_t code) { m_downloadError = code; }
    // The upload of that call number (0 for the first after initialize) fails with code.
    void refuseUpload(std::int32_t call, std::int32_t code) {
        m_refusedUploads.push_back({call, code});
    }
    // The entries a download of board answers.
    void setBoardEntries(std::int32_t board, std::vector<Entry> entries);

private:
    RRankingMan() = default;
    ~RRankingMan() = default;

    bool m_started = false;
    std::atomic<std::uint32_t> m_pendingBoards{0};
    std::int32_t m_lastError = 0;
    std::int32_t m_nextTicket = 0;
    std::vector<BoardDef> m_boards;
    std::vector<DownloadRequest> m_requests;
    std::vector<RecordedUpload> m_uploads;
    std::int32_t m_uploadCalls = 0;
    struct Refusal {
        std::int32_t call;
        std::int32_t code;
    };
    std::vector<Refusal> m_refusedUploads;
    // Per board: what a download answers, and what the last download brought.
    std::vector<std::vector<Entry>> m_storedEntries;
    std::vector<std::vector<Entry>> m_downloaded;
    bool m_holdPending = false;
    std::int32_t m_initializeError = 0;
    std::int32_t m_downloadError = 0;
};
