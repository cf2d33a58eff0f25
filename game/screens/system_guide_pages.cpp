// Reading a system-guide document into its page lists.
#include "game/screens/system_guide_pages.h"

#include "engine/core/file_system.h"
#include "engine/core/value_document.h"
#include "game/app/system_guide_tables.h"

namespace {

constexpr std::u16string_view PAGE_LIST_KEY = u"systemGuide";
constexpr std::u16string_view PICTURE_KEY = u"guideimage";
constexpr std::u16string_view TEXT_KEY = u"guidetext";

// The member under key, read in place from an ordinary table; a packed table's member is made
// into spare. Null for a missing key.
const RVariant* pageMember(const RVariant& page, std::u16string_view key, RVariant& spare) {
    if (!page.isPacked())
        return page.storedMember(key);
    spare = page.get(key);
    return &spare;
}

// The text a list entry views for value: a string as it stands, the text form of any other
// scalar, nothing for a container (its text form would be its storage address) or for no value
// (which would read "null"). A string the document stores is viewed there; others are held.
std::u16string_view pageText(const RVariant* value, bool stored, GuidePageStore& store) {
    if (!value || !*value || value->isArray() || value->isTable() || value->isBinary())
        return {};
    if (value->isString() && stored)
        return value->stringView();
    store.held.push_back(value->isString() ? *value : RVariant(value->toString()));
    return store.held.back().stringView();
}

} // namespace

GuidePages guidePagesOfDocument(RVariant document) {
    GuidePages pages;
    if (!document || !document.isTable())
        return pages;
    const RVariant list = document.get(PAGE_LIST_KEY);
    if (!list.isArray())
        return pages;
    pages.store.document = std::move(document);
    const std::uint32_t count = list.arraySize();
    pages.pictures.reserve(count);
    pages.texts.reserve(count);
    RVariant packedPage, spare;
    for (std::uint32_t i = 0; i < count; ++i) {
        const RVariant* page = list.storedElement(i);
        if (!page) {
            packedPage = list.elementAt(i);
            page = &packedPage;
        }
        if (!page->isTable())
            continue;
        const bool stored = !page->isPacked();
        const RVariant* picture = pageMember(*page, PICTURE_KEY, spare);
        pages.pictures.push_back(picture && picture->isString()
                                     ? pageText(picture, stored, pages.store)
                                     : std::u16string_view());
        pages.texts.push_back(pageText(pageMember(*page, TEXT_KEY, spare), stored, pages.store));
    }
    return pages;
}

GuidePages readGuideTopicPages(std::int32_t topic, const RRef<RMemBlock>& archive) {
    const std::u16string_view path = guideTopicDocument(topic);
    if (path.empty())
        return {};
    if (archive)
        return guidePagesOfDocument(loadValueDocument(path, FILE_MODE_READ_DATA, archive));
    std::u16string plainPath(GUIDE_PLAIN_FOLDER);
    plainPath.append(path);
    return guidePagesOfDocument(loadValueDocument(plainPath, FILE_MODE_READ_DATA));
}

bool isGuidePictureNameSafe(std::u16string_view name) {
    if (name.empty())
        return false;
    for (char16_t unit : name)
        if (unit == u'/' || unit == u'\\' || unit == 0)
            return false;
    return name.find(u"..") == std::u16string_view::npos;
}
