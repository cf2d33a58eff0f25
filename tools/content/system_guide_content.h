// The system guide's generated content: the 25 pictures of the guide's table (the decoration
// pieces and the topic headings), the page icon's eight 32 x 64 cells, a few page pictures under
// "/spec_win/ui/systemGuide/screen/", and the fifteen topic documents (two to four pages each,
// some with a picture) for each language's script archive and for the plain folder
// "/script_tat/en". The page picture colours are public so that the flow tests find them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"
#include "tools/content/content_files.h"
#include "tools/writers/anime_sheet_writer.h"
#include "tools/writers/memfs_writer.h"

constexpr std::int32_t GUIDE_SCREEN_PICTURE_WIDTH = 320;
constexpr std::int32_t GUIDE_SCREEN_PICTURE_HEIGHT = 180;
constexpr std::int32_t GUIDE_SCREEN_PICTURE_COUNT = 3;
// Page picture n's virtual path ("/spec_win/ui/systemGuide/screen/guide_shot_<n>.rtex") and the
// fill inside its outline.
std::u16string guideScreenPicturePath(std::int32_t n);
std::uint32_t guideScreenPictureColour(std::int32_t n);

// The document tree of topic 0..14: {"systemGuide": [{"guideimage"?, "guidetext"}, ...]}.
RVariant guideTopicDocumentTree(std::int32_t topic);
// Every page text of every topic, for the fonts.
std::vector<std::u16string> guideTopicTexts();
// The topic documents as archive entries under their table paths.
void appendGuideDocumentEntries(std::vector<MemfsEntry>& entries);
// The pictures, the page icon and the documents under "/script_tat/en".
void appendSystemGuideFiles(std::vector<ContentFile>& files);
