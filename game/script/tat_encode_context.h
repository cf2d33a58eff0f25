// The state of one story-script compilation: the code buffers, the open sources and their
// lexer, the function scopes, and the tables the image's sections are written from (strings,
// globals, functions, tag labels, forward names, constants and constant arrays). Every table
// is looked up by name through a TatNameTable whose value is an index into the table's list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/script/tat_constant.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_image.h"
#include "game/script/tat_lexer.h"
#include "game/script/tat_name_table.h"

// One declared function. The image writer copies name, code offset and code length.
struct TatFunctionRecord {
    std::int32_t name = 0; // string index
    std::int32_t codeOffset = -1;
    std::int32_t codeLength = 0;
    std::int32_t parameterCount = 0;
    std::int32_t localCount = 0;
    // Where ENTER's second operand lies, which receives the local count at the function's end.
    std::int32_t localCountOperand = 0;
};

// A square-bracket label: a target of the machine's jumps by name.
struct TatTagLabel {
    std::int32_t name = 0; // string index
    std::int32_t codeOffset = -1;
};

class TatEncodeContext;

// One function whose body is being compiled.
class TatScope {
public:
    struct Label {
        std::u16string name;
        std::int32_t codeOffset = -1;
        std::vector<std::int32_t> waitingJumps;
    };
    // An open if (kinds 0 and 1) or while (kind 2) block and the line it opened on.
    struct Block {
        std::int32_t line = 0;
        std::int32_t kind = 0;
    };

    TatScope(TatEncodeContext* owner, TatFunctionRecord* function)
        : owner(owner), function(function) {}
    ~TatScope() { clear(); }
    TatScope(const TatScope&) = delete;
    TatScope& operator=(const TatScope&) = delete;

    std::int32_t findLocal(std::u16string_view name) const;
    // The new slot, or -1 when the name is present. Past the owner's local limit it reports
    // error 96 and throws tss_encode_error.
    std::int32_t addLocal(std::u16string_view name);
    std::int32_t findLabel(std::u16string_view name) const;
    void clear();

    TatEncodeContext* owner = nullptr;
    TatFunctionRecord* function = nullptr;
    std::vector<std::u16string> locals;
    TatNameTable localTable;
    std::vector<Label> labels;
    TatNameTable labelTable;
    std::vector<std::unique_ptr<Block>> blocks;
};

// Named constants: a name table from the name to an index into the items.
class TatConstantTable {
public:
    const TatConstant* find(std::u16string_view name) const;
    // False, and nothing changes, when the name is present.
    bool add(std::u16string_view name, TatConstant value);
    void clear();
    std::int32_t count() const { return m_names.count(); }

private:
    TatNameTable m_names;
    std::vector<TatConstant> m_items;
};

class TatEncodeContext {
public:
    struct Source {
        std::unique_ptr<TatEncodeStream> stream;
        std::int32_t savedLine = 1;
    };

    // What a table may hold; adding beyond it is a fatal error. Tests make them small.
    struct Limits {
        std::int32_t strings = 1048575;
        std::int32_t functions = 1048575;
        std::int32_t tagLabels = 1048575;
        std::int32_t locals = 16777215;
    };

    TatEncodeContext() = default;
    virtual ~TatEncodeContext();
    TatEncodeContext(const TatEncodeContext&) = delete;
    TatEncodeContext& operator=(const TatEncodeContext&) = delete;

    // Readies the context for one compile into the main buffer: clears it, empties the side
    // buffer, adds the empty string as string 0 and creates the lexer (or resets the one kept
    // from the last compile, with its tables).
    void start(TatDataBuffer& mainBuffer);
    // Empties every table and list, keeping their memory, and detaches the lexer from its
    // source.
    void clear();
    // Opens the path through the source reader and reads it from line 1; false (nothing
    // changed) when it cannot be opened. Room for the strings a source of its size may add is
    // taken at once (see reserveForSource).
    bool openSource(std::u16string_view path);
    // Pops the top source, restoring the line the lexer was on and the stream below.
    void closeSource();
    // Appends the side buffer's code after the main code and moves its function records over.
    void mergeFunctionCode();
    TatScope* currentScope() const { return scopes.empty() ? nullptr : scopes.back().get(); }
    bool isKnownName(std::u16string_view name) const;

    std::int32_t findString(std::u16string_view text) const;
    // The new index, or -1 when the text is present.
    std::int32_t addString(std::u16string_view text);
    std::int32_t stringIndex(std::u16string_view text);
    // stringIndex, keeping the text itself when it is new.
    std::int32_t adoptString(std::u16string&& text);
    std::int32_t findGlobal(std::u16string_view name) const;
    // The index of a declared function, FORWARD_FUNCTION for a forward name, else -1.
    std::int32_t findFunction(std::u16string_view name) const;
    std::int32_t addFunction(std::u16string_view name);
    TatFunctionRecord* functionAt(std::int32_t index) const;
    std::int32_t findTagLabel(std::u16string_view name) const;
    std::int32_t addTagLabel(std::u16string_view name);
    TatTagLabel* tagLabelAt(std::int32_t index) const;
    void addForwardName(std::u16string_view name);
    const std::vector<TatConstant>* constantArrayAt(std::int32_t index) const;

    static constexpr std::int32_t FORWARD_FUNCTION = std::int32_t(0x80000000u);

    // The current output buffer and the function list paired with it.
    TatDataBuffer* output = nullptr;
    std::vector<TatFunctionRecord*>* functionList = nullptr;
    TatDataBuffer* mainBuffer = nullptr;
    std::vector<TatFunctionRecord*> mainFunctions;
    TatDataBuffer sideBuffer;
    std::vector<TatFunctionRecord*> sideFunctions;
    std::vector<Source> sources;
    std::unique_ptr<TatLexer> lexer;
    std::vector<std::unique_ptr<TatScope>> scopes;
    std::vector<std::u16string> strings;
    TatNameTable stringTable;
    std::vector<std::int32_t> globals;
    TatNameTable globalTable;
    std::vector<std::unique_ptr<TatFunctionRecord>> functions;
    TatNameTable functionTable;
    std::vector<std::unique_ptr<TatTagLabel>> tagLabels;
    TatNameTable tagLabelTable;
    TatNameTable forwardNames;
    TatConstantTable constants;
    std::vector<std::vector<TatConstant>> constantArrays;

    Limits limits;

    // Takes room in the string list and its table for the strings a source of this many bytes
    // may add, up to the string limit, so that a source of many distinct arguments does not
    // copy the list as it grows. Only address space until strings come.
    void reserveForSource(std::size_t bytes);
    // Source bytes a reservation counts for each string: a tag of distinct one-word
    // arguments takes about 9 a string, story text about 60.
    static constexpr std::size_t SOURCE_BYTES_PER_STRING = 8;

    // Reports the limit error with the count's decimal text and throws tss_encode_error.
    [[noreturn]] void failLimit(std::int32_t code, std::int32_t count) const;

private:
    // stringIndex of name, a new string taken from text (a view or the string itself).
    template <typename Text> std::int32_t internString(std::u16string_view name, Text&& text);
};
