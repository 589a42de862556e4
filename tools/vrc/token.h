// The tokens of a resource script.
#pragma once

#include <cstdint>
#include <string>

#include "compile_error.h"

namespace vrc {

enum class TokenKind {
    Identifier,
    Number,
    String,  // text holds code page 437 bytes, raw the UTF-8 as written
    Comma,
    Pipe,
    Plus,
    Minus,
    LeftParen,
    RightParen,
    Hash,  // '#' opening a directive line
    End,   // end of the file
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::string raw;
    std::int64_t number = 0;
    SourceLocation where;
};

std::string describe(const Token& token);

}  // namespace vrc
