/*
 * Fills a test's data root with generated UI sheets, then rendered fonts, each as a document or
 * font file plus its page.
 */
#include "tests/support/ui/generated_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/content/content_fonts.h"
#include "tools/content/ui_sheet_content.h"

void putGeneratedSheetsAndFonts(SheetDataRoot& into) {
    for (const UiSheetContent& sheet : uiSheetContents()) {
        into.put(sheet.sheetPath, makeUiSheetDocument(sheet));
        into.put(sheet.pagePath, makeUiSheetPage(sheet));
    }
    for (const ContentFont& font : contentFonts()) {
        BitmapFontFiles files;
        std::ostringstream err;
        // The assertion returns from this function only; files put before the failing font stay in
        // the root.
        ASSERT_TRUE(renderContentFont(font, CONTENT_FONT_SOURCE, files, err)) << err.str();
        into.put(font.fontPath, std::string(files.fontFile.begin(), files.fontFile.end()));
        into.put(font.pagePath, files.page);
    }
}
