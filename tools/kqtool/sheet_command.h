// kqtool sheet: a sprite sheet read as the game reads it (a value document or the text form, by
// the lower-cased extension), printed as its form, textures, rows and frames, so that modders can
// check their sheets.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// arguments: "sheet", FILE. The file is read from its own folder as the data root searched
// first (a version 101 sheet's picture is looked for beside it). Answers 0 when the sheet reads,
// 1 with the reader's error text (or the text form's reason) on err when it does not.
int runSheetCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);
