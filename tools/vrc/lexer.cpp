/*
 * Turns script text into tokens, one per call to next(), which skips blanks and comments, notes
 * the position and then picks a reader by the first character. Text is consumed through advance(),
 * which keeps line, column and the first-on-line flag in step with pos_; moving pos_ directly
 * would make error positions wrong. Bad input throws a CompileError at the place it was found. At
 * the end of the text, next() returns End however often it is called.
 */
#include "lexer.h"

#include <vector>

#include "base/cp437.h"

namespace vrc {
namespace {

// Spelled-out ASCII ranges keep the result independent of the locale, and bytes from 0x80 up never
// match.
bool is_identifier_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_identifier_char(char c) {
    return is_identifier_start(c) || is_digit(c);
}

constexpr std::int64_t kMaxNumber = 0xFFFFFFFF;
constexpr std::size_t kMaxStringBytes = 4096;

}  // namespace

std::string describe(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier:
            return "'" + token.text + "'";
        case TokenKind::Number:
            return "number " + token.raw;
        case TokenKind::String:
            // Shows raw because text has already been converted to code page 437, while raw still
            // holds the script's own encoding.
            return "string \"" + token.raw + "\"";
        case TokenKind::Comma:
            return "','";
        case TokenKind::Pipe:
            return "'|'";
        case TokenKind::Plus:
            return "'+'";
        case TokenKind::Minus:
            return "'-'";
        case TokenKind::LeftParen:
            return "'('";
        case TokenKind::RightParen:
            return "')'";
        case TokenKind::Hash:
            return "'#'";
        case TokenKind::End:
            return "end of file";
    }
    return "token";
}

Lexer::Lexer(std::string file_name, std::string text) : file_(std::move(file_name)), text_(std::move(text)) {}

// Gives NUL past the end, so looking ahead needs no bounds check. A NUL in the script looks the
// same, which is why the loops also test pos_.
char Lexer::peek(std::size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
}

// Needs pos_ to be inside the text; callers check first.
void Lexer::advance() {
    const char c = text_[pos_++];
    if (c == '\n') {
        ++line_;
        column_ = 1;
        // Newlines inside block comments pass through here too, so a # after a comment that spans
        // lines can still be first on its line.
        line_has_token_ = false;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++column_;  // UTF-8 continuation bytes belong to the previous character
    }
}

void Lexer::skip_blanks_and_comments() {
    while (pos_ < text_.size()) {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            advance();
        } else if (c == '/' && peek(1) == '/') {
            while (pos_ < text_.size() && peek() != '\n') {
                advance();
            }
        } else if (c == '/' && peek(1) == '*') {
            // Kept so that an unclosed comment is reported where it opens, not at the end of the
            // file.
            const SourceLocation start = here();
            advance();
            advance();
            while (pos_ < text_.size() && !(peek() == '*' && peek(1) == '/')) {
                advance();
            }
            if (pos_ >= text_.size()) {
                throw CompileError(start, "comment is never closed (missing */)");
            }
            advance();
            advance();
        } else {
            return;
        }
    }
}

Token Lexer::next() {
    skip_blanks_and_comments();
    Token token;
    token.where = here();
    if (pos_ >= text_.size()) {
        token.kind = TokenKind::End;
        return token;
    }
    // Read before the flag is set, since the # test below needs to know the state before this
    // token.
    const bool first_on_line = !line_has_token_;
    line_has_token_ = true;
    const char c = peek();
    if (is_identifier_start(c)) {
        token.kind = TokenKind::Identifier;
        while (pos_ < text_.size() && is_identifier_char(peek())) {
            token.text += peek();
            advance();
        }
        token.raw = token.text;
        return token;
    }
    if (is_digit(c)) {
        return number_token();
    }
    if (c == '"') {
        return string_token();
    }
    struct Punctuation {
        char c;
        TokenKind kind;
    };
    static constexpr Punctuation kPunctuation[] = {
        {',', TokenKind::Comma}, {'|', TokenKind::Pipe},      {'+', TokenKind::Plus},
        {'-', TokenKind::Minus}, {'(', TokenKind::LeftParen}, {')', TokenKind::RightParen},
    };
    for (const auto& p : kPunctuation) {
        if (c == p.c) {
            token.kind = p.kind;
            token.raw = std::string(1, c);
            advance();
            return token;
        }
    }
    // Only a # that starts its line becomes a token; elsewhere it falls through to the
    // unexpected-character error.
    if (c == '#' && first_on_line) {
        token.kind = TokenKind::Hash;
        token.raw = '#';
        advance();
        return token;
    }
    // Made unsigned so that bytes from 0x80 up are reported as 128 to 255 and not as negative
    // numbers.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        throw CompileError(token.where, std::string("unexpected character '") + c + "'");
    }
    throw CompileError(token.where, "unexpected character (byte " + std::to_string(byte) + ")");
}

Token Lexer::number_token() {
    Token token;
    token.kind = TokenKind::Number;
    token.where = here();
    const bool hex = peek() == '0' && (peek(1) == 'x' || peek(1) == 'X');
    if (hex) {
        token.raw = text_.substr(pos_, 2);
        advance();
        advance();
    }
    const auto digit_value = [hex](char c) -> int {
        if (is_digit(c)) {
            return c - '0';
        }
        if (hex && c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (hex && c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    bool too_large = false;
    std::size_t digits = 0;
    // Runs over letters as well as digits, so 12ab is one malformed number instead of 12 followed
    // by a name.
    while (pos_ < text_.size() && is_identifier_char(peek())) {
        const int digit = digit_value(peek());
        if (digit < 0) {
            throw CompileError(here(), std::string("malformed number: unexpected '") + peek() + "'");
        }
        token.number = token.number * (hex ? 16 : 10) + digit;
        too_large = too_large || token.number > kMaxNumber;
        // Holding the value at 2^32 keeps later digits from overflowing 64 bits, while the flag
        // remembers the error. Reading goes on so that the message can show the whole number:
        // 0x100000000 is the first hex value refused.
        if (too_large) {
            token.number = kMaxNumber + 1;
        }
        token.raw += peek();
        ++digits;
        advance();
    }
    // Can only happen after a 0x prefix, because a decimal number starts with a digit.
    if (digits == 0) {
        throw CompileError(token.where, "malformed number: no digits after 0x");
    }
    if (too_large) {
        throw CompileError(token.where, "number " + token.raw + " is larger than 32 bits");
    }
    return token;
}

Token Lexer::string_token() {
    Token token;
    token.kind = TokenKind::String;
    token.where = here();
    advance();                            // opening quote
    // Grows in step with raw, one entry per byte, so a byte index from the conversion can be
    // turned back into a place in the script.
    std::vector<SourceLocation> columns;  // where each byte of raw was written
    for (;;) {
        if (pos_ >= text_.size() || peek() == '\n') {
            throw CompileError(token.where, "string is never closed (missing \")");
        }
        const char c = peek();
        if (c == '"') {
            advance();
            break;
        }
        const SourceLocation at = here();
        // The backslash is dropped and the character after it is added below, but the recorded
        // place is that of the backslash.
        if (c == '\\') {
            advance();
            if (peek() != '"' && peek() != '\\') {
                throw CompileError(at, "unknown escape in string (only \\\" and \\\\ are allowed)");
            }
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            throw CompileError(at, "control character in string");
        }
        token.raw += peek();
        columns.push_back(at);
        advance();
        // Counts bytes before conversion, with escapes already resolved: 4096 pass and one more
        // throws.
        if (token.raw.size() > kMaxStringBytes) {
            throw CompileError(token.where, "string is too long");
        }
    }
    std::size_t bad_index = 0;
    auto cp437 = vwm::utf8_to_cp437(token.raw, &bad_index);
    if (!cp437) {
        // An index outside the recorded bytes falls back to the start of the string.
        const SourceLocation at = bad_index < columns.size() ? columns[bad_index] : token.where;
        throw CompileError(at, "text is not representable in code page 437");
    }
    token.text = std::move(*cp437);
    return token;
}

}  // namespace vrc
