// The interpreter: one handler per opcode byte behind a 256-entry table, frames built inside the
// fixed value stack, and the control steps around it (starting a script, a frame's run, waits
// and jump requests). Script code is outside bytes like any file: every operand, index, jump
// target and stack access is checked against the code, the image and the frame, and a failing
// check stops the machine with a message instead of reading or writing outside.
#include <algorithm>
#include <array>
#include <cstdint>

#include "game/script/tat_message.h"
#include "game/script/tat_opcodes.h"
#include "game/script/tat_vm.h"

namespace {

constexpr char16_t INVALID_CALL[] = u"CALL命令 - 不正な関数呼び出しです\n";
constexpr char16_t INVALID_CALLEE[] = u"呼び出し対象：%s\n";
constexpr char16_t UNDEFINED_OPCODE[] = u"未定義の命令コード<0x%02X>を通過しました\n";
constexpr char16_t INDEX_NOT_INTEGER[] = u"配列インデックス指定が整数ではありません\n";
constexpr char16_t UNBOUND_NAME[] =
    u"未定義の識別子です。変数名でも関数名でもありません：%s\n";
constexpr char16_t BAD_INSTRUCTION[] =
    u"TatVM::interpret() - エラー：%s のオフセット 0x%06X の命令<0x%02X>が不正です\n";
constexpr char16_t OUTSIDE_CODE[] =
    u"TatVM::interpret() - エラー：%s のオフセット 0x%06X はコードの外です\n";
constexpr char16_t OVER_BUDGET[] =
    u"TatVM::interpret() - エラー：%s のオフセット 0x%06X で命令数の上限 %u を超えました\n";
constexpr char16_t NO_CODE[] = u"TatVM::interpret() - エラー：実行するコードがありません\n";

// What a handler that leaves the straight path asks of the loop.
enum class Leave : std::uint8_t {
    NONE,
    // The machine may have changed (a call or a return): reload the code, look at the
    // stack fault, the wait counter, the requests and the state.
    CHECK,
    // Returned to the host: the machine is idle.
    HOST,
    // A check failed (its message written): stop the machine.
    FAULT,
};


} // namespace

// The interpreter's registers: what the loop keeps in locals between two calls out.
struct TatExec {
    TatVM& vm;
    TatStack* stack = nullptr;
    const TatImage* image = nullptr;
    const std::uint8_t* code = nullptr;
    std::size_t size = 0;
    // After the opcode byte while a handler runs.
    std::size_t pc = 0;
    // The running instruction's opcode offset and opcode, for messages.
    std::size_t at = 0;
    std::uint8_t opcode = 0;
    Leave leave = Leave::NONE;

    std::int32_t count() const { return stack->top + 1; }
    TatValue* words() const { return stack->words.get(); }
    // The value n below the top (0 = the top).
    TatValue& fromTop(std::int32_t n) const {
        return stack->words[static_cast<std::size_t>(stack->base + stack->top - n)];
    }
    bool operands(std::size_t width) const { return size - pc >= width; }
};

struct TatInterpreter {
    using Handler = void (*)(TatExec&);

    static void fault(TatExec& x) {
        const TatScriptRecord* record = x.vm.script(x.vm.m_currentScript);
        formatTatMessage(BAD_INSTRUCTION, record ? record->sourcePath.c_str() : u"",
                         unsigned(x.at), unsigned(x.opcode));
        x.leave = Leave::FAULT;
    }
    static bool need(TatExec& x, std::int32_t values) {
        if (x.count() >= values)
            return true;
        fault(x);
        return false;
    }
    static void push(TatExec& x, TatValue word) {
        TatStack& s = *x.stack;
        if (s.end() >= s.capacity) {
            x.vm.raiseStackFault(u"push");
            x.leave = Leave::FAULT;
            return;
        }
        s.words[static_cast<std::size_t>(s.end())] = word;
        ++s.top;
    }
    static std::int32_t s32(TatExec& x) {
        const std::int32_t v = tatReadS32(x.code + x.pc);
        x.pc += 4;
        return v;
    }
    // An s32 operand that indexes a table of count entries; false (a fault) when it is short
    // or outside.
    static bool index(TatExec& x, std::uint32_t count, std::uint32_t& out) {
        if (!x.operands(4)) {
            fault(x);
            return false;
        }
        const std::int32_t v = s32(x);
        if (v < 0 || std::uint32_t(v) >= count) {
            fault(x);
            return false;
        }
        out = std::uint32_t(v);
        return true;
    }
    static void jumpTo(TatExec& x, std::size_t operandAt, std::int32_t displacement) {
        const std::int64_t target = std::int64_t(operandAt) + displacement;
        if (target < 0 || target >= std::int64_t(x.size)) {
            fault(x);
            return;
        }
        x.pc = static_cast<std::size_t>(target);
    }

    // ---- stack and constants ----

    static void opNop(TatExec&) {}
    static void opPopN(TatExec& x) {
        if (!x.operands(1))
            return fault(x);
        const std::int32_t n = x.code[x.pc++] + 1;
        if (need(x, n))
            x.stack->top -= n;
    }
    static void opPop(TatExec& x) {
        if (need(x, 1))
            --x.stack->top;
    }
    static void opDup(TatExec& x) {
        if (need(x, 1))
            push(x, x.fromTop(0));
    }
    template <TatValue WORD> static void opPushWord(TatExec& x) { push(x, WORD); }
    static void opPushInt(TatExec& x) {
        if (!x.operands(4))
            return fault(x);
        push(x, tatInt(s32(x)));
    }
    static void opPushFixed(TatExec& x) {
        if (!x.operands(4))
            return fault(x);
        push(x, tatFixed(s32(x)));
    }
    static void opPushString(TatExec& x) {
        std::uint32_t i = 0;
        if (index(x, x.image->stringCount(), i))
            push(x, tatReference(TAT_STRING, std::uint32_t(x.vm.m_currentScript), i));
    }
    static void opPushFunction(TatExec& x) {
        std::uint32_t i = 0;
        if (index(x, x.image->functionCount(), i))
            push(x, tatReference(TAT_FUNCTION, std::uint32_t(x.vm.m_currentScript), i));
    }
    static void opPushArray(TatExec& x) {
        std::uint32_t i = 0;
        if (index(x, x.image->arrayCount(), i))
            push(x, tatReference(TAT_ARRAY, std::uint32_t(x.vm.m_currentScript), i));
    }
    static void opPushSelf(TatExec& x) {
        push(x, tatReference(TAT_FUNCTION, std::uint32_t(x.vm.m_currentScript),
                             std::uint32_t(x.vm.m_currentFunction)));
    }

    // ---- locals and globals ----

    static void opLoadLocal(TatExec& x) {
        std::uint32_t n = 0;
        if (index(x, std::uint32_t(x.count()), n))
            push(x, x.words()[x.stack->base + std::int32_t(n)]);
    }
    static void opStoreLocal(TatExec& x) {
        std::uint32_t n = 0;
        if (!index(x, std::uint32_t(x.count()), n))
            return;
        x.words()[x.stack->base + std::int32_t(n)] = x.fromTop(0);
        --x.stack->top;
    }
    // The machine's slot of the current script's global-name entry k; -1 for a name without one.
    static std::int32_t globalSlot(TatExec& x, std::uint32_t k) {
        const std::optional<std::uint32_t> name = x.image->globalName(k);
        const std::optional<std::u16string_view> text =
            name ? x.image->string(*name) : std::nullopt;
        const TatNameEntry* entry = text ? x.vm.m_globalNames.find(*text) : nullptr;
        return entry ? entry->value : -1;
    }
    static void opLoadGlobal(TatExec& x) {
        std::uint32_t k = 0;
        if (index(x, x.image->globalCount(), k))
            push(x, x.vm.globalAt(globalSlot(x, k)));
    }
    static void opStoreGlobal(TatExec& x) {
        std::uint32_t k = 0;
        if (!index(x, x.image->globalCount(), k) || !need(x, 1))
            return;
        x.vm.setGlobal(globalSlot(x, k), x.fromTop(0));
        --x.stack->top;
    }

    // ---- operations ----

    template <TatValue (*OP)(TatValue, TatValue)> static void opBinary(TatExec& x) {
        if (!need(x, 2))
            return;
        const TatValue result = OP(x.fromTop(1), x.fromTop(0));
        --x.stack->top;
        x.fromTop(0) = result;
    }
    template <bool (*TEST)(std::int32_t)> static void opCompare(TatExec& x) {
        if (!need(x, 2))
            return;
        const bool result = TEST(x.vm.compare(x.fromTop(1), x.fromTop(0)));
        --x.stack->top;
        x.fromTop(0) = result ? TAT_TRUE_VALUE : TAT_FALSE_VALUE;
    }
    static bool isEqual(std::int32_t c) { return c == 0; }
    static bool isNotEqual(std::int32_t c) { return c != 0; }
    static bool isGreater(std::int32_t c) { return c == 1; }
    static bool isGreaterEqual(std::int32_t c) { return c == 0 || c == 1; }
    static bool isLess(std::int32_t c) { return c == -1; }
    static bool isLessEqual(std::int32_t c) { return c == 0 || c == -1; }
    static void opBitNot(TatExec& x) {
        if (need(x, 1))
            x.fromTop(0) = TatVM::opBitNot(x.fromTop(0));
    }
    static void opNot(TatExec& x) {
        if (need(x, 1))
            x.fromTop(0) = tatIsTrue(x.fromTop(0)) ? TAT_FALSE_VALUE : TAT_TRUE_VALUE;
    }
    static void opToBool(TatExec& x) {
        if (need(x, 1))
            x.fromTop(0) = tatIsTrue(x.fromTop(0)) ? TAT_TRUE_VALUE : TAT_FALSE_VALUE;
    }
    static void opIndex(TatExec& x) {
        if (!need(x, 2))
            return;
        const TatValue element = x.vm.opIndex(x.fromTop(1), x.fromTop(0));
        --x.stack->top;
        x.fromTop(0) = element;
    }
    static void opResolve(TatExec& x) {
        if (need(x, 1))
            x.fromTop(0) = x.vm.opResolve(x.fromTop(0));
    }

    // ---- calls ----

    static bool validCallee(const TatVM& vm, TatValue callee) {
        if (tatTag(callee) != TAT_FUNCTION)
            return false;
        const std::uint32_t scriptIndex = tatScriptIndex(callee);
        const std::uint32_t entry = tatEntryIndex(callee);
        if (scriptIndex == TAT_NATIVE_SCRIPT)
            return entry < vm.m_natives.size() && vm.m_natives[entry].entry;
        const TatScriptRecord* record = vm.script(std::int32_t(scriptIndex));
        return record && record->image && entry < record->image->functionCount();
    }
    static void opCall(TatExec& x) {
        TatVM& vm = x.vm;
        if (!x.operands(2))
            return fault(x);
        vm.checkReadHistory(std::int32_t(x.pc));
        const std::int32_t argc = x.code[x.pc];
        const std::int32_t results = x.code[x.pc + 1];
        x.pc += 2;
        if (!need(x, argc + 1))
            return;
        const TatValue callee = x.fromTop(0);
        if (!validCallee(vm, callee)) {
            formatTatMessage(INVALID_CALL);
            formatTatMessage(INVALID_CALLEE, vm.printValue(callee).c_str());
            x.stack->top -= argc + 1;
            for (std::int32_t i = 0; i < results && x.leave == Leave::NONE; ++i)
                push(x, TAT_NULL_VALUE);
            return;
        }
        vm.m_currentCode->seek(x.pc);
        const TatValue caller = tatReference(TAT_FUNCTION, std::uint32_t(vm.m_currentScript),
                                             std::uint32_t(vm.m_currentFunction));
        x.leave = Leave::CHECK;
        if (!vm.enterFunction(caller, std::int32_t(x.pc), argc, results))
            return;
        if (tatScriptIndex(callee) == TAT_NATIVE_SCRIPT) {
            vm.m_natives[tatEntryIndex(callee)].entry(vm);
            // A native may have released the stack; then there is nothing to return into.
            if (vm.m_stack)
                vm.leaveFunction();
        }
    }
    static void opRet(TatExec& x) {
        x.vm.leaveFunction();
        x.leave = x.vm.m_currentScript == std::int32_t(TAT_NATIVE_SCRIPT) ? Leave::HOST
                                                                          : Leave::CHECK;
    }
    static void opUndefined(TatExec& x) {
        formatTatMessage(UNDEFINED_OPCODE, unsigned(x.opcode));
        opRet(x);
    }
    static void opEnter(TatExec& x) {
        if (!x.operands(8))
            return fault(x);
        const std::int32_t p = s32(x);
        const std::int32_t l = s32(x);
        TatStack& s = *x.stack;
        if (p < 0 || l < 0 || std::int64_t(p) + l > 0xFFFFFF || s.base < TAT_FRAME_HEADER_WORDS)
            return fault(x);
        if (std::int64_t(s.base) + p + l > s.capacity) {
            x.vm.raiseStackFault(u"push");
            x.leave = Leave::FAULT;
            return;
        }
        if (s.end() < s.base + p)
            std::fill(s.words.get() + s.end(), s.words.get() + s.base + p, TAT_NULL_VALUE);
        std::fill_n(s.words.get() + s.base + p, l, TAT_NULL_VALUE);
        s.top = p + l - 1;
        TatValue& countWord = s.words[static_cast<std::size_t>(s.base - 2)];
        countWord = (countWord & 0xFF000000u) | std::uint32_t(p + l);
    }

    // ---- jumps ----

    static void opJmp(TatExec& x) {
        if (!x.operands(4))
            return fault(x);
        const std::size_t operandAt = x.pc;
        jumpTo(x, operandAt, s32(x));
    }
    template <bool WHEN> static void opJumpIf(TatExec& x) {
        if (!x.operands(4))
            return fault(x);
        if (!need(x, 1))
            return;
        const bool truthy = tatIsTrue(x.fromTop(0));
        --x.stack->top;
        const std::size_t operandAt = x.pc;
        const std::int32_t displacement = s32(x);
        if (truthy == WHEN)
            jumpTo(x, operandAt, displacement);
    }
    static void opSwitch(TatExec& x) {
        if (!x.operands(2))
            return fault(x);
        const std::size_t n = (std::size_t(x.code[x.pc]) << 8) | x.code[x.pc + 1];
        if (!x.operands(2 + 4 * n))
            return fault(x);
        if (!need(x, 1))
            return;
        const std::int32_t i = tatPayload(x.fromTop(0));
        --x.stack->top;
        const std::size_t table = x.pc + 2;
        if (i >= 0 && std::size_t(i) < n) {
            const std::size_t entryAt = table + 4 * std::size_t(i);
            jumpTo(x, entryAt, tatReadS32(x.code + entryAt));
        } else {
            x.pc = table + 4 * n;
        }
    }

    static constexpr std::array<Handler, 256> table() {
        std::array<Handler, 256> h{};
        for (Handler& handler : h)
            handler = &opUndefined;
        h[OP_NOP] = &opNop;
        h[OP_POPN] = &opPopN;
        h[OP_POP] = &opPop;
        h[OP_DUP] = &opDup;
        h[OP_PUSH_NULL] = &opPushWord<TAT_NULL_VALUE>;
        h[OP_PUSH_FALSE] = &opPushWord<TAT_FALSE_VALUE>;
        h[OP_PUSH_TRUE] = &opPushWord<TAT_TRUE_VALUE>;
        h[OP_PUSH_INT0] = &opPushWord<TAT_INT_ZERO>;
        h[OP_PUSH_INT1] = &opPushWord<TAT_INT_ONE>;
        h[OP_PUSH_FIXED0] = &opPushWord<TAT_FIXED_ZERO>;
        h[OP_PUSH_FIXED1] = &opPushWord<TAT_FIXED_ONE>;
        h[OP_PUSH_EMPTY_STRING] = &opPushWord<TAT_EMPTY_STRING>;
        h[OP_PUSH_INT] = &opPushInt;
        h[OP_PUSH_FIXED] = &opPushFixed;
        h[OP_PUSH_STRING] = &opPushString;
        h[OP_PUSH_FUNCTION] = &opPushFunction;
        h[OP_PUSH_ARRAY] = &opPushArray;
        h[OP_PUSH_SELF] = &opPushSelf;
        h[OP_LOAD_LOCAL] = &opLoadLocal;
        h[OP_LOAD_GLOBAL] = &opLoadGlobal;
        h[OP_STORE_LOCAL] = &opStoreLocal;
        h[OP_STORE_GLOBAL] = &opStoreGlobal;
        h[OP_ADD] = &opBinary<&TatVM::opAdd>;
        h[OP_SUB] = &opBinary<&TatVM::opSub>;
        h[OP_MUL] = &opBinary<&TatVM::opMul>;
        h[OP_DIV] = &opBinary<&TatVM::opDiv>;
        h[OP_MOD] = &opBinary<&TatVM::opMod>;
        h[OP_BNOT] = &opBitNot;
        h[OP_BAND] = &opBinary<&TatVM::opBitAnd>;
        h[OP_BOR] = &opBinary<&TatVM::opBitOr>;
        h[OP_BXOR] = &opBinary<&TatVM::opBitXor>;
        h[OP_SHL] = &opBinary<&TatVM::opShiftLeft>;
        h[OP_SHR] = &opBinary<&TatVM::opShiftRight>;
        h[OP_EQ] = &opCompare<&isEqual>;
        h[OP_NE] = &opCompare<&isNotEqual>;
        h[OP_GT] = &opCompare<&isGreater>;
        h[OP_GE] = &opCompare<&isGreaterEqual>;
        h[OP_LT] = &opCompare<&isLess>;
        h[OP_LE] = &opCompare<&isLessEqual>;
        h[OP_NOT] = &opNot;
        h[OP_INDEX] = &opIndex;
        h[OP_RESOLVE] = &opResolve;
        h[OP_CALL] = &opCall;
        h[OP_RET] = &opRet;
        h[OP_ENTER] = &opEnter;
        h[OP_JMP] = &opJmp;
        h[OP_JT] = &opJumpIf<true>;
        h[OP_JF] = &opJumpIf<false>;
        h[OP_SWITCH] = &opSwitch;
        h[OP_TO_BOOL] = &opToBool;
        return h;
    }

    // Loads the registers from the machine's current code; false without code or image.
    static bool load(TatExec& x) {
        TatVM& vm = x.vm;
        x.stack = vm.m_stack.get();
        if (!x.stack || !vm.m_currentCode || !vm.m_currentImage)
            return false;
        x.image = vm.m_currentImage;
        x.code = vm.m_currentCode->data();
        x.size = vm.m_currentCode->size();
        x.pc = vm.m_currentCode->offset();
        return true;
    }
    static void store(const TatExec& x) {
        if (x.vm.m_currentCode)
            x.vm.m_currentCode->seek(x.pc);
    }

    static void run(TatVM& vm);
};

namespace {
constexpr std::array<TatInterpreter::Handler, 256> HANDLERS = TatInterpreter::table();
} // namespace

void TatInterpreter::run(TatVM& vm) {
    TatExec x{vm};
    if (!load(x)) {
        formatTatMessage(NO_CODE);
        vm.stopOnFault();
        return;
    }
    std::uint32_t budget = vm.m_instructionBudget;
    for (;;) {
        if (x.pc >= x.size) {
            const TatScriptRecord* record = vm.script(vm.m_currentScript);
            formatTatMessage(OUTSIDE_CODE, record ? record->sourcePath.c_str() : u"",
                             unsigned(x.pc));
            vm.stopOnFault();
            return;
        }
        if (budget-- == 0) {
            const TatScriptRecord* record = vm.script(vm.m_currentScript);
            formatTatMessage(OVER_BUDGET, record ? record->sourcePath.c_str() : u"",
                             unsigned(x.pc), unsigned(vm.m_instructionBudget));
            store(x);
            vm.stopOnFault();
            return;
        }
        x.at = x.pc;
        x.opcode = x.code[x.pc++];
        HANDLERS[x.opcode](x);
        if (x.leave == Leave::NONE)
            continue;
        const Leave leave = x.leave;
        x.leave = Leave::NONE;
        if (leave == Leave::FAULT || vm.m_stackFault || !vm.m_stack) {
            store(x);
            vm.stopOnFault();
            return;
        }
        if (leave == Leave::HOST) {
            vm.state = TATVM_IDLE;
            return;
        }
        // A call or a return moved the program counter into the code buffer's cursor.
        if (vm.state == TATVM_IDLE)
            return;
        if (vm.m_waitFrames != 0) {
            vm.countDownWait();
            return;
        }
        if (!vm.takeRequests())
            return;
        if (!load(x)) {
            formatTatMessage(NO_CODE);
            vm.stopOnFault();
            return;
        }
    }
}

// ---- TatVM: the interpreter's entry points ----

void TatVM::interpret() {
    if (!m_stack)
        return;
    if (m_waitFrames != 0) {
        countDownWait();
        return;
    }
    if (!takeRequests())
        return;
    TatInterpreter::run(*this);
}

void TatVM::countDownWait() {
    if (--m_waitFrames == 0 && m_host)
        m_host->endWaitIcon();
}

bool TatVM::takeRequests() {
    if (m_jumpRequest == JUMP_LABEL) {
        if (m_currentImage && m_currentCode) {
            for (std::uint32_t i = 0; i < m_currentImage->labelCount(); ++i) {
                const std::optional<TatLabelEntry> label = m_currentImage->label(i);
                if (label && m_currentImage->string(label->name) == m_jumpLabel) {
                    m_currentCode->seek(label->codeOffset);
                    break;
                }
            }
        }
        m_choices.clear();
        m_jumpRequest = JUMP_NONE;
    }
    return m_jumpRequest != JUMP_SCRIPT && state != TATVM_WAITING;
}

std::int32_t TatVM::programCounter() const {
    return m_currentCode ? static_cast<std::int32_t>(m_currentCode->offset()) : -1;
}

bool TatVM::enterFunction(TatValue caller, std::int32_t returnOffset, std::int32_t argc,
                          std::int32_t results) {
    if (!m_stack || argc < 0 || valueCount() < argc + 1)
        return false;
    TatStack& s = *m_stack;
    const TatValue callee = s.words[static_cast<std::size_t>(s.end() - 1)];
    const std::int32_t at = s.end() - 1 - argc;
    if (!insertSlots(at, TAT_FRAME_HEADER_WORDS))
        return false;
    const bool native = tatScriptIndex(callee) == TAT_NATIVE_SCRIPT;
    TatValue* header = s.words.get() + at;
    header[0] = static_cast<TatValue>(s.base);
    header[1] = static_cast<TatValue>(returnOffset);
    header[2] = (std::uint32_t(results) << 24) | (native ? std::uint32_t(argc) & 0xFFFFFFu : 0);
    header[3] = caller;
    s.base = at + TAT_FRAME_HEADER_WORDS;
    s.top = argc - 1;
    s.currentFunction = callee;
    if (native)
        return true;
    TatScriptRecord* record = script(static_cast<std::int32_t>(tatScriptIndex(callee)));
    const std::optional<TatFunctionEntry> entry =
        record && record->image ? record->image->function(tatEntryIndex(callee)) : std::nullopt;
    if (!entry) {
        m_currentImage = nullptr;
        m_currentCode = nullptr;
        return true;
    }
    m_currentScript = record->id;
    m_currentFunction = static_cast<std::int32_t>(tatEntryIndex(callee));
    m_currentImage = record->image.get();
    m_currentCode = &record->code;
    m_currentCode->seek(entry->codeOffset);
    return true;
}

void TatVM::leaveFunction() {
    if (!m_stack)
        return;
    TatStack& s = *m_stack;
    TatFrame frame;
    if (!s.headerAt(s.base, frame)) {
        s.reset();
        returnTo(TAT_HOST_CALLER, -1);
        return;
    }
    const std::int32_t slots = static_cast<std::int32_t>(frame.countWord & 0xFFFFFFu);
    const std::int32_t results = static_cast<std::int32_t>(frame.countWord >> 24);
    const std::int32_t headerAt = s.base - TAT_FRAME_HEADER_WORDS;
    // A frame holding fewer values than its slots gives up what it has: nothing below the
    // frame is ever taken for a result.
    s.removeFromBase(slots);
    const std::int32_t remaining = s.end() - headerAt;
    if (remaining > results) {
        s.top -= remaining - results;
    } else {
        for (std::int32_t i = remaining; i < results; ++i)
            push(TAT_NULL_VALUE);
    }
    returnTo(frame.caller, frame.returnOffset);
}

void TatVM::returnTo(TatValue caller, std::int32_t returnOffset) {
    if (tatScriptIndex(caller) == TAT_NATIVE_SCRIPT) {
        m_currentScript = static_cast<std::int32_t>(TAT_NATIVE_SCRIPT);
        m_currentFunction = static_cast<std::int32_t>(TAT_HOST_FUNCTION);
        m_currentImage = nullptr;
        m_currentCode = nullptr;
        return;
    }
    m_currentScript = static_cast<std::int32_t>(tatScriptIndex(caller));
    m_currentFunction = static_cast<std::int32_t>(tatEntryIndex(caller));
    TatScriptRecord* record = script(m_currentScript);
    m_currentImage = record ? record->image.get() : nullptr;
    m_currentCode = record && record->image ? &record->code : nullptr;
    if (m_currentCode)
        m_currentCode->seek(static_cast<std::size_t>(std::max(returnOffset, 0)));
}

TatValue TatVM::opIndex(TatValue array, TatValue index) const {
    return tatTag(array) == TAT_ARRAY ? arrayElement(array, index) : TAT_NULL_VALUE;
}

TatValue TatVM::arrayElement(TatValue array, TatValue index) const {
    if (tatTag(index) != TAT_INT) {
        formatTatMessage(INDEX_NOT_INTEGER);
        return TAT_NULL_VALUE;
    }
    const std::int32_t i = tatPayload(index);
    const TatScriptRecord* record = script(static_cast<std::int32_t>(tatScriptIndex(array)));
    if (i < 0 || !record || !record->image)
        return TAT_NULL_VALUE;
    const std::optional<TatValue> element =
        record->image->arrayElement(tatEntryIndex(array), static_cast<std::uint32_t>(i));
    if (!element)
        return TAT_NULL_VALUE;
    const std::uint32_t tag = tatTag(*element);
    const bool reference = tag == TAT_STRING || tag == TAT_FUNCTION || tag == TAT_ARRAY;
    if (reference && tatScriptIndex(*element) == TAT_NATIVE_SCRIPT)
        return (*element & ~0xFF0u) | (tatScriptIndex(array) << 4);
    return *element;
}

TatValue TatVM::opResolve(TatValue name) {
    if (tatTag(name) != TAT_STRING)
        return TAT_NULL_VALUE;
    const std::uint32_t scriptIndex = tatScriptIndex(name);
    const std::uint32_t entry = tatEntryIndex(name);
    const TatScriptRecord* record = script(static_cast<std::int32_t>(scriptIndex));
    if (!record || !record->image || entry >= record->image->stringCount())
        return TAT_NULL_VALUE;
    if (m_resolveCache.size() <= scriptIndex)
        m_resolveCache.resize(scriptIndex + 1);
    ResolveCache& cache = m_resolveCache[scriptIndex];
    if (cache.generation != m_nameGeneration) {
        cache.generation = m_nameGeneration;
        cache.words.assign(record->image->stringCount(), 0);
    }
    TatValue& word = cache.words[entry];
    if (word == 0) {
        const std::optional<std::u16string_view> text = record->image->string(entry);
        const TatNameEntry* bound = text ? m_functionNames.find(*text) : nullptr;
        word = bound ? static_cast<TatValue>(bound->value) : TAT_NULL_VALUE;
    }
    if (word == TAT_NULL_VALUE)
        formatTatMessage(UNBOUND_NAME, std::u16string(*record->image->string(entry)).c_str());
    return word;
}

// ---- TatVM: control ----

bool TatVM::startScript(std::int32_t id) {
    if (!script(id) || !m_stack)
        return false;
    if (state != TATVM_IDLE)
        resetVMStack();
    m_choices.clear();
    m_choicePending = false;
    chooseReadHistory(script(id)->sourcePath);
    push(tatReference(TAT_FUNCTION, static_cast<std::uint32_t>(id), 0));
    if (m_stackFault) {
        stopOnFault();
        return true;
    }
    callTop();
    return true;
}

void TatVM::callTop() {
    if (!m_stack || valueCount() < 1)
        return;
    const TatValue callee = peekTop();
    if (!TatInterpreter::validCallee(*this, callee)) {
        formatTatMessage(INVALID_CALL);
        formatTatMessage(INVALID_CALLEE, printValue(callee).c_str());
        pop();
        return;
    }
    const TatValue caller = m_stack->base >= TAT_FRAME_HEADER_WORDS ? m_stack->currentFunction
                                                                    : TAT_HOST_CALLER;
    if (!enterFunction(caller, -1, 0, 0)) {
        stopOnFault();
        return;
    }
    if (tatScriptIndex(callee) == TAT_NATIVE_SCRIPT) {
        m_natives[tatEntryIndex(callee)].entry(*this);
        if (m_stack)
            leaveFunction();
        if (m_stackFault)
            stopOnFault();
        return;
    }
    state = TATVM_RUNNING;
    interpret();
}

void TatVM::runFrame() {
    if (m_jumpRequest == JUMP_SCRIPT) {
        leaveFunction();
        // No script is compiled in advance yet, so the target is never pending: the machine
        // stops as it does for a target that failed to compile.
        if (m_stack)
            m_stack->reset();
        returnTo(TAT_HOST_CALLER, -1);
        state = TATVM_IDLE;
        m_jumpRequest = JUMP_NONE;
        m_jumpPath.clear();
        m_jumpLabel.clear();
        return;
    }
    if (state == TATVM_RUNNING)
        interpret();
}

void TatVM::requestLabelJump(std::u16string_view label) {
    m_jumpRequest = JUMP_LABEL;
    m_jumpPath.clear();
    m_jumpLabel.assign(label);
}

void TatVM::requestScriptJump(std::u16string_view path, std::u16string_view label) {
    m_jumpRequest = JUMP_SCRIPT;
    m_jumpPath.assign(path);
    m_jumpLabel.assign(label);
}
