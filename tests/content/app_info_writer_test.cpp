// The application info document in both forms, parsed back through the engine's document
// loader to the three values it was made from.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/rson.h"
#include "tests/content/content_test_support.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"
#include "tools/writers/app_info_writer.h"

namespace {

using namespace content_test;

// Six cases times two forms give twelve round trips. The trace in the inner loop names the case
// and form of a failure.
TEST(AppInfoWriter, BothFormsParseBackToTheThreeValues) {
    // Declared first so that it is destroyed last, after every block the test takes has been
    // released.
    SmallHeaps heaps;
    struct Case {
        const char* name;
        AppInfo info;
    } cases[] = {
        {"today's values", {u"0.1.0", u"0.1.0", 1}},
        {"empty texts, id 0", {u"", u"", 0}},
        {"text beyond ASCII", {u"2.0 \u03b2 \u5f0f", u"1.4.7-rc", -1}},
        {"largest id", {u"9.9.9", u"9.9", std::numeric_limits<std::int32_t>::max()}},
        {"smallest id", {u"1", u"2", std::numeric_limits<std::int32_t>::min()}},
        {"id past the small-integer tags", {u"0.1.0", u"0.1.0", 5}},
    };
    for (const Case& c : cases) {
        for (DocumentForm form : {DocumentForm::rson, DocumentForm::jsonText}) {
            const bool rson = form == DocumentForm::rson;
            SCOPED_TRACE(std::string(c.name) + (rson ? " as RSON" : " as JSON"));
            const RRef<RMemBlock> block = writeAppInfoDocument(c.info, form);
            // A fatal check, since the next line dereferences the block; a null one ends the whole
            // test, later cases included.
            ASSERT_TRUE(block);
            // The round trip alone would still pass if the writer ignored the form and wrote the
            // same one twice, so the bytes themselves are tested: an RSON image for rson, none for
            // jsonText.
            EXPECT_EQ(isRsonImage(block->data(), block->size()), rson);
            const ParsedAppInfo back = parseAppInfo(bytesOf(block));
            ASSERT_TRUE(back.parsed);
            EXPECT_EQ(narrow(back.info.version), narrow(c.info.version));
            EXPECT_EQ(narrow(back.info.kqlibVersion), narrow(c.info.kqlibVersion));
            EXPECT_EQ(back.info.netPlayVersionId, c.info.netPlayVersionId);
        }
    }
}

// The RSON form is the one the engine's document saver writes, so a document rewritten by the
// program or by kqtool keeps its bytes.
TEST(AppInfoWriter, RsonFormIsTheDocumentSaversForm) {
    SmallHeaps heaps;
    const AppInfo info{u"0.1.0", u"0.1.0", 1};
    const RRef<RMemBlock> block = writeAppInfoDocument(info, DocumentForm::rson);
    ASSERT_TRUE(block);
    EXPECT_EQ(rsonStringEncoding(block), TEXT_ENCODING_UTF16LE);
    // Compares whole documents byte for byte, which catches a different layout that would still
    // parse to equal values.
    EXPECT_EQ(bytesOf(block), bytesOf(encodeValueDocument(appInfoTree(info), false)));
    const std::string json = bytesOf(writeAppInfoDocument(info, DocumentForm::jsonText));
    // For a text shorter than three bytes substr returns what there is, so the comparison fails
    // instead of throwing.
    EXPECT_EQ(json.substr(0, 3), "\xEF\xBB\xBF") << "JSON text starts with its UTF-8 mark";
    // The quotes are part of the search, so a longer key that merely contains this name does not
    // match.
    EXPECT_NE(json.find("\"version_kqlib\""), std::string::npos) << json;
}

// A default-constructed RVariant stands for the null tree; both forms must answer a null block,
// not an empty document.
TEST(AppInfoWriter, NullTreeEncodesToNothing) {
    SmallHeaps heaps;
    EXPECT_FALSE(encodeDocument(RVariant(), DocumentForm::rson));
    EXPECT_FALSE(encodeDocument(RVariant(), DocumentForm::jsonText));
}

} // namespace
