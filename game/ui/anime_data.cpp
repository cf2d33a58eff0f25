// Sprite sheets: loading, the texture list and the queries over both forms.
#include "game/ui/anime_data.h"

#include <algorithm>
#include <utility>

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/core/path.h"
#include "engine/render/texture_loader.h"

namespace {

constexpr std::uint32_t SHEET_FILE_ALIGNMENT = 4;
constexpr std::uint16_t MAX_COUNT = 0xFFFF;

// Saturates where a plain cast would wrap: 65536 entries are reported as 65535, not as 0.
std::uint16_t countOf(std::size_t size) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(size, MAX_COUNT));
}

RRef<RTexture> loadSheetTexture(const std::u16string& path) {
    return loadTexture(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA);
}

} // namespace

// Being noexcept, this lets a null from heapAlloc become the result of the new expression, and the
// constructor is then not run.
void* LAnimeData::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void LAnimeData::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

LAnimeData::LAnimeData() = default;
LAnimeData::~LAnimeData() = default;

bool LAnimeData::load(std::u16string_view path, const RRef<RMemBlock>& block) {
    clear();
    // Set before reading, because the readers need the path for their error boxes and for finding
    // a picture beside the sheet.
    m_path.assign(path);
    RRef<RMemBlock> bytes = block;
    if (!bytes)
        bytes = loadFileToMemBlock(path, MAIN_HEAP_ID, SHEET_FILE_ALIGNMENT, FILE_MODE_SOURCE_BASE,
                                   nullptr, nullptr);
    bool read = false;
    if (bytes) {
        const std::u16string extension = lowerFileExtension(path);
        read =
            extension == u".rson" || extension == u".json" ? readDocument(bytes) : readText(bytes);
    }
    // A reader can fail after it has already stored lists or rows, so this second clear drops the
    // partial content together with the path.
    if (!read) {
        clear();
        return false;
    }
    m_loaded = 1;
    return true;
}

bool LAnimeData::loadTextures() {
    ++m_revision;
    const std::uint16_t count = textureCount();
    m_textures.assign(count, nullptr);
    const std::u16string folder = directoryOf(m_path);
    // A null document marks the text form; the queries below use the same test to choose their
    // source.
    const bool textForm = m_document.isNull();
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::u16string name = texturePath(i);
        RRef<RTexture> texture = loadSheetTexture(folder + u"/" + name);
        if (!texture && textForm)
            texture = loadSheetTexture(folder + u"/" + fileStem(name) + u".rtx");
        // A failed load is stored as null rather than skipped, so index i here still belongs to
        // texture name i.
        m_textures[i] = std::move(texture);
    }
    return true;
}

void LAnimeData::clear() {
    // Counts on instead of restarting at 0, so a user comparing a remembered revision notices that
    // the content has gone.
    ++m_revision;
    m_loaded = 0;
    m_path.clear();
    m_textures.clear();
    m_document.clear();
    m_animeList.clear();
    m_animeNameToIndexTable.clear();
    m_texurePathList.clear();
    m_textRows.clear();
    m_patternNames.clear();
    m_textureNames.clear();
}

std::uint16_t LAnimeData::textureCount() const {
    if (!m_document.isNull())
        return countOf(m_texurePathList.arraySize());
    return countOf(m_textureNames.size());
}

RRef<RTexture> LAnimeData::texture(std::int32_t index) const {
    // Checked against the loaded list, not textureCount: the names exist after load, but this list
    // stays empty until loadTextures or setTexture fills it.
    if (index < 0 || static_cast<std::size_t>(index) >= m_textures.size())
        return nullptr;
    return m_textures[static_cast<std::size_t>(index)];
}

std::u16string LAnimeData::texturePath(std::int32_t index) const {
    if (index < 0 || index >= textureCount())
        return {};
    if (!m_document.isNull())
        return m_texurePathList.elementAt(index).toString();
    return m_textureNames[static_cast<std::size_t>(index)];
}

// The first of several equal names wins. With at most 65535 names the highest index is 65534, so a
// real index cannot be mistaken for NO_TEXTURE.
std::uint16_t LAnimeData::textureIndexOf(std::u16string_view name) const {
    const std::uint16_t count = textureCount();
    for (std::uint16_t i = 0; i < count; ++i)
        if (texturePath(i) == name)
            return i;
    return NO_TEXTURE;
}

std::uint32_t LAnimeData::rowCount() const {
    if (!m_document.isNull())
        return m_animeList.arraySize();
    return static_cast<std::uint32_t>(m_textRows.size());
}

RVariant LAnimeData::frameList(std::int32_t row) const {
    if (row < 0)
        return {};
    return m_animeList.get(row).get(u"frameList");
}

std::uint16_t LAnimeData::frameCount(std::int32_t row) const {
    if (!m_document.isNull())
        return countOf(frameList(row).arraySize());
    if (row < 0 || static_cast<std::size_t>(row) >= m_textRows.size())
        return 0;
    return countOf(m_textRows[static_cast<std::size_t>(row)].size());
}

// A document frame is [x, y, width, height] on texture 0 with delay 1, or
// [texture, x, y, width, height, delay]; each value goes through toInt and keeps its low 16 bits.
bool LAnimeData::getFrame(std::int32_t row, std::int32_t index, LAnimeFrame& out) const {
    if (index < 0)
        return false;
    if (m_document.isNull()) {
        if (row < 0 || static_cast<std::size_t>(row) >= m_textRows.size())
            return false;
        const std::vector<LAnimeFrame>& frames = m_textRows[static_cast<std::size_t>(row)];
        if (static_cast<std::size_t>(index) >= frames.size())
            return false;
        out = frames[static_cast<std::size_t>(index)];
        return true;
    }
    const RVariant frame = frameList(row).get(index);
    const std::uint32_t size = frame.arraySize();
    // Tested before anything is written to out, which keeps the caller's frame whole on failure.
    if (!frame.isArray() || (size != 4 && size != 6))
        return false;
    const auto value = [&frame](std::int64_t i) { return frame.elementAt(i).toInt(); };
    // Start of the rectangle within the array. [3, 10, 20, 64, 32, 5] starts at 1: texture 3,
    // position 10,20, size 64x32, delay 5. [10, 20, 64, 32] starts at 0 and gives the same
    // rectangle on texture 0 with delay 1.
    const int first = size == 6 ? 1 : 0;
    out.textureIndex = size == 6 ? static_cast<std::uint16_t>(value(0)) : 0;
    out.x = static_cast<std::uint16_t>(value(first));
    out.y = static_cast<std::uint16_t>(value(first + 1));
    // Sizes are signed, unlike the position: 40000 is kept as an x but turns into -25536 as a
    // width.
    out.width = static_cast<std::int16_t>(value(first + 2));
    out.height = static_cast<std::int16_t>(value(first + 3));
    out.delay = size == 6 ? static_cast<std::uint16_t>(value(5)) : 1;
    return true;
}

void LAnimeData::setTexture(std::int32_t index, RRef<RTexture> texture) {
    if (index < 0 || index >= textureCount())
        return;
    // Without a prior loadTextures the list is still shorter than the names; growing it adds null
    // entries and keeps those already there.
    if (m_textures.size() < textureCount())
        m_textures.resize(textureCount());
    m_textures[static_cast<std::size_t>(index)] = std::move(texture);
    ++m_revision;
}

RRef<LAnimeData> createAnimeData() {
    return RRef<LAnimeData>(new LAnimeData);
}
