/*
 * Turns one source into a record's code and image, holding the record and source name as members
 * only while a compile runs. Preparation empties the record's code, points the context at it and
 * opens the source; then the parser takes statement after statement until it reports no more. What
 * the context has gathered is finally packed into sections and laid out as the image. Reported
 * errors alone do not stop this path, but a thrown encode or allocation failure ends it without an
 * image.
 */
#include "game/script/tat_compiler.h"

#include <new>

#include "game/script/tat_diagnostics.h"
#include "game/script/tat_parser.h"

namespace {

constexpr std::int32_t ERROR_CANNOT_OPEN = 1;

} // namespace

TatCompiler::~TatCompiler() = default;

bool TatCompiler::compile(std::u16string_view path, TatScriptRecord& record) {
    m_record = &record;
    bool result = false;
    try {
        // These copies allocate, so they sit inside the try: running out of memory here also
        // returns false.
        record.sourcePath.assign(path);
        m_sourceName.assign(path);
        result = run();
    } catch (const tss_encode_error&) {
        result = false;
    } catch (const std::bad_alloc&) {
        result = false;
    }
    // The context's tables and its lexer stay, emptied, for the next compile; the source goes.
    if (m_context)
        m_context->clear();
    // The record may still hold an image from an earlier compile, which must not pass for this
    // one's result.
    if (!result)
        record.image.reset();
    m_record = nullptr;
    m_sourceName.clear();
    return result;
}

bool TatCompiler::run() {
    resetTatErrorCount();
    m_firstErrorLine = 0;
    if (!prepare())
        return false;
    TatEncodeContext& context = *m_context;
    // Added before any statement is parsed, so main comes first in the function list that the
    // image copies in order.
    TatFunctionRecord* main = context.functionAt(context.addFunction(u""));
    TatParser::beginFunction(context, *main);
    context.lexer->next(true);
    noteFirstError();
    while (TatParser::compileStatement(context))
        noteFirstError();
    TatParser::finishScript(context);
    noteFirstError();
    return writeImage();
}

void TatCompiler::noteFirstError() {
    if (m_firstErrorLine == 0 && tatErrorCount() > 0)
        m_firstErrorLine = m_context->lexer->line;
}

bool TatCompiler::prepare() {
    m_record->code.clear();
    if (!m_context)
        m_context = std::make_unique<TatEncodeContext>();
    m_context->start(m_record->code);
    m_context->limits = limits;
    if (!m_context->openSource(m_sourceName)) {
        reportTatError(ERROR_CANNOT_OPEN, nullptr, std::u16string_view(m_sourceName));
        return false;
    }
    // Cut only after opening, which needs the whole path; "dir/a.tat" goes into the image as
    // "a.tat".
    const std::size_t cut = m_sourceName.find_last_of(u"/\\");
    if (cut != std::u16string::npos)
        m_sourceName.erase(0, cut + 1);
    m_context->lexer->installTatKeywords();
    m_context->lexer->installTatCommandNames();
    return true;
}

bool TatCompiler::writeImage() {
    // Outside a compile the record pointer is null, so a direct call then returns false.
    if (!m_record || !m_context)
        return false;
    return writeTatImage(*m_record, *m_context, m_sourceName, clock ? clock() : systemLocalTime());
}

bool writeTatImage(TatScriptRecord& record, TatEncodeContext& context,
                   std::u16string_view sourceName, const DateTime& compiledAt) {
    // A write the code buffer could not make leaves code that is not what was compiled.
    if (record.code.writeFailed()) {
        record.image.reset();
        context.closeSource();
        return false;
    }
    TatImageSections sections;
    // The arrays first: packing a string element may add it to the strings.
    for (const std::vector<TatConstant>& array : context.constantArrays) {
        std::vector<TatValue>& values = sections.arrays.emplace_back();
        for (const TatConstant& element : array)
            values.push_back(element.toValue(context));
    }
    // The image is the strings' last use.
    sections.strings = std::move(context.strings);
    context.strings.clear();
    for (const std::unique_ptr<TatFunctionRecord>& function : context.functions)
        sections.functions.push_back({std::uint32_t(function->name),
                                      std::uint32_t(function->codeOffset),
                                      std::uint32_t(function->codeLength)});
    for (const std::int32_t name : context.globals)
        sections.globalNames.push_back(std::uint32_t(name));
    for (const std::unique_ptr<TatTagLabel>& label : context.tagLabels)
        sections.labels.push_back({std::uint32_t(label->name), std::uint32_t(label->codeOffset)});
    const bool laidOut = layoutTatImage(record, sections, sourceName, compiledAt);
    // The list's storage goes back to the context for its next compile.
    context.strings = std::move(sections.strings);
    context.strings.clear();
    context.closeSource();
    return laidOut && record.image != nullptr;
}
