// Constant folding of a statement's items: an operator whose operands are constants is
// replaced by its result, computed the way the machine would (its integers included, which keep
// 28 bits). Whatever the machine decides differently or reports (a zero divisor, the one
// quotient that overflows) is left to it.
#include <cmath>
#include <limits>
#include <optional>

#include "game/script/tat_diagnostics.h"
#include "game/script/tat_parser.h"
#include "game/script/tat_tokens.h"
#include "game/script/tat_value.h"

namespace {

constexpr std::int32_t ERROR_INDEX_OUT_OF_RANGE = 3;
constexpr std::int32_t ERROR_NO_OPERATOR_RULE = 66;

// An integer as the machine holds it once pushed: its words keep 28 bits and the sign. The
// folder computes on these values, and its result is one too, so that a folded operator gives
// the word its run would give.
std::int32_t machineInteger(std::int32_t value) {
    return tatPayload(tatInt(value));
}
// Takes a result computed in unsigned arithmetic, where overflow wraps instead of being undefined,
// and makes it signed again before narrowing.
std::int32_t machineInteger(std::uint32_t value) {
    return machineInteger(static_cast<std::int32_t>(value));
}
TatConstant machineResult(std::uint32_t value) {
    return TatConstant::integer(machineInteger(value));
}

bool isNumber(const TatConstant& item) {
    return item.kind == ITEM_INTEGER || item.kind == ITEM_REAL;
}

TatConstant truth(bool value) {
    return TatConstant::of(value ? ITEM_TRUE : ITEM_FALSE);
}

// An empty result means that the operator stays for the machine to run. Two integers give an
// integer; as soon as one side is real both are computed as reals, so 1 + 2.5 folds to 3.5 while 1
// + 2 gives the integer 3.
std::optional<TatConstant> foldArithmetic(std::int32_t op, const TatConstant& s,
                                          const TatConstant& u) {
    if (!isNumber(s) || !isNumber(u))
        return std::nullopt;
    if (s.kind == ITEM_INTEGER && u.kind == ITEM_INTEGER) {
        const std::int32_t a = machineInteger(s.integerValue());
        const std::int32_t b = machineInteger(u.integerValue());
        const std::uint32_t ua = static_cast<std::uint32_t>(a);
        const std::uint32_t ub = static_cast<std::uint32_t>(b);
        // A divisor the machine holds as 0 (0 itself, or one whose 28 bits are 0) and the
        // quotient of the smallest integer by -1 are the machine's to decide.
        const bool undefined =
            b == 0 || (s.integerValue() == std::numeric_limits<std::int32_t>::min() &&
                       u.integerValue() == -1);
        switch (op) {
        case TOKEN_PLUS:
            return machineResult(ua + ub);
        case TOKEN_MINUS:
            return machineResult(ua - ub);
        case TOKEN_STAR:
            return machineResult(ua * ub);
        case TOKEN_SLASH:
            // C++ division cuts toward zero, so -7 / 2 gives -3, and the remainder in the next
            // case is -1.
            return undefined ? std::nullopt : std::optional(machineResult(std::uint32_t(a / b)));
        default:
            return undefined ? std::nullopt : std::optional(machineResult(std::uint32_t(a % b)));
        }
    }
    const double a = s.toReal();
    const double b = u.toReal();
    switch (op) {
    case TOKEN_PLUS:
        return TatConstant::real(a + b);
    case TOKEN_MINUS:
        return TatConstant::real(a - b);
    case TOKEN_STAR:
        return TatConstant::real(a * b);
    case TOKEN_SLASH:
        return b == 0.0 ? std::nullopt : std::optional(TatConstant::real(a / b));
    default:
        return b == 0.0 ? std::nullopt : std::optional(TatConstant::real(std::fmod(a, b)));
    }
}

std::optional<TatConstant> foldBits(std::int32_t op, const TatConstant& s, const TatConstant& u) {
    if (s.kind != ITEM_INTEGER || u.kind != ITEM_INTEGER)
        return std::nullopt;
    const std::int32_t left = machineInteger(s.integerValue());
    const std::uint32_t a = static_cast<std::uint32_t>(left);
    const std::uint32_t b = static_cast<std::uint32_t>(machineInteger(u.integerValue()));
    switch (op) {
    case TOKEN_BAR:
        return machineResult(a | b);
    case TOKEN_AMP:
        return machineResult(a & b);
    case TOKEN_CARET:
        return machineResult(a ^ b);
    case TOKEN_SHL:
        // Only the low five bits of the count are used, which also keeps the C++ shift defined: 1
        // << 33 gives 2.
        return machineResult(a << (b & 31));
    default:
        // Shifts the signed value so that the sign bit is copied in: -8 >> 1 is -4. Shifting the
        // unsigned a would bring in zeros.
        return machineResult(static_cast<std::uint32_t>(left >> (b & 31)));
    }
}

// The operand is the last output item, taken off before the operator is looked at, so each path
// below has to put it or its replacement back. Without an operand the operator goes out as it
// came.
void foldUnary(TatEncodeContext& context, TatItemList& output, TatConstant r) {
    if (output.empty()) {
        output.push_back(std::move(r));
        return;
    }
    TatConstant u = std::move(output.back());
    output.pop_back();
    switch (r.operatorKind) {
    case TOKEN_EXCL:
    case TOKEN_NOT:
        if (u.isConstant()) {
            output.push_back(truth(!u.isTrue()));
            return;
        }
        break;
    // A plus changes nothing, so the operator is dropped whatever the operand is.
    case TOKEN_PLUS:
        output.push_back(std::move(u));
        return;
    case TOKEN_MINUS:
        if (u.kind == ITEM_INTEGER) {
            // Narrowed before and after the negation, since the machine would hold both values
            // that way; the unsigned subtraction wraps instead of overflowing.
            u.setInteger(
                machineInteger(0u - static_cast<std::uint32_t>(machineInteger(u.integerValue()))));
            output.push_back(std::move(u));
        } else if (u.kind == ITEM_REAL) {
            // Subtracted from 0.0 rather than negated, so 0.0 gives 0.0 and not -0.0.
            u.setReal(0.0 - u.realValue());
            output.push_back(std::move(u));
        } else {
            output.push_back(TatConstant::integer(0));
            output.push_back(std::move(u));
            output.push_back(TatConstant::makeSubtract());
        }
        return;
    default:
        reportTatError(ERROR_NO_OPERATOR_RULE, context.lexer.get(), std::u16string_view(r.text));
        break;
    }
    output.push_back(std::move(u));
    output.push_back(std::move(r));
}

} // namespace

// Moves one item from the front of parsed to output, folding on the way. Operands come before
// their operator and output serves as the operand stack, so a folded result can feed the next
// operator: for 2 3 + 4 *, output holds 2 3, then 5, then 5 4, then 20.
void TatParser::foldItem(TatEncodeContext& context, TatItemList& parsed, TatItemList& output) {
    if (parsed.empty())
        return;
    TatConstant r = std::move(parsed.front());
    parsed.pop_front();
    if (r.kind == ITEM_UNARY) {
        foldUnary(context, output, std::move(r));
        return;
    }
    if (r.kind != ITEM_BINARY) {
        output.push_back(std::move(r));
        return;
    }
    const std::int32_t op = r.operatorKind;
    const bool logical =
        op == TOKEN_ANDAND || op == TOKEN_OROR || op == TOKEN_AND || op == TOKEN_OR;
    // A logical operator has a jump item between its two operands, so a fold replaces three items;
    // the other operators replace two.
    const std::size_t operands = logical ? 3 : 2;
    if (output.size() < operands) {
        output.push_back(std::move(r));
        return;
    }
    // V (logical operators only), S, U: the taken items in their order.
    const auto at = [&](std::size_t fromBack) -> const TatConstant& {
        return output[output.size() - fromBack];
    };
    // These refer into output and are good only until the pops below; result holds its own copy by
    // then.
    const TatConstant& u = at(1);
    const TatConstant& s = at(2);
    std::optional<TatConstant> result;
    switch (op) {
    case TOKEN_PLUS:
    case TOKEN_MINUS:
    case TOKEN_STAR:
    case TOKEN_SLASH:
    case TOKEN_PERCENT:
        result = foldArithmetic(op, s, u);
        break;
    case TOKEN_BAR:
    case TOKEN_AMP:
    case TOKEN_CARET:
    case TOKEN_SHL:
    case TOKEN_SHR:
        result = foldBits(op, s, u);
        break;
    case TOKEN_LBRACKET:
        // The array item carries an index into the context's constant arrays. With three elements,
        // index 2 folds to the third, while index 3 is reported and leaves result empty.
        if (u.kind == ITEM_INTEGER && s.kind == ITEM_ARRAY) {
            if (const std::vector<TatConstant>* array = context.constantArrayAt(s.integerValue())) {
                const std::int32_t index = u.integerValue();
                if (index < 0 || static_cast<std::size_t>(index) >= array->size())
                    reportTatError(ERROR_INDEX_OUT_OF_RANGE, context.lexer.get());
                else
                    result = (*array)[static_cast<std::size_t>(index)];
            }
        }
        break;
    case TOKEN_ANDAND:
    case TOKEN_OROR:
    case TOKEN_AND:
    case TOKEN_OR: {
        const TatConstant& v = at(3);
        const bool isAnd = op == TOKEN_ANDAND || op == TOKEN_AND;
        if (!v.isConstant() || !u.isConstant() ||
            s.kind != (isAnd ? ITEM_JUMP_FALSE : ITEM_JUMP_TRUE))
            break;
        // The ANDAND and OROR tokens fold to true or false, the AND and OR tokens to one of the
        // operands itself.
        if (op == TOKEN_ANDAND)
            result = truth(v.isTrue() && u.isTrue());
        else if (op == TOKEN_OROR)
            result = truth(v.isTrue() || u.isTrue());
        else
            // The operand the code leaves: the left one when it decides, else the right one.
            result = (v.isTrue() != isAnd) ? v : u;
        break;
    }
    // Comparisons are not folded. Listed here, they stay clear of the error in the default case
    // and go out for the machine to run.
    case TOKEN_EQ:
    case TOKEN_NE:
    case TOKEN_LT:
    case TOKEN_LE:
    case TOKEN_GT:
    case TOKEN_GE:
        break;
    default:
        reportTatError(ERROR_NO_OPERATOR_RULE, context.lexer.get(), std::u16string_view(r.text));
        break;
    }
    // The operands are still in output, untouched, so adding the operator after them restores the
    // unfolded form.
    if (!result) {
        output.push_back(std::move(r));
        return;
    }
    for (std::size_t i = 0; i < operands; ++i)
        output.pop_back();
    output.push_back(std::move(*result));
}
