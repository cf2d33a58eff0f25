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

// One entry per page in each list. The entries share the document's own string values (a copy
// is a share, not a text copy), so building the lists copies no text; a "guidetext" that is no
// string holds its text form. Read an entry through stringView(): "" for a null entry.
struct GuidePages {
    std::vector<RVariant> pictures; // the picture name; null for none
    std::vector<RVariant> texts;
    std::size_t count() const { return texts.size(); }
};

// Where a topic's document is read from without a script archive: this folder followed by the
// topic's path.
constexpr std::u16string_view GUIDE_PLAIN_FOLDER = u"/script_tat/en";
// The folder of the page pictures; a picture name becomes part of a path under it.
constexpr std::u16string_view GUIDE_PICTURE_FORMAT = u"/spec_win/ui/systemGuide/screen/%ls";

// The pages of a parsed document, in array order. A root that is no table, a "systemGuide" that
// is missing or no array, and elements that are no tables add nothing.
GuidePages guidePagesOfDocument(const RVariant& document);
// The topic's document (guideTopicDocument) from the archive when one is given, else from the
// file system under GUIDE_PLAIN_FOLDER; no pages when it cannot be read or parsed, or for a
// topic outside 0..14.
GuidePages readGuideTopicPages(std::int32_t topic, const RRef<RMemBlock>& archive);
// True for a picture name that stays inside the picture folder: no '/', no '\\', no "..", no
// NUL, not empty.
bool isGuidePictureNameSafe(std::u16string_view name);
