// The system guide's generated pictures and topic documents.
#include "tools/content/system_guide_content.h"

#include <string_view>
#include <utility>

#include "engine/core/format.h"
#include "game/app/system_guide_tables.h"
#include "game/screens/system_guide_pages.h"
#include "tools/content/hud_content.h"
#include "tools/writers/document_writer.h"

// A namespace of its own: the generator's sources are built together.
namespace guide_content {

using anime_sheet::PageCell;
using anime_sheet::rgba;

// Indexed by page picture number; guideScreenPictureColour hands out the same values, so the drawn
// fill and the reported colour cannot drift apart.
constexpr std::uint32_t SCREEN_COLOURS[GUIDE_SCREEN_PICTURE_COUNT] = {
    rgba(200, 120, 40), rgba(60, 170, 120), rgba(150, 70, 190)};

// The size of each of the 25 table pictures: the ten pieces, then the headings.
constexpr std::pair<std::int32_t, std::int32_t> PIECE_SIZES[GUIDE_FRAME_PIECE_COUNT] = {
    {768, 24},  {64, 64},  {1230, 680}, {240, 32},  {16, 16},
    {224, 480}, {24, 680}, {660, 380},  {940, 200}, {120, 160},
};
constexpr std::int32_t HEADING_WIDTH = 480;
constexpr std::int32_t HEADING_HEIGHT = 48;

struct TopicPlan {
    std::int32_t pages;
    std::int32_t pictureEvery; // page p has a picture when p % pictureEvery == 0; 0 never
};

// Gives each table record a colour of its own. The casts need sums below 256: the last of the 25
// records, 24, gives (232, 180, 206), while red would wrap from record 27 on.
std::uint32_t pieceColour(std::int32_t record) {
    return rgba(static_cast<std::uint8_t>(40 + record * 8),
                static_cast<std::uint8_t>(60 + record * 5),
                static_cast<std::uint8_t>(110 + record * 4));
}

// Builds the list once, on the first call, and returns the same object afterwards. The order is a
// contract with the index templates below: the table records first, then the page icon, then the
// page pictures. PICTURE_COUNT must equal the number of entries added here.
const HudPictureList& pictureList() {
    static const HudPictureList list = [] {
        HudPictureList all;
        for (std::int32_t record = 0; record < GUIDE_IMAGE_COUNT; ++record) {
            const bool piece = record < GUIDE_FRAME_PIECE_COUNT;
            // The test on piece also guards the array: PIECE_SIZES has entries for the pieces
            // alone, so a heading's record must not index it.
            const std::int32_t width = piece ? PIECE_SIZES[record].first : HEADING_WIDTH;
            const std::int32_t height = piece ? PIECE_SIZES[record].second : HEADING_HEIGHT;
            all.add(std::u16string(guideImage(record).path), width, height,
                    {{0, 0, width, height, pieceColour(record), rgba(220, 220, 230)}});
        }
        std::vector<PageCell> cells;
        // Red climbs by 24 per cell, from 60 to 228, so that the eight frames can be told apart.
        for (std::int32_t cell = 0; cell < 8; ++cell)
            cells.push_back({cell * 32, 0, 32, 64,
                             rgba(static_cast<std::uint8_t>(60 + cell * 24), 200, 240),
                             rgba(250, 250, 250)});
        all.add(u"/spec_win/adv/parts/pageicon.rtex", 256, 64, std::move(cells));
        for (std::int32_t n = 0; n < GUIDE_SCREEN_PICTURE_COUNT; ++n)
            all.add(guideScreenPicturePath(n), GUIDE_SCREEN_PICTURE_WIDTH,
                    GUIDE_SCREEN_PICTURE_HEIGHT,
                    {{0, 0, GUIDE_SCREEN_PICTURE_WIDTH, GUIDE_SCREEN_PICTURE_HEIGHT,
                      SCREEN_COLOURS[n], rgba(250, 250, 250)}});
        return all;
    }();
    return list;
}

// The file list takes makers without arguments, so the picture's index is fixed as a template
// parameter and each index gets its own function.
template <std::size_t N> RRef<RMemBlock> makePictureAt() {
    return makeHudPicture(pictureList().pictures[N]);
}
template <std::size_t... N>
void appendPictures(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    (files.push_back({pictureList().pictures[N].path, &makePictureAt<N>}), ...);
}
// The 1 is the page icon, which sits between the table pictures and the page pictures.
constexpr std::size_t PICTURE_COUNT = GUIDE_IMAGE_COUNT + 1 + GUIDE_SCREEN_PICTURE_COUNT;

// Topics have 2 to 4 pages. Even topics have a picture on every second page, odd multiples of 3 on
// every page, and other odd topics none. Topic 2 has 4 pages with pictures on 0 and 2; topic 3 has
// 2 pages, both with one; topic 1 has 3 pages without.
TopicPlan planOf(std::int32_t topic) {
    return {2 + topic % 3, topic % 2 == 0 ? 2 : (topic % 3 == 0 ? 1 : 0)};
}

// Counts from zero but prints from one. Documents and guideTopicTexts both take their text from
// here, so the texts collected for the fonts match what the pages say.
std::u16string pageTextOf(std::int32_t topic, std::int32_t page) {
    return formatString(u"Topic %d, page %d.\nPress the confirm button to read on.", topic + 1,
                        page + 1);
}

RRef<RMemBlock> documentOf(std::int32_t topic) {
    return encodeDocument(guideTopicDocumentTree(topic), DocumentForm::jsonText);
}

template <std::size_t N> RRef<RMemBlock> makeDocumentAt() {
    return documentOf(static_cast<std::int32_t>(N));
}
template <std::size_t... N>
void appendDocuments(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    // Static, so that the c_str() pointers given to the file list stay valid after this function
    // returns; the vector is not changed once built.
    static const std::vector<std::u16string> paths = [] {
        std::vector<std::u16string> all;
        for (std::int32_t topic = 0; topic < GUIDE_TOPIC_COUNT; ++topic)
            all.push_back(std::u16string(GUIDE_PLAIN_FOLDER) +
                          std::u16string(guideTopicDocument(topic)));
        return all;
    }();
    (files.push_back({paths[N].c_str(), &makeDocumentAt<N>}), ...);
}

} // namespace guide_content

using namespace guide_content;

std::u16string guideScreenPicturePath(std::int32_t n) {
    return formatString(u"/spec_win/ui/systemGuide/screen/guide_shot_%d.rtex", n);
}

// Returns 0 for a number outside the table instead of reading past it.
std::uint32_t guideScreenPictureColour(std::int32_t n) {
    return n >= 0 && n < GUIDE_SCREEN_PICTURE_COUNT ? SCREEN_COLOURS[n] : 0;
}

// Picture names alternate between the file's own name and a ".png" name that the screen
// resolves to the ".rtex" beside it.
RVariant guideTopicDocumentTree(std::int32_t topic) {
    const TopicPlan plan = planOf(topic);
    RVariant pages;
    pages.setEmptyArray();
    for (std::int32_t page = 0; page < plan.pages; ++page) {
        RVariant entry;
        entry.setEmptyTable();
        // The test for zero must come first, since a remainder by 0 is undefined.
        if (plan.pictureEvery > 0 && page % plan.pictureEvery == 0) {
            // Topic 3 shows both name forms: page 0 has the odd sum 3 and gets guide_shot_0.png,
            // page 1 has the sum 4 and gets guide_shot_1.rtex. In even topics the pictured pages
            // are even too, so their names all end in ".rtex".
            const std::int32_t n = (topic + page) % GUIDE_SCREEN_PICTURE_COUNT;
            entry.set(
                u"guideimage",
                RVariant(formatString(
                    (topic + page) % 2 == 0 ? u"guide_shot_%d.rtex" : u"guide_shot_%d.png", n)));
        }
        // Every page has a text, while a page without a picture lacks the guideimage key
        // altogether.
        entry.set(u"guidetext", RVariant(pageTextOf(topic, page)));
        pages.append(std::move(entry));
    }
    RVariant root;
    root.setEmptyTable();
    root.set(u"systemGuide", pages);
    return root;
}

std::vector<std::u16string> guideTopicTexts() {
    std::vector<std::u16string> texts;
    for (std::int32_t topic = 0; topic < GUIDE_TOPIC_COUNT; ++topic)
        for (std::int32_t page = 0; page < planOf(topic).pages; ++page)
            texts.push_back(pageTextOf(topic, page));
    return texts;
}

// Encodes the documents right here, unlike the file list, which is given makers. The paths are the
// table's own, without GUIDE_PLAIN_FOLDER in front.
void appendGuideDocumentEntries(std::vector<MemfsEntry>& entries) {
    for (std::int32_t topic = 0; topic < GUIDE_TOPIC_COUNT; ++topic)
        entries.push_back({std::u16string(guideTopicDocument(topic)), documentOf(topic)});
}

void appendSystemGuideFiles(std::vector<ContentFile>& files) {
    appendPictures(files, std::make_index_sequence<PICTURE_COUNT>());
    appendDocuments(files, std::make_index_sequence<GUIDE_TOPIC_COUNT>());
}
