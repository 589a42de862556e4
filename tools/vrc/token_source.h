// Anything expressions can be read from: the script's token stream or the
// tokens of one #define line.
#pragma once

#include <vector>

#include "token.h"

namespace vrc {

class TokenSource {
  public:
    virtual ~TokenSource() = default;
    virtual const Token& peek() = 0;
    virtual Token next() = 0;
};

class TokenList : public TokenSource {
  public:
    TokenList(std::vector<Token> tokens, Token end) : tokens_(std::move(tokens)), end_(std::move(end)) {}
    const Token& peek() override { return index_ < tokens_.size() ? tokens_[index_] : end_; }
    Token next() override { return index_ < tokens_.size() ? tokens_[index_++] : end_; }

  private:
    std::vector<Token> tokens_;
    Token end_;
    std::size_t index_ = 0;
};

}  // namespace vrc
