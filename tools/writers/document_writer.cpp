/*
 * Chooses the encoder for a finished tree: JSON text when asked for, otherwise RSON. A null tree
 * reaches neither.
 */
#include "tools/writers/document_writer.h"

#include "engine/core/rson.h"
#include "engine/core/value_document.h"

RRef<RMemBlock> encodeDocument(const RVariant& tree, DocumentForm form) {
    if (tree.isNull())
        return nullptr;
    if (form == DocumentForm::jsonText)
        return encodeValueDocument(tree, true);
    return writeRsonDocument(tree, RSON_DOCUMENT_ALIGNMENT, TEXT_ENCODING_UTF16LE);
}
