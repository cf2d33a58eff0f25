#include "tests/support/ui/ss_files.h"

#include <sstream>
#include <type_traits>
#include <utility>

#include "tools/writers/anime_sheet_writer.h"

RRef<RMemBlock> ssFileBytes(const ss_writer::File& file) {
    ss_writer::Written written = ss_writer::writeSsData(file);
    // A refused file is reported with the writer's own error text, and the null bytes are still
    // returned, so callers go on after the failure.
    EXPECT_TRUE(written.bytes) << written.error;
    return std::move(written.bytes);
}

// Each row gets the same frames, one per key. With pageOfKey {1, 0} and pages of 64 x 64 and 32 x
// 32, frame 0 is the 32 x 32 rectangle of page 1 and frame 1 the 64 x 64 one of page 0. Each value
// in pageOfKey must be a valid index into pages, as it is not checked here.
RRef<LAnimeData> makeKeySheet(std::int32_t rows, const std::vector<std::int32_t>& pageOfKey,
                              const std::vector<RRef<RTexture>>& pages) {
    anime_sheet::SheetDocument document;
    std::vector<std::u16string> names;
    // The index becomes a single character, so indices 0 to 9 give "page0.png" to "page9.png".
    for (std::size_t p = 0; p < pages.size(); ++p)
        names.push_back(u"page" + std::u16string(1, static_cast<char16_t>(u'0' + p)) + u".png");
    document.texturePaths = names;
    for (std::int32_t r = 0; r < rows; ++r) {
        anime_sheet::DocumentRow row;
        for (const std::int32_t page : pageOfKey) {
            const RRef<RTexture>& texture = pages[static_cast<std::size_t>(page)];
            // A null page is allowed and gives its frames an empty 0 x 0 rectangle.
            const auto width = static_cast<std::int32_t>(texture ? texture->imageWidthF() : 0.0f);
            const auto height = static_cast<std::int32_t>(texture ? texture->imageHeightF() : 0.0f);
            row.frames.push_back({page, 0, 0, width, height, 0});
        }
        document.rows.push_back(std::move(row));
    }
    RRef<LAnimeData> sheet = createAnimeData();
    EXPECT_TRUE(sheet->load(u"/memory/parts.json",
                            anime_sheet::writeSheetDocument(document, DocumentForm::jsonText)));
    // The textures are set by index after the load, in the same order as the document's texture
    // paths, so a frame's page number picks the matching texture.
    for (std::size_t p = 0; p < pages.size(); ++p)
        sheet->setTexture(static_cast<std::int32_t>(p), pages[p]);
    return sheet;
}

// The initialiser installs the new source and keeps the old one in a single step; the body then
// drops entries left by earlier code. Entries must therefore be filled in after construction.
SsEntries::SsEntries() : m_previous(setSsDataSource(&SsEntries::read)) {
    entries.clear();
}

SsEntries::~SsEntries() {
    // The old source goes back before the blocks are released, so the layer is no longer pointed
    // at this map when it empties. Nested instances would share the one map.
    setSsDataSource(m_previous);
    entries.clear();
}

RRef<RMemBlock> SsEntries::read(std::int32_t tableIndex) {
    const auto found = entries.find(tableIndex);
    return found == entries.end() ? nullptr : found->second;
}

// Lines are collected from here on, starting from an empty list; the list is emptied again on
// destruction, so a test must read it while the object lives.
SsLogLines::SsLogLines() : m_previous(setSsLayerLog(&SsLogLines::append)) {
    lines.clear();
}

SsLogLines::~SsLogLines() {
    setSsLayerLog(m_previous);
    lines.clear();
}

namespace {

// Compares one field and, on a mismatch, writes the place, the field and both values to the
// stream. The result lets callers chain checks with && or stop at the first false.
template <class A, class B>
bool same(std::ostringstream& fault, const std::string& where, const char* field, const A& read,
          const B& written) {
    bool equal;
    // Integers of different signedness are compared by value: a plain == would convert -1 to
    // unsigned and call it equal to 4294967295. Bools take the other branch because std::cmp_equal
    // does not accept them.
    if constexpr (std::is_integral_v<A> && std::is_integral_v<B> && !std::is_same_v<A, bool> &&
                  !std::is_same_v<B, bool>)
        equal = std::cmp_equal(read, written);
    else
        equal = read == written;
    if (equal)
        return true;
    fault << where << ": " << field << " reads " << read << ", written " << written;
    return false;
}

// The && chain ends at the first differing field, so at most one fault is written. Optional fields
// that the description leaves unset are expected to read back as 0.
bool sameRecord(std::ostringstream& fault, const std::string& where, const SsDrawRecord& r,
                const ss_writer::DrawRecord& w) {
    return same(fault, where, "flags", r.flags, ss_writer::recordFlags(w)) &&
           same(fault, where, "part", r.part, w.part) &&
           same(fault, where, "cell x", r.cellX, w.cellX) &&
           same(fault, where, "cell y", r.cellY, w.cellY) &&
           same(fault, where, "cell width", r.cellWidth, w.cellWidth) &&
           same(fault, where, "cell height", r.cellHeight, w.cellHeight) &&
           same(fault, where, "x", r.x, w.x) && same(fault, where, "y", r.y, w.y) &&
           same(fault, where, "pivot x", r.pivotX, w.pivotX.value_or(0)) &&
           same(fault, where, "pivot y", r.pivotY, w.pivotY.value_or(0)) &&
           same(fault, where, "rotation", r.rotation, w.rotation) &&
           same(fault, where, "scale x", r.scaleX, w.scaleX) &&
           same(fault, where, "scale y", r.scaleY, w.scaleY) &&
           same(fault, where, "alpha", r.alpha, w.alpha) &&
           same(fault, where, "colour mode", r.colourMode, w.colourMode.value_or(0)) &&
           same(fault, where, "colour", r.colour, w.colour.value_or(0));
}

bool sameAnimation(std::ostringstream& fault, const SsDataFile& read, std::size_t a,
                   const ss_writer::Animation& w) {
    const std::string where = "animation " + std::to_string(a);
    const SsAnimationInfo info = read.animation(static_cast<std::int32_t>(a));
    // The counts are compared before any element is read, which keeps the loops below within both
    // the file and the description.
    if (!same(fault, where, "frames per second", info.framesPerSecond, w.framesPerSecond) ||
        !same(fault, where, "part count", info.partCount, w.parts.size()) ||
        !same(fault, where, "frame count", info.frameCount(), w.frames.size()))
        return false;
    for (std::size_t p = 0; p < w.parts.size(); ++p) {
        const SsPartInfo part = read.part(info, static_cast<std::int32_t>(p));
        const std::string at = where + " part " + std::to_string(p);
        // The stored hidden value is reduced to a bool first, so any nonzero value matches a
        // hidden part.
        if (!same(fault, at, "name", std::string(part.name), w.parts[p].name) ||
            !same(fault, at, "picture key", part.pictureKey, w.parts[p].pictureKey) ||
            !same(fault, at, "hidden", part.hidden != 0, w.parts[p].hidden) ||
            !same(fault, at, "colour mode", part.colourMode, w.parts[p].colourMode))
            return false;
    }
    for (std::size_t f = 0; f < w.frames.size(); ++f) {
        const SsFrameInfo frame = read.frame(info, static_cast<std::int32_t>(f));
        const std::vector<ss_writer::DrawRecord>& records = w.frames[f].records;
        const std::string at = where + " frame " + std::to_string(f);
        // An entry count that differs ends the check here, before the loop indexes entries by the
        // description's length.
        if (!same(fault, at, "entry count", frame.entryCount, records.size()))
            return false;
        for (std::size_t k = 0; k < records.size(); ++k) {
            // A record is reached in two steps: the frame and k give a draw entry, and the entry
            // gives the record.
            const SsDrawRecord record =
                read.record(read.drawEntry(frame, static_cast<std::int32_t>(k)));
            if (!sameRecord(fault, at + " entry " + std::to_string(k), record, records[k]))
                return false;
        }
    }
    return true;
}

} // namespace

::testing::AssertionResult readsBackAs(const SsDataFile& read, const ss_writer::File& written) {
    // Nothing else is read from a file that failed its own checks.
    if (!read.valid())
        return ::testing::AssertionFailure() << "the file did not pass its checks";
    std::ostringstream fault;
    if (!same(fault, "file", "animation count", read.animationCount(), written.animations.size()))
        return ::testing::AssertionFailure() << fault.str();
    for (std::size_t a = 0; a < written.animations.size(); ++a)
        if (!sameAnimation(fault, read, a, written.animations[a]))
            return ::testing::AssertionFailure() << fault.str();
    return ::testing::AssertionSuccess();
}
