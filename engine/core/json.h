// Data trees as JSON text: a relaxed reader (comments, trailing commas, three encodings,
// "$binary" tables) with line-numbered messages, and the one fixed layout the writer produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/text_encoding.h"
#include "engine/core/variant.h"

// Parses the block's bytes as a JSON document whose root is an array or a table. encoding is
// 0-2, or TEXT_ENCODING_DETECT to take it from the byte-order mark (UTF-8 without one). Null on
// any error; the message ("<line>行目 : ...") is copied into *errorText when it is given.
RVariant parseJsonDocument(const RRef<RMemBlock>& block,
                           TextEncoding encoding = TEXT_ENCODING_DETECT,
                           std::u16string* errorText = nullptr);
// The same over a byte range.
RVariant parseJsonBytes(const void* data, std::size_t length, std::u16string* errorText = nullptr,
                        TextEncoding encoding = TEXT_ENCODING_DETECT);

// One value in the fixed layout: indent tabs start the value's own lines, lineBreak ends them.
// bracketOnNewLine puts a table or multi-line array on a new line at the indent (the form used
// for member values); compress stores binaries as RZ blocks where that is smaller;
// commaAfterLast puts the separator after last elements and members too. NaN and infinities,
// which JSON cannot express, are written as 0.0, so they reload as floats; invalid type codes
// and nesting past RVARIANT_MAX_DEPTH are written as null, so the text always parses again.
std::u16string writeJsonValue(const RVariant& value, std::uint32_t indent,
                              std::u16string_view lineBreak, bool bracketOnNewLine, bool compress,
                              bool commaAfterLast);

// The text of a document: with header set, the header line (headerText, or without it the
// default line naming the window title; an empty header writes no line), then the root with
// commas after last elements; the text ends with lineBreak.
std::u16string jsonTextOfValue(const RVariant& value, std::u16string_view lineBreak,
                               std::optional<std::u16string_view> headerText, bool compress,
                               bool header);

// The document text encoded (encoding 0-5), after its byte-order mark when byteOrderMark is set,
// in a new heap-0 block without terminator. Null when the text cannot be encoded.
RRef<RMemBlock> writeJsonDocument(const RVariant& value, bool header, std::u16string_view lineBreak,
                                  std::optional<std::u16string_view> headerText, bool compress,
                                  bool byteOrderMark, TextEncoding encoding);
