/*
 * Manages what the script machine holds around its running code: loaded scripts, the function name
 * table, globals, the value stack and the jump, wait and choice requests. Natives and script
 * functions enter one name table as function words, and a string's text is found by following its
 * word's script and entry index into that script's image. The arithmetic operators work on words
 * alone, while the frame methods reach the stack through positions in the top frame. init has to
 * come before natives and scripts are added, because it clears both. A stack overflow sets a fault
 * flag, which stopOnFault clears.
 */
#include "game/script/tat_vm.h"

#include <algorithm>
#include <new>

#include "engine/core/call_log.h"
#include "engine/core/heap_table.h"
#include "game/script/tat_compiler.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_message.h"

namespace {

constexpr char16_t RELEASE_IN_NATIVE_CALL[] =
    u"TatVM::Release() - エラー：実行スタックがＣ関数を経由しています\n";
constexpr char16_t RESET_IN_NATIVE_CALL[] =
    u"TatVM::resetVMStack() - エラー：実行スタックがＣ関数を経由しています\n";
constexpr char16_t REFUSED_WHILE_INTERPRETING[] =
    u"TatVM::%s() - エラー：スクリプトの実行中は呼び出せません\n";
constexpr char16_t COMPILED_WITH_ERRORS[] =
    u"TatVM::loadScript() - 警告：%s に %d 個のエラーがあります\n";
constexpr char16_t DOUBLE_DEFINITION[] = u"関数 %s() が二重に定義されました\n";
constexpr char16_t STACK_OVERFLOW[] = u"TatVM::%s() - エラー：値スタックがあふれました\n";

// Takes 64 bits because an integer scaled to 16.12 can fill all 32, so the difference of two such
// numbers may not fit in 32.
std::int32_t sign(std::int64_t difference) {
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// One fixed operand is enough to make the whole operation fixed; the other is then scaled by
// tatToFixed, which gives 0 for anything that is not a number.
bool fixedCase(TatValue left, TatValue right) {
    return tatTag(left) == TAT_FIXED || tatTag(right) == TAT_FIXED;
}

// The integer case's operand: an integer's payload, else 0.
std::int32_t intOperand(TatValue word) {
    return tatTag(word) == TAT_INT ? tatPayload(word) : 0;
}

TatScriptRecord* findByPath(const std::vector<std::unique_ptr<TatScriptRecord>>& records,
                            std::u16string_view path) {
    for (const auto& record : records)
        if (record->sourcePath == path)
            return record.get();
    return nullptr;
}

} // namespace

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* TatVM::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void TatVM::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

TatVM::TatVM() = default;

TatVM::~TatVM() {
    releaseState();
}

// ---- host operations ----

bool TatVM::init() {
    recordCall("TatVM::init");
    // The refusal checks come first, so a refused init leaves the machine as it was. After them
    // the old state is gone even if the stack allocation fails, and natives registered earlier
    // have to be registered again.
    if (refusedWhileInterpreting(u"init") || !releaseOutsideNativeCall())
        return false;
    // Built aside and moved in only on success, so m_stack is either null or a stack that has its
    // words.
    auto stack = std::make_unique<TatStack>();
    if (!stack->init())
        return false;
    m_stack = std::move(stack);
    m_globals.reserve(TAT_GLOBAL_ROOM);
    return true;
}

bool TatVM::Release() {
    recordCall("TatVM::Release");
    return !refusedWhileInterpreting(u"Release") && releaseOutsideNativeCall();
}

bool TatVM::refusedWhileInterpreting(const char16_t* operation) const {
    if (!m_interpreting)
        return false;
    formatTatMessage(REFUSED_WHILE_INTERPRETING, operation);
    return true;
}

bool TatVM::releaseOutsideNativeCall() {
    // Without a stack there are no frames to look through, so a machine that was never initialised
    // passes this test and is simply cleared.
    if (isInNativeCall()) {
        formatTatMessage(RELEASE_IN_NATIVE_CALL);
        return false;
    }
    releaseState();
    return true;
}

// Puts every request, table and script back to the empty state; both init and the destructor rely
// on it. It makes no checks itself, so callers that may run during a script have to go through
// refusedWhileInterpreting and releaseOutsideNativeCall.
void TatVM::releaseState() {
    // The generation counts on instead of returning to 0. registerNative, registerScript and
    // unloadScripts raise it too, as each of them changes what function names are bound to.
    ++m_nameGeneration;
    for (ResolveCache& cache : m_resolveCache)
        cache = ResolveCache{};
    m_scripts.clear();
    m_pending.clear();
    m_stack.reset();
    state = TATVM_IDLE;
    m_alreadyRead = false;
    m_readHistory = nullptr;
    m_readRecord = 0;
    m_functionNames.clear();
    m_natives.clear();
    m_globals.clear();
    m_globalNames.clear();
    // Script 255 with function 0xFFFFF stands for the host, meaning that no script function is
    // current.
    m_currentScript = static_cast<std::int32_t>(TAT_NATIVE_SCRIPT);
    m_currentFunction = static_cast<std::int32_t>(TAT_HOST_FUNCTION);
    setCurrentImage(nullptr);
    m_currentCode = nullptr;
    m_jumpRequest = JUMP_NONE;
    m_jumpPath.clear();
    m_jumpLabel.clear();
    m_choicePending = false;
    m_waitFrames = 0;
    m_choices.clear();
    m_stackFault = false;
}

// One walk down the frames (frameAt would start again from the top at every level).
bool TatVM::isInNativeCall() const {
    if (!m_stack || m_stack->base == 0)
        return false;
    TatFrame frame;
    if (!m_stack->headerAt(m_stack->base, frame))
        return false;
    // A header names the function of the frame below, so the top frame's own function is not
    // examined. The previous base is tested before the caller: a bottom frame's caller is the
    // host, whose script index is also 255, and would otherwise pass for a native.
    while (frame.previousBase > 0 && frame.previousBase < frame.base) {
        const TatValue function = frame.caller; // the function of the frame below
        if (!m_stack->headerAt(frame.previousBase, frame))
            return false;
        if (tatScriptIndex(function) == TAT_NATIVE_SCRIPT)
            return true;
    }
    return false;
}

void TatVM::clearWait() {
    m_waitFrames = 0;
}


// ---- control ----

void TatVM::bindNative(std::size_t index) {
    // The word holds the native's position in m_natives. An existing entry of that name is
    // overwritten, so the last binding wins, even over a script's function.
    const TatValue word = tatNativeWord(static_cast<std::uint32_t>(index));
    const std::u16string& name = m_natives[index].name;
    if (TatNameEntry* entry = m_functionNames.find(name))
        entry->value = static_cast<std::int32_t>(word);
    else
        m_functionNames.insert(name, static_cast<std::int32_t>(word));
}

void TatVM::registerNative(std::u16string_view name, TatNative entry) {
    ++m_nameGeneration;
    // Appended before binding, since bindNative reads the name from the list. Later additions
    // leave earlier positions alone, so words already handed out keep their meaning.
    m_natives.push_back({std::u16string(name), entry});
    bindNative(m_natives.size() - 1);
}

// Drops all frames but keeps scripts, globals and names. It is refused while a native lies below
// the top frame, because that C function would return into frames that no longer exist.
void TatVM::resetVMStack() {
    if (!m_stack || refusedWhileInterpreting(u"resetVMStack"))
        return;
    if (isInNativeCall()) {
        formatTatMessage(RESET_IN_NATIVE_CALL);
        return;
    }
    m_stack->reset();
    state = TATVM_IDLE;
}

std::int32_t TatVM::loadScript(std::u16string_view path) {
    if (refusedWhileInterpreting(u"loadScript"))
        return -1;
    // A path that is already registered is not compiled again; its existing id is returned.
    if (const TatScriptRecord* record = findScript(path))
        return record->id;
    auto record = std::make_unique<TatScriptRecord>();
    TatCompiler compiler;
    if (!compiler.compile(path, *record))
        return -1;
    // Errors in the source only produce this warning, and the script is still registered. The load
    // fails when compile returns false or registerScript refuses the record.
    if (const std::int32_t errors = tatErrorCount())
        formatTatMessage(COMPILED_WITH_ERRORS, std::u16string(path).c_str(), int(errors));
    return registerScript(std::move(record));
}


// Removes the scripts and every name bound to them, and empties the stack, since its frames may
// run in the removed code. Natives stay registered, and globals keep their slots and values.
void TatVM::unloadScripts() {
    if (refusedWhileInterpreting(u"unloadScripts"))
        return;
    ++m_nameGeneration;
    while (!m_scripts.empty())
        m_scripts.pop_back();
    m_currentScript = static_cast<std::int32_t>(TAT_NATIVE_SCRIPT);
    m_currentFunction = static_cast<std::int32_t>(TAT_HOST_FUNCTION);
    setCurrentImage(nullptr);
    m_currentCode = nullptr;
    if (m_stack) {
        m_stack->reset();
        state = TATVM_IDLE;
    }
    // Names are collected first and removed afterwards, so the table is not changed while forEach
    // walks it.
    std::vector<std::u16string> scriptBound;
    m_functionNames.forEach([&](const TatNameEntry& e) {
        const TatValue word = static_cast<TatValue>(e.value);
        if (tatTag(word) == TAT_FUNCTION && tatScriptIndex(word) != TAT_NATIVE_SCRIPT)
            scriptBound.emplace_back(e.name());
    });
    for (const std::u16string& name : scriptBound)
        m_functionNames.remove(name);
    // A script function may have taken over a native's name, and removing it removed the entry
    // altogether; binding again brings the native back. Going upwards lets the later of two
    // natives with the same name win, as it did at registration.
    for (std::size_t i = 0; i < m_natives.size(); ++i)
        bindNative(i);
}

// Ends the run after a fault: the frames and all outstanding jump, wait and choice requests go, so
// nothing of the broken run is acted on later. Scripts, natives and globals remain for the next
// run.
void TatVM::stopOnFault() {
    if (m_stack)
        m_stack->reset();
    m_jumpRequest = JUMP_NONE;
    m_jumpPath.clear();
    m_jumpLabel.clear();
    m_waitFrames = 0;
    m_choices.clear();
    m_choicePending = false;
    state = TATVM_IDLE;
    m_stackFault = false;
}

// Only records and reports the overflow. push and setTop return nothing, so the flag is how their
// failure becomes known.
void TatVM::raiseStackFault(const char16_t* operation) {
    m_stackFault = true;
    formatTatMessage(STACK_OVERFLOW, operation);
}

// ---- values ----

std::optional<std::u16string_view> TatVM::stringText(TatValue word) const {
    // The script index comes straight from the word and may name a script that is no longer
    // loaded; that gives no text.
    const TatScriptRecord* record = script(static_cast<std::int32_t>(tatScriptIndex(word)));
    if (!record || !record->image)
        return std::nullopt;
    return record->image->string(tatEntryIndex(word));
}

// Gives -1, 0 or 1 for the order and -2 when the words cannot be compared. Identical words are
// equal at once, before any check that their entries still exist.
std::int32_t TatVM::compare(TatValue a, TatValue b) const {
    if (a == b)
        return 0;
    // True for a string or script function whose entry cannot be found. Native functions have no
    // image to look in and are left out.
    const auto stale = [this](TatValue w) {
        const std::uint32_t tag = tatTag(w);
        if (tag == TAT_STRING)
            return !stringText(w);
        if (tag == TAT_FUNCTION && tatScriptIndex(w) != TAT_NATIVE_SCRIPT) {
            const TatScriptRecord* r = script(static_cast<std::int32_t>(tatScriptIndex(w)));
            return !r || !r->image || !r->image->function(tatEntryIndex(w));
        }
        return false;
    };
    if (stale(a) || stale(b))
        return -2;
    const std::uint32_t tag = tatTag(a);
    if (tag != tatTag(b)) {
        // The left word's tag picks the scale. Integer 1 against fixed 1.5 compares 1 with 1 and
        // gives 0; fixed 1.5 against integer 1 compares 6144 with 4096 and gives 1.
        if (tag == TAT_INT)
            return sign(std::int64_t(tatPayload(a)) - tatToInt(b));
        if (tag == TAT_FIXED)
            return sign(std::int64_t(tatPayload(a)) - tatToFixed(b));
        return -2;
    }
    switch (tag) {
    case TAT_INT:
    case TAT_FIXED: return sign(std::int64_t(tatPayload(a)) - tatPayload(b));
    case TAT_STRING: {
        // Both lookups succeed here, because stale has already turned away strings without an
        // entry.
        const std::u16string_view x = *stringText(a);
        const std::u16string_view y = *stringText(b);
        const int c = x.compare(y);
        // The library may return any negative or positive number; reduced to -1 and 1, it cannot
        // be confused with the -2 for incomparable words.
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case TAT_FUNCTION:
    case TAT_ARRAY: return -2;
    default: return 0;
    }
}

// Adds in unsigned arithmetic so that overflow wraps, then packs to 28 bits. Fixed 1.5 plus
// integer 2 is 6144 + 8192 = 14336, or 3.5; integer 134217727 plus 1 needs bit 27, which tatPack
// drops, and gives 0.
TatValue TatVM::opAdd(TatValue l, TatValue r) {
    if (fixedCase(l, r))
        return tatFixed(static_cast<std::int32_t>(std::uint32_t(tatToFixed(l)) +
                                                  std::uint32_t(tatToFixed(r))));
    return tatInt(
        static_cast<std::int32_t>(std::uint32_t(intOperand(l)) + std::uint32_t(intOperand(r))));
}

// Wraps as opAdd does. Integer 2 minus 5 packs to 0xFFFFFFD7, whose arithmetic shift by 4 gives -3
// again.
TatValue TatVM::opSub(TatValue l, TatValue r) {
    if (fixedCase(l, r))
        return tatFixed(static_cast<std::int32_t>(std::uint32_t(tatToFixed(l)) -
                                                  std::uint32_t(tatToFixed(r))));
    return tatInt(
        static_cast<std::int32_t>(std::uint32_t(intOperand(l)) - std::uint32_t(intOperand(r))));
}

TatValue TatVM::opMul(TatValue l, TatValue r) {
    if (fixedCase(l, r)) {
        // Two numbers with 12 fraction bits multiply to one with 24, hence 64 bits and the shift
        // back by 12: 1.5 times 2.5 is 6144 * 10240 >> 12 = 15360, or 3.75.
        const std::int64_t product = std::int64_t(tatToFixed(l)) * tatToFixed(r);
        return tatFixed(static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 12)));
    }
    return tatInt(
        static_cast<std::int32_t>(std::uint32_t(intOperand(l)) * std::uint32_t(intOperand(r))));
}

TatValue TatVM::opDiv(TatValue l, TatValue r) {
    if (fixedCase(l, r)) {
        const std::int32_t divisor = tatToFixed(r);
        // Dividing by zero or by something that is not a number gives zero of the result's kind
        // and does not stop the script.
        if (!tatIsNumber(r) || divisor == 0)
            return TAT_FIXED_ZERO;
        // The dividend is scaled before dividing, otherwise the fraction would be lost: 1.0 / 4.0
        // is 4096 * 4096 / 16384 = 1024, or 0.25.
        const std::int64_t quotient = (std::int64_t(tatToFixed(l)) * 4096) / divisor;
        return tatFixed(static_cast<std::int32_t>(static_cast<std::uint32_t>(quotient)));
    }
    const std::int32_t divisor = intOperand(r);
    if (tatTag(r) != TAT_INT || divisor == 0)
        return TAT_INT_ZERO;
    // 28-bit payloads: no quotient overflows.
    return tatInt(tatToInt(l) / divisor);
}

// The remainder takes the dividend's sign, so -7 and 3 give -1. Two fixed raw numbers share their
// scale and need no shift: 5.5 and 2.0 give 22528 % 8192 = 6144, or 1.5.
TatValue TatVM::opMod(TatValue l, TatValue r) {
    if (fixedCase(l, r)) {
        const std::int32_t divisor = tatToFixed(r);
        if (!tatIsNumber(r) || divisor == 0)
            return TAT_FIXED_ZERO;
        // An integer scaled by 4096 may wrap to INT32_MIN; computed in 64 bits.
        return tatFixed(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(std::int64_t(tatToFixed(l)) % divisor)));
    }
    const std::int32_t divisor = intOperand(r);
    if (tatTag(r) != TAT_INT || divisor == 0)
        return TAT_INT_ZERO;
    return tatInt(tatToInt(l) % divisor);
}

// The bit operators use the payload whatever the tag and always return an integer, so a fixed
// operand takes part as its raw number: 1.0 counts as 4096.
TatValue TatVM::opBitAnd(TatValue l, TatValue r) {
    return tatInt(tatPayload(l) & tatPayload(r));
}

TatValue TatVM::opBitOr(TatValue l, TatValue r) {
    return tatInt(tatPayload(l) | tatPayload(r));
}

TatValue TatVM::opBitXor(TatValue l, TatValue r) {
    return tatInt(tatPayload(l) ^ tatPayload(r));
}

TatValue TatVM::opShiftLeft(TatValue l, TatValue r) {
    // The count is cut to 0..31, as shifting a 32-bit number by more is undefined; a count of 33
    // shifts by 1.
    const std::uint32_t n = static_cast<std::uint32_t>(tatPayload(r)) & 31u;
    return tatInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(tatPayload(l)) << n));
}

TatValue TatVM::opShiftRight(TatValue l, TatValue r) {
    const std::uint32_t n = static_cast<std::uint32_t>(tatPayload(r)) & 31u;
    // The payload is signed, so the sign is kept: -8 shifted by 1 gives -4.
    return tatInt(tatPayload(l) >> n);
}

TatValue TatVM::opBitNot(TatValue value) {
    return tatInt(~tatPayload(value));
}

// Produces a text for every kind of word. A string or function whose entry is missing prints its
// script and entry index instead, such as <string:2#17>.
std::u16string TatVM::printValue(TatValue word) const {
    const std::uint32_t tag = tatTag(word);
    const std::uint32_t scriptIndex = tatScriptIndex(word);
    const std::uint32_t entry = tatEntryIndex(word);
    switch (tag) {
    case TAT_POINTER: return formatTatString(u"<pointer:0x%08X>", word);
    case TAT_NULL: return u"null";
    case TAT_TRUE: return u"true";
    case TAT_FALSE: return u"false";
    case TAT_INT: return tatIntToText(tatPayload(word));
    case TAT_FIXED: {
        // Dividing by 4096 turns the raw number back into its value: 6144 prints as 1.500.
        const float value = static_cast<float>(tatPayload(word)) * (1.0f / 4096);
        return formatTatString(u"%.3f", static_cast<double>(value));
    }
    case TAT_STRING: {
        if (const std::optional<std::u16string_view> text = stringText(word))
            return std::u16string(*text);
        return formatTatString(u"<string:%d#%d>", int(scriptIndex), int(entry));
    }
    case TAT_FUNCTION: {
        // Tested before the script lookup, because index 255 refers to the natives and not to a
        // place in m_scripts.
        if (scriptIndex == TAT_NATIVE_SCRIPT) {
            if (entry == TAT_HOST_FUNCTION)
                return u"<C Function>";
            return formatTatString(u"<C function:0x%08X>", entry);
        }
        const TatScriptRecord* record = script(static_cast<std::int32_t>(scriptIndex));
        const std::optional<std::u16string_view> name =
            record && record->image ? record->image->functionName(entry) : std::nullopt;
        if (!name)
            return formatTatString(u"<function:%d#%d>", int(scriptIndex), int(entry));
        // Entry 0 is the script's main code, so it is shown under the script's name from the
        // header.
        if (entry == 0)
            return formatTatString(u"<function:\"%s\" main>",
                                   std::u16string(record->header.name()).c_str());
        return formatTatString(u"<function:%s>", std::u16string(*name).c_str());
    }
    default: return formatTatString(u"<array:%d#%d>", int(scriptIndex), int(entry));
    }
}

// ---- the top frame ----

TatValue TatVM::value(std::int32_t position) const {
    // A negative slot means the position names nothing in the frame: reads then give null, and
    // setValue drops the write.
    const std::int32_t at = slotOf(position);
    return at < 0 ? TAT_NULL_VALUE : m_stack->words[static_cast<std::size_t>(at)];
}

TatText TatVM::valueTextOf(std::int32_t position) const {
    const std::int32_t at = slotOf(position);
    if (at < 0)
        return TatText{};
    const TatValue word = m_stack->words[static_cast<std::size_t>(at)];
    // A string's text is only borrowed from its script's image, while other values are printed
    // into text that the result owns.
    if (tatTag(word) == TAT_STRING)
        if (const std::optional<std::u16string_view> text = stringText(word))
            return TatText::view(*text);
    return TatText::own(printValue(word));
}

std::u16string_view TatVM::valueViewOf(std::int32_t position) const {
    const std::int32_t at = slotOf(position);
    if (at < 0)
        return {};
    const TatValue word = m_stack->words[static_cast<std::size_t>(at)];
    if (tatTag(word) == TAT_STRING)
        if (const std::optional<std::u16string_view> text = stringText(word))
            return *text;
    // Counted from the base or from the top, a position names one slot of the frame.
    const auto slot = static_cast<std::size_t>(at - m_stack->base);
    // Each slot has its own printed text, which the returned view refers to. Asking for the same
    // slot again replaces it, so an earlier view of that slot must not be kept.
    if (m_printedValues.size() <= slot)
        m_printedValues.resize(slot + 1);
    m_printedValues[slot] = printValue(word);
    return m_printedValues[slot];
}

void TatVM::setValue(std::int32_t position, TatValue word) {
    const std::int32_t at = slotOf(position);
    if (at >= 0)
        m_stack->words[static_cast<std::size_t>(at)] = word;
}

// Takes the number of values the frame should hold, not an index. With two values, setTop(5) sets
// slots 2 to 4 to null and top to 4; a smaller count only lowers top.
void TatVM::setTop(std::int32_t count) {
    if (!m_stack || count < 0)
        return;
    if (count > m_stack->capacity - m_stack->base) {
        raiseStackFault(u"setTop");
        return;
    }
    // Words above the top still hold leftovers of earlier pushes, so newly exposed slots have to
    // be cleared.
    for (std::int32_t i = m_stack->top + 1; i < count; ++i)
        m_stack->words[static_cast<std::size_t>(m_stack->base + i)] = TAT_NULL_VALUE;
    m_stack->top = count - 1;
}

TatValue TatVM::peekTop() const {
    return value(-1);
}

void TatVM::push(TatValue word) {
    if (!m_stack)
        return;
    // On a full stack the word is dropped and top stays, so a caller that goes on would read the
    // previous value as the one it pushed.
    if (m_stack->end() >= m_stack->capacity) {
        raiseStackFault(u"push");
        return;
    }
    m_stack->words[static_cast<std::size_t>(m_stack->end())] = word;
    ++m_stack->top;
}

void TatVM::pop(std::int32_t count) {
    // Stops at -1, so popping too many empties the frame but never reaches the header below its
    // base.
    if (m_stack && count > 0)
        m_stack->top = std::max(-1, m_stack->top - count);
}

bool TatVM::insertSlots(std::int32_t at, std::int32_t count) {
    if (!m_stack)
        return false;
    // A full buffer is tested here to raise the fault. An index outside the used words or a
    // negative count is refused by the stack itself, with plain false and no fault.
    if (count > m_stack->capacity - m_stack->end()) {
        raiseStackFault(u"insertSlots");
        return false;
    }
    return m_stack->insertSlots(at, count);
}

// Level 0 is the top frame, 1 its caller, and so on; a level past the bottom frame gives nothing.
std::optional<TatFrame> TatVM::frameAt(std::int32_t level) const {
    if (!m_stack || m_stack->base == 0 || level < 0)
        return std::nullopt;
    TatFrame frame;
    if (!m_stack->headerAt(m_stack->base, frame))
        return std::nullopt;
    // A header stores its caller but not its own function, so the top frame's function comes from
    // currentFunction and each lower one's from the header above it.
    frame.function = m_stack->currentFunction;
    for (std::int32_t i = 0; i < level; ++i) {
        // A lower frame lies strictly below this one, so the walk ends.
        if (frame.previousBase <= 0 || frame.previousBase >= frame.base)
            return std::nullopt;
        // Saved first, because headerAt overwrites frame with the lower header.
        const TatValue function = frame.caller;
        if (!m_stack->headerAt(frame.previousBase, frame))
            return std::nullopt;
        frame.function = function;
    }
    return frame;
}

// ---- globals and scripts ----

TatValue TatVM::global(std::u16string_view name) const {
    // The name leads to a slot and the slot to the value. An unknown name reads as null, just like
    // a global that has not been set.
    const TatNameEntry* entry = m_globalNames.find(name);
    return entry ? globalAt(entry->value) : TAT_NULL_VALUE;
}

TatValue TatVM::globalAt(std::int32_t slot) const {
    if (slot < 0 || std::size_t(slot) >= m_globals.size())
        return TAT_NULL_VALUE;
    return m_globals[static_cast<std::size_t>(slot)];
}

void TatVM::setGlobal(std::int32_t slot, TatValue word) {
    if (slot >= 0 && std::size_t(slot) < m_globals.size())
        m_globals[static_cast<std::size_t>(slot)] = word;
}

std::int32_t TatVM::defineGlobal(std::u16string_view name) {
    if (name.empty())
        return -1;
    // Scripts that declare the same name share one slot, and declaring it again keeps the current
    // value.
    if (const TatNameEntry* entry = m_globalNames.find(name))
        return entry->value;
    m_globals.push_back(TAT_NULL_VALUE);
    const auto slot = static_cast<std::int32_t>(m_globals.size() - 1);
    m_globalNames.insert(name, slot);
    return slot;
}

// Gives the record its final id and binds its names, or returns -1 with nothing changed. The id is
// the script's position in m_scripts and has to stay below 255, since function words keep it in 8
// bits and 255 marks natives.
std::int32_t TatVM::registerScript(std::unique_ptr<TatScriptRecord> record) {
    if (!record || !record->image || m_scripts.size() >= TAT_MAX_SCRIPTS)
        return -1;
    ++m_nameGeneration;
    const auto id = static_cast<std::int32_t>(m_scripts.size());
    record->id = id;
    const TatImage& image = *record->image;
    for (std::uint32_t i = 0; i < image.functionCount(); ++i) {
        const std::optional<std::u16string_view> name = image.functionName(i);
        // A function without a name gets no table entry and cannot be found by name.
        if (!name || name->empty())
            continue;
        // Function 2 of script 3 becomes 2 << 12 | 3 << 4 | 11, or 0x203B.
        const std::int32_t word = static_cast<std::int32_t>(
            tatReference(TAT_FUNCTION, static_cast<std::uint32_t>(id), i));
        // The later definition wins after a message, also over a native, which unloadScripts binds
        // again.
        if (TatNameEntry* entry = m_functionNames.find(*name)) {
            formatTatMessage(DOUBLE_DEFINITION, std::u16string(*name).c_str());
            entry->value = word;
        } else {
            m_functionNames.insert(*name, word);
        }
    }
    for (std::uint32_t i = 0; i < image.globalCount(); ++i)
        if (const std::optional<std::u16string_view> name = image.string(*image.globalName(i)))
            defineGlobal(*name);
    m_scripts.push_back(std::move(record));
    return id;
}

TatScriptRecord* TatVM::script(std::int32_t id) const {
    // Ids taken from old words may lie outside the list, so they are checked here and callers test
    // for null.
    if (id < 0 || std::size_t(id) >= m_scripts.size())
        return nullptr;
    return m_scripts[static_cast<std::size_t>(id)].get();
}

TatScriptRecord* TatVM::findScript(std::u16string_view path) const {
    return findByPath(m_scripts, path);
}

TatScriptRecord* TatVM::findPendingScript(std::u16string_view path) const {
    return findByPath(m_pending, path);
}

bool TatVM::addPendingScript(std::unique_ptr<TatScriptRecord> record) {
    if (!record || m_pending.size() >= TAT_MAX_PENDING_SCRIPTS)
        return false;
    // Pending records are numbered within their own list; registerScript assigns a new id when a
    // record joins the loaded scripts. A refused record is destroyed on return, as the call has
    // taken ownership.
    record->id = static_cast<std::int32_t>(m_pending.size());
    m_pending.push_back(std::move(record));
    return true;
}

void TatVM::freePendingScripts() {
    m_pending.clear();
}

// ---- state ----

void TatVM::suspend() {
    // Only a running machine can be suspended and only a waiting one resumed, so neither call
    // wakes an idle machine.
    if (state == TATVM_RUNNING)
        state = TATVM_WAITING;
}

void TatVM::resume() {
    if (state == TATVM_WAITING)
        state = TATVM_RUNNING;
}

// Holds one choice per key: setting a key again replaces its target but keeps its place in the
// list.
void TatVM::setChoice(std::int32_t key, std::u16string_view scriptPath,
                      std::u16string_view label) {
    for (TatChoice& choice : m_choices) {
        if (choice.key == key) {
            choice.scriptPath.assign(scriptPath);
            choice.label.assign(label);
            return;
        }
    }
    m_choices.push_back({key, std::u16string(scriptPath), std::u16string(label)});
}

void TatVM::chooseReadHistory(std::u16string_view sourcePath) {
    if (!m_readHistory) {
        m_readRecord = 0;
        return;
    }
    const std::u16string_view name = tatFileName(sourcePath);
    const auto& records = m_readHistory->records;
    std::size_t i = 0;
    while (i < records.size() && records[i].fileName != name)
        ++i;
    // Without a match this is the number of records, an index that checkReadHistory rejects, so
    // the script's calls count as unread.
    m_readRecord = static_cast<std::int32_t>(i);
}

bool TatVM::checkReadHistory(std::int32_t callOffset) {
    // Cleared first, so every early return below leaves the call marked as unread.
    m_alreadyRead = false;
    if (!m_readHistory || m_readRecord < 0 ||
        std::size_t(m_readRecord) >= m_readHistory->records.size() ||
        std::size_t(m_readRecord) >= m_readHistory->readSets.size())
        return false;
    const auto& sites = m_readHistory->records[static_cast<std::size_t>(m_readRecord)].callSites;
    const auto found = std::find(sites.begin(), sites.end(), callOffset);
    if (found == sites.end())
        return false;
    // The call's place in callSites is also its bit in the read set. Sites beyond the set's size
    // cannot be recorded and always count as unread.
    const auto i = static_cast<std::size_t>(found - sites.begin());
    if (i >= TAT_READ_SET_BITS)
        return false;
    auto& set = m_readHistory->readSets[static_cast<std::size_t>(m_readRecord)];
    // Tested before it is set: the first pass over a call returns false and marks it, and the next
    // pass returns true.
    m_alreadyRead = set.test(i);
    set.set(i);
    return m_alreadyRead;
}
