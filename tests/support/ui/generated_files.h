// The generated content the text render tests draw with, put into a test's data root: every UI
// sprite sheet with its page (the picture glyphs of fonts 0 and 4 among them) and every content
// font with its page.
#pragma once

#include "tests/support/ui/sheet_files.h"

// Call under ASSERT_NO_FATAL_FAILURE: a font the generator cannot render fails the test.
void putGeneratedSheetsAndFonts(SheetDataRoot& into);
