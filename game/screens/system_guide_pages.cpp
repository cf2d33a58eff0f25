// Reading a system-guide document into its page lists.
#include "game/screens/system_guide_pages.h"

#include "engine/core/file_system.h"
#include "engine/core/value_document.h"
#include "game/app/system_guide_tables.h"

namespace {

// A text for every scalar (a string is shared as it stands); a container's text form would be
// its storage address, and a page without a text would read "null".
RVariant pageText(RVariant&& value) {
    if (!value)
        return RVariant();
    if (value.isString())
        return std::move(value);
    if (value.isArray() || value.isTable() || value.isBinary())
        return RVariant();
    return RVariant(value.toString());
}

} // namespace

GuidePages guidePagesOfDocument(const RVariant& document) {
    GuidePages pages;
    if (!document || !document.isTable())
        return pages;
    const RVariant list = document.get(u"systemGuide");
    if (!list.isArray())
        return pages;
    const std::uint32_t count = list.arraySize();
    pages.pictures.reserve(count);
    pages.texts.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const RVariant page = list.elementAt(i);
        if (!page.isTable())
            continue;
        RVariant picture = page.get(u"guideimage");
        pages.pictures.push_back(picture.isString() ? std::move(picture) : RVariant());
        pages.texts.push_back(pageText(page.get(u"guidetext")));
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
