/*
 * Tries the RSON reader first and JSON second, so a loader needs no format flag. Loading reads the
 * file into a block, passes it through the same parse and turns a reported error into a null
 * value. Saving does no detection and follows asText.
 */
#include "engine/core/value_document.h"

#include <cstdio>

#include "engine/core/file_loader.h"
#include "engine/core/json.h"
#include "engine/core/rson.h"
#include "engine/core/utf.h"

RVariant parseValueDocument(const RRef<RMemBlock>& block, std::u16string* errorText) {
    if (!block)
        return RVariant();
    RVariant image = readRsonDocument(block);
    // This is RVariant's presence test, so an image holding 0 or an empty string is accepted here.
    if (image)
        return image;
    return parseJsonDocument(block, TEXT_ENCODING_DETECT, errorText);
}

RRef<RMemBlock> encodeValueDocument(const RVariant& value, bool asText) {
    if (asText)
        return writeJsonDocument(value, true, u"\r\n", std::nullopt, true, true,
                                 TEXT_ENCODING_UTF8);
    return writeRsonDocument(value, RSON_DOCUMENT_ALIGNMENT, TEXT_ENCODING_UTF16LE);
}

RVariant loadValueDocument(std::u16string_view path, std::uint32_t openMode,
                           const RRef<RMemBlock>& archive, RFile* body) {
    RRef<RMemBlock> block = loadFileToMemBlock(path, 0, 4, openMode, archive, body);
    if (!block)
        return RVariant();
    std::u16string error;
    RVariant value = parseValueDocument(block, &error);
    // The message decides, not the value: a document that is validly null leaves error empty.
    if (!error.empty()) {
        // Nothing reads the message, but a broken document should not vanish silently.
        std::fprintf(stderr, "document %s: %s\n", utf16ToUtf8(path).c_str(),
                     utf16ToUtf8(error).c_str());
        return RVariant();
    }
    return value;
}
