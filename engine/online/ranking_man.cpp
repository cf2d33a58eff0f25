/*
 * Acts as the leaderboard service inside the process. initialize sets up the per-board tables,
 * downloadScores copies a board's stored entries into its download slot, and getEntry reads them
 * from there. Uploads are checked, cut to the board's detail size and recorded, without changing
 * the stored entries. Downloads and uploads are refused until initialize has succeeded.
 */
#include "engine/online/ranking_man.h"

#include <algorithm>
#include <new>

#include "engine/core/call_log.h"

namespace {
std::atomic<RRankingMan*> theRankingMan{nullptr};
} // namespace

bool RRankingMan::create() {
    if (theRankingMan.load())
        return true;
    auto* manager = new (std::nothrow) RRankingMan;
    theRankingMan.store(manager);
    return manager != nullptr;
}

void RRankingMan::destroy() {
    delete theRankingMan.exchange(nullptr);
}

RRankingMan* RRankingMan::instance() {
    return theRankingMan.load();
}

bool RRankingMan::initialize(const std::vector<BoardDef>& boards) {
    recordCall("RRankingMan::initialize", static_cast<int>(boards.size()));
    // Fails before any table is touched, so boards from an earlier initialize stay as they were.
    if (m_initializeError != 0) {
        m_lastError = m_initializeError;
        return false;
    }
    m_boards = boards;
    // Resized rather than cleared, so entries stored before initialize survive for the boards that
    // exist; rows beyond the new count are dropped.
    m_storedEntries.resize(boards.size());
    m_downloaded.assign(boards.size(), {});
    m_requests.clear();
    m_uploads.clear();
    // Call numbers restart at 0, while the registered refusals stay and apply to the new
    // numbering. Tickets are not restarted.
    m_uploadCalls = 0;
    m_started = true;
    m_lastError = 0;
    m_pendingBoards.store(m_holdPending ? static_cast<std::uint32_t>(boards.size()) : 0);
    return true;
}

void RRankingMan::terminate() {
    recordCall("RRankingMan::terminate");
    m_started = false;
    m_pendingBoards.store(0);
    // The stored entries and the recorded uploads are kept, so uploads can still be read after the
    // shutdown.
    m_boards.clear();
    m_downloaded.clear();
    m_requests.clear();
}

std::int32_t RRankingMan::downloadScores(const DownloadRequest& request) {
    if (!m_started) {
        m_lastError = RANKING_ERROR_NOT_STARTED;
        return -1;
    }
    if (request.board < 0 || static_cast<std::size_t>(request.board) >= m_boards.size()) {
        m_lastError = RANKING_ERROR_BAD_BOARD;
        return -1;
    }
    if (m_downloadError != 0) {
        m_lastError = m_downloadError;
        return -1;
    }
    m_requests.push_back(request);
    const auto board = static_cast<std::size_t>(request.board);
    // A copy, so a later setBoardEntries does not show through getEntry until the board is
    // downloaded again.
    m_downloaded[board] =
        board < m_storedEntries.size() ? m_storedEntries[board] : std::vector<Entry>();
    m_lastError = 0;
    return m_nextTicket++;
}

// Being const, it returns its error directly and leaves lastError alone. entry is written only on
// success.
std::int32_t RRankingMan::getEntry(std::int32_t board, std::int32_t index, Entry& entry) const {
    if (!m_started)
        return RANKING_ERROR_NOT_STARTED;
    if (board < 0 || static_cast<std::size_t>(board) >= m_downloaded.size())
        return RANKING_ERROR_BAD_BOARD;
    const std::vector<Entry>& entries = m_downloaded[static_cast<std::size_t>(board)];
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return RANKING_ERROR_BEYOND_DOWNLOAD;
    entry = entries[static_cast<std::size_t>(index)];
    return 0;
}

void RRankingMan::setBoardEntries(std::int32_t board, std::vector<Entry> entries) {
    if (board < 0)
        return;
    const auto index = static_cast<std::size_t>(board);
    // Works before initialize too: board 3 on an empty table makes four rows, the first three
    // empty.
    if (m_storedEntries.size() <= index)
        m_storedEntries.resize(index + 1);
    m_storedEntries[index] = std::move(entries);
}

std::int32_t RRankingMan::uploadScore(const UploadRequest& request) {
    if (!m_started) {
        m_lastError = RANKING_ERROR_NO_SERVICE;
        return -1;
    }
    if (request.board < 0 || static_cast<std::size_t>(request.board) >= m_boards.size()) {
        m_lastError = RANKING_ERROR_BAD_INDEX;
        return -1;
    }
    // The number is taken before the refusals are searched, so a refused upload uses one up, while
    // the failures above do not. A refusal for call 1 hits the second upload that passes those
    // checks.
    const std::int32_t call = m_uploadCalls++;
    for (const Refusal& refusal : m_refusedUploads)
        if (refusal.call == call) {
            m_lastError = refusal.code;
            return -1;
        }
    const BoardDef& board = m_boards[static_cast<std::size_t>(request.board)];
    std::int32_t size = request.details ? request.detailsSize : 0;
    // Keeps the size between 0 and the board's limit: 300 bytes on a 256-byte board become 256,
    // and -5 becomes 0. Null details also give 0, so the copy below reads nothing from them.
    size = std::max(0, std::min(size, std::max(board.detailBytes, 0)));
    RecordedUpload upload;
    upload.board = request.board;
    upload.score = request.score;
    upload.uploadMethod = request.uploadMethod;
    const auto* bytes = static_cast<const std::uint8_t*>(request.details);
    upload.details.assign(bytes, bytes + size);
    m_uploads.push_back(std::move(upload));
    m_lastError = 0;
    // Uploads and downloads draw from the same counter, so their tickets do not collide.
    return m_nextTicket++;
}
