// Constant expressions: numbers and symbols joined by | and +, with unary
// minus and parentheses, e.g. WS_VISIBLE | WS_GROUP | SS_ICON.
#pragma once

#include <cstdint>

#include "symbol_table.h"
#include "token_source.h"

namespace vrc {

struct Value {
    std::int64_t number = 0;
    SourceLocation where;  // the expression's first token
};

Value evaluate_expression(TokenSource& tokens, const SymbolTable& symbols);

// Evaluates and checks that the value lies in [min, max]; `what` names the
// field in the error, e.g. "menu item id".
std::int64_t evaluate_in_range(TokenSource& tokens, const SymbolTable& symbols, std::int64_t min,
                               std::int64_t max, const char* what);

}  // namespace vrc
