// The display forms of the names and comments that players type and peers send: entities
// decoded, and the percent sign replaced so that no text can act as a format.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How many UTF-16 units of a raw name or comment a profile keeps.
constexpr std::size_t PROFILE_TEXT_LIMIT = 256;

// Replaces, each over the whole string and in this order, "&quot;" by '"', "&apos;" and
// "&#039;" by '\'', "&amp;" by '&', "&lt;" by '<' and "&gt;" by '>'. So "&amp;lt;" gives "<".
std::u16string unescapeHtmlEntities(std::u16string_view text);

// The unescaped text with every '%' replaced by the full-width percent sign U+FF05.
std::u16string profileDisplayText(std::u16string_view raw);

// The first PROFILE_TEXT_LIMIT units of text, one fewer when the cut would split a surrogate
// pair.
std::u16string_view cutProfileText(std::u16string_view text);
