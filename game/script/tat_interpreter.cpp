// The interpreter: one handler per opcode byte behind a 256-entry table, frames built inside the
// fixed value stack, and the control steps around it (starting a script, a frame's run, waits
// and jump requests). Script code is outside bytes like any file: every operand, index, jump
// target and stack access is checked against the code, the image and the frame, and a failing
// check stops the machine with a message instead of reading or writing outside.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/script/tat_message.h"
#include "game/script/tat_opcodes.h"
#include "game/script/tat_vm.h"

namespace {

constexpr char16_t INVALID_CALL[] = u"CALL命令 - 不正な関数呼び出しです\n";
constexpr char16_t INVALID_CALLEE[] = u"呼び出し対象：%s\n";
constexpr char16_t UNDEFINED_OPCODE[] = u"未定義の命令コード<0x%02X>を通過しました\n";
constexpr char16_t INDEX_NOT_INTEGER[] = u"配列インデックス指定が整数ではありません\n";
constexpr char16_t UNBOUND_NAME[] = u"未定義の識別子です。変数名でも関数名でもありません：%s\n";
constexpr char16_t BAD_INSTRUCTION[] =
    u"TatVM::interpret() - エラー：%s のオフセット 0x%06X の命令<0x%02X>が不正です\n";
constexpr char16_t OUTSIDE_CODE[] =
    u"TatVM::interpret() - エラー：%s のオフセット 0x%06X はコードの外です\n";
constexpr char16_t OVER_BUDGET[] =
    u"TatVM::interpret() - エラー：%s のオフセット 0x%06X で命令数の上限 %u を超えました\n";
// The arguments of a native call moved as one fixed block.
constexpr std::int32_t SHORT_MOVE_WORDS = 8;
constexpr char16_t NO_CODE[] = u"TatVM::interpret() - エラー：実行するコードがありません\n";

} // namespace

struct TatInterpreter {
    // RESOLVE's cached answer for a name word: the bound function (with the native's entry
    // for a native), or none when the name is no string, is not cached under the current
    // generation, or is unbound (the full lookup reports that).
    [[gnu::always_inline]] static const TatVM::ResolveBinding* cachedBinding(const TatVM& vm,
                                                                           TatValue name) {
        if (tatTag(name) != TAT_STRING)
            return nullptr;
        const TatVM::ResolveCache& cache = vm.m_resolveCache[tatScriptIndex(name)];
        if (cache.generation != vm.m_nameGeneration || tatEntryIndex(name) >= cache.count)
            return nullptr;
        const TatVM::ResolveBinding& binding = cache.bindings[tatEntryIndex(name)];
        return binding.word > TAT_NULL_VALUE ? &binding : nullptr;
    }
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
    // The machine's slot of the image's global-name entry k; -1 for a name without one.
    static std::int32_t globalSlot(const TatVM& vm, const TatImage& image, std::uint32_t k) {
        const std::optional<std::uint32_t> name = image.globalName(k);
        const std::optional<std::u16string_view> text = name ? image.string(*name) : std::nullopt;
        const TatNameEntry* entry = text ? vm.m_globalNames.find(*text) : nullptr;
        return entry ? entry->value : -1;
    }
    static const char16_t* sourcePath(const TatVM& vm) {
        const TatScriptRecord* record = vm.script(vm.m_currentScript);
        return record ? record->sourcePath.c_str() : u"";
    }
    static bool isEqual(std::int32_t c) { return c == 0; }
    static bool isNotEqual(std::int32_t c) { return c != 0; }
    static bool isGreater(std::int32_t c) { return c == 1; }
    static bool isGreaterEqual(std::int32_t c) { return c == 0 || c == 1; }
    static bool isLess(std::int32_t c) { return c == -1; }
    static bool isLessEqual(std::int32_t c) { return c == 0 || c == -1; }

    static void run(TatVM& vm);
};

// The loop keeps the program counter, the code and the top of the stack in locals and hands
// them back to the machine (SYNC) whenever it calls out or leaves; LOAD takes them again. Each
// opcode byte dispatches through a 256-entry table of handler labels; undefined bytes share one
// handler. The fetch checks that the operands the opcode table gives fit in the code; each
// handler checks its indexes against the image or the frame, its jump targets against the code
// and its values against the frame, so nothing reaches a header word.
void TatInterpreter::run(TatVM& vm) {
    // The handlers and, from the opcode table, the operand bytes after each opcode (checked
    // once at the fetch): one table, so that the fetch needs one base address for both.
    static struct {
        const void* handlers[256];
        std::uint8_t widths[256];
    } dispatch;
    auto& handlers = dispatch.handlers;
    auto& widths = dispatch.widths;
    static bool built = false;
    if (!built) {
        for (const void*& h : handlers)
            h = &&op_undefined;
        for (std::size_t i = 0; i < 256; ++i)
            widths[i] = static_cast<std::uint8_t>(
                tatOperandBytes(tatOpcodeInfo(static_cast<std::uint8_t>(i)).operands));
        handlers[OP_NOP] = &&op_nop;
        handlers[OP_POPN] = &&op_popn;
        handlers[OP_POP] = &&op_pop;
        handlers[OP_DUP] = &&op_dup;
        handlers[OP_PUSH_NULL] = &&op_push_null;
        handlers[OP_PUSH_FALSE] = &&op_push_false;
        handlers[OP_PUSH_TRUE] = &&op_push_true;
        handlers[OP_PUSH_INT0] = &&op_push_int0;
        handlers[OP_PUSH_INT1] = &&op_push_int1;
        handlers[OP_PUSH_FIXED0] = &&op_push_fixed0;
        handlers[OP_PUSH_FIXED1] = &&op_push_fixed1;
        handlers[OP_PUSH_EMPTY_STRING] = &&op_push_empty_string;
        handlers[OP_PUSH_INT] = &&op_push_int;
        handlers[OP_PUSH_FIXED] = &&op_push_fixed;
        handlers[OP_PUSH_STRING] = &&op_push_string;
        handlers[OP_PUSH_FUNCTION] = &&op_push_function;
        handlers[OP_PUSH_ARRAY] = &&op_push_array;
        handlers[OP_PUSH_SELF] = &&op_push_self;
        handlers[OP_LOAD_LOCAL] = &&op_load_local;
        handlers[OP_LOAD_GLOBAL] = &&op_load_global;
        handlers[OP_STORE_LOCAL] = &&op_store_local;
        handlers[OP_STORE_GLOBAL] = &&op_store_global;
        handlers[OP_ADD] = &&op_add;
        handlers[OP_SUB] = &&op_sub;
        handlers[OP_MUL] = &&op_mul;
        handlers[OP_DIV] = &&op_div;
        handlers[OP_MOD] = &&op_mod;
        handlers[OP_BNOT] = &&op_bnot;
        handlers[OP_BAND] = &&op_band;
        handlers[OP_BOR] = &&op_bor;
        handlers[OP_BXOR] = &&op_bxor;
        handlers[OP_SHL] = &&op_shl;
        handlers[OP_SHR] = &&op_shr;
        handlers[OP_EQ] = &&op_eq;
        handlers[OP_NE] = &&op_ne;
        handlers[OP_GT] = &&op_gt;
        handlers[OP_GE] = &&op_ge;
        handlers[OP_LT] = &&op_lt;
        handlers[OP_LE] = &&op_le;
        handlers[OP_NOT] = &&op_not;
        handlers[OP_INDEX] = &&op_index;
        handlers[OP_RESOLVE] = &&op_resolve;
        handlers[OP_CALL] = &&op_call;
        handlers[OP_RET] = &&op_ret;
        handlers[OP_ENTER] = &&op_enter;
        handlers[OP_JMP] = &&op_jmp;
        handlers[OP_JT] = &&op_jt;
        handlers[OP_JF] = &&op_jf;
        handlers[OP_SWITCH] = &&op_switch;
        handlers[OP_TO_BOOL] = &&op_to_bool;
        built = true;
    }

    TatStack* s = nullptr;
    const TatImage* image = nullptr;
    const std::uint8_t* code = nullptr;
    std::size_t size = 0;
    std::size_t pc = 0;
    std::size_t at = 0;
    TatValue* w = nullptr;
    std::int32_t base = 0;
    std::int32_t sp = 0;
    std::int32_t capacity = 0;
    std::uint32_t budget = vm.m_instructionBudget;
    // Scratch of the handlers.
    std::int32_t a = 0;
    std::int32_t b = 0;
    TatValue left = 0;
    TatValue right = 0;
    // The current image's string count, its string words without their index, and the
    // running function's word.
    std::uint32_t strings = 0;
    TatValue stringBits = 0;
    TatValue self = 0;
    // A native call: the entry, where its frame's header goes and the code it returns into.
    TatNative native = nullptr;
    std::int32_t frameAt = 0;
    const TatDataBuffer* callerCode = nullptr;
    const TatVM::ResolveBinding* binding = nullptr;

#define TAT_LOAD()                                                                                 \
    do {                                                                                           \
        s = vm.m_stack.get();                                                                      \
        if (!s || !vm.m_currentCode || !vm.m_currentImage)                                         \
            goto no_code;                                                                          \
        image = vm.m_currentImage;                                                                 \
        strings = image->stringCount();                                                            \
        stringBits = tatReference(TAT_STRING, std::uint32_t(vm.m_currentScript), 0);               \
        self = tatReference(TAT_FUNCTION, std::uint32_t(vm.m_currentScript),                       \
                            std::uint32_t(vm.m_currentFunction));                                  \
        code = vm.m_currentCode->data();                                                           \
        size = vm.m_currentCode->size();                                                           \
        pc = vm.m_currentCode->offset();                                                           \
        w = s->words.get();                                                                        \
        base = s->base;                                                                            \
        sp = s->end();                                                                             \
        capacity = s->capacity;                                                                    \
    } while (0)
#define TAT_SYNC()                                                                                 \
    do {                                                                                           \
        s->top = sp - base - 1;                                                                    \
        if (vm.m_currentCode)                                                                      \
            vm.m_currentCode->seek(pc);                                                            \
    } while (0)
#define TAT_NEXT()                                                                                 \
    do {                                                                                           \
        if (pc >= size)                                                                            \
            goto outside;                                                                          \
        if (__builtin_sub_overflow(budget, 1u, &budget))                                           \
            goto over_budget;                                                                      \
        at = pc;                                                                                   \
        const std::uint8_t opcode = code[pc++];                                                    \
        if (size - pc < dispatch.widths[opcode])                                                      \
            goto bad;                                                                              \
        goto* dispatch.handlers[opcode];                                                              \
    } while (0)
#define TAT_NEED(n)                                                                                \
    do {                                                                                           \
        if (sp - base < (n))                                                                       \
            goto bad;                                                                              \
    } while (0)
#define TAT_OPERANDS(n)                                                                            \
    do {                                                                                           \
        if (size - pc < (n))                                                                       \
            goto bad;                                                                              \
    } while (0)
#define TAT_PUSH(word)                                                                             \
    do {                                                                                           \
        if (sp >= capacity)                                                                        \
            goto overflow;                                                                         \
        const TatValue pushed = (word);                                                            \
        w[sp] = pushed;                                                                            \
        ++sp;                                                                                      \
    } while (0)
#define TAT_S32(out)                                                                               \
    do {                                                                                           \
        (out) = tatReadS32(code + pc);                                                             \
        pc += 4;                                                                                   \
    } while (0)
// An s32 index operand below the limit.
#define TAT_INDEX(out, limit)                                                                      \
    do {                                                                                           \
        TAT_S32(out);                                                                              \
        if ((out) < 0 || std::uint32_t(out) >= std::uint32_t(limit))                               \
            goto bad;                                                                              \
    } while (0)
#define TAT_BINARY(expression)                                                                     \
    do {                                                                                           \
        TAT_NEED(2);                                                                               \
        left = w[sp - 2];                                                                          \
        right = w[sp - 1];                                                                         \
        w[sp - 2] = (expression);                                                                  \
        --sp;                                                                                      \
        TAT_NEXT();                                                                                \
    } while (0)
// Two integers compare by payload here; everything else through the machine's compare.
#define TAT_COMPARE(test)                                                                          \
    TAT_BINARY(test(tatTag(left) == TAT_INT && tatTag(right) == TAT_INT                            \
                        ? (tatPayload(left) < tatPayload(right)   ? -1                             \
                           : tatPayload(left) > tatPayload(right) ? 1                              \
                                                                  : 0)                             \
                        : vm.compare(left, right))                                                 \
                   ? TAT_TRUE_VALUE                                                                \
                   : TAT_FALSE_VALUE)
#define TAT_JUMP(operandAt, displacement)                                                          \
    do {                                                                                           \
        const std::int64_t target = std::int64_t(operandAt) + (displacement);                      \
        if (target < 0 || target >= std::int64_t(size))                                            \
            goto bad;                                                                              \
        pc = static_cast<std::size_t>(target);                                                     \
    } while (0)

    TAT_LOAD();
    TAT_NEXT();

op_nop:
    TAT_NEXT();
op_popn:
    a = code[pc++] + 1;
    TAT_NEED(a);
    sp -= a;
    TAT_NEXT();
op_pop:
    TAT_NEED(1);
    --sp;
    TAT_NEXT();
op_dup:
    TAT_NEED(1);
    TAT_PUSH(w[sp - 1]);
    TAT_NEXT();
op_push_null:
    TAT_PUSH(TAT_NULL_VALUE);
    TAT_NEXT();
op_push_false:
    TAT_PUSH(TAT_FALSE_VALUE);
    TAT_NEXT();
op_push_true:
    TAT_PUSH(TAT_TRUE_VALUE);
    TAT_NEXT();
op_push_int0:
    TAT_PUSH(TAT_INT_ZERO);
    TAT_NEXT();
op_push_int1:
    TAT_PUSH(TAT_INT_ONE);
    TAT_NEXT();
op_push_fixed0:
    TAT_PUSH(TAT_FIXED_ZERO);
    TAT_NEXT();
op_push_fixed1:
    TAT_PUSH(TAT_FIXED_ONE);
    TAT_NEXT();
op_push_empty_string:
    TAT_PUSH(TAT_EMPTY_STRING);
    TAT_NEXT();
op_push_int:
    TAT_S32(a);
    TAT_PUSH(tatInt(a));
    TAT_NEXT();
op_push_fixed:
    TAT_S32(a);
    TAT_PUSH(tatFixed(a));
    TAT_NEXT();
op_push_string:
    // One unsigned compare: a negative index is past any count.
    TAT_S32(a);
    if (std::uint32_t(a) >= strings)
        goto bad;
    right = stringBits | (std::uint32_t(a) << 12);
    // A name that RESOLVE binds next, as every story command is emitted: a bound name's cached
    // answer goes on the stack at once, exactly as the two instructions would leave it, with
    // one dispatch for both; when a CALL follows and the name is bound to a native, the call is
    // made at once as well, as the three instructions would make it. Anything else (no room,
    // no budget left, a name not yet bound, too few arguments) takes the steps one by one,
    // which report what is wrong.
    if (size - pc > 4) {
        // A story command's arguments come one after the other: the next PUSH_STRING is
        // fetched here, with the fetch's checks, without going through the table.
        if (code[pc] == OP_PUSH_STRING && budget != 0 && sp < capacity) {
            w[sp] = right;
            ++sp;
            --budget;
            at = pc++;
            goto op_push_string;
        }
        if (code[pc] == OP_RESOLVE)
            goto push_name;
    } else if (pc < size && code[pc] == OP_RESOLVE) {
        goto push_name;
    }
    TAT_PUSH(right);
    TAT_NEXT();
push_name:
    if (size - pc >= 4 && (binding = cachedBinding(vm, right)) != nullptr) {
        if (code[pc + 1] == OP_CALL && binding->native && budget >= 2 &&
            code[pc + 2] <= sp - base && code[pc + 2] <= SHORT_MOVE_WORDS &&
            sp + TAT_FRAME_HEADER_WORDS + SHORT_MOVE_WORDS <= capacity) {
            budget -= 2;
            a = code[pc + 2]; // arguments
            b = code[pc + 3]; // results
            pc += 2;
            if (vm.m_readHistory)
                vm.checkReadHistory(std::int32_t(pc));
            else
                vm.m_alreadyRead = false;
            pc += 2;
            right = binding->word;
            native = binding->native;
            frameAt = sp - a;
            goto short_native_call;
        }
        if (budget != 0 && sp < capacity) {
            --budget;
            at = pc++;
            TAT_PUSH(binding->word);
            TAT_NEXT();
        }
    }
    TAT_PUSH(right);
    TAT_NEXT();
op_push_function:
    TAT_INDEX(a, image->functionCount());
    TAT_PUSH(tatReference(TAT_FUNCTION, std::uint32_t(vm.m_currentScript), std::uint32_t(a)));
    TAT_NEXT();
op_push_array:
    TAT_INDEX(a, image->arrayCount());
    TAT_PUSH(tatReference(TAT_ARRAY, std::uint32_t(vm.m_currentScript), std::uint32_t(a)));
    TAT_NEXT();
op_push_self:
    TAT_PUSH(self);
    TAT_NEXT();
op_load_local:
    TAT_INDEX(a, sp - base);
    TAT_PUSH(w[base + a]);
    TAT_NEXT();
op_store_local:
    TAT_INDEX(a, sp - base);
    w[base + a] = w[sp - 1];
    --sp;
    TAT_NEXT();
op_load_global:
    TAT_INDEX(a, image->globalCount());
    TAT_PUSH(vm.globalAt(globalSlot(vm, *image, std::uint32_t(a))));
    TAT_NEXT();
op_store_global:
    TAT_INDEX(a, image->globalCount());
    TAT_NEED(1);
    vm.setGlobal(globalSlot(vm, *image, std::uint32_t(a)), w[sp - 1]);
    --sp;
    TAT_NEXT();
op_add:
    TAT_BINARY(tatTag(left) == TAT_INT && tatTag(right) == TAT_INT
                   ? tatInt(static_cast<std::int32_t>(std::uint32_t(tatPayload(left)) +
                                                      std::uint32_t(tatPayload(right))))
                   : TatVM::opAdd(left, right));
op_sub:
    TAT_BINARY(tatTag(left) == TAT_INT && tatTag(right) == TAT_INT
                   ? tatInt(static_cast<std::int32_t>(std::uint32_t(tatPayload(left)) -
                                                      std::uint32_t(tatPayload(right))))
                   : TatVM::opSub(left, right));
op_mul:
    TAT_BINARY(TatVM::opMul(left, right));
op_div:
    TAT_BINARY(TatVM::opDiv(left, right));
op_mod:
    TAT_BINARY(TatVM::opMod(left, right));
op_band:
    TAT_BINARY(TatVM::opBitAnd(left, right));
op_bor:
    TAT_BINARY(TatVM::opBitOr(left, right));
op_bxor:
    TAT_BINARY(TatVM::opBitXor(left, right));
op_shl:
    TAT_BINARY(TatVM::opShiftLeft(left, right));
op_shr:
    TAT_BINARY(TatVM::opShiftRight(left, right));
op_eq:
    TAT_COMPARE(isEqual);
op_ne:
    TAT_COMPARE(isNotEqual);
op_gt:
    TAT_COMPARE(isGreater);
op_ge:
    TAT_COMPARE(isGreaterEqual);
op_lt:
    TAT_COMPARE(isLess);
op_le:
    TAT_COMPARE(isLessEqual);
op_index:
    TAT_BINARY(vm.opIndex(left, right));
op_bnot:
    TAT_NEED(1);
    w[sp - 1] = TatVM::opBitNot(w[sp - 1]);
    TAT_NEXT();
op_not:
    TAT_NEED(1);
    w[sp - 1] = tatIsTrue(w[sp - 1]) ? TAT_FALSE_VALUE : TAT_TRUE_VALUE;
    TAT_NEXT();
op_to_bool:
    TAT_NEED(1);
    w[sp - 1] = tatIsTrue(w[sp - 1]) ? TAT_TRUE_VALUE : TAT_FALSE_VALUE;
    TAT_NEXT();
op_resolve:
    TAT_NEED(1);
    right = w[sp - 1];
    // The cached answer of a bound name, else the full lookup (which reports unbound names).
    binding = cachedBinding(vm, right);
    w[sp - 1] = binding ? binding->word : vm.opResolve(right);
    TAT_NEXT();

op_call:
    if (vm.m_readHistory)
        vm.checkReadHistory(std::int32_t(pc));
    else
        vm.m_alreadyRead = false;
    a = code[pc];     // arguments
    b = code[pc + 1]; // results
    pc += 2;
    TAT_NEED(a + 1);
    right = w[sp - 1];
    if (!validCallee(vm, right)) {
        formatTatMessage(INVALID_CALL);
        formatTatMessage(INVALID_CALLEE, vm.printValue(right).c_str());
        sp -= a + 1;
        for (; b > 0; --b)
            TAT_PUSH(TAT_NULL_VALUE);
        TAT_NEXT();
    }
    if (tatScriptIndex(right) == TAT_NATIVE_SCRIPT && sp + 3 <= capacity) {
        native = vm.m_natives[tatEntryIndex(right)].entry;
        frameAt = sp - 1 - a;
        goto native_call;
    }
    TAT_SYNC();
    if (!vm.enterFunction(self, std::int32_t(pc), a, b))
        goto stop;
    if (tatScriptIndex(right) == TAT_NATIVE_SCRIPT) {
        vm.m_natives[tatEntryIndex(right)].entry(vm);
        // A native may have released the stack; then there is nothing to return into.
        if (vm.m_stack)
            vm.leaveFunction();
        goto after_native;
    }
    TAT_LOAD();
    TAT_NEXT();

native_call:
    // A story command (its argc arguments from frameAt on, with room for the header above
    // them; pc past its CALL): its frame is built and taken down here, as enterFunction and
    // leaveFunction would, while nothing but the native itself changes the machine.
    // The arguments move up over the header's four words. A story command's few (eight at
    // most) move as one block of eight words through registers, without a library call: what
    // the block takes along from above them lands above the native's top, in words nothing
    // reads.
    if (a > SHORT_MOVE_WORDS || frameAt + TAT_FRAME_HEADER_WORDS + SHORT_MOVE_WORDS > capacity) {
        std::copy_backward(w + frameAt, w + frameAt + a, w + frameAt + a + TAT_FRAME_HEADER_WORDS);
        goto native_frame;
    }
short_native_call : {
#if defined(__SSE2__)
    // Both halves are loaded before either is stored, as the block overlaps itself.
    static_assert(SHORT_MOVE_WORDS * sizeof(TatValue) == 2 * sizeof(__m128i));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + frameAt));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + frameAt + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + frameAt + TAT_FRAME_HEADER_WORDS), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + frameAt + TAT_FRAME_HEADER_WORDS + 4), high);
#else
    TatValue moved[SHORT_MOVE_WORDS];
    std::memcpy(moved, w + frameAt, sizeof moved);
    std::memcpy(w + frameAt + TAT_FRAME_HEADER_WORDS, moved, sizeof moved);
#endif
}
native_frame:
    callerCode = vm.m_currentCode;
    {
        // The header (previous base, return offset, count word, caller) in two stores.
        static_assert(std::endian::native == std::endian::little);
        const std::uint64_t header[2] = {
            std::uint32_t(base) | std::uint64_t(std::uint32_t(pc)) << 32,
            ((std::uint32_t(b) << 24) | std::uint32_t(a)) | std::uint64_t(self) << 32};
        std::memcpy(w + frameAt, header, sizeof header);
    }
    s->base = frameAt + TAT_FRAME_HEADER_WORDS;
    s->top = a - 1;
    s->currentFunction = right;
    vm.m_currentCode->seek(pc);
    native(vm);
    if (vm.m_stack.get() == s && s->base == frameAt + TAT_FRAME_HEADER_WORDS &&
        vm.m_currentCode == callerCode && !vm.m_stackFault) {
        // What the native left above its arguments are its results: the first b of them stay
        // (moving down over the header), missing ones are null.
        sp = frameAt;
        if (b > 0) {
            const std::int32_t end = s->end();
            const std::int32_t past = std::min(end, s->base + a);
            const std::int32_t kept = std::min(end - past, b);
            for (std::int32_t i = 0; i < kept; ++i)
                w[frameAt + i] = w[past + i];
            sp = frameAt + kept;
            if (kept < b) {
                if (frameAt + b > capacity)
                    goto overflow;
                for (; sp < frameAt + b; ++sp)
                    w[sp] = TAT_NULL_VALUE;
            }
        }
        s->base = base;
        s->currentFunction = self;
        if (vm.state == TATVM_RUNNING && vm.m_waitFrames == 0 &&
            vm.m_jumpRequest == JUMP_NONE) {
            // The next story command starts with a PUSH_STRING: fetched here, with the fetch's
            // checks, without going through the table.
            if (pc < size && code[pc] == OP_PUSH_STRING && size - pc > 4 && budget != 0) {
                --budget;
                at = pc++;
                goto op_push_string;
            }
            TAT_NEXT();
        }
        TAT_SYNC();
        goto after_native;
    }
    if (vm.m_stack)
        vm.leaveFunction();
after_native:
    if (vm.m_stackFault || !vm.m_stack)
        goto stop;
    if (vm.state == TATVM_IDLE)
        return;
    if (vm.m_waitFrames != 0) {
        vm.countDownWait();
        return;
    }
    if (!vm.takeRequests())
        return;
    TAT_LOAD();
    TAT_NEXT();

op_undefined:
    formatTatMessage(UNDEFINED_OPCODE, unsigned(code[at]));
op_ret:
    TAT_SYNC();
    vm.leaveFunction();
    if (vm.m_stackFault)
        goto stop;
    if (vm.m_currentScript == std::int32_t(TAT_NATIVE_SCRIPT)) {
        vm.state = TATVM_IDLE;
        return;
    }
    TAT_LOAD();
    TAT_NEXT();

op_enter:
    TAT_S32(a); // parameters
    TAT_S32(b); // locals
    if (a < 0 || b < 0 || std::int64_t(a) + b > 0xFFFFFF || base < TAT_FRAME_HEADER_WORDS)
        goto bad;
    if (std::int64_t(base) + a + b > capacity)
        goto overflow;
    for (; sp < base + a; ++sp)
        w[sp] = TAT_NULL_VALUE;
    sp = base + a;
    for (; sp < base + a + b; ++sp)
        w[sp] = TAT_NULL_VALUE;
    w[base - 2] = (w[base - 2] & 0xFF000000u) | std::uint32_t(a + b);
    TAT_NEXT();

op_jmp:
    TAT_S32(a);
    TAT_JUMP(pc - 4, a);
    TAT_NEXT();
op_jt:
    TAT_S32(a);
    TAT_NEED(1);
    --sp;
    if (tatIsTrue(w[sp]))
        TAT_JUMP(pc - 4, a);
    TAT_NEXT();
op_jf:
    TAT_S32(a);
    TAT_NEED(1);
    --sp;
    if (!tatIsTrue(w[sp]))
        TAT_JUMP(pc - 4, a);
    TAT_NEXT();
op_switch : {
    const std::size_t n = (std::size_t(code[pc]) << 8) | code[pc + 1];
    TAT_OPERANDS(2 + 4 * n);
    TAT_NEED(1);
    a = tatPayload(w[--sp]);
    const std::size_t table = pc + 2;
    if (a >= 0 && std::size_t(a) < n) {
        const std::size_t entryAt = table + 4 * std::size_t(a);
        TAT_JUMP(entryAt, tatReadS32(code + entryAt));
    } else {
        pc = table + 4 * n;
    }
    TAT_NEXT();
}

bad:
    formatTatMessage(BAD_INSTRUCTION, sourcePath(vm), unsigned(at), unsigned(code[at]));
    goto stop_synced;
overflow:
    vm.raiseStackFault(u"push");
    goto stop_synced;
outside:
    formatTatMessage(OUTSIDE_CODE, sourcePath(vm), unsigned(pc));
    goto stop_synced;
over_budget:
    formatTatMessage(OVER_BUDGET, sourcePath(vm), unsigned(pc), unsigned(vm.m_instructionBudget));
    goto stop_synced;
no_code:
    formatTatMessage(NO_CODE);
    vm.stopOnFault();
    return;
stop_synced:
    TAT_SYNC();
stop:
    vm.stopOnFault();

#undef TAT_LOAD
#undef TAT_SYNC
#undef TAT_NEXT
#undef TAT_NEED
#undef TAT_OPERANDS
#undef TAT_PUSH
#undef TAT_S32
#undef TAT_INDEX
#undef TAT_BINARY
#undef TAT_COMPARE
#undef TAT_JUMP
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
    // Interpret runs inside itself only through a native's host-side call, which keeps the
    // flag of the outer run.
    const bool outer = m_interpreting;
    m_interpreting = true;
    TatInterpreter::run(*this);
    m_interpreting = outer;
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
        setCurrentImage(nullptr);
        m_currentCode = nullptr;
        return true;
    }
    m_currentScript = record->id;
    m_currentFunction = static_cast<std::int32_t>(tatEntryIndex(callee));
    setCurrentImage(record->image.get());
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
        setCurrentImage(nullptr);
        m_currentCode = nullptr;
        return;
    }
    m_currentScript = static_cast<std::int32_t>(tatScriptIndex(caller));
    m_currentFunction = static_cast<std::int32_t>(tatEntryIndex(caller));
    TatScriptRecord* record = script(m_currentScript);
    setCurrentImage(record ? record->image.get() : nullptr);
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
    ResolveCache& cache = m_resolveCache[scriptIndex];
    if (cache.generation != m_nameGeneration) {
        cache.count = record->image->stringCount();
        cache.bindings = std::make_unique<ResolveBinding[]>(cache.count);
        cache.generation = m_nameGeneration;
    }
    ResolveBinding& binding = cache.bindings[entry];
    TatValue& word = binding.word;
    if (word == 0) {
        const std::optional<std::u16string_view> text = record->image->string(entry);
        const TatNameEntry* bound = text ? m_functionNames.find(*text) : nullptr;
        word = bound ? static_cast<TatValue>(bound->value) : TAT_NULL_VALUE;
        if (tatTag(word) == TAT_FUNCTION && tatScriptIndex(word) == TAT_NATIVE_SCRIPT &&
            tatEntryIndex(word) < m_natives.size())
            binding.native = m_natives[tatEntryIndex(word)].entry;
    }
    if (word == TAT_NULL_VALUE)
        formatTatMessage(UNBOUND_NAME, std::u16string(*record->image->string(entry)).c_str());
    return word;
}

// ---- TatVM: control ----

bool TatVM::startScript(std::int32_t id) {
    if (refusedWhileInterpreting(u"startScript") || !script(id) || !m_stack)
        return false;
    if (state != TATVM_IDLE)
        resetVMStack();
    // The old script's timed wait and jump request are not the new one's.
    m_waitFrames = 0;
    m_jumpRequest = JUMP_NONE;
    m_jumpPath.clear();
    m_jumpLabel.clear();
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
    const TatValue caller =
        m_stack->base >= TAT_FRAME_HEADER_WORDS ? m_stack->currentFunction : TAT_HOST_CALLER;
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
        const std::u16string path = m_jumpPath;
        const std::u16string label = m_jumpLabel;
        m_jumpRequest = JUMP_NONE;
        m_jumpPath.clear();
        m_jumpLabel.clear();
        // The label is taken at the first step of the next frame.
        if (switchScript(path))
            requestLabelJump(label);
        return;
    }
    if (state == TATVM_RUNNING)
        interpret();
}

bool TatVM::switchScript(std::u16string_view path) {
    std::size_t at = 0;
    while (at < m_pending.size() && m_pending[at]->sourcePath != path)
        ++at;
    if (at == m_pending.size() || !m_stack) {
        if (m_stack)
            m_stack->reset();
        returnTo(TAT_HOST_CALLER, -1);
        state = TATVM_IDLE;
        return false;
    }
    resetVMStack();
    unloadScripts();
    std::unique_ptr<TatScriptRecord> record = std::move(m_pending[at]);
    m_pending.clear();
    const std::int32_t id = registerScript(std::move(record));
    if (id < 0) {
        state = TATVM_IDLE;
        return false;
    }
    chooseReadHistory(script(id)->sourcePath);
    push(tatReference(TAT_FUNCTION, static_cast<std::uint32_t>(id), 0));
    const TatValue caller =
        m_stack->base >= TAT_FRAME_HEADER_WORDS ? m_stack->currentFunction : TAT_HOST_CALLER;
    if (m_stackFault || !enterFunction(caller, -1, 0, 0)) {
        stopOnFault();
        return false;
    }
    state = TATVM_RUNNING;
    return true;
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
