#include "game/script/tat_parser.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/format.h"
#include "engine/core/number_scan.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_opcodes.h"
#include "game/script/tat_tokens.h"

namespace {

constexpr std::int32_t ERROR_UNCLOSED_IF = 29;
constexpr std::int32_t ERROR_UNCLOSED_WHILE = 31;
constexpr std::int32_t ERROR_UNCLOSED_FUNCTION = 32;
constexpr std::int32_t ERROR_STRAY_TAG_CLOSE = 34;
constexpr std::int32_t ERROR_CONSTANT_AS_COMMAND = 43;
constexpr std::int32_t ERROR_TOO_MANY_ARGUMENTS = 46;
constexpr std::int32_t ERROR_LINE_END_IN_ARGUMENTS = 58;
constexpr std::int32_t ERROR_NOT_AN_ARGUMENT = 59;
constexpr std::int32_t ERROR_UNKNOWN_NAME = 62;
constexpr std::int32_t ERROR_END_IN_ARGUMENTS = 68;
constexpr std::int32_t ERROR_UNPLACED_LABEL = 86;

constexpr std::u16string_view WIN_RUBI = u"WinRubi";

// Reports at a fixed line of the lexer's source: where a block opened.
class LineSource : public TatDiagnosticSource {
public:
    LineSource(const TatLexer& lexer, std::int32_t line) : m_lexer(lexer), m_line(line) {}
    std::u16string_view sourceName() const override { return m_lexer.sourceName(); }
    std::int32_t currentLine() const override { return m_line; }

private:
    const TatLexer& m_lexer;
    std::int32_t m_line;
};

std::int32_t codeOffset(const TatDataBuffer& buffer) {
    return static_cast<std::int32_t>(buffer.offset());
}

// Writes a word at an earlier offset and comes back.
void patchU32BE(TatDataBuffer& buffer, std::int32_t at, std::uint32_t word) {
    const std::size_t here = buffer.offset();
    buffer.seek(static_cast<std::size_t>(at));
    buffer.writeU32BE(word);
    buffer.seek(here);
}

void pushBackCurrent(TatLexer& lexer) {
    lexer.pushBack(lexer.takeTokenText(), lexer.tokenKind);
}

// After a WinRubi command word: its first argument, with everything up to the tag's ">"
// passed over (at least one token, so a tag without arguments skips to the next ">").
std::u16string readRuby(TatLexer& lexer) {
    std::u16string ruby;
    lexer.next(true);
    if (lexer.tokenKind == TOKEN_WORD)
        ruby = lexer.tokenTextView();
    do
        lexer.next(true);
    while (lexer.tokenKind != TOKEN_TAG_CLOSE && lexer.tokenKind != TOKEN_EOF);
    return ruby;
}

// Appends to joined the text that follows the current text token, as the nested form of the
// message rules reads it: text tokens join; a WinRubi tag adds its ruby, and text right after
// its ">" opens a nested run; a nested run that ends on a dropped token (">", a line end, the
// end of input) lets the run around it go on; any other tag ends every run and is read again
// after the text. One loop with a count of open ruby levels, so that neither the stack nor
// the copying grows with the number of tags.
void joinText(TatLexer& lexer, std::u16string& joined) {
    std::int32_t levels = 0;
    lexer.next(true);
    for (;;) {
        if (lexer.tokenKind == TOKEN_TEXT) {
            joined += lexer.tokenTextView();
            lexer.next(true);
            continue;
        }
        if (lexer.tokenKind == TOKEN_TAG_OPEN) {
            lexer.next(true);
            if (lexer.tokenTextView() == WIN_RUBI) {
                joined += readRuby(lexer);
                lexer.next(true);
                if (lexer.tokenKind == TOKEN_TEXT)
                    ++levels;
                // Text opens a nested run; any other token is this run's next token.
                continue;
            }
            pushBackCurrent(lexer);
            lexer.pushBack(u"<", TOKEN_TAG_OPEN);
            return;
        }
        // A dropped token ends the innermost run.
        if (levels == 0)
            return;
        --levels;
        lexer.next(true);
    }
}

void emitU32(TatDataBuffer& code, TatOpcode opcode, std::uint32_t operand) {
    code.writeOpcode(opcode);
    code.writeU32BE(operand);
}

// The code of an operator item; OP_NOP for none.
TatOpcode operatorOpcode(const TatConstant& item) {
    if (item.kind == ITEM_UNARY) {
        switch (item.operatorKind) {
        case TOKEN_EXCL:
        case TOKEN_NOT:
            return OP_NOT;
        case TOKEN_TILDE:
            return OP_BNOT;
        default:
            return OP_NOP;
        }
    }
    switch (item.operatorKind) {
    case TOKEN_EQ:
        return OP_EQ;
    case TOKEN_NE:
        return OP_NE;
    case TOKEN_GT:
        return OP_GT;
    case TOKEN_GE:
        return OP_GE;
    case TOKEN_LT:
        return OP_LT;
    case TOKEN_LE:
        return OP_LE;
    case TOKEN_PLUS:
        return OP_ADD;
    case TOKEN_MINUS:
        return OP_SUB;
    case TOKEN_STAR:
        return OP_MUL;
    case TOKEN_SLASH:
        return OP_DIV;
    case TOKEN_PERCENT:
        return OP_MOD;
    case TOKEN_AMP:
        return OP_BAND;
    case TOKEN_BAR:
        return OP_BOR;
    case TOKEN_CARET:
        return OP_BXOR;
    case TOKEN_SHL:
        return OP_SHL;
    case TOKEN_SHR:
        return OP_SHR;
    case TOKEN_LBRACKET:
        return OP_INDEX;
    default:
        return OP_NOP;
    }
}

void emitName(TatEncodeContext& context, const std::u16string& name) {
    TatDataBuffer& code = *context.output;
    TatScope* scope = context.currentScope();
    if (scope) {
        if (const std::int32_t slot = scope->findLocal(name); slot >= 0) {
            emitU32(code, OP_LOAD_LOCAL, std::uint32_t(slot));
            return;
        }
    }
    if (const std::int32_t slot = context.findGlobal(name); slot >= 0) {
        emitU32(code, OP_LOAD_GLOBAL, std::uint32_t(slot));
        return;
    }
    const std::int32_t function = context.findFunction(name);
    if (function == TatEncodeContext::FORWARD_FUNCTION) {
        emitU32(code, OP_PUSH_STRING, std::uint32_t(context.stringIndex(name)));
        code.writeOpcode(OP_RESOLVE);
    } else if (function < 0) {
        reportTatError(ERROR_UNKNOWN_NAME, context.lexer.get(), std::u16string_view(name));
        const std::int32_t slot = scope ? scope->addLocal(name) : 0;
        emitU32(code, OP_LOAD_LOCAL, std::uint32_t(slot));
    } else {
        emitU32(code, OP_PUSH_FUNCTION, std::uint32_t(function));
    }
}

void closePendingJump(TatDataBuffer& code, std::vector<std::int32_t>& pendingJumps) {
    if (pendingJumps.empty())
        return;
    const std::int32_t at = pendingJumps.back();
    pendingJumps.pop_back();
    const std::size_t here = code.offset();
    code.seek(static_cast<std::size_t>(at));
    code.writeJumpOperand(static_cast<std::int32_t>(here));
    code.seek(here);
}

} // namespace

// ---- statements ----

bool TatParser::compileStatement(TatEncodeContext& context) {
    TatLexer& lexer = *context.lexer;
    switch (lexer.tokenKind) {
    case TOKEN_EOF:
        return false;
    case TOKEN_TAG_CLOSE:
        if (context.scopes.size() > 1) {
            endFunction(context);
        } else {
            reportTatError(ERROR_STRAY_TAG_CLOSE, &lexer);
            lexer.skipToLineEnd();
        }
        break;
    case TOKEN_COMMAND:
        if (!expandWinRubi(context))
            compileCommand(context);
        break;
    case TOKEN_TEXT:
        rewriteGuideMess(context);
        break;
    case TOKEN_NAME_OPEN:
        rewriteSpeaker(context);
        break;
    case TOKEN_LABEL_OPEN:
        compileLabel(context);
        break;
    default:
        break;
    }
    lexer.next(true);
    return true;
}

namespace {

// One command is compiled at a time, so its list is kept for the next one's items.
TatItemList& commandItems() {
    static thread_local TatItemList items;
    return items;
}

// A command's end, once its arguments are parsed: a new name becomes a forward name, the name
// and the call are appended, and the items are emitted while no error has been reported.
// function is findFunction of the name, looked up before the arguments.
void finishCommand(TatEncodeContext& context, std::u16string name, std::int32_t function,
                   TatItemList& parsed, std::int32_t count) {
    // A name findFunction knows is known; only a new one needs the other tables.
    if (function == -1 && !context.isKnownName(name))
        context.addForwardName(name);
    parsed.push_back(TatConstant::string(std::move(name), ITEM_NAME));
    parsed.push_back(TatConstant::integer(count, ITEM_CALL));
    if (tatErrorCount() == 0)
        TatParser::emitStatement(context, parsed);
    parsed.clear();
}

// The tag <name texts...> that message text or a speaker line stands for, compiled from its
// parts exactly as compileCommand compiles the tag's tokens, without pushing them back and
// reading them again. Only a constant of the name would make the two differ (the tag is then
// an error that skips the rest of the line), so the caller pushes the tokens back then.
void compileRewrittenTag(TatEncodeContext& context, std::u16string name,
                         std::initializer_list<std::u16string*> texts) {
    const std::int32_t function = context.findFunction(name);
    TatItemList& parsed = commandItems();
    parsed.clear();
    for (std::u16string* text : texts)
        parsed.push_back(TatConstant::string(std::move(*text)));
    finishCommand(context, std::move(name), function, parsed,
                  static_cast<std::int32_t>(texts.size()));
}

} // namespace

void TatParser::compileCommand(TatEncodeContext& context) {
    TatLexer& lexer = *context.lexer;
    std::u16string name = lexer.takeTokenText();
    const std::int32_t function = context.findFunction(name);
    if (function == -1 && context.constants.find(name)) {
        reportTatError(ERROR_CONSTANT_AS_COMMAND, &lexer, std::u16string_view(name));
        lexer.skipToLineEnd();
        return;
    }
    lexer.next(true);
    TatItemList& parsed = commandItems();
    parsed.clear();
    const std::int32_t count = parseArgumentList(context, parsed);
    finishCommand(context, std::move(name), function, parsed, count);
}

std::int32_t TatParser::parseArgumentList(TatEncodeContext& context, TatItemList& items) {
    TatLexer& lexer = *context.lexer;
    lexer.skipLineEnds();
    if (lexer.tokenKind == TOKEN_TAG_CLOSE)
        return 0;
    std::int32_t count = 0;
    for (;;) {
        parseArgument(context, items);
        ++count;
        if (lexer.tokenKind != TOKEN_COMMA)
            return count;
        lexer.next(true);
        lexer.skipLineEnds();
        // A trailing comma closes the list; one more argument must fit OP_CALL's count byte.
        if (lexer.tokenKind == TOKEN_TAG_CLOSE)
            return count;
        if (count >= MAX_ARGUMENTS) {
            const std::u16string limit = formatString(u"%d", int(MAX_ARGUMENTS));
            reportTatError(ERROR_TOO_MANY_ARGUMENTS, &lexer, std::u16string_view(limit));
            return count;
        }
    }
}

void TatParser::parseArgument(TatEncodeContext& context, TatItemList& items) {
    TatLexer& lexer = *context.lexer;
    switch (lexer.tokenKind) {
    case TOKEN_WORD:
    case TOKEN_STRING:
        items.push_back(TatConstant::string(lexer.takeTokenText()));
        break;
    case TOKEN_EOF:
        reportTatError(ERROR_END_IN_ARGUMENTS, &lexer);
        throw tss_fatal_parse_error();
    case TOKEN_NEWLINE:
        reportTatError(ERROR_LINE_END_IN_ARGUMENTS, &lexer);
        return;
    case TOKEN_NULL:
        items.push_back(TatConstant::of(ITEM_NULL));
        break;
    case TOKEN_TRUE:
        items.push_back(TatConstant::of(ITEM_TRUE));
        break;
    case TOKEN_FALSE:
        items.push_back(TatConstant::of(ITEM_FALSE));
        break;
    case TOKEN_INTEGER:
        items.push_back(TatConstant::integer(parseInt(lexer.tokenTextView())));
        break;
    case TOKEN_HEX:
        items.push_back(TatConstant::integer(tatHexTextToInt(lexer.tokenTextView())));
        break;
    case TOKEN_BINARY:
        items.push_back(TatConstant::integer(tatBinaryTextToInt(lexer.tokenTextView())));
        break;
    case TOKEN_REAL:
        items.push_back(TatConstant::real(parseFloat(lexer.tokenTextView())));
        break;
    case TOKEN_IDENTIFIER: {
        const std::u16string name = lexer.takeTokenText();
        lexer.next(true);
        if (const TatConstant* constant = context.constants.find(name)) {
            items.push_back(*constant);
            return;
        }
        if (lexer.tokenKind != TOKEN_LPAREN) {
            items.push_back(TatConstant::string(name, ITEM_NAME));
            return;
        }
        lexer.next(true);
        const std::int32_t count = parseArgumentList(context, items);
        if (!context.isKnownName(name))
            context.addForwardName(name);
        items.push_back(TatConstant::string(name, ITEM_NAME));
        items.push_back(TatConstant::integer(count, ITEM_CALL));
        break;
    }
    default:
        reportTatError(ERROR_NOT_AN_ARGUMENT, &lexer, lexer.tokenTextView());
        return;
    }
    lexer.next(true);
}

void TatParser::compileLabel(TatEncodeContext& context) {
    TatLexer& lexer = *context.lexer;
    TatDataBuffer& code = *context.output;
    lexer.next(true);
    const std::u16string name = lexer.takeTokenText();
    if (name.empty()) {
        code.writeOpcode(OP_PUSH_EMPTY_STRING);
        return;
    }
    emitU32(code, OP_PUSH_STRING, std::uint32_t(context.stringIndex(name)));
    std::int32_t index = context.findTagLabel(name);
    if (index < 0)
        index = context.addTagLabel(name);
    context.tagLabelAt(index)->codeOffset = codeOffset(code);
}

void TatParser::rewriteGuideMess(TatEncodeContext& context) {
    TatLexer& lexer = *context.lexer;
    mergeMessageText(context);
    std::u16string text = lexer.takeTokenText();
    if (context.constants.count() == 0) {
        compileRewrittenTag(context, u"GuideMess", {&text});
        return;
    }
    lexer.pushBack(u">", TOKEN_TAG_CLOSE);
    lexer.pushBack(std::move(text), TOKEN_WORD);
    lexer.pushBack(u" ", TOKEN_BLANK);
    lexer.pushBack(u"GuideMess", TOKEN_COMMAND);
    lexer.pushBack(u"<", TOKEN_TAG_OPEN);
}

void TatParser::rewriteSpeaker(TatEncodeContext& context) {
    TatLexer& lexer = *context.lexer;
    lexer.next(false);
    std::u16string speaker = lexer.takeTokenText();
    // The closing bracket, whatever it is.
    lexer.next(false);
    do
        lexer.next(false);
    while (lexer.tokenKind == TOKEN_NEWLINE || lexer.tokenKind == TOKEN_BLANK);
    std::u16string text;
    if (mergeMessageText(context))
        text = lexer.takeTokenText();
    else
        pushBackCurrent(lexer);
    if (context.constants.count() == 0) {
        compileRewrittenTag(context, u"NameMess", {&speaker, &text});
        return;
    }
    lexer.pushBack(u">", TOKEN_TAG_CLOSE);
    lexer.pushBack(std::move(text), TOKEN_WORD);
    lexer.pushBack(u",", TOKEN_COMMA);
    lexer.pushBack(std::move(speaker), TOKEN_WORD);
    lexer.pushBack(u" ", TOKEN_BLANK);
    lexer.pushBack(u"NameMess", TOKEN_COMMAND);
    lexer.pushBack(u"<", TOKEN_TAG_OPEN);
}

bool TatParser::mergeMessageText(TatEncodeContext& context) {
    TatLexer& lexer = *context.lexer;
    if (lexer.tokenKind != TOKEN_TEXT)
        return false;
    std::u16string joined = lexer.takeTokenText();
    joinText(lexer, joined);
    lexer.pushBack(std::move(joined), TOKEN_TEXT);
    lexer.next(true);
    return true;
}

bool TatParser::expandWinRubi(TatEncodeContext& context) {
    TatLexer& lexer = *context.lexer;
    if (lexer.tokenTextView() != WIN_RUBI)
        return false;
    std::u16string ruby = readRuby(lexer);
    lexer.next(true);
    if (lexer.tokenKind == TOKEN_TEXT) {
        std::u16string joined = lexer.takeTokenText();
        joinText(lexer, joined);
        ruby += joined;
    } else {
        pushBackCurrent(lexer);
    }
    lexer.pushBack(std::move(ruby), TOKEN_TEXT);
    return true;
}

// ---- functions ----

void TatParser::beginFunction(TatEncodeContext& context, TatFunctionRecord& function) {
    context.scopes.push_back(std::make_unique<TatScope>(&context, &function));
    emitPrologue(context, function);
}

void TatParser::emitPrologue(TatEncodeContext& context, TatFunctionRecord& function) {
    TatDataBuffer& code = *context.output;
    context.functionList->push_back(&function);
    function.codeOffset = codeOffset(code);
    function.parameterCount = 0;
    function.localCount = 0;
    code.writeOpcode(OP_ENTER);
    code.writeU32BE(0);
    function.localCountOperand = codeOffset(code);
    code.writeU32BE(0);
}

void TatParser::endFunction(TatEncodeContext& context) {
    TatScope* scope = context.currentScope();
    if (!scope)
        return;
    TatDataBuffer& code = *context.output;
    TatLexer& lexer = *context.lexer;
    if (code.lastOpcode() != OP_RET)
        code.writeOpcode(OP_RET);
    code.forgetLastOpcode();
    if (TatFunctionRecord* function = scope->function) {
        function->codeLength = codeOffset(code) - function->codeOffset;
        function->localCount =
            static_cast<std::int32_t>(scope->locals.size()) - function->parameterCount;
        patchU32BE(code, function->localCountOperand, std::uint32_t(function->localCount));
    }
    for (const TatScope::Label& label : scope->labels)
        if (label.codeOffset == -1)
            reportTatError(ERROR_UNPLACED_LABEL, &lexer, std::u16string_view(label.name));
    for (const std::unique_ptr<TatScope::Block>& block : scope->blocks) {
        const LineSource at(lexer, block->line);
        reportTatError(block->kind == 2 ? ERROR_UNCLOSED_WHILE : ERROR_UNCLOSED_IF, &at);
    }
    context.scopes.pop_back();
    code.seek(code.size());
    context.output = context.mainBuffer;
    context.functionList = &context.mainFunctions;
}

void TatParser::finishScript(TatEncodeContext& context) {
    while (context.scopes.size() > 1) {
        reportTatError(ERROR_UNCLOSED_FUNCTION, context.lexer.get());
        context.scopes.pop_back();
    }
    endFunction(context);
    context.mergeFunctionCode();
}

// ---- emission ----

void TatParser::emitItem(TatEncodeContext& context, TatItemList& output,
                         std::vector<std::int32_t>& pendingJumps, std::int32_t resultCount) {
    if (output.empty())
        return;
    // Taken from the list once emitted; a new string's text moves into the strings meanwhile.
    TatConstant& item = output.front();
    TatDataBuffer& code = *context.output;
    switch (item.kind) {
    case ITEM_NULL:
        code.writeOpcode(OP_PUSH_NULL);
        break;
    case ITEM_TRUE:
        code.writeOpcode(OP_PUSH_TRUE);
        break;
    case ITEM_FALSE:
        code.writeOpcode(OP_PUSH_FALSE);
        break;
    case ITEM_STRING:
        if (item.text.empty())
            code.writeOpcode(OP_PUSH_EMPTY_STRING);
        else
            emitU32(code, OP_PUSH_STRING, std::uint32_t(context.adoptString(std::move(item.text))));
        break;
    case ITEM_INTEGER:
        if (item.integerValue() == 0)
            code.writeOpcode(OP_PUSH_INT0);
        else if (item.integerValue() == 1)
            code.writeOpcode(OP_PUSH_INT1);
        else
            emitU32(code, OP_PUSH_INT, std::uint32_t(item.integerValue()));
        break;
    case ITEM_REAL:
        if (item.realValue() == 0.0)
            code.writeOpcode(OP_PUSH_FIXED0);
        else if (item.realValue() == 1.0)
            code.writeOpcode(OP_PUSH_FIXED1);
        else
            emitU32(code, OP_PUSH_FIXED, std::uint32_t(tatRealToFixed(item.realValue())));
        break;
    case ITEM_ARRAY:
        emitU32(code, OP_PUSH_ARRAY, std::uint32_t(item.integerValue()));
        break;
    case ITEM_NAME:
        emitName(context, item.text);
        break;
    case ITEM_UNARY:
        if (item.operatorKind == TOKEN_MINUS) {
            // The machine has no negation: x times -1 gives the same word as 0 - x, for numbers
            // and for every other value (both give the integer 0). Folding rewrites every
            // minus before it comes here; only code emitted unfolded meets this.
            code.writeOpcode(OP_PUSH_INT);
            code.writeU32BE(0xFFFFFFFFu);
            code.writeOpcode(OP_MUL);
        } else if (const TatOpcode opcode = operatorOpcode(item); opcode != OP_NOP) {
            code.writeOpcode(opcode);
        }
        break;
    case ITEM_BINARY:
        switch (item.operatorKind) {
        case TOKEN_ANDAND:
        case TOKEN_OROR:
            closePendingJump(code, pendingJumps);
            code.writeOpcode(OP_TO_BOOL);
            break;
        case TOKEN_AND:
        case TOKEN_OR:
            closePendingJump(code, pendingJumps);
            break;
        default:
            if (const TatOpcode opcode = operatorOpcode(item); opcode != OP_NOP)
                code.writeOpcode(opcode);
            break;
        }
        break;
    case ITEM_CALL:
        code.writeOpcode(OP_CALL);
        code.writeByte(static_cast<std::uint8_t>(item.integerValue() & 0xFF));
        code.writeByte(static_cast<std::uint8_t>(resultCount));
        break;
    case ITEM_JUMP_FALSE:
    case ITEM_JUMP_TRUE:
        code.writeOpcode(OP_DUP);
        code.writeOpcode(item.kind == ITEM_JUMP_FALSE ? OP_JF : OP_JT);
        pendingJumps.push_back(codeOffset(code));
        code.writeU32BE(0);
        code.writeOpcode(OP_POP);
        break;
    default:
        break;
    }
    output.pop_front();
}

void TatParser::emitStatement(TatEncodeContext& context, TatItemList& parsed, bool fold) {
    static thread_local TatItemList output;
    static thread_local std::vector<std::int32_t> pendingJumps;
    output.clear();
    pendingJumps.clear();
    // Only operator items fold; a list without them, as every tag gives, is its own output.
    const bool operators = std::any_of(parsed.begin(), parsed.end(), [](const TatConstant& item) {
        return item.kind == ITEM_UNARY || item.kind == ITEM_BINARY;
    });
    if (fold && operators) {
        while (!parsed.empty())
            foldItem(context, parsed, output);
    } else {
        std::swap(output, parsed);
    }
    parsed.clear();
    // A command's string arguments are looked up one after another: their loads of the string
    // table start together.
    for (std::size_t i = 0; i < output.size(); ++i)
        if (output[i].kind == ITEM_STRING)
            context.stringTable.prefetch(output[i].text);
    while (!output.empty())
        emitItem(context, output, pendingJumps, output.size() == 1 ? 0 : 1);
}
