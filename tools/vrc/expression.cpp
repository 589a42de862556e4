/*
 * Evaluates constant expressions by recursive descent, straight from the token stream and without
 * building a tree. The loop in expression joins terms, and term calls back into it for
 * parentheses. Evaluation stops at the first token that cannot continue the expression and leaves
 * it unread for the caller. A minus is taken only as a sign in front of a term, so it ends an
 * expression when it follows one.
 */
#include "expression.h"

#include <string>

namespace vrc {
namespace {

constexpr int kMaxNesting = 32;
constexpr std::int64_t kLimit = std::int64_t{1} << 40;  // far beyond any field; keeps sums from overflowing

std::int64_t term(TokenSource& tokens, const SymbolTable& symbols, int depth);

std::int64_t expression(TokenSource& tokens, const SymbolTable& symbols, int depth) {
    std::int64_t value = term(tokens, symbols, depth);
    for (;;) {
        const TokenKind kind = tokens.peek().kind;
        if (kind != TokenKind::Pipe && kind != TokenKind::Plus) {
            return value;
        }
        const Token op = tokens.next();
        const std::int64_t rhs = term(tokens, symbols, depth);
        // Both operators have the same rank and group from the left: 1 + 2 | 4 + 1 is ((1 + 2) |
        // 4) + 1 = 8, not 3 | 5 = 7.
        value = kind == TokenKind::Pipe ? (value | rhs) : value + rhs;
        if (value > kLimit || value < -kLimit) {
            throw CompileError(op.where, "value out of range");
        }
    }
}

std::int64_t term(TokenSource& tokens, const SymbolTable& symbols, int depth) {
    // Each minus sign and each parenthesis adds one level, so 32 levels pass and the 33rd throws
    // before the recursion can exhaust the stack.
    if (depth > kMaxNesting) {
        throw CompileError(tokens.peek().where, "expression nested too deeply");
    }
    const Token token = tokens.next();
    switch (token.kind) {
        case TokenKind::Number:
            return token.number;
        case TokenKind::Minus:
            // Negates one term only, so -1 + 2 is 1.
            return -term(tokens, symbols, depth + 1);
        case TokenKind::LeftParen: {
            const std::int64_t value = expression(tokens, symbols, depth + 1);
            const Token close = tokens.next();
            if (close.kind != TokenKind::RightParen) {
                throw CompileError(close.where, "expected ')' but found " + describe(close));
            }
            return value;
        }
        case TokenKind::Identifier: {
            const Symbol* symbol = symbols.find(token.text);
            if (symbol == nullptr) {
                throw CompileError(token.where, "undefined symbol '" + token.text + "'");
            }
            // A symbol can exist without a value; using it in an expression is an error, not a
            // zero.
            if (!symbol->value) {
                throw CompileError(token.where, "symbol '" + token.text + "' is defined without a value");
            }
            return *symbol->value;
        }
        default:
            throw CompileError(token.where, "expected a number or symbol but found " + describe(token));
    }
}

}  // namespace

Value evaluate_expression(TokenSource& tokens, const SymbolTable& symbols) {
    Value value;
    // Must be read before evaluation consumes the tokens.
    value.where = tokens.peek().where;
    value.number = expression(tokens, symbols, 0);
    return value;
}

std::int64_t evaluate_in_range(TokenSource& tokens, const SymbolTable& symbols, std::int64_t min,
                               std::int64_t max, const char* what) {
    // Only the final value is checked against the range: 300 + -100 passes for 0 to 255.
    const Value value = evaluate_expression(tokens, symbols);
    if (value.number < min || value.number > max) {
        throw CompileError(value.where, std::string(what) + " " + std::to_string(value.number) +
                                            " is out of range (" + std::to_string(min) + " to " +
                                            std::to_string(max) + ")");
    }
    return value.number;
}

}  // namespace vrc
