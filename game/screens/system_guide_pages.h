// The pages of a system-guide topic, read from its document: the root table's "systemGuide"
// array, each element a table with an optional picture name ("guideimage", a string) and a text
// ("guidetext", any scalar in its text form). Anything else in the document makes no page, so a
// damaged or missing document is a topic without pages, never a fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"

// What the page lists read: the parsed document, and the values that had to be held on their
// own (the text form of a "guidetext" that is no string, and strings read from a packed
// document, which each read decodes afresh). Moving it keeps every text where it is.
struct GuidePageStore {
    RVariant document;
    std::vector<RVariant> held;
};

// One entry per page in each list, viewing text that store keeps: building the lists copies no
// text and takes no share of the document's strings, so dropping the topic is one release of
// its document. A page without a picture has an empty name.
struct GuidePages {
    GuidePageStore store;
    std::vector<std::u16string_view> pictures;
    std::vector<std::u16string_view> texts;
    std::size_t count() const { return texts.size(); }
};

// Where a topic's document is read from without a script archive: this folder followed by the
// topic's path.
constexpr std::u16string_view GUIDE_PLAIN_FOLDER = u"/script_tat/en";
// The folder of the page pictures; a picture name becomes part of a path under it.
constexpr std::u16string_view GUIDE_PICTURE_FORMAT = u"/spec_win/ui/systemGuide/screen/%ls";

// The pages of a parsed document, in array order; the document is kept in the store. A root
// that is no table, a "systemGuide" that is missing or no array, and elements that are no tables
// add nothing.
GuidePages guidePagesOfDocument(RVariant document);
// The topic's document (guideTopicDocument) from the archive when one is given, else from the
// file system under GUIDE_PLAIN_FOLDER; no pages when it cannot be read or parsed, or for a
// topic outside 0..14.
GuidePages readGuideTopicPages(std::int32_t topic, const RRef<RMemBlock>& archive);
// True for a picture name that stays inside the picture folder: no '/', no '\\', no "..", no
// NUL, not empty.
bool isGuidePictureNameSafe(std::u16string_view name);
