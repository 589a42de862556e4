// Splits one script file into tokens. Comments (// and /* */) and white
// space are skipped; strings are converted to code page 437 here so that an
// unrepresentable character is reported where it stands.
#pragma once

#include <string>
#include <string_view>

#include "token.h"

namespace vrc {

class Lexer {
  public:
    Lexer(std::string file_name, std::string text);

    Token next();
    const std::string& file_name() const { return file_; }

  private:
    SourceLocation here() const { return SourceLocation{file_, line_, column_}; }
    char peek(std::size_t ahead = 0) const;
    void advance();
    void skip_blanks_and_comments();
    Token number_token();
    Token string_token();

    std::string file_;
    std::string text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    bool line_has_token_ = false;
};

}  // namespace vrc
