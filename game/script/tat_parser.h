// The story-script compiler's back end: the statements of the tag syntax (commands, message
// text, speaker lines, labels) read from the encode context's lexer and written as byte code
// into its output buffer. Commands compile to calls by name, bound by the machine at run time;
// message text and speaker lines are rewritten into the commands GuideMess and NameMess.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/script/tat_constant.h"
#include "game/script/tat_encode_context.h"

// A statement's items: the parsed list in source order, then the output list the folder
// builds (postfix order, so its back works as an operand stack). Items are taken from the
// front and the back and appended at the back; the storage is one vector, so a list that is
// cleared and filled again for each statement allocates nothing once it has grown.
class TatItemList {
public:
    using iterator = std::vector<TatConstant>::iterator;
    using const_iterator = std::vector<TatConstant>::const_iterator;

    TatItemList() = default;
    template <typename It> TatItemList(It first, It last) : m_items(first, last) {}

    bool empty() const { return m_front == m_items.size(); }
    std::size_t size() const { return m_items.size() - m_front; }
    TatConstant& front() { return m_items[m_front]; }
    TatConstant& back() { return m_items.back(); }
    // The item at a position counted from the front.
    TatConstant& operator[](std::size_t at) { return m_items[m_front + at]; }
    void push_back(TatConstant item) { m_items.push_back(std::move(item)); }
    void pop_back() {
        m_items.pop_back();
        if (empty())
            clear();
    }
    void pop_front() {
        ++m_front;
        if (empty())
            clear();
    }
    void clear() {
        m_items.clear();
        m_front = 0;
    }
    iterator begin() { return m_items.begin() + static_cast<std::ptrdiff_t>(m_front); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin() + static_cast<std::ptrdiff_t>(m_front); }
    const_iterator end() const { return m_items.end(); }

private:
    std::vector<TatConstant> m_items;
    std::size_t m_front = 0;
};

class TatParser {
public:
    // OP_CALL counts arguments in one byte, so a command takes at most this many.
    static constexpr std::int32_t MAX_ARGUMENTS = 255;

    // Compiles the statement at the current token and reads past it; false at the end of input.
    static bool compileStatement(TatEncodeContext& context);
    // A command whose name is the current token; code only while no error has been reported.
    static void compileCommand(TatEncodeContext& context);
    // Appends the arguments' items; their number. The current token afterwards ends the list.
    static std::int32_t parseArgumentList(TatEncodeContext& context, TatItemList& items);
    static void parseArgument(TatEncodeContext& context, TatItemList& items);
    // After "[": pushes the label's name and places the tag label after the push.
    static void compileLabel(TatEncodeContext& context);
    // Message text compiles as the tag <GuideMess text> would.
    static void rewriteGuideMess(TatEncodeContext& context);
    // 【speaker】text compiles as the tag <NameMess speaker,text> would.
    static void rewriteSpeaker(TatEncodeContext& context);
    // Joins the text at the current token with the text and WinRubi tags that follow; the
    // joined text is then the current token. False when the current token is no text.
    static bool mergeMessageText(TatEncodeContext& context);
    // A WinRubi tag becomes text (its first argument and the text after it), to be read next.
    // False, with nothing read, when the current token is not that command.
    static bool expandWinRubi(TatEncodeContext& context);

    static void beginFunction(TatEncodeContext& context, TatFunctionRecord& function);
    static void emitPrologue(TatEncodeContext& context, TatFunctionRecord& function);
    static void endFunction(TatEncodeContext& context);
    static void finishScript(TatEncodeContext& context);

    // Moves the front item of parsed to the back of output, replacing an operator and its
    // constant operands by the result.
    static void foldItem(TatEncodeContext& context, TatItemList& parsed, TatItemList& output);
    // Emits and removes the front item of output; resultCount is a call's result count.
    static void emitItem(TatEncodeContext& context, TatItemList& output,
                         std::vector<std::int32_t>& pendingJumps, std::int32_t resultCount);
    // Folds (when asked) and emits a statement's items: each with result count 1, the last
    // (the statement's call) with 0.
    static void emitStatement(TatEncodeContext& context, TatItemList& parsed, bool fold = true);
};
