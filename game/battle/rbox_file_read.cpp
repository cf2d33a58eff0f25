// The box loader's file reading: one background read of the whole .rbox file into heap 5, then
// the validation pass over the bytes that arrived.
#include <utility>

#include "engine/core/file_system.h"
#include "engine/core/file_thread.h"
#include "game/battle/rbox_loader.h"

namespace {

// The box records are read in 32-bit words.
constexpr std::uint32_t RBOX_READ_ALIGNMENT = 4;

} // namespace

void VOXA_RRboxLoader::freeAll() {
    m_file.close();
    m_reading = false;
    m_readBlock.reset();
    freeData();
}

bool VOXA_RRboxLoader::startRead(std::u16string_view path) {
    freeAll();
    if (!m_file.open(path, FILE_MODE_READ_DATA)) {
        m_error = m_file.errorCode() != 0 ? m_file.errorCode() : FILE_ERROR_OTHER;
        m_file.close();
        return false;
    }
    const std::uint32_t size = m_file.size();
    if (size == 0) {
        m_file.close();
        return false;
    }
    m_readBlock = RMemBlock_heap::create(size, RBOX_READ_ALIGNMENT, DATA_HEAP);
    if (!m_readBlock || !m_file.readAsync(m_readBlock->data(), size, 0, FILE_ORIGIN_BEGIN)) {
        m_file.close();
        m_readBlock.reset();
        m_error = ERROR_BAD_DATA;
        return false;
    }
    m_reading = true;
    return true;
}

bool VOXA_RRboxLoader::poll(std::int32_t* error) {
    if (m_reading) {
        if (!m_file.isFinished())
            return false;
        const bool done = m_file.state() == RFile::STATE_DONE && m_file.errorCode() == 0;
        const std::int32_t fileError = m_file.errorCode();
        m_file.close();
        m_reading = false;
        RRef<RMemBlock> bytes = std::move(m_readBlock);
        if (done)
            adoptData(std::move(bytes));
        else
            m_error = fileError != 0 ? fileError : FILE_ERROR_OTHER;
    }
    if (error)
        *error = m_error;
    return true;
}
