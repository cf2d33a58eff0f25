/*
 * Holds the state of one compile: open sources, scopes, name tables and the code being emitted.
 * The tables pair a list with a name lookup whose value is the position in that list, so both must
 * grow together and a new entry takes the list's old size as its index. Code for functions gathers
 * in a side buffer until mergeFunctionCode appends it to the caller's main buffer. A compile
 * begins with start(), which needs that buffer to stay alive until clear(), and a full table ends
 * the compile with an exception.
 */
#include "game/script/tat_encode_context.h"

#include <algorithm>
#include <utility>

#include "engine/core/format.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_tokens.h"

namespace {

// Codes in the error table, whose messages take the count as their %s.
constexpr std::int32_t ERROR_TOO_MANY_STRINGS = 92;
constexpr std::int32_t ERROR_TOO_MANY_FUNCTIONS = 93;
constexpr std::int32_t ERROR_TOO_MANY_LOCALS = 96;
constexpr std::int32_t ERROR_TOO_MANY_TAG_LABELS = 98;

// Turns a missing name into -1, which works because the values stored by the tables that use it
// are list positions and so never negative.
std::int32_t valueOf(const TatNameTable& table, std::u16string_view name) {
    const TatNameEntry* entry = table.find(name);
    return entry ? entry->value : -1;
}

std::int32_t count32(std::size_t n) {
    return static_cast<std::int32_t>(n);
}

} // namespace

// ---- TatScope ----

std::int32_t TatScope::findLocal(std::u16string_view name) const {
    return valueOf(localTable, name);
}

// Returns the new index, or -1 for a name already present. The limit is tested first, so a full
// scope fails even for a repeated name. A scope without an owner has no limit.
std::int32_t TatScope::addLocal(std::u16string_view name) {
    const std::int32_t n = count32(locals.size());
    if (owner && n >= owner->limits.locals)
        owner->failLimit(ERROR_TOO_MANY_LOCALS, n);
    if (localTable.find(name))
        return -1;
    localTable.insert(name, n);
    locals.emplace_back(name);
    return n;
}

std::int32_t TatScope::findLabel(std::u16string_view name) const {
    return valueOf(labelTable, name);
}

void TatScope::clear() {
    owner = nullptr;
    function = nullptr;
    locals.clear();
    localTable.clear();
    labels.clear();
    labelTable.clear();
    // Popped from the back, so the innermost block is destroyed first.
    while (!blocks.empty())
        blocks.pop_back();
}

// ---- TatConstantTable ----

const TatConstant* TatConstantTable::find(std::u16string_view name) const {
    const TatNameEntry* entry = m_names.find(name);
    return entry ? &m_items[static_cast<std::size_t>(entry->value)] : nullptr;
}

// The first definition stays: a repeated name returns false and leaves the stored value alone.
bool TatConstantTable::add(std::u16string_view name, TatConstant value) {
    if (m_names.find(name))
        return false;
    m_names.insert(name, count32(m_items.size()));
    m_items.push_back(std::move(value));
    return true;
}

void TatConstantTable::clear() {
    m_names.clear();
    m_items.clear();
}

// ---- TatEncodeContext ----

TatEncodeContext::~TatEncodeContext() {
    clear();
}

// Never returns, so callers need no check after it. It normally throws tss_encode_error, but if
// this report is the 100th error, reportTatError throws the derived tss_fatal_parse_error first.
void TatEncodeContext::failLimit(std::int32_t code, std::int32_t count) const {
    const std::u16string text = formatString(u"%d", int(count));
    reportTatError(code, lexer.get(), std::u16string_view(text));
    throw tss_encode_error();
}

void TatEncodeContext::start(TatDataBuffer& buffer) {
    clear();
    mainBuffer = &buffer;
    output = &buffer;
    functionList = &mainFunctions;
    sideBuffer.clear();
    // Added right after the clear, so this text takes index 0 and the script's own strings follow
    // it.
    addString(u"");
    // A lexer kept from the context's last compile keeps its installed tables.
    if (!lexer)
        lexer = std::make_unique<TatLexer>();
    lexer->reset();
    lexer->tokenizerKind = TAT_TOKENIZER_TAGS;
}

void TatEncodeContext::clear() {
    output = nullptr;
    functionList = nullptr;
    mainBuffer = nullptr;
    // The function lists hold plain pointers to records that functions owns, so they are emptied
    // before the records are destroyed further down.
    mainFunctions.clear();
    sideBuffer.clear();
    sideFunctions.clear();
    while (!scopes.empty())
        scopes.pop_back();
    while (!sources.empty()) {
        // The lexer only borrows the stream, so it is detached before the stream is destroyed.
        if (lexer && lexer->source == sources.back().stream.get())
            lexer->source = nullptr;
        sources.pop_back();
    }
    // The lexer stays, without its source, for the next compile; its tables are the same for
    // every compile.
    if (lexer)
        lexer->reset();
    strings.clear();
    stringTable.clear();
    globals.clear();
    globalTable.clear();
    functions.clear();
    functionTable.clear();
    tagLabels.clear();
    tagLabelTable.clear();
    forwardNames.clear();
    constants.clear();
    constantArrays.clear();
}

bool TatEncodeContext::openSource(std::u16string_view path) {
    auto stream = std::make_unique<TatEncodeStream>();
    if (!stream->open(path))
        return false;
    const std::int32_t savedLine = lexer ? lexer->line : 1;
    reserveForSource(stream->size());
    sources.push_back({std::move(stream), savedLine});
    if (lexer) {
        lexer->source = sources.back().stream.get();
        lexer->line = 1;
    }
    return true;
}

void TatEncodeContext::reserveForSource(std::size_t bytes) {
    // A negative limit would turn into a huge size_t, so it is raised to 0 first. The estimate
    // sets only capacity, and a wrong one costs memory or time but no correctness.
    const std::size_t limit = static_cast<std::size_t>(std::max(limits.strings, 0));
    const std::size_t wanted = std::min(strings.size() + bytes / SOURCE_BYTES_PER_STRING, limit);
    strings.reserve(wanted);
    stringTable.reserve(wanted);
}

void TatEncodeContext::closeSource() {
    if (sources.empty())
        return;
    // Read before the pop, which destroys the entry holding it.
    const std::int32_t savedLine = sources.back().savedLine;
    sources.pop_back();
    if (lexer) {
        lexer->line = savedLine;
        lexer->source = sources.empty() ? nullptr : sources.back().stream.get();
    }
}

void TatEncodeContext::mergeFunctionCode() {
    if (!mainBuffer)
        return;
    // Taken before the append, because it is where the side code will begin. With 200 bytes in the
    // main buffer, a function at side offset 10 ends up at 210.
    const std::size_t m = mainBuffer->size();
    // The write position may be elsewhere in the buffer, and writing there would overwrite code.
    mainBuffer->seek(m);
    if (sideBuffer.size() > 0)
        mainBuffer->writeBytes(sideBuffer.data(), sideBuffer.size());
    sideBuffer.clear();
    // Taking records from the back reverses their order in mainFunctions. Emptying the list also
    // keeps a second merge from shifting the same offsets twice.
    while (!sideFunctions.empty()) {
        TatFunctionRecord* record = sideFunctions.back();
        sideFunctions.pop_back();
        record->codeOffset += count32(m);
        mainFunctions.push_back(record);
    }
}

// Looks at the current scope but not at the scopes around it. A function is compared with -1
// because findFunction has a separate result for names that are only announced.
bool TatEncodeContext::isKnownName(std::u16string_view name) const {
    if (const TatScope* scope = currentScope())
        if (scope->findLocal(name) >= 0 || scope->findLabel(name) >= 0)
            return true;
    return findGlobal(name) >= 0 || constants.find(name) || findFunction(name) != -1;
}

std::int32_t TatEncodeContext::findString(std::u16string_view text) const {
    return valueOf(stringTable, text);
}

// For texts expected to be new: a present one gives -1, and a full table fails even then.
// stringIndex returns the existing index in both cases.
std::int32_t TatEncodeContext::addString(std::u16string_view text) {
    const std::int32_t n = count32(strings.size());
    if (n >= limits.strings)
        failLimit(ERROR_TOO_MANY_STRINGS, n);
    if (stringTable.find(text))
        return -1;
    stringTable.insert(text, n);
    strings.emplace_back(text);
    return n;
}

std::int32_t TatEncodeContext::stringIndex(std::u16string_view text) {
    return internString(text, text);
}

std::int32_t TatEncodeContext::adoptString(std::u16string&& text) {
    // The view and the moved text are the same string. std::move only casts here, and the contents
    // leave it after the lookup is done, or not at all if the text is already present.
    return internString(text, std::move(text));
}

template <typename Text>
std::int32_t TatEncodeContext::internString(std::u16string_view name, Text&& text) {
    const std::int32_t n = count32(strings.size());
    if (n < limits.strings) {
        bool inserted = false;
        // One lookup both finds and inserts. The table has then already recorded n as the index,
        // so the text must be appended at once to land at that position.
        const TatNameEntry* entry = stringTable.findOrInsert(name, n, inserted);
        if (inserted)
            strings.emplace_back(std::forward<Text>(text));
        return entry->value;
    }
    // At the limit only a present text has an index.
    const std::int32_t found = findString(name);
    if (found < 0)
        failLimit(ERROR_TOO_MANY_STRINGS, n);
    return found;
}

std::int32_t TatEncodeContext::findGlobal(std::u16string_view name) const {
    return valueOf(globalTable, name);
}

// A defined function wins over a forward name, so callers get a real index as soon as there is
// one.
std::int32_t TatEncodeContext::findFunction(std::u16string_view name) const {
    if (const TatNameEntry* entry = functionTable.find(name))
        return entry->value;
    return forwardNames.find(name) ? FORWARD_FUNCTION : -1;
}

std::int32_t TatEncodeContext::addFunction(std::u16string_view name) {
    const std::int32_t n = count32(functions.size());
    if (n >= limits.functions)
        failLimit(ERROR_TOO_MANY_FUNCTIONS, n);
    // The definition replaces the announcement, so the name leaves the forward table before the
    // duplicate check.
    forwardNames.remove(name);
    if (functionTable.find(name))
        return -1;
    auto record = std::make_unique<TatFunctionRecord>();
    // This can throw at the string limit, so it runs before the function table and list are
    // changed.
    record->name = stringIndex(name);
    functionTable.insert(name, n);
    functions.push_back(std::move(record));
    return n;
}

// Accepts a failed lookup's -1 and gives null for it, as for an index past the end.
TatFunctionRecord* TatEncodeContext::functionAt(std::int32_t index) const {
    if (index < 0 || index >= count32(functions.size()))
        return nullptr;
    return functions[static_cast<std::size_t>(index)].get();
}

std::int32_t TatEncodeContext::findTagLabel(std::u16string_view name) const {
    return valueOf(tagLabelTable, name);
}

std::int32_t TatEncodeContext::addTagLabel(std::u16string_view name) {
    const std::int32_t n = count32(tagLabels.size());
    if (n >= limits.tagLabels)
        failLimit(ERROR_TOO_MANY_TAG_LABELS, n);
    if (tagLabelTable.find(name))
        return -1;
    auto label = std::make_unique<TatTagLabel>();
    // The name is kept as a string index, which is how the disassembler looks it up. As with
    // functions, it is made before the label is entered.
    label->name = stringIndex(name);
    tagLabelTable.insert(name, n);
    tagLabels.push_back(std::move(label));
    return n;
}

TatTagLabel* TatEncodeContext::tagLabelAt(std::int32_t index) const {
    if (index < 0 || index >= count32(tagLabels.size()))
        return nullptr;
    return tagLabels[static_cast<std::size_t>(index)].get();
}

void TatEncodeContext::addForwardName(std::u16string_view name) {
    // The stored 0 has no meaning, as findFunction asks only whether the name is present.
    if (!forwardNames.find(name))
        forwardNames.insert(name, 0);
}

// Gives null for an index outside the list, so callers must test the result before reading the
// array.
const std::vector<TatConstant>* TatEncodeContext::constantArrayAt(std::int32_t index) const {
    if (index < 0 || index >= count32(constantArrays.size()))
        return nullptr;
    return &constantArrays[static_cast<std::size_t>(index)];
}
